#pragma once

// The engine's own page layout, shared by Report (which keeps the pages' start states) and ReportLayout
// (which lays out and paints one page from such a state). Not for the reports themselves.

#include "Report.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <deque>
#include <vector>

class QPainter;

namespace ardeno::reports {

// A band waiting to be placed: its row, or the start of a group (which resets the group's sums).
struct Pending
{
    const Band* band = nullptr;
    int row = -1;
    int groupStart = -1;
};

// Where the layout stands: the next row, the bands waiting, the groups' sums and keys.
struct Report::State
{
    int row = 0;      // next dataset row to look at
    int lastRow = -1; // last printed row
    std::deque<Pending> pending;
    std::vector<double> sums;
    std::vector<QVariant> keys; // group keys of the last printed row
    bool titleDone = false;
    bool endQueued = false;
    bool finished() const { return endQueued && pending.empty(); }
};

// Lays out one page of a report from a state, moving the state on to the next page's start; paints it
// when given a painter.
class ReportLayout
{
public:
    ReportLayout(Report& report, Report::State& state, QPainter* painter, int pageIndex);

    // Lays out (and paints when there is a painter) one page, moving the state to the next page's start.
    void run();

    // Walks every band once, without pages, handing each one's cells to `visit`.
    bool collect(const Report::BandVisitor& visit);

private:
    PrintedCell cell(const Item& item, int row) const;

    bool isColumnBand(const Band& band) const;

    double columnX(int column) const;

    // The report's rows reach `row`; rows still arriving are waited for.
    bool hasRow(int row) const;

    // Queues the next bands of the report; false when nothing is left.
    bool fill();

    // Footers of the groups from the innermost down to `level`, for the last printed row.
    void closeGroups(int level);

    // Takes the band off the queue and applies it to the sums.
    void consume(const Pending& p);

    bool fits(const Band& band);

    void openColumn();

    void endAcrossRow();

    void place(const Band& band, int row);

    void placeFull(const Band& band, int row);

    // ------------------------------------------------------------ painting

    QRectF device(const QRectF& mm) const;

    void paintBand(const Band& band, int row, QPointF origin, double width);

    QString valueText(const Item& item, int row) const;

    void paintItem(const Item& item, int row, const QRectF& mm);

    // Width of a text in the current font: the sum of each letter's advance, kept per letter, for texts
    // of the Latin-1 letters (kerning moves glyphs by far less than a column's margin); measured
    // otherwise.
    double width(const QString& text);

    Report& m_r;
    Report::State& m_s;
    QPainter* m_painter;
    int m_page;
    const PageSetup& m_setup;
    QRectF m_body;
    double m_sx = 1;
    double m_sy = 1;
    double m_bottom = 0;
    double m_y = 0;
    bool m_hasContent = false;
    // Down flow: the open column.
    int m_column = 0;
    bool m_columnOpen = false;
    bool m_columnHasLines = false;
    bool m_columnsShown = false; // a column was opened on this page
    double m_columnTop = 0;
    double m_columnY = 0;
    double m_columnsBottom = 0;
    // Across flow: the next cell of the current row.
    int m_cell = 0;
    bool m_acrossHeaderDone = false;
    QLocale m_locale;
    const QFont* m_font = nullptr;
    std::optional<QFontMetricsF> m_metrics;
    std::array<double, 256> m_advances{};
    QPen m_textPen{Qt::black};
};

} // namespace ardeno::reports
