/*
 * Lays out and paints a small chart widget. The setters only store the title, axes and series and
 * schedule a repaint. On each paint, layout() measures the texts at the widget's current size and
 * works out the plot rectangle by taking space from the edges in order: title at the top, legend
 * at the bottom, left axis labels, then bottom axis labels. paintEvent then maps data values into
 * that rectangle to draw the grid, series and texts. ChartAxis::roundValues builds value axes
 * whose ticks fall on round numbers.
 */
#include "Chart.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

namespace {

// All these distances are in widget pixels.
constexpr qreal margin = 10;
constexpr qreal spacing = 6;
constexpr qreal tickLength = 4;
constexpr qreal captionPadding = 4; // each side of a category's band
constexpr qreal swatchWidth = 14;
constexpr qreal legendGap = 18;
// The smallest caption font, in points; a word wider than its band even at this size runs over.
constexpr qreal smallestCaption = 6.5;

// 1, 2 or 5 times a power of ten: the nearest to `raw`, or with `atLeast` the smallest not below it.
double roundNumber(double raw, bool atLeast)
{
    // power is 10 raised to the whole-number part of log10(raw), so f lies in [1, 10); raw must be
    // positive. Example: for raw 37, power is 10 and f is 3.7, so both modes give 5 × 10 = 50. For
    // raw 23, f is 2.3, so nearest gives 20 while atLeast gives 50.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    const double nice = atLeast ? (f <= 1   ? 1
                                   : f <= 2 ? 2
                                   : f <= 5 ? 5
                                            : 10)
                                : (f < 1.5 ? 1
                                   : f < 3 ? 2
                                   : f < 7 ? 5
                                           : 10);
    return nice * power;
}

// `text` broken at blanks into lines no wider than `room`, joined by line breaks.
QString wrapped(const QString& text, const QFontMetricsF& metrics, qreal room)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // An empty line always takes the word, so a word wider than room gets a line of its own
        // instead of being split.
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= room) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    // The last line is always added, so empty text yields one empty line.
    lines << line;
    return lines.join(u'\n');
}

qreal widestOf(const QStringList& texts, const QFontMetricsF& metrics)
{
    qreal widest = 0;
    for (const QString& t : texts)
        widest = std::max(widest, metrics.horizontalAdvance(t));
    return widest;
}

} // namespace

ChartAxis ChartAxis::roundValues(double low, double high, int ticks)
{
    // The negated comparison also turns a NaN bound into a span of 1.
    if (!(high > low))
        high = low + 1;
    // A round span first, then a round step of about a tick's share of it.
    const double step = roundNumber(roundNumber(high - low, true) / std::max(ticks - 1, 1), false);
    ChartAxis axis;
    axis.minimum = std::floor(low / step) * step;
    axis.maximum = std::ceil(high / step) * step;
    axis.tickCount = static_cast<int>(std::lround((axis.maximum - axis.minimum) / step)) + 1;
    // Any step below 1 gets two decimals, whatever the step's size.
    axis.decimals = step < 1 ? 2 : 0;
    return axis;
}

QStringList ChartAxis::labels() const
{
    if (kind == Kind::Categories)
        return categories;
    QLocale locale;
    // Unlike NumberCellDelegate::editText, axis labels keep the thousands separator.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    QStringList out;
    for (int i = 0; i < tickCount; ++i) {
        double value = minimum + i * step();
        // The sum minimum + i × step can land a tiny rounding error off zero; values within a
        // billionth of a step are snapped to 0.
        if (std::abs(value) < std::abs(step()) * 1e-9)
            value = 0; // not "-0"
        // For a date axis, the value is taken as milliseconds since the epoch and shown in local
        // time.
        out << (kind == Kind::Dates ? QDateTime::fromMSecsSinceEpoch(std::llround(value)).toString(dateFormat)
                                    : locale.toString(value, 'f', decimals));
    }
    return out;
}

Chart::Chart(QWidget* parent)
    : QWidget(parent)
{
    // No automatic fill is needed because paintEvent fills the whole widget with white itself.
    setAutoFillBackground(false);
    setMinimumSize(200, 150);
}

void Chart::clear()
{
    m_title.clear();
    m_hasAxes = false;
    m_bottom = {};
    m_left = {};
    m_series.clear();
    update();
}

void Chart::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void Chart::setAxes(const ChartAxis& bottom, const ChartAxis& left)
{
    m_bottom = bottom;
    m_left = left;
    m_hasAxes = true;
    update();
}

void Chart::addSeries(const ChartSeries& series)
{
    m_series << series;
    update();
}

