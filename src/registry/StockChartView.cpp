/*
 * Turns a product's computed stock levels into a chart. The level is drawn as a stepped line, and
 * each kind of movement and the stock closings get their own marker series. All of it sits over a
 * date axis and a quantity axis. Each call clears what was drawn before, so the view only ever
 * holds the latest product.
 */
#include "StockChartView.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ardeno::registry {

namespace {

// Builds one marker series, so the four marker series below differ only in name, points, colour,
// size and shape.
ui::ChartSeries markers(const QString& name, const QList<QPointF>& points, const QColor& color, double size,
                        ui::ChartSeries::Shape shape)
{
    return {ui::ChartSeries::Kind::Markers, name, points, color, size, shape};
}

} // namespace

StockChartView::StockChartView(QWidget* parent)
    : ui::Chart(parent)
{}

void StockChartView::showLevels(const product::StockLevels& levels, const QString& title)
{
    // Clearing first means a product without steps leaves only its title on the chart, never the
    // previous product's lines.
    clear();
    setTitle(levels.isEmpty() ? u"%1: sem movimentos de estoque"_s.arg(title)
                              : u"Estoque ao longo do tempo: %1"_s.arg(title));
    if (levels.steps.isEmpty())
        return;

    ui::ChartAxis dates;
    dates.kind = ui::ChartAxis::Kind::Dates;
    dates.dateFormat = u"dd/MM/yy"_s;
    dates.tickCount = 6;
    dates.minimum = levels.steps.front().x();
    // The date axis spans at least 86400000 ms (one day), so a single step, or all steps at one
    // instant, still gives the axis a width.
    dates.maximum = std::max(levels.steps.back().x(), dates.minimum + 86400000.0);
    // The padding is 10% of the quantity range, at least 1. For example, minimum 5 and maximum 45
    // give a margin of 4 and an axis from floor(min(0, 1)) = 0 to ceil(49) = 49. Minimum and
    // maximum both 7 give a margin of 1 and an axis from 0 to 8. The lower end is never above
    // zero, so negative stock stays in view.
    const double margin = std::max(1.0, (levels.maximum - levels.minimum) * 0.1);
    // Round ticks (0, 10, 20 …) rather than fifths of the range.
    ui::ChartAxis quantities = ui::ChartAxis::roundValues(std::floor(std::min(0.0, levels.minimum - margin)),
                                                          std::ceil(levels.maximum + margin));
    quantities.decimals = 0;
    quantities.title = u"Quantidade"_s;
    setAxes(dates, quantities);

    // The level is drawn as a line of width 2 over the steps' points.
    addSeries({ui::ChartSeries::Kind::Line, u"Estoque"_s, levels.steps, QColor(0x1f, 0x4e, 0x79), 2});
    using Shape = ui::ChartSeries::Shape;
    // Empty marker lists add no series at all, rather than empty ones.
    if (!levels.entries.isEmpty())
        addSeries(markers(u"Entradas"_s, levels.entries, QColor(0x2e, 0x8b, 0x57), 8, Shape::Circle));
    if (!levels.exits.isEmpty())
        addSeries(markers(u"Saídas"_s, levels.exits, QColor(0xc0, 0x39, 0x2b), 8, Shape::Circle));
    if (!levels.transfers.isEmpty())
        addSeries(markers(u"Transferências"_s, levels.transfers, QColor(0xe6, 0x7e, 0x22), 8, Shape::Square));
    // Closings use larger squares (12 against 8) than transfers, so the two square series stay
    // apart.
    if (!levels.closings.isEmpty())
        addSeries(markers(u"Fechamentos"_s, levels.closings, QColor(0x6c, 0x34, 0x83), 12, Shape::Square));
}

} // namespace ardeno::registry
