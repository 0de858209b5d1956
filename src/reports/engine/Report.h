#pragma once

#include "PageSetup.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace ardeno::db {
class Dataset;
}

namespace ardeno::reports {

using namespace Qt::StringLiterals;

// A number written with a display mask ("#,##0.00", "R$ #,##0.00", "#,####") in the given locale:
// ',' asks for digit grouping, the zeros after '.' give the decimals, text around the digits stays. A
// mask without a '0' shows nothing for a value that rounds to zero.
QString formatMask(double value, const QString& mask, const QLocale& locale);

// One row of the report's dataset as items and filters see it.
class Row
{
public:
    Row(const db::Dataset* dataset, int row)
        : m_dataset(dataset)
        , m_row(row)
    {}
    QVariant value(const QString& field) const; // null for a missing field
    double number(const QString& field) const { return value(field).toDouble(); }
    QString text(const QString& field) const { return value(field).toString(); }
    int index() const { return m_row; }
    const db::Dataset* dataset() const { return m_dataset; }

private:
    const db::Dataset* m_dataset;
    int m_row;
};

using RowValue = std::function<QVariant(const Row&)>;
using RowFilter = std::function<bool(const Row&)>;

enum class SystemData
{
    Date,       // short date of the locale
    Time,       // time of day
    DateTime,   // both
    PageNumber, // 1, 2, ...
};

enum class BarcodeKind
{
    Ean13,
    Code128B,
};

// Something drawn in a band, placed in millimetres from the band's top left corner.
class Item
{
public:
    enum class Kind
    {
        Text,
        Value, // a field of the printed row, a field of another dataset or a value computed from the row
        Sum,
        Count,
        System,
        Rule,
        Frame,
        Barcode,
    };

    // Look of a text item (each returns the item, to chain them).
    Item& bold(bool on = true);
    Item& italic(bool on = true);
    Item& size(double points);
    Item& family(const QString& name);
    Item& left();
    Item& right();
    Item& center();
    Item& mask(const QString& displayMask);
    Item& prefix(const QString& text); // written before the value
    Item& framed(double penWidth = 0.2);
    Item& pen(double width); // rules and frames
    // A bar code fills its rectangle: as wide as the rectangle, its bars as tall as the rest of it
    // (instead of keeping the symbol's usual proportions).
    Item& fill(bool on = true);

    Kind kind() const { return m_kind; }
    const QRectF& rect() const { return m_rect; }

private:
    friend class Band;
    friend class Report;
    friend class ReportLayout;
    Item(Kind kind, const QRectF& rect)
        : m_kind(kind)
        , m_rect(rect)
    {}

    Kind m_kind;
    QRectF m_rect;
    QString m_text;                        // static text; prefix of values
    QString m_field;                       // field name of a value, sum or bar code
    const db::Dataset* m_source = nullptr; // another dataset: its current row
    RowValue m_value;                      // computed value
    QString m_mask;
    Qt::Alignment m_align = Qt::AlignLeft;
    QFont m_font;
    bool m_framed = false;
    bool m_fill = false;
    double m_pen = 0.2;
    SystemData m_system = SystemData::Date;
    BarcodeKind m_barcode = BarcodeKind::Ean13;
    int m_slot = -1; // accumulator of a sum or count
};

// A horizontal strip of a page with its items. Rectangles are in millimetres: {x, y, width, height}.
class Band
{
public:
    enum class Kind
    {
        Title,        // once, on the first page, under the page header
        PageHeader,   // top of every page
        ColumnHeader, // top of every column
        GroupHeader,  // when the group's key changes
        Detail,       // one per printed row
        GroupFooter,  // after the group's last row
        Summary,      // once, after the last row
        PageFooter,   // bottom of every page
    };

    Kind kind() const { return m_kind; }
    double height() const { return m_height; }
    Band& setHeight(double mm)
    {
        m_height = mm;
        return *this;
    }
    bool isEmpty() const { return m_items.empty() && m_height <= 0; }

