/*
 * Lays out one page of a Report from a State, or with collect walks the whole report as one stream
 * of bands without pages. fill() queues pending entries in the state: the title, group resets and
 * headers, detail lines, group footers and the summary. run() takes entries off the queue while
 * their bands fit, placing each, and stops at the first that does not, leaving it queued for the
 * next page's state. consume() applies each entry to the accumulators as it leaves the queue, so
 * every sum shows the rows taken before it. Report runs it without a painter to advance the state
 * and with one to paint a stored page.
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

namespace ardeno::reports {

// ---------------------------------------------------------------- one page

ReportLayout::ReportLayout(Report& report, Report::State& state, QPainter* painter, int pageIndex)
    : m_r(report)
    , m_s(state)
    , m_painter(painter)
    , m_page(pageIndex)
    , m_setup(report.page())
    , m_body(m_setup.body())
{
    if (m_painter != nullptr) {
        const QPaintDevice* device = m_painter->device();
        // Millimetres to device units from the logical resolution, e.g. 96 dpi gives about 3.78
        // per millimetre.
        m_sx = device->logicalDpiX() / 25.4;
        m_sy = device->logicalDpiY() / 25.4;
    }
    // The page footer's height is kept free at the bottom of the body; bands stop above it.
    m_bottom = m_body.bottom() - (m_r.m_pageFooter ? m_r.m_pageFooter->height() : 0);
}

void ReportLayout::run()
{
    m_y = m_body.top();
    if (m_r.m_pageHeader)
        placeFull(*m_r.m_pageHeader, -1);
    m_columnTop = m_y;
    while (true) {
        // Refills only when the queue is empty; fill returns false once nothing more can be
        // queued.
        while (m_s.pending.empty() && fill()) {
        }
        if (m_s.pending.empty())
            break;
        const Pending p = m_s.pending.front();
        // A group reset takes no space, so it is applied and passed over.
        if (p.band == nullptr) {
            consume(p);
            continue;
        }
        // A band that does not fit ends the page and stays at the front of the queue for the next
        // one.
        if (!fits(*p.band))
            break;
        // Consumed before it is placed, so a detail line's own sums already include its row.
        consume(p);
        place(*p.band, p.row);
    }
    if (m_r.m_pageFooter)
        paintBand(*m_r.m_pageFooter, m_s.lastRow, QPointF(m_body.left(), m_bottom), m_body.width());
}

bool ReportLayout::collect(const Report::BandVisitor& visit)
{
    std::vector<PrintedCell> cells;
    auto visitBand = [&](const Band& band, int row, bool withSystem) {
        cells.clear();
        for (const auto& item : band.items()) {
            if (item->kind() == Item::Kind::Rule || item->kind() == Item::Kind::Frame)
                continue;
            if (item->kind() == Item::Kind::System && !withSystem)
                continue;
            cells.push_back(cell(*item, row));
        }
        // rowsDone is the next row to read, so it counts rows passed by the filter too.
        return visit(band, cells, m_s.row);
    };
    // The page header goes first, without its date, time or page number.
    if (m_r.m_pageHeader && !visitBand(*m_r.m_pageHeader, -1, false))
        return false;
    bool headerDone = false;
    while (true) {
        while (m_s.pending.empty() && fill()) {
        }
        if (m_s.pending.empty())
            return true;
        const Pending p = m_s.pending.front();
        consume(p);
        if (p.band == nullptr)
            continue;
        // The column header is visited once, just before the first band that is not the title; a
        // report that queues only a title never visits it.
        if (!headerDone && p.band->kind() != Band::Kind::Title) {
            headerDone = true;
            if (m_r.m_columnHeader && !visitBand(*m_r.m_columnHeader, -1, true))
                return false;
        }
        if (!visitBand(*p.band, p.row, true))
            return false;
    }
}

PrintedCell ReportLayout::cell(const Item& item, int row) const
{
    PrintedCell c;
    c.rect = item.rect();
    c.bold = item.m_font.bold();
    c.right = (item.m_align & Qt::AlignRight) != 0;
    if (item.kind() == Item::Kind::Barcode) {
        // A bar code's text is its field of the printed row, trimmed; nothing without a row.
        if (m_r.m_dataset != nullptr && row >= 0)
            c.text = Row(m_r.m_dataset, row).text(item.m_field).trimmed();
        return c;
    }
    c.text = valueText(item, row);
    c.label = item.m_text;
    switch (item.kind()) {
    case Item::Kind::Sum:
    case Item::Kind::Count:
        // A sum or count carries its accumulator, with "0" for counts and "0.00" for sums when no
        // mask is set.
        c.value = m_s.sums[static_cast<size_t>(item.m_slot)];
        c.mask =
            item.m_mask.isEmpty() ? (item.kind() == Item::Kind::Count ? u"0"_s : u"0.00"_s) : item.m_mask;
        return c;
    case Item::Kind::Value:
        break;
    default:
        // Text, system, rule and frame items keep m_text as their text, not as a label.
        c.label.clear();
        return c;
    }
    const db::Dataset* ds = item.m_source != nullptr ? item.m_source : m_r.m_dataset;
    // Another dataset gives its current row, at least 0; otherwise the printed row.
    const int at = item.m_source != nullptr && ds != nullptr ? std::max(0, ds->currentRow()) : row;
    if (ds == nullptr || at < 0 || at >= ds->rowCount())
        return c;
    QVariant v;
    QString format = item.m_mask;
    if (item.m_value) {
        v = item.m_value(Row(ds, at));
    } else {
        const int index = ds->fieldIndex(item.m_field);
        if (index < 0)
            return c;
        v = ds->value(at, index);
        if (format.isEmpty())
            format = ds->fieldDef(index).displayFormat;
    }
    if (!v.isValid() || v.isNull())
        return c;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        c.value = v.toDouble();
        c.mask = format;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        c.value = v;
        break;
    default:
        if (!item.m_mask.isEmpty()) {
            bool ok = false;
            const double d = v.toString().toDouble(&ok);
            if (ok) {
                c.value = d;
                c.mask = item.m_mask;
            }
        }
        break;
    }
    return c;
}

bool ReportLayout::isColumnBand(const Band& band) const
{
    switch (band.kind()) {
    case Band::Kind::Detail:
        return true;
    case Band::Kind::GroupHeader:
    case Band::Kind::GroupFooter:
        // In Across flow group bands span the body instead of taking a cell.
        return m_setup.flow == ColumnFlow::Down;
    default:
        return false;
    }
}

double ReportLayout::columnX(int column) const
{
    // E.g. body left 10, column width 90, spacing 10: column 1 starts at 110.
    return m_body.left() + column * (m_setup.columnWidth() + m_setup.columnSpacing);
}

bool ReportLayout::hasRow(int row) const
{
    return m_r.m_dataset != nullptr && m_r.m_dataset->ensureRow(row);
}

bool ReportLayout::fill()
{
    // The title is queued once, before any row, even when the report has no title band.
    if (!m_s.titleDone) {
        m_s.titleDone = true;
        if (m_r.m_title)
            m_s.pending.push_back({m_r.m_title.get(), -1, -1});
        return true;
    }
    if (m_s.endQueued)
        return false;
    int row = m_s.row;
    // Rows the filter rejects are passed over and neither counted nor grouped.
    while (hasRow(row) && m_r.m_filter && !m_r.m_filter(Row(m_r.m_dataset, row)))
        ++row;
    const auto groups = static_cast<int>(m_r.m_groups.size());
    if (!hasRow(row)) {
        m_s.row = row;
        // Group footers close only when a row was printed; an empty report gets just its summary.
        if (m_s.lastRow >= 0)
            closeGroups(0);
        if (m_r.m_summary)
            m_s.pending.push_back({m_r.m_summary.get(), m_s.lastRow, -1});
        m_s.endQueued = true;
        // endQueued makes every later call return false.
        return !m_s.pending.empty();
    }
    std::vector<QVariant> keys;
    keys.reserve(static_cast<size_t>(groups));
    for (const Report::Group& g : m_r.m_groups)
        keys.push_back(g.key ? g.key(Row(m_r.m_dataset, row)) : Row(m_r.m_dataset, row).value(g.field));
    // changed is the first group level whose key differs; groups means none changed. E.g. keys (A,
    // 1) then (A, 2) give 1: group 1's footer, reset and header follow, while group 0 goes on.
    int changed = groups;
    if (m_s.lastRow < 0) {
        // The first row opens every group.
        changed = 0;
    } else {
        for (int i = 0; i < groups; ++i)
            if (keys[static_cast<size_t>(i)] != m_s.keys[static_cast<size_t>(i)]) {
                changed = i;
                break;
            }
        closeGroups(changed);
    }
    for (int i = changed; i < groups; ++i) {
        // A reset marker for level i: its sums and those of deeper groups start again at 0.
        m_s.pending.push_back({nullptr, row, i});
        if (const auto& header = m_r.m_groups[static_cast<size_t>(i)].header)
            m_s.pending.push_back({header.get(), row, -1});
    }
    if (m_r.m_detail)
        m_s.pending.push_back({m_r.m_detail.get(), row, -1});
    else
        m_s.pending.push_back({nullptr, row, -2}); // counted and summed, nothing drawn
    m_s.keys = std::move(keys);
    m_s.row = row + 1;
    m_s.lastRow = row;
    return true;
}

void ReportLayout::closeGroups(int level)
{
    // Innermost footers first, each with the last row of its group.
    for (int i = static_cast<int>(m_r.m_groups.size()) - 1; i >= level; --i)
        if (const auto& footer = m_r.m_groups[static_cast<size_t>(i)].footer)
            m_s.pending.push_back({footer.get(), m_s.lastRow, -1});
}

void ReportLayout::consume(const Pending& p)
{
    m_s.pending.pop_front();
    // A reset zeroes the slots of this group and every deeper group; report-wide slots (-1) are
    // never reset.
    if (p.groupStart >= 0) {
        for (size_t slot = 0; slot < m_r.m_slotGroup.size(); ++slot)
            if (m_r.m_slotGroup[slot] >= p.groupStart)
                m_s.sums[slot] = 0;
        return;
    }
    const bool isDetail = p.groupStart == -2 || (p.band != nullptr && p.band->kind() == Band::Kind::Detail);
    if (!isDetail)
        return;
    const Row row(m_r.m_dataset, p.row);
    for (size_t slot = 0; slot < m_r.m_slotItem.size(); ++slot) {
        const Item& item = *m_r.m_slotItem[slot];
        if (item.kind() == Item::Kind::Count)
            m_s.sums[slot] += 1;
        else if (item.m_value)
            m_s.sums[slot] += item.m_value(row).toDouble();
        else
            m_s.sums[slot] += row.value(item.m_field).toDouble();
    }
}

// A band with no content before it on the page always fits, so a band taller than the page still
// prints instead of pushing it forward for ever.
bool ReportLayout::fits(const Band& band)
{
    const double h = band.height();
    if (!isColumnBand(band)) {
        // A band across the page first ends any unfinished row of cells, then goes below the
        // lowest column.
        endAcrossRow();
        const double y = std::max(m_y, m_columnsBottom);
        return y + h <= m_bottom + 1e-6 || !m_hasContent;
    }
    if (m_setup.flow == ColumnFlow::Across) {
        // Further cells of a row always fit; the row's height was checked with its first cell.
        if (m_cell > 0)
            return true;
        return m_y + h <= m_bottom + 1e-6 || !m_hasContent;
    }
    // Down: this column, else the next one, else the next page.
    if (!m_columnOpen)
        openColumn();
    // The first line of a column always fits; otherwise a full column moves on to the next, and
    // false when the last column is full.
    if (m_columnY + h <= m_bottom + 1e-6 || !m_columnHasLines)
        return true;
    if (m_column + 1 >= m_setup.columns)
        return false;
    ++m_column;
    m_columnOpen = false;
    openColumn();
    return true;
}

void ReportLayout::openColumn()
{
    m_columnOpen = true;
    m_columnsShown = true;
    m_columnHasLines = false;
    // Only the first column sets the top; later columns start level with it.
    if (m_column == 0)
        m_columnTop = m_y;
    m_columnY = m_columnTop;
    if (const auto& header = m_r.m_columnHeader) {
        // Each column in Down flow gets its own copy of the column header.
        paintBand(*header, -1, QPointF(columnX(m_column), m_columnY), m_setup.columnWidth());
        m_columnY += header->height();
    }
    m_columnsBottom = std::max(m_columnsBottom, m_columnY);
}

void ReportLayout::endAcrossRow()
{
    if (m_setup.flow == ColumnFlow::Across && m_cell > 0) {
        // A row of cells is as tall as the detail band.
        m_y += m_r.m_detail->height();
        m_cell = 0;
    }
}

void ReportLayout::place(const Band& band, int row)
{
    m_hasContent = true;
    if (!isColumnBand(band)) {
        // A report without lines still shows its column headings above the summary.
        if (band.kind() == Band::Kind::Summary && !m_columnsShown && m_setup.flow == ColumnFlow::Down &&
            m_r.m_columnHeader)
            openColumn();
        // A band across the page starts below the tallest column.
        m_y = std::max(m_y, m_columnsBottom);
        placeFull(band, row);
        // The next detail lines start new columns under this band.
        m_columnTop = m_y;
        m_columnOpen = false;
        m_column = 0;
        m_columnsBottom = m_y;
        return;
    }
    if (m_setup.flow == ColumnFlow::Across) {
        // In Across flow the column header prints once per page, repeated above each cell column.
        if (m_cell == 0 && !m_acrossHeaderDone) {
            m_acrossHeaderDone = true;
            if (const auto& header = m_r.m_columnHeader) {
                for (int c = 0; c < m_setup.columns; ++c)
                    paintBand(*header, -1, QPointF(columnX(c), m_y), m_setup.columnWidth());
                m_y += header->height();
            }
        }
        paintBand(band, row, QPointF(columnX(m_cell), m_y), m_setup.columnWidth());
        if (++m_cell >= m_setup.columns)
            endAcrossRow();
        return;
    }
    paintBand(band, row, QPointF(columnX(m_column), m_columnY), m_setup.columnWidth());
    m_columnY += band.height();
    m_columnHasLines = true;
    // The lowest column bottom is what a following band across the page is placed under.
    m_columnsBottom = std::max(m_columnsBottom, m_columnY);
}

void ReportLayout::placeFull(const Band& band, int row)
{
    paintBand(band, row, QPointF(m_body.left(), m_y), m_body.width());
    // Full-width bands move the page cursor, unlike column lines, which move only their column.
    m_y += band.height();
}

} // namespace ardeno::reports
