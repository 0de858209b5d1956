/*
 * Implements mask formatting, the chained item setters, band construction and the report's page
 * bookkeeping. Bands are made on first use by band(); sum and count items register an accumulator
 * slot whose reset group comes from their band. Every change to the structure calls restart(),
 * which drops the laid-out pages; prepare() then takes the date and time once and builds the
 * starting State. hasPage lays pages out one at a time with a ReportLayout that has no painter,
 * storing the state each page starts from, and paintPage replays a page from a copy of its stored
 * state with a painter.
 */
#include "Report.h"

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

namespace ardeno::reports {

QString formatMask(double value, const QString& mask, const QLocale& locale)
{
    // Only the part before the first '.' decides whether zeros are hidden.
    const qsizetype dot = mask.indexOf(u'.');
    const QString integral = dot < 0 ? mask : mask.left(dot);
    if (!integral.contains(u'0')) {
        // Optional digits only: a value that rounds to zero shows nothing.
        qsizetype decimals = 0;
        // The decimals are the '#' and '0' signs right after the dot, e.g. "#.##" gives 2.
        if (dot >= 0)
            while (dot + 1 + decimals < mask.size() && u"#0"_s.contains(mask[dot + 1 + decimals]))
                ++decimals;
        // E.g. "#.##" with 0.004: round(0.4) = 0, so the text is empty; 0.005 rounds to 1 and is
        // written.
        const double scaled = std::round(std::abs(value) * std::pow(10.0, static_cast<double>(decimals)));
        if (scaled == 0)
            return {};
    }
    return db::formatNumber(value, mask, locale);
}

QVariant Row::value(const QString& field) const
{
    // No dataset or an unknown field both give a null QVariant.
    if (m_dataset == nullptr)
        return {};
    const int index = m_dataset->fieldIndex(field);
    return index < 0 ? QVariant() : m_dataset->value(m_row, index);
}

// ---------------------------------------------------------------- items

Item& Item::bold(bool on)
{
    m_font.setBold(on);
    return *this;
}

Item& Item::italic(bool on)
{
    m_font.setItalic(on);
    return *this;
}

Item& Item::size(double points)
{
    m_font.setPointSizeF(points);
    return *this;
}

Item& Item::family(const QString& name)
{
    m_font.setFamily(name);
    return *this;
}

Item& Item::left()
{
    m_align = Qt::AlignLeft;
    return *this;
}

Item& Item::right()
{
    m_align = Qt::AlignRight;
    return *this;
}

Item& Item::center()
{
    m_align = Qt::AlignHCenter;
    return *this;
}

Item& Item::mask(const QString& displayMask)
{
    m_mask = displayMask;
    return *this;
}

Item& Item::prefix(const QString& text)
{
    // Static text and prefix share m_text, so on a Text item this replaces the text.
    m_text = text;
    return *this;
}

Item& Item::framed(double penWidth)
{
    // Framing also sets the pen width, so a later pen() call changes the frame's line.
    m_framed = true;
    m_pen = penWidth;
    return *this;
}

Item& Item::pen(double width)
{
    m_pen = width;
    return *this;
}

Item& Item::fill(bool on)
{
    m_fill = on;
    return *this;
}

// ---------------------------------------------------------------- bands

Item& Band::add(Item::Kind kind, const QRectF& rect)
{
    // The Item constructor is private and Band is its friend, so the item is built here with new.
    m_items.push_back(std::unique_ptr<Item>(new Item(kind, rect)));
    Item& item = *m_items.back();
    // Each item copies the report's font as it is when the item is added; a later setFont leaves
    // existing items unchanged.
    item.m_font = m_report->font();
    // The band grows to the bottom of its lowest item and never shrinks, e.g. an item at y 2 and 4
    // tall makes it at least 6 mm.
    m_height = std::max(m_height, rect.bottom());
    return item;
}

Item& Band::text(const QRectF& rect, const QString& text)
{
    Item& item = add(Item::Kind::Text, rect);
    item.m_text = text;
    return item;
}

Item& Band::field(const QRectF& rect, const QString& name, const db::Dataset* source)
{
    Item& item = add(Item::Kind::Value, rect);
    item.m_field = name;
    item.m_source = source;
    return item;
}

Item& Band::value(const QRectF& rect, RowValue compute)
{
    Item& item = add(Item::Kind::Value, rect);
    item.m_value = std::move(compute);
    return item;
}

Item& Band::sum(const QRectF& rect, const QString& field)
{
    Item& item = add(Item::Kind::Sum, rect);
    item.m_field = field;
    // newSlot pushed a null item pointer for the slot; it is set here at once, because consume
    // reads the item of every slot.
    item.m_slot = m_report->newSlot(*this);
    m_report->m_slotItem.back() = &item;
    return item;
}

Item& Band::sum(const QRectF& rect, RowValue compute)
{
    Item& item = add(Item::Kind::Sum, rect);
    item.m_value = std::move(compute);
    item.m_slot = m_report->newSlot(*this);
    m_report->m_slotItem.back() = &item;
    return item;
}

Item& Band::count(const QRectF& rect)
{
    Item& item = add(Item::Kind::Count, rect);
    item.m_slot = m_report->newSlot(*this);
    m_report->m_slotItem.back() = &item;
    return item;
}

Item& Band::system(const QRectF& rect, SystemData what)
{
    Item& item = add(Item::Kind::System, rect);
    item.m_system = what;
    return item;
}

Item& Band::rule(const QRectF& rect)
{
    return add(Item::Kind::Rule, rect);
}

Item& Band::frame(const QRectF& rect)
{
    return add(Item::Kind::Frame, rect);
}

Item& Band::barcode(const QRectF& rect, BarcodeKind kind, const QString& field)
{
    Item& item = add(Item::Kind::Barcode, rect);
    item.m_barcode = kind;
    item.m_field = field;
    return item;
}

Report::Report(db::Dataset* dataset)
    : m_dataset(dataset)
{
    // Every report starts with an 8 point DejaVu Sans default font for its items.
    m_font = QFont(u"DejaVu Sans"_s);
    m_font.setPointSizeF(8);
}

Report::~Report() = default;

void Report::takeInAllRows()
{
    if (m_dataset != nullptr)
        m_dataset->fetchAll();
}

int Report::rowsTakenIn() const
{
    return m_dataset != nullptr ? m_dataset->rowCount() : 0;
}

void Report::setDataset(db::Dataset* dataset)
{
    m_dataset = dataset;
    restart();
}

Band& Report::band(std::unique_ptr<Band>& slot, Band::Kind kind, double height, int group)
{
    // A band is built once per slot; a height above 0 replaces the current one, 0 keeps it.
    if (!slot) {
        slot.reset(new Band(kind, group));
        slot->m_report = this;
    }
    if (height > 0)
        slot->m_height = height;
    // Even asking for an existing band restarts, since the caller may be about to change it.
    restart();
    return *slot;
}

Band& Report::title(double height)
{
    return band(m_title, Band::Kind::Title, height);
}

Band& Report::pageHeader(double height)
{
    return band(m_pageHeader, Band::Kind::PageHeader, height);
}

Band& Report::columnHeader(double height)
{
    return band(m_columnHeader, Band::Kind::ColumnHeader, height);
}

Band& Report::detail(double height)
{
    return band(m_detail, Band::Kind::Detail, height);
}

Band& Report::summary(double height)
{
    return band(m_summary, Band::Kind::Summary, height);
}

Band& Report::pageFooter(double height)
{
    return band(m_pageFooter, Band::Kind::PageFooter, height);
}

int Report::addGroup(const QString& field)
{
    m_groups.push_back(Group{field, nullptr, nullptr, nullptr});
    restart();
    // The new group's index, used with groupHeader and groupFooter; groups added earlier enclose
    // later ones.
    return static_cast<int>(m_groups.size()) - 1;
}

int Report::addGroup(RowValue key)
{
    m_groups.push_back(Group{QString(), std::move(key), nullptr, nullptr});
    restart();
    return static_cast<int>(m_groups.size()) - 1;
}

Band& Report::groupHeader(int group, double height)
{
    // at() throws std::out_of_range for an index addGroup never returned.
    return band(m_groups.at(static_cast<size_t>(group)).header, Band::Kind::GroupHeader, height, group);
}

Band& Report::groupFooter(int group, double height)
{
    return band(m_groups.at(static_cast<size_t>(group)).footer, Band::Kind::GroupFooter, height, group);
}

std::vector<QRectF> Report::addColumns(const std::vector<Column>& columns, double left, double gap)
{
    std::vector<QRectF> places;
    Band& header = columnHeader();
    Band& line = detail();
    // Captions get at least 5 mm and lines at least 4.5 mm, or the bands' taller heights.
    const double headerHeight = std::max(header.height(), 5.0);
    const double lineHeight = std::max(line.height(), 4.5);
    double x = left;
    for (const Column& c : columns) {
        Item& caption = header.text({x, 0, c.width, headerHeight}, c.caption).bold();
        // Masked columns are right-aligned like those marked with right().
        const bool right = c.alignRight || !c.mask.isEmpty();
        if (right)
            caption.right();
        if (c.compute) {
            // A computed column is always right-aligned, whatever its mask.
            line.value({x, 0, c.width, lineHeight}, c.compute).mask(c.mask).right();
        } else if (!c.field.isEmpty()) {
            Item& value = line.field({x, 0, c.width, lineHeight}, c.field).mask(c.mask);
            if (right)
                value.right();
        }
        // Every column, even a blank one with no field, gets a place and moves x on, e.g. widths
        // 20 and 30 with gap 1 start at 0 and 21.
        places.emplace_back(x, 0, c.width, lineHeight);
        x += c.width + gap;
    }
    // An empty rectangle makes the rule run from `left` across the band, under the captions.
    header.rule({left, headerHeight, 0, 0});
    return places;
}

int Report::newSlot(Band& band)
{
    // Slots of group bands are reset with their group; any other band's slots run over the whole
    // report.
    m_slotGroup.push_back(
        band.m_kind == Band::Kind::GroupHeader || band.m_kind == Band::Kind::GroupFooter ? band.m_group : -1);
    m_slotItem.push_back(nullptr);
    restart();
    return static_cast<int>(m_slotGroup.size()) - 1;
}

void Report::setRowFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    restart();
}