Chart::Layout Chart::layout() const
{
    Layout out;
    const QRectF area = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const QFont base = font();
    const QFontMetricsF metrics(base);
    const qreal line = metrics.height();
    qreal top = area.top();
    if (!m_title.isEmpty()) {
        QFont titleFont = base;
        titleFont.setBold(true);
        // A font set in pixels reports a point size of -1; the title is then only made bold, not
        // larger.
        if (base.pointSizeF() > 0)
            titleFont.setPointSizeF(base.pointSizeF() * 1.2);
        // A practically unbounded height makes the measured rectangle give the full wrapped height
        // of the title.
        const QRectF bound = QFontMetricsF(titleFont).boundingRect(
            QRectF(area.left(), top, area.width(), 1e6), Qt::AlignHCenter | Qt::TextWordWrap, m_title);
        const QRectF r(area.left(), top, area.width(), bound.height());
        out.texts << ChartText{ChartText::Role::Title, m_title, r, titleFont};
        top = r.bottom() + spacing;
    }
    // Without axes there is no legend, tick or caption; the plot takes everything below the title.
    if (!m_hasAxes) {
        out.plot = QRectF(area.left(), top, area.width(), std::max<qreal>(0, area.bottom() - top));
        return out;
    }

    // The legend's rows, from the bottom up.
    QList<QList<int>> rows{{}};
    QList<qreal> rowWidths{0};
    for (int i = 0; i < m_series.size(); ++i) {
        if (m_series[i].name.isEmpty())
            continue;
        const qreal width = swatchWidth + 4 + metrics.horizontalAdvance(m_series[i].name);
        const qreal extra = rows.back().isEmpty() ? width : legendGap + width;
        if (!rows.back().isEmpty() && rowWidths.back() + extra > area.width()) {
            rows << QList<int>{};
            rowWidths << 0;
        }
        rowWidths.back() += rows.back().isEmpty() ? width : legendGap + width;
        rows.back() << i;
    }
    // The list starts with one empty row; when no series has a name, that row is dropped and rows
    // is empty.
    if (rows.back().isEmpty()) {
        rows.removeLast();
        rowWidths.removeLast();
    }
    // The legend block is one text line tall per row and ends at the area's bottom.
    const qreal legendTop = area.bottom() - rows.size() * line;
    for (int r = 0; r < rows.size(); ++r) {
        // Each row is centred by its own total width.
        qreal x = area.left() + (area.width() - rowWidths[r]) / 2;
        for (int i : rows[r]) {
            const qreal textWidth = metrics.horizontalAdvance(m_series[i].name);
            out.texts << ChartText{ChartText::Role::Legend,
                                   m_series[i].name,
                                   QRectF(x + swatchWidth + 4, legendTop + r * line, textWidth, line),
                                   base,
                                   0,
                                   i};
            x += swatchWidth + 4 + textWidth + legendGap;
        }
    }

    // The left axis: its title turned up the side, its labels right-aligned against the ticks.
    const QStringList leftLabels = m_left.labels();
    const qreal leftTitle = m_left.title.isEmpty() ? 0 : line + spacing;
    // The 2 px keeps labels clear of the tick ends; the same gap is used when placing the labels
    // below.
    const qreal plotLeft = area.left() + leftTitle + widestOf(leftLabels, metrics) + tickLength + 2;
    const QStringList bottomLabels = m_bottom.labels();
    const bool categories = m_bottom.kind == ChartAxis::Kind::Categories;
    // A value or date axis centres its last label on the right edge, so half the widest label is
    // kept free there; category captions stay inside their bands.
    const qreal plotRight = categories ? area.right() : area.right() - widestOf(bottomLabels, metrics) / 2;
    const qreal plotWidth = std::max<qreal>(1, plotRight - plotLeft);

    // The bottom axis' height: one line of labels, or the tallest wrapped caption.
    qreal bottomHeight = line;
    QFont captionFont = base;
    QStringList captions;
    // Example: a plot 300 px wide with 4 categories gives 75 px bands and 67 px of room for each
    // caption.
    const qreal band = bottomLabels.isEmpty() ? 0 : plotWidth / bottomLabels.size();
    const qreal room = std::max<qreal>(1, band - 2 * captionPadding); // a caption's width in its band
    if (categories && !bottomLabels.isEmpty()) {
        QStringList words;
        for (const QString& c : bottomLabels)
            words << c.split(u' ', Qt::SkipEmptyParts);
        const qreal widest = widestOf(words, metrics);
        // The font shrinks by the ratio of room to the widest single word: 9 pt with room 67 and a
        // 90 px word gives 6.7 pt. It never goes below smallestCaption.
        if (widest > room && base.pointSizeF() > 0)
            captionFont.setPointSizeF(std::max(smallestCaption, base.pointSizeF() * room / widest));
        const QFontMetricsF captionMetrics(captionFont);
        int most = 1;
        for (const QString& c : bottomLabels) {
            captions << wrapped(c, captionMetrics, room);
            most = std::max(most, static_cast<int>(captions.back().count(u'\n')) + 1);
        }
        // All captions share one height, that of the caption with the most lines.
        bottomHeight = most * captionMetrics.height();
    }
    // Half a line of space lets the top tick label, centred on the plot's top edge, fit below the
    // title.
    const qreal plotTop = top + line / 2;
    const qreal plotBottom =
        (rows.isEmpty() ? area.bottom() : legendTop - spacing) - bottomHeight - tickLength - 2;
    out.plot = QRectF(plotLeft, plotTop, plotWidth, std::max<qreal>(1, plotBottom - plotTop));
    const QRectF& plot = out.plot;

    if (leftTitle > 0)
        out.texts << ChartText{ChartText::Role::AxisTitle, m_left.title,
                               QRectF(area.left(), plot.top(), line, plot.height()), base};
    for (int i = 0; i < leftLabels.size(); ++i) {
        // Tick i sits at fraction i/(tickCount−1) up from the plot bottom, the same formula
        // paintEvent uses for grid lines, so labels line up with them.
        const qreal y = plot.bottom() - plot.height() * i / std::max(m_left.tickCount - 1, 1);
        const qreal width = metrics.horizontalAdvance(leftLabels[i]);
        out.texts << ChartText{ChartText::Role::Tick, leftLabels[i],
                               QRectF(plot.left() - tickLength - 2 - width, y - line / 2, width, line), base};
    }
    const qreal below = plot.bottom() + tickLength + 2;
    if (categories) {
        for (int i = 0; i < captions.size(); ++i) {
            out.texts << ChartText{ChartText::Role::Caption, captions[i],
                                   QRectF(plot.left() + i * band + captionPadding, below, room, bottomHeight),
                                   captionFont, room};
        }
    } else {
        for (int i = 0; i < bottomLabels.size(); ++i) {
            // Each label is centred on its tick's x, matching the vertical grid lines in
            // paintEvent.
            const qreal x = plot.left() + plot.width() * i / std::max(m_bottom.tickCount - 1, 1);
            const qreal width = metrics.horizontalAdvance(bottomLabels[i]);
            out.texts << ChartText{ChartText::Role::Tick, bottomLabels[i],
                                   QRectF(x - width / 2, below, width, line), base};
        }
    }
    return out;
}