    // Fixed text.
    Item& text(const QRectF& rect, const QString& text);
    // A field of the printed row (or of `source`'s current row when given).
    Item& field(const QRectF& rect, const QString& name, const db::Dataset* source = nullptr);
    // A value computed from the printed row.
    Item& value(const QRectF& rect, RowValue compute);
    // The sum of a field (or of a value computed per row) over the rows printed so far: in a group band
    // over the group's rows, elsewhere over the report's.
    Item& sum(const QRectF& rect, const QString& field);
    Item& sum(const QRectF& rect, RowValue compute);
    // The number of printed detail lines (in a group band: of the group).
    Item& count(const QRectF& rect);
    // Date, time or page number.
    Item& system(const QRectF& rect, SystemData what);
    // A line along the top of the rectangle (or its left side when the rectangle is taller than wide);
    // an empty rectangle draws the line from its left edge across the band.
    Item& rule(const QRectF& rect);
    Item& frame(const QRectF& rect);
    // A bar code of a field of the printed row, fitted into the rectangle.
    Item& barcode(const QRectF& rect, BarcodeKind kind, const QString& field);

    const std::vector<std::unique_ptr<Item>>& items() const { return m_items; }

private:
    friend class Report;
    friend class ReportLayout;
    Band(Kind kind, int group)
        : m_kind(kind)
        , m_group(group)
    {}
    Item& add(Item::Kind kind, const QRectF& rect);

    Kind m_kind;
    int m_group; // group index of a group band, else -1
    double m_height = 0;
    std::vector<std::unique_ptr<Item>> m_items;
    class Report* m_report = nullptr;
};

// A table column: a caption in the column header over a field (or a value computed from the row) in
// the detail band; a masked column is right-aligned. An empty field makes a blank column.
struct Column
{
    Column(QString caption, QString field, double width, QString mask = QString())
        : caption(std::move(caption))
        , field(std::move(field))
        , width(width)
        , mask(std::move(mask))
    {}
    Column(QString caption, RowValue compute, double width, QString mask = QString())
        : caption(std::move(caption))
        , width(width)
        , mask(std::move(mask))
        , compute(std::move(compute))
    {}
    // Right-aligned without a mask (plain numbers).
    Column& right()
    {
        alignRight = true;
        return *this;
    }
    QString caption;
    QString field;
    double width = 20;
    QString mask;
    RowValue compute;
    bool alignRight = false;
};

// One value of a band as it prints: its place in millimetres within the band, the printed text and,
// for numbers and dates, the value itself with its display mask (numbers only; empty: plain).
struct PrintedCell
{
    QRectF rect;
    QString text;   // as printed (prefix included)
    QString label;  // the prefix of a number or date, apart
    QVariant value; // double, QDate or QDateTime; invalid for text
    QString mask;
    bool bold = false;
    bool right = false;
};

// A band report over one dataset: page setup, bands, groups and a row filter. The report lays its
// pages out on demand: asking for page N lays out the pages up to N and remembers where each starts,
// so any laid-out page can be painted again (painting is repeatable). The dataset must stay open and
// unchanged while the report is used; call restart() after it changed.
class Report
{
public:
    explicit Report(db::Dataset* dataset = nullptr);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    void setDataset(db::Dataset* dataset);
    const db::Dataset* dataset() const { return m_dataset; }
    // Waits for the rows of a streamed dataset still arriving (see db::Query::setStreamed).
    void takeInAllRows();
    // The dataset's rows taken in so far (0 without one): a streamed dataset's count grows as the pages
    // need its rows.
    int rowsTakenIn() const;

    PageSetup& page() { return m_page; }
    const PageSetup& page() const { return m_page; }
    void setPage(const PageSetup& setup) { m_page = setup; }