void Report::restart()
{
    // The next prepare() takes the date and time again and sizes the sums to the current slot
    // count.
    m_pageStarts.clear();
    m_next.reset();
    m_complete = false;
    m_prepared = false;
}

void Report::prepare()
{
    // Runs once per restart, so every page of one layout shows the same date and time.
    if (m_prepared)
        return;
    m_prepared = true;
    const QLocale locale;
    m_printedDate = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Drops the time zone sign from the locale's long time format, e.g. "HH:mm:ss t" becomes
    // "HH:mm:ss".
    timeFormat.remove(u" t"_s).remove(u"t "_s);
    m_printedTime = locale.toString(QTime::currentTime(), timeFormat);
    auto start = std::make_shared<State>();
    // One accumulator per sum or count item, all starting at 0.
    start->sums.assign(m_slotGroup.size(), 0.0);
    m_next = std::move(start);
}

int Report::laidOutPageCount() const
{
    return static_cast<int>(m_pageStarts.size());
}

int Report::pageStartRow(int index) const
{
    // The first row waiting to print (a line that did not fit the page before), else the next row.
    const State& s = *m_pageStarts.at(static_cast<size_t>(index));
    // A pending entry with a row is a line that was queued but did not fit the page before.
    for (const Pending& p : s.pending)
        if (p.row >= 0)
            return p.row;
    return s.row;
}

