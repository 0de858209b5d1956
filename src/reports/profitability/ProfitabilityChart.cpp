/*
 * Sums the work table's rows into per-group stock values at cost and at price, then draws them as
 * two bar series over a category axis with one category per group, in the order groupStockValues
 * returns them.
 */
#include "reports/profitability/ProfitabilityChart.h"

#include "db/Dataset.h"
#include "reports/product/TRptRelatorioZeradoCusto01.h"
#include "ui/Chart.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

std::vector<GroupStockValue> groupStockValues(const db::Dataset& rows)
{
    // A std::map keyed by name merges every row of one group and yields the groups sorted by name;
    // rows with a blank name join any group actually named SEM GRUPO.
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
        // The unit cost comes from the costed stock report's own rule, so the chart's cost matches
        // what that report prints.
        g.atCost += TRptRelatorioZeradoCusto01::unitCost(r) * quantity;
        g.atPrice += r.number(u"preco"_s) * quantity;
    }
    std::vector<GroupStockValue> out;
    out.reserve(groups.size());
    for (auto& [name, value] : groups)
        out.push_back(value);
    return out;
}

void fillGroupValueChart(ui::Chart& chart, const std::vector<GroupStockValue>& values)
{
    chart.clear();
    ui::ChartSeries cost{ui::ChartSeries::Kind::Bars, u"Custo"_s, {}, QColor(0x20, 0x9f, 0xdf)};
    ui::ChartSeries price{ui::ChartSeries::Kind::Bars, u"Preço à vista"_s, {}, QColor(0x99, 0xca, 0x53)};
    ui::ChartAxis groups;
    groups.kind = ui::ChartAxis::Kind::Categories;
    double top = 0;
    for (const GroupStockValue& v : values) {
        // Each group's x is its position among the categories (first group 0, second 1), so the
        // cost and price bars of one group share one x.
        const double x = static_cast<double>(groups.categories.size());
        cost.points << QPointF(x, v.atCost);
        price.points << QPointF(x, v.atPrice);
        groups.categories << v.group;
        top = std::max({top, v.atCost, v.atPrice});
    }
    // The amounts on round ticks with labels that differ: whole reais, cents only under R$ 1 a tick.
    // Without any amount, a plain scale up to 1.000.
    const ui::ChartAxis amounts = ui::ChartAxis::roundValues(0, top > 0 ? std::max(top, 1.0) * 1.1 : 1000);
    chart.setTitle(u"Estoque por grupo: valor a custo e a preço à vista (R$)"_s);
    chart.setAxes(groups, amounts);
    chart.addSeries(cost);
    chart.addSeries(price);
}

} // namespace ardeno::reports