void Chart::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    // The layout is recomputed on every paint, so resizes and font changes are always reflected.
    const Layout l = layout();
    const QRectF& plot = l.plot;
    const bool categories = m_bottom.kind == ChartAxis::Kind::Categories;
    // A category index x maps to the centre of its band: with 4 categories, x = 1 lands 37.5% of
    // the way across. Value and date axes map linearly from minimum to maximum.
    const auto xOf = [&](double x) {
        if (categories)
            return plot.left() +
                   plot.width() * (x + 0.5) / std::max<qsizetype>(1, m_bottom.categories.size());
        return plot.left() + plot.width() * (x - m_bottom.minimum) / (m_bottom.maximum - m_bottom.minimum);
    };
    // The y axis is flipped because widget y grows downward.
    const auto yOf = [&](double y) {
        return plot.bottom() - plot.height() * (y - m_left.minimum) / (m_left.maximum - m_left.minimum);
    };

    if (m_hasAxes) {
        const QPen grid(QColor(0xe0, 0xe0, 0xe0));
        const QPen axis(QColor(0x80, 0x80, 0x80));
        for (int i = 0; i < m_left.tickCount; ++i) {
            const qreal y = plot.bottom() - plot.height() * i / std::max(m_left.tickCount - 1, 1);
            p.setPen(grid);
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            p.setPen(axis);
            p.drawLine(QPointF(plot.left() - tickLength, y), QPointF(plot.left(), y));
        }
        if (!categories) {
            for (int i = 0; i < m_bottom.tickCount; ++i) {
                const qreal x = plot.left() + plot.width() * i / std::max(m_bottom.tickCount - 1, 1);
                p.setPen(grid);
                p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
                p.setPen(axis);
                p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tickLength));
            }
        }
        p.setPen(axis);
        p.setBrush(Qt::NoBrush);
        p.drawRect(plot);

        p.save();
        // The 8 px slack lets markers on the plot's edge show whole, while lines running past the
        // axis range are cut off.
        p.setClipRect(plot.adjusted(-8, -8, 8, 8));
        // Bar series share each category's group side by side; barIndex gives each series its slot
        // in series order.
        int barSets = 0;
        for (const ChartSeries& s : m_series)
            barSets += s.kind == ChartSeries::Kind::Bars ? 1 : 0;
        int barIndex = 0;
        const qreal band = plot.width() / std::max<qsizetype>(1, m_bottom.categories.size());
        // Bars rise from zero when zero is within the axis range, and otherwise from the nearest
        // axis end. With a minimum of 10, for example, bars start at the plot's bottom edge.
        const qreal zero = yOf(std::clamp(0.0, m_left.minimum, m_left.maximum));
        for (const ChartSeries& s : m_series) {
            switch (s.kind) {
            case ChartSeries::Kind::Line: {
                QPolygonF line;
                for (const QPointF& point : s.points)
                    line << QPointF(xOf(point.x()), yOf(point.y()));
                QPen pen(s.color);
                pen.setWidthF(s.size);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPolyline(line);
                break;
            }
            case ChartSeries::Kind::Markers:
                p.setPen(s.color.darker(130));
                p.setBrush(s.color);
                for (const QPointF& point : s.points) {
                    const QRectF r(xOf(point.x()) - s.size / 2, yOf(point.y()) - s.size / 2, s.size, s.size);
                    if (s.shape == ChartSeries::Shape::Circle)
                        p.drawEllipse(r);
                    else
                        p.drawRect(r);
                }
                break;
            case ChartSeries::Kind::Bars: {
                const qreal group = band * 0.7;
                // Example: a 75 px band holds a 52.5 px group, and two bar series get 26.25 px
                // each, the second starting at the band's centre.
                const qreal width = group / std::max(barSets, 1);
                p.setPen(s.color.darker(120));
                p.setBrush(s.color);
                for (const QPointF& point : s.points) {
                    const qreal left = xOf(point.x()) - group / 2 + barIndex * width;
                    p.drawRect(
                        QRectF(QPointF(left, yOf(point.y())), QPointF(left + width, zero)).normalized());
                }
                ++barIndex;
                break;
            }
            }
        }
        p.restore();
    }

    // Texts are drawn after the clip is restored, so labels outside the plot still show.
    for (const ChartText& t : l.texts) {
        p.setFont(t.font);
        p.setPen(Qt::black);
        switch (t.role) {
        case ChartText::Role::Title:
            // Uses the same flags as the measurement in layout, so the wrapped title fills exactly
            // its measured height.
            p.drawText(t.rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, t.text);
            break;
        case ChartText::Role::Tick:
        case ChartText::Role::Caption:
            // Caption texts already contain their line breaks from wrapped, so no word wrapping is
            // requested here.
            p.drawText(t.rect, Qt::AlignHCenter | Qt::AlignTop, t.text);
            break;
        case ChartText::Role::AxisTitle:
            p.save();
            p.translate(t.rect.center());
            // Turning the painter −90° about the rectangle's centre, and swapping its width and
            // height, makes the axis title read upward along the plot's left side.
            p.rotate(-90);
            p.drawText(QRectF(-t.rect.height() / 2, -t.rect.width() / 2, t.rect.height(), t.rect.width()),
                       Qt::AlignCenter, t.text);
            p.restore();
            break;
        case ChartText::Role::Legend: {
            const ChartSeries& s = m_series[t.series];
            // The swatch sits 4 px left of the text, is 10 px tall and is centred on the line,
            // mirroring the widths layout reserved.
            const QRectF swatch(t.rect.left() - swatchWidth - 4, t.rect.center().y() - 5, swatchWidth, 10);
            if (s.kind == ChartSeries::Kind::Line) {
                QPen pen(s.color);
                pen.setWidthF(s.size);
                p.setPen(pen);
                p.drawLine(QPointF(swatch.left(), swatch.center().y()),
                           QPointF(swatch.right(), swatch.center().y()));
            } else {
                p.setPen(s.color.darker(130));
                p.setBrush(s.color);
                // Only circle markers get a round swatch; bars and square markers get a rectangle.
                if (s.kind == ChartSeries::Kind::Markers && s.shape == ChartSeries::Shape::Circle)
                    p.drawEllipse(QRectF(swatch.center().x() - 5, swatch.top(), 10, 10));
                else
                    p.drawRect(swatch);
            }
            p.setPen(Qt::black);
            p.drawText(t.rect, Qt::AlignLeft | Qt::AlignVCenter, t.text);
            break;
        }
        }
    }
}

} // namespace ardeno::ui
