#include "ProfitabilityChart.h"

#include "TRptRelatorioZeradoCusto01.h"
#include "db/Dataset.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLocale>
#include <QValueAxis>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

std::vector<GroupStockValue> groupStockValues(const db::Dataset& rows)
{
    std::map<QString, GroupStockValue> groups;
    if (!rows.isActive())
        return {};
    for (int row = 0; row < rows.rowCount(); ++row) {
        const Row r(&rows, row);
        QString name = r.text(u"descricaogrupo"_s).trimmed();
        if (name.isEmpty())
            name = u"SEM GRUPO"_s;
        GroupStockValue& g = groups[name];
        g.group = name;
        const double quantity = r.number(u"quantidade"_s);
        g.atCost += TRptRelatorioZeradoCusto01::unitCost(r) * quantity;
        g.atPrice += r.number(u"preco"_s) * quantity;
    }
    std::vector<GroupStockValue> out;
    out.reserve(groups.size());
    for (auto& [name, value] : groups)
        out.push_back(value);
    return out;
}

void clearChart(QChart& chart)
{
    chart.removeAllSeries();
    // A removed axis is no longer the chart's: delete it, or its labels stay drawn over the new one.
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

void fillGroupValueChart(QChart& chart, const std::vector<GroupStockValue>& values)
{
    clearChart(chart);
    auto* cost = new QBarSet(u"Custo"_s);
    auto* price = new QBarSet(u"Preço à vista"_s);
    QStringList groups;
    double top = 0;
    for (const GroupStockValue& v : values) {
        *cost << v.atCost;
        *price << v.atPrice;
        groups << v.group;
        top = std::max({top, v.atCost, v.atPrice});
    }
    auto* series = new QBarSeries;
    series->append(cost);
    series->append(price);
    chart.addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(groups);
    chart.addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto* amounts = new QValueAxis;
    amounts->setRange(0, top > 0 ? top * 1.1 : 1);
    amounts->setLabelFormat(u"%.0f"_s);
    amounts->applyNiceNumbers();
    chart.addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
    chart.setTitle(u"Estoque por grupo: valor a custo e a preço à vista (R$)"_s);
    chart.legend()->setAlignment(Qt::AlignBottom);
}

} // namespace ardeno::reports
