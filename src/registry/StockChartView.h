#pragma once

#include "product/StockChart.h"
#include "ui/Chart.h"

namespace ardeno::registry {

// The product's stock over time: the level as steps, each movement's arrival marked by its kind
// (entry, exit, transfer), the stock closings as points; dates along the bottom.
class StockChartView : public ui::Chart
{
    Q_OBJECT
public:
    explicit StockChartView(QWidget* parent = nullptr);

    // Draws the levels of the product named by `title` (empty levels: a note that there is nothing).
    void showLevels(const product::StockLevels& levels, const QString& title);
};

} // namespace ardeno::registry
