#include "reports/ProfitabilityChart.h"
#include "db/MemTable.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;

namespace {

struct WorkRow
{
    QString group;
    double quantity;
    double cost;
    double ipi;
    double price;
};

// Rows of the costed stock report's work table.
std::unique_ptr<db::MemTable> workTable(const std::vector<WorkRow>& rows)
{
    auto t = std::make_unique<db::MemTable>();
    t->defineField(u"descricaogrupo"_s, db::FieldType::String, 30);
    t->defineField(u"quantidade"_s, db::FieldType::Float);
    t->defineField(u"precocusto"_s, db::FieldType::Float);
    t->defineField(u"bPercIPItPrd"_s, db::FieldType::Float);
    t->defineField(u"preco"_s, db::FieldType::Float);
    t->open();
    for (const WorkRow& r : rows) {
        t->append();
        t->field(u"descricaogrupo").setValue(r.group);
        t->field(u"quantidade").setValue(r.quantity);
        t->field(u"precocusto").setValue(r.cost);
        t->field(u"bPercIPItPrd").setValue(r.ipi);
        t->field(u"preco").setValue(r.price);
        t->post();
    }
    return t;
}

} // namespace

// Each group's stock at cost (with its IPI, as the report's "Custo Total R$") and at the cash price,
// by group name; a row without a group counts apart; the chart gets one bar of each per group.
TEST(ProfitabilityChart, GroupValuesFromTheWorkTable)
{
    auto rows = workTable({{u"RELOGIOS"_s, 2, 100, 10, 250},
                           {u"ARMACOES"_s, 3, 50, 0, 120},
                           {u"RELOGIOS"_s, 1, 40, 0, 90},
                           {u"  "_s, 5, 1, 0, 2},
                           {u"ARMACOES"_s, 0, 999, 0, 999}});
    const auto values = reports::groupStockValues(*rows);
    struct Expected
    {
        QString group;
        double atCost;
        double atPrice;
    };
    const Expected expected[] = {
        {u"ARMACOES"_s, 150, 360},
        {u"RELOGIOS"_s, 2 * 110 + 40, 2 * 250 + 90},
        {u"SEM GRUPO"_s, 5, 10},
    };
    ASSERT_EQ(values.size(), std::size(expected));
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].group, expected[i].group);
        EXPECT_DOUBLE_EQ(values[i].atCost, expected[i].atCost) << i;
        EXPECT_DOUBLE_EQ(values[i].atPrice, expected[i].atPrice) << i;
    }

    QChart chart;
    reports::fillGroupValueChart(chart, values);
    reports::fillGroupValueChart(chart, values); // drawn again: replaced, not added
    ASSERT_EQ(chart.series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(chart.series().front());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->barSets().size(), 2);
    EXPECT_EQ(bars->barSets()[0]->label(), u"Custo"_s);
    EXPECT_EQ(bars->barSets()[0]->at(1), 260);
    EXPECT_EQ(bars->barSets()[1]->at(0), 360);
    const auto axes = chart.axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    EXPECT_EQ(qobject_cast<QBarCategoryAxis*>(axes.front())->categories(),
              (QStringList{u"ARMACOES"_s, u"RELOGIOS"_s, u"SEM GRUPO"_s}));

    // An empty work table: no groups, an empty chart that still draws.
    auto none = workTable({});
    EXPECT_TRUE(reports::groupStockValues(*none).empty());
    reports::fillGroupValueChart(chart, {});
    EXPECT_EQ(chart.series().size(), 1);
}
