/*
 * Draws the items of one placed band onto the painter. paintBand shifts each item's millimetre
 * rectangle to the band's origin. paintItem scales that rectangle to device units and draws a
 * rule, a frame, a bar code or text. valueText builds the text from a literal, a group sum, system
 * data or a dataset value. The text font is kept in m_font, m_metrics and the per-letter advance
 * cache m_advances for as long as this layout object lives, so every text drawn after the first
 * reuses them until an item asks for a different font.
 */
#include "ReportLayout.h"

#include "db/Dataset.h"
#include "db/Field.h"
#include "ui/Barcode.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

// How a laid-out page is painted: each band's items in millimetres on the painter's device, their texts
// as the report prints them, bar codes and pictures. Where the bands go is ReportLayout.cpp's.

namespace ardeno::reports {

namespace {

// The font an item's text is painted in: its letters one by one, never joined into a ligature ("fi",
// "fl"), so that a saved PDF holds the words as written and a search in it finds them. Scripts that
// need shaping are still shaped. The preview and the printer get the same, so they show the file.
QFont paintedFont(QFont font)
{
    // The flag is ORed into the existing strategy, so any other strategy flags already on the font
    // are kept.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

} // namespace

QRectF ReportLayout::device(const QRectF& mm) const
{
    // Scales each axis on its own by the layout's factors: with m_sx = m_sy = 2, a 10 × 5
    // rectangle at (3, 4) becomes 20 × 10 at (6, 8).
    return {mm.x() * m_sx, mm.y() * m_sy, mm.width() * m_sx, mm.height() * m_sy};
}

void ReportLayout::paintBand(const Band& band, int row, QPointF origin, double width)
{
    // Without a painter the band is only placed, not drawn.
    if (m_painter == nullptr)
        return;
    for (const auto& item : band.items()) {
        QRectF mm = item->rect().translated(origin);
        // A rule with neither width nor height runs from its own left edge to the band's width: at
        // x = 10 in a band 190 wide it gets width 180 and, being no taller than wide, is drawn
        // horizontal.
        if (item->kind() == Item::Kind::Rule && mm.width() <= 0 && mm.height() <= 0)
            mm.setWidth(width - item->rect().left()); // across the band
        paintItem(*item, row, mm);
    }
}

QString ReportLayout::valueText(const Item& item, int row) const
{
    QVariant v;
    switch (item.kind()) {
    case Item::Kind::Text:
        return item.m_text;
    case Item::Kind::Sum:
    case Item::Kind::Count: {
        // The slot indexes the layout's running sums, so it must lie inside m_s.sums.
        const double sum = m_s.sums[static_cast<size_t>(item.m_slot)];
        if (!item.m_mask.isEmpty())
            return item.m_text + formatMask(sum, item.m_mask, m_locale);
        // A count shows no decimals and a sum shows two, in the report's locale: 12.5 prints as 13
        // for a count and as 12.50 (with the locale's separator) for a sum.
        return item.m_text + m_locale.toString(sum, 'f', item.kind() == Item::Kind::Count ? 0 : 2);
    }
    case Item::Kind::System:
        switch (item.m_system) {
        case SystemData::Date:
            return item.m_text + m_r.m_printedDate;
        case SystemData::Time:
            return item.m_text + m_r.m_printedTime;
        case SystemData::DateTime:
            return item.m_text + m_r.m_printedDate + u' ' + m_r.m_printedTime;
        case SystemData::PageNumber:
            // m_page counts from zero, so the first page prints 1.
            return item.m_text + QString::number(m_page + 1);
        }
        // A system kind not listed above gives an empty text, without the item's prefix.
        return {};
    default:
        break;
    }
    // An item with its own dataset reads that dataset's current row (a negative one is taken as 0)
    // and ignores the band's row; any other item reads the report's dataset at the band's row.
    const db::Dataset* ds = item.m_source != nullptr ? item.m_source : m_r.m_dataset;
    int at = item.m_source != nullptr ? std::max(0, ds->currentRow()) : row;
    if (item.m_value) {
        if (at < 0)
            return item.m_text;
        v = item.m_value(Row(ds, at));
    } else {
        // A missing dataset, a row out of range or an unknown field leaves only the prefix.
        if (ds == nullptr || at < 0 || at >= ds->rowCount())
            return item.m_text;
        const int index = ds->fieldIndex(item.m_field);
        if (index < 0)
            return item.m_text;
        // Without a mask the dataset's own display text is used, and the typed formatting below is
        // skipped.
        if (item.m_mask.isEmpty())
            return item.m_text + ds->displayText(at, index);
        v = ds->value(at, index);
    }
    // Invalid or null values print only the prefix.
    if (!v.isValid() || v.isNull())
        return item.m_text;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        if (!item.m_mask.isEmpty())
            return item.m_text + formatMask(v.toDouble(), item.m_mask, m_locale);
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3, and 42 prints as
        // 42.
        return item.m_text + m_locale.toString(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return item.m_text + m_locale.toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return item.m_text + m_locale.toString(v.toDateTime(), QLocale::ShortFormat);
    default:
        if (!item.m_mask.isEmpty()) {
            bool ok = false;
            const double d = v.toString().toDouble(&ok);
            if (ok)
                return item.m_text + formatMask(d, item.m_mask, m_locale);
        }
        return item.m_text + v.toString();
    }
}

void ReportLayout::paintItem(const Item& item, int row, const QRectF& mm)
{
    // Called only from paintBand, which returns early when there is no painter.
    QPainter& p = *m_painter;
    const QRectF r = device(mm);
    switch (item.kind()) {
    case Item::Kind::Rule: {
        p.setPen(QPen(Qt::black, item.m_pen * m_sx));
        // A rectangle taller than it is wide becomes a vertical line down its left edge; any other
        // becomes a horizontal line along its top.
        if (mm.height() > mm.width())
            p.drawLine(r.topLeft(), r.bottomLeft());
        else
            p.drawLine(r.topLeft(), r.topRight());
        return;
    }
    case Item::Kind::Frame:
        p.setPen(QPen(Qt::black, item.m_pen * m_sx));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    case Item::Kind::Barcode: {
        const db::Dataset* ds = m_r.m_dataset;
        // Bar codes always read the report's dataset at the band's row, even if the item has its
        // own source.
        if (ds == nullptr || row < 0)
            return;
        const QString code = Row(ds, row).text(item.m_field).trimmed();
        const auto kind = item.m_barcode == BarcodeKind::Ean13 ? ui::BarcodeSymbol::Kind::Ean13
                                                               : ui::BarcodeSymbol::Kind::Code128B;
        // With fill set and a positive width, the symbol receives the item's height-to-width
        // ratio.
        const ui::BarcodeSymbol symbol = item.m_fill && mm.width() > 0
                                             ? ui::BarcodeSymbol(kind, code, mm.height() / mm.width())
                                             : ui::BarcodeSymbol(kind, code);
        if (symbol.isValid()) {
            // The symbol's digits in the item's own font, whatever text was drawn before.
            p.save();
            p.setFont(paintedFont(item.m_font));
            symbol.paint(p, r);
            // Restoring puts back the text font, so m_font and m_metrics still describe what the
            // painter holds.
            p.restore();
        }
        return;
    }
    default:
        break;
    }
    QString text = valueText(item, row);
    // The frame is drawn even when the text turns out empty.
    if (item.m_framed) {
        p.setPen(QPen(Qt::black, item.m_pen * m_sx));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    if (text.isEmpty())
        return;
    // Matching the address is the fast path. An equal font at another address only updates the
    // pointer. Only a different font resets the painter's font, the metrics and the advance cache.
    if (m_font != &item.m_font) {
        if (m_font == nullptr || !(*m_font == item.m_font)) {
            p.setFont(paintedFont(item.m_font));
            // Metrics are taken on the painter's device, so widths come out in the same units as
            // r.
            m_metrics.emplace(p.font(), p.device());
            m_advances.fill(-1);
        }
        m_font = &item.m_font;
    }
    p.setPen(m_textPen);
    const QFontMetricsF& fm = *m_metrics;
    // A framed item keeps 0.8 mm clear of the frame on each side.
    const double inset = item.m_framed ? 0.8 * m_sx : 0;
    const double room = r.width() - 2 * inset;
    double w = width(text);
    // Half a device unit of slack absorbs the rounding of per-letter sums: room 100 with a width
    // of 100.4 is not elided.
    if (w > room + 0.5) {
        text = fm.elidedText(text, Qt::ElideRight, room);
        // Re-measured so that right or centre alignment uses the width of the shortened text.
        w = fm.horizontalAdvance(text);
    }
    double x = r.left() + inset;
    if (item.m_align & Qt::AlignRight)
        x = r.right() - inset - w;
    else if (item.m_align & Qt::AlignHCenter)
        x = r.left() + (r.width() - w) / 2;
    // Centres the font's line height in the rectangle: top 100, height 50, line height 20 and
    // ascent 16 give a baseline at 131.
    const double baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
    p.drawText(QPointF(x, baseline), text);
}

double ReportLayout::width(const QString& text)
{
    double sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // One letter outside the cache's 256 entries makes the whole text be measured at once.
        if (u >= m_advances.size())
            return m_metrics->horizontalAdvance(text);
        double& advance = m_advances[u];
        // A negative entry means not yet measured; the cache is filled with -1 on each font change
        // before it is read.
        if (advance < 0)
            advance = m_metrics->horizontalAdvance(c);
        sum += advance;
    }
    return sum;
}
} // namespace ardeno::reports