    // The report's name (blanks around it dropped): the title of its PDF files and the file name proposed
    // when it is saved.
    void setDocumentTitle(const QString& title) { m_documentTitle = title.trimmed(); }
    const QString& documentTitle() const { return m_documentTitle; }

    // The default font of the items (size in points).
    void setFont(const QFont& font) { m_font = font; }
    const QFont& font() const { return m_font; }

    // The bands, created with their height in millimetres on first use.
    Band& title(double height = 0);
    Band& pageHeader(double height = 0);
    Band& columnHeader(double height = 0);
    Band& detail(double height = 0);
    Band& summary(double height = 0);
    Band& pageFooter(double height = 0);

    // A group by a field (or a key computed from the row); groups nest in the order they are added.
    int addGroup(const QString& field);
    int addGroup(RowValue key);
    Band& groupHeader(int group, double height = 0);
    Band& groupFooter(int group, double height = 0);

    // The columns of a table: bold captions into the column header (with a rule under them) and fields
    // into the detail band, side by side from `left`, `gap` millimetres apart. Returns each column's
    // place in the detail band, to put sums or headings under a column.
    std::vector<QRectF> addColumns(const std::vector<Column>& columns, double left = 0, double gap = 1);

    // Only rows that pass the filter are printed (and counted, summed and grouped).
    void setRowFilter(RowFilter filter);

    // --- pages
    // Lays out pages up to `index` (0-based) when needed; false when the report has fewer pages.
    bool hasPage(int index);
    // Lays out every page; `progress(rowsDone, rowCount)` may return false to stop (then false).
    bool layoutAll(const std::function<bool(int, int)>& progress = nullptr);
    bool isComplete() const { return m_complete; }
    int laidOutPageCount() const; // pages laid out so far
    int pageCount();              // lays out every page
    // Paints page `index` (laid out before) on the painter's device: the page's top left corner at the
    // device origin, millimetres converted with the device's resolution.
    void paintPage(QPainter& painter, int index);

    // Forget the laid-out pages (the dataset or the layout changed). The date and time printed are
    // taken again.
    void restart();

    // Every band as it prints, once each and without pages, in order: the page header's texts (not its
    // date, time or page number), the title and the column header, then the group headers, the detail
    // lines, the group footers and the summary, with the sums as printed there. `visit` gets the band,
    // its cells (rules and frames left out, a bar code as its text) and the rows done so far; it
    // returns false to stop (then false).
    using BandVisitor =
        std::function<bool(const Band& band, const std::vector<PrintedCell>& cells, int rowsDone)>;
    bool forEachPrintedBand(const BandVisitor& visit);

    // The row a page starts with (for tests and progress).
    int pageStartRow(int index) const;

private:
    friend class Band;
    friend class ReportLayout;
    struct State;
    Band& band(std::unique_ptr<Band>& slot, Band::Kind kind, double height, int group = -1);
    int newSlot(Band& band);
    void prepare();

    db::Dataset* m_dataset = nullptr; // rows still arriving are taken in as the pages need them
    PageSetup m_page;
    QString m_documentTitle;
    QFont m_font;
    std::unique_ptr<Band> m_title, m_pageHeader, m_columnHeader, m_detail, m_summary, m_pageFooter;
    struct Group
    {
        QString field;
        RowValue key;
        std::unique_ptr<Band> header;
        std::unique_ptr<Band> footer;
    };
    std::vector<Group> m_groups;
    RowFilter m_filter;
    // Accumulators: which group resets each (-1: never).
    std::vector<int> m_slotGroup;
    std::vector<Item*> m_slotItem;

    std::vector<std::shared_ptr<const State>> m_pageStarts; // start of each laid-out page
    std::shared_ptr<const State> m_next;                    // start of the page after the last laid-out one
    bool m_complete = false;
    bool m_prepared = false;
    QString m_printedDate;
    QString m_printedTime;
};

} // namespace ardeno::reports
