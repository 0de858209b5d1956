#pragma once

#include <QString>
#include <vector>

namespace ardeno::db {
class Dataset;
}

namespace ardeno::ui {
class Chart;
}

namespace ardeno::reports {

// The stock of one product group at cost (with IPI, as the costed stock report prints it) and at the
// cash price.
struct GroupStockValue
{
    QString group;
    double atCost = 0;
    double atPrice = 0;
};

// The work rows (descricaogrupo, quantidade, precocusto, bPercIPItPrd, preco) summed per group, by group
// name; rows without a group count under "SEM GRUPO".
std::vector<GroupStockValue> groupStockValues(const db::Dataset& rows);

// Draws the chart again with two bar sets ("Custo", "Preço à vista") over the groups, with a value axis
// in the workstation's number format (thousands grouped) on round ticks. The chart wraps the group
// captions at blanks to the width of their bars, so that whole names show.
void fillGroupValueChart(ui::Chart& chart, const std::vector<GroupStockValue>& values);

} // namespace ardeno::reports
