#include "reports/profitability/ProfitabilityChart.h"
#include "db/MemTable.h"
#include "ui/Chart.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QSet>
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

// The chart shown in a view of the size it has in the profitability window (980 × 720).
struct ShownChart
{
    explicit ShownChart(const std::vector<reports::GroupStockValue>& values)
    {
        reports::fillGroupValueChart(chart, values);
        chart.resize(950, 260);
        chart.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The texts shown (axis labels, title, legend), line breaks as blanks.
    QStringList texts() const
    {
        QStringList out;
        for (const ui::ChartText& text : chart.layout().texts)
            out << QString(text.text).replace(u'\n', u' ');
        return out;
    }
    // Whether a caption runs wider than its group's bars or holds an elision.
    bool captionsTruncated() const
    {
        for (const ui::ChartText& text : chart.layout().texts) {
            if (text.role != ui::ChartText::Role::Caption)
                continue;
            const QFontMetricsF metrics(text.font);
            for (const QString& line : text.text.split(u'\n'))
                if (metrics.horizontalAdvance(line) > text.room + 0.5 || line.contains(QChar(0x2026)))
                    return true;
        }
        return false;
    }
    const ui::ChartAxis& amounts() const { return chart.leftAxis(); }
    const ui::ChartAxis& groups() const { return chart.bottomAxis(); }

    ui::Chart chart;
};

// The value axis labels as the chart should show them: every tick, in the workstation's format.
QStringList tickLabels(const ui::ChartAxis& axis, int decimals)
{
    QStringList out;
    const double step = (axis.maximum - axis.minimum) / (axis.tickCount - 1);
    for (int i = 0; i < axis.tickCount; ++i)
        out << QLocale().toString(axis.minimum + i * step, 'f', decimals);
    return out;
}

bool containsAll(const QStringList& shown, const QStringList& wanted)
{
    return std::all_of(wanted.begin(), wanted.end(), [&](const QString& w) { return shown.contains(w); });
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

    ui::Chart chart;
    reports::fillGroupValueChart(chart, values);
    reports::fillGroupValueChart(chart, values); // drawn again: replaced, not added
    const auto& bars = chart.series();
    ASSERT_EQ(bars.size(), 2);
    for (const ui::ChartSeries& set : bars)
        ASSERT_EQ(set.kind, ui::ChartSeries::Kind::Bars);
    EXPECT_EQ(bars[0].name, u"Custo"_s);
    EXPECT_EQ(bars[0].points[1].y(), 260);
    EXPECT_EQ(bars[1].points[0].y(), 360);
    ASSERT_EQ(chart.bottomAxis().kind, ui::ChartAxis::Kind::Categories);
    EXPECT_EQ(chart.bottomAxis().categories, (QStringList{u"ARMACOES"_s, u"RELOGIOS"_s, u"SEM GRUPO"_s}));

    // An empty work table: no groups, an empty chart that still draws.
    auto none = workTable({});
    EXPECT_TRUE(reports::groupStockValues(*none).empty());
    reports::fillGroupValueChart(chart, {});
    EXPECT_EQ(chart.series().size(), 2);
    EXPECT_TRUE(chart.series()[0].points.isEmpty());
}

// The value axis: thousands grouped as the workstation writes them, on round ticks whose labels all
// differ; with no amount (no groups, or groups worth nothing) a plain 0 to 1.000 scale; cents only
// when the ticks are that close.
TEST(ProfitabilityChart, ValueAxisLabels)
{
    struct Case
    {
        const char* what;
        std::vector<reports::GroupStockValue> values;
        int decimals;
        QStringList someLabels;
    };
    const Case cases[] = {
        {"thousands",
         {{u"ARMACOES"_s, 98765.4, 150000}, {u"LENTES"_s, 1200, 2500}},
         0,
         {u"0"_s, u"50.000"_s, u"100.000"_s, u"150.000"_s}},
        {"millions", {{u"RELOGIOS"_s, 2100000, 1000}}, 0, {u"1.000.000"_s, u"2.000.000"_s}},
        {"no groups", {}, 0, {u"0"_s, u"1.000"_s}},
        {"worth nothing", {{u"ARMACOES"_s, 0, 0}}, 0, {u"0"_s, u"1.000"_s}},
        {"cents", {{u"BRINDES"_s, 0.3, 0.5}}, 2, {u"0,00"_s, u"0,50"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownChart shown(c.values);
        const ui::ChartAxis& axis = shown.amounts();
        double top = 0;
        for (const auto& v : c.values)
            top = std::max({top, v.atCost, v.atPrice});
        EXPECT_EQ(axis.minimum, 0);
        EXPECT_GE(axis.maximum, top);
        EXPECT_LE(axis.maximum, top > 0 ? 2 * top + 1 : 1000);
        const QStringList labels = tickLabels(axis, c.decimals);
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
            << labels.join(u' ').toStdString();
        const QStringList texts = shown.texts();
        EXPECT_TRUE(containsAll(texts, labels)) << texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(containsAll(labels, c.someLabels)) << labels.join(u' ').toStdString();
    }
}

// Under the bars, each group's whole name at the window's size, wrapped at blanks to the width of its
// bars (and in a smaller font when a word needs it), again after the window is made narrower; a name is
// shown as written, not read as markup. The axis keeps one category per group, in order.
TEST(ProfitabilityChart, GroupCaptionsShowWhole)
{
    const QStringList names{u"ACESSÓRIOS ÓPTICOS"_s,
                            u"ARMAÇÕES"_s,
                            u"LENTES DE CONTATO"_s,
                            u"LENTES OFTÁLMICAS"_s,
                            u"PAPELARIA & <BRINDES>"_s,
                            u"PERFUMARIA E HIGIENE"_s,
                            u"RELÓGIOS"_s,
                            u"ÓCULOS DE SOL"_s};
    std::vector<reports::GroupStockValue> values;
    for (const QString& name : names)
        values.push_back({name, 1000, 2000});
    ShownChart shown(values);
    for (const int width : {950, 760}) {
        SCOPED_TRACE(width);
        shown.chart.resize(width, 260);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(shown.captionsTruncated());
        EXPECT_EQ(shown.groups().categories.size(), names.size());
        const QStringList texts = shown.texts();
        EXPECT_TRUE(containsAll(texts, names)) << texts.join(u" | "_s).toStdString();
        EXPECT_FALSE(texts.join(u' ').contains(u"..."_s)) << texts.join(u" | "_s).toStdString();
    }
    // Groups that fit stay on one line.
    ShownChart few({{u"LENTES DE CONTATO"_s, 1, 2}, {u"RELÓGIOS"_s, 1, 2}});
    EXPECT_EQ(few.groups().categories, (QStringList{u"LENTES DE CONTATO"_s, u"RELÓGIOS"_s}));
    EXPECT_TRUE(containsAll(few.texts(), {u"LENTES DE CONTATO"_s, u"RELÓGIOS"_s}));
    for (const ui::ChartText& text : few.chart.layout().texts)
        EXPECT_FALSE(text.text.contains(u'\n')) << text.text.toStdString();
}