// ---------------------------------------------------------------- pages

bool Report::hasPage(int index)
{
    // Lays pages out in order until page `index` exists, e.g. hasPage(2) on a fresh report lays
    // out pages 0, 1 and 2.
    prepare();
    while (laidOutPageCount() <= index) {
        if (m_complete)
            return false;
        // The layout works on a copy; the untouched m_next is stored as this page's start, and the
        // copy, advanced to the page's end, becomes the next start.
        auto state = std::make_shared<State>(*m_next);
        m_pageStarts.push_back(m_next);
        ReportLayout(*this, *state, nullptr, laidOutPageCount() - 1).run();
        // A finished state means no more pages follow.
        m_complete = state->finished();
        m_next = std::move(state);
    }
    return true;
}

bool Report::layoutAll(const std::function<bool(int, int)>& progress)
{
    prepare();
    while (!m_complete) {
        // Each pass lays out one more page, then reports the next row to read against the rows
        // taken in.
        hasPage(laidOutPageCount());
        if (progress && !progress(m_next->row, rowsTakenIn()))
            return false;
    }
    return true;
}

bool Report::forEachPrintedBand(const BandVisitor& visit)
{
    prepare();
    // A fresh state of its own, so the stored pages and m_next are left as they are.
    State state;
    state.sums.assign(m_slotGroup.size(), 0.0);
    return ReportLayout(*this, state, nullptr, 0).collect(visit);
}

int Report::pageCount()
{
    layoutAll();
    return laidOutPageCount();
}

void Report::paintPage(QPainter& painter, int index)
{
    if (!hasPage(index))
        return;
    // A copy, so painting leaves the stored start untouched and the page can be painted again.
    State state = *m_pageStarts.at(static_cast<size_t>(index));
    painter.save();
    ReportLayout(*this, state, &painter, index).run();
    painter.restore();
}

} // namespace ardeno::reports
