#include "StockChartView.h"

#include "reports/ProfitabilityChart.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ardeno::registry {

namespace {

QScatterSeries* markers(const QString& name, const QList<QPointF>& points, const QColor& color, double size,
                        QScatterSeries::MarkerShape shape)
{
    auto* series = new QScatterSeries;
    series->setName(name);
    series->append(points);
    series->setColor(color);
    series->setBorderColor(color.darker(130));
    series->setMarkerSize(size);
    series->setMarkerShape(shape);
    return series;
}

} // namespace

StockChartView::StockChartView(QWidget* parent)
    : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
}

void StockChartView::showLevels(const product::StockLevels& levels, const QString& title)
{
    QChart& c = *chart();
    reports::clearChart(c);
    c.setTitle(levels.isEmpty() ? u"%1: sem movimentos de estoque"_s.arg(title)
                                : u"Estoque ao longo do tempo: %1"_s.arg(title));
    if (levels.steps.isEmpty())
        return;

    auto* steps = new QLineSeries;
    steps->setName(u"Estoque"_s);
    steps->append(levels.steps);
    QPen pen(QColor(0x1f, 0x4e, 0x79));
    pen.setWidthF(2);
    steps->setPen(pen);
    QList<QXYSeries*> all{steps};
    if (!levels.entries.isEmpty())
        all << markers(u"Entradas"_s, levels.entries, QColor(0x2e, 0x8b, 0x57), 8,
                       QScatterSeries::MarkerShapeCircle);
    if (!levels.exits.isEmpty())
        all << markers(u"Saídas"_s, levels.exits, QColor(0xc0, 0x39, 0x2b), 8,
                       QScatterSeries::MarkerShapeCircle);
    if (!levels.transfers.isEmpty())
        all << markers(u"Transferências"_s, levels.transfers, QColor(0xe6, 0x7e, 0x22), 8,
                       QScatterSeries::MarkerShapeRectangle);
    if (!levels.closings.isEmpty())
        all << markers(u"Fechamentos"_s, levels.closings, QColor(0x6c, 0x34, 0x83), 12,
                       QScatterSeries::MarkerShapeRectangle);

    auto* dates = new QDateTimeAxis;
    dates->setFormat(u"dd/MM/yy"_s);
    dates->setTickCount(6);
    const double first = levels.steps.front().x();
    const double last = std::max(levels.steps.back().x(), first + 86400000.0);
    dates->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first)),
                    QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last)));
    auto* quantities = new QValueAxis;
    const double margin = std::max(1.0, (levels.maximum - levels.minimum) * 0.1);
    quantities->setRange(std::floor(std::min(0.0, levels.minimum - margin)),
                         std::ceil(levels.maximum + margin));
    quantities->applyNiceNumbers(); // round ticks (0, 10, 20 …) rather than fifths of the range
    quantities->setLabelFormat(u"%.0f"_s);
    quantities->setTitleText(u"Quantidade"_s);
    c.addAxis(dates, Qt::AlignBottom);
    c.addAxis(quantities, Qt::AlignLeft);
    for (QXYSeries* s : all) {
        c.addSeries(s);
        s->attachAxis(dates);
        s->attachAxis(quantities);
    }
}

} // namespace ardeno::registry
