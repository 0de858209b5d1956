/*
 * Exports a report's printed bands to an XLSX workbook through libxlsxwriter. saveReportXlsx walks
 * every printed band and hands each to a SheetWriter, reporting progress as it goes. SheetWriter
 * holds back the bands printed before the columns are known. It settles the columns at the first
 * detail, summary or group footer band (or at finish), then writes the held bands and every later
 * one as sheet rows in increasing order, one row per printed line. The workbook goes to a
 * temporary file beside the target, which is renamed over the target only when every step
 * succeeded.
 */
#include "ReportSpreadsheet.h"

#include "Report.h"
#include "db/Dataset.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

namespace {

// Sheet limits of the XLSX format: writeLine fails once the row count reaches the first, and text
// cells are cut to the second.
constexpr int maxSheetRows = 1048576;
constexpr qsizetype maxCellText = 32767;
constexpr double lineTolerance = 1.0; // millimetres: cells whose tops are this close share a line

// Wraps text as a number-format literal, doubling inner quotes: Total "x" becomes "Total ""x""".
// Empty text yields nothing, so no empty pair of quotes enters a format.
QString quoted(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString out = u"\""_s;
    for (const QChar c : text)
        out += c == u'"' ? u"\"\""_s : QString(c);
    return out + u'"';
}

// A sheet name Excel accepts: no []:*?/\, at most 31 letters, not empty.
QString sheetName(const QString& caption)
{
    // Forbidden characters become blanks, blanks are collapsed, leading apostrophes go, and after
    // the cut to 31 trailing apostrophes and blanks go: "Vendas: Loja/Caixa" becomes "Vendas Loja
    // Caixa".
    QString name = caption;
    for (QChar& c : name)
        if (u"[]:*?/\\"_s.contains(c))
            c = u' ';
    name = name.simplified();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    name = name.left(31);
    while (name.endsWith(u'\'') || name.endsWith(u' '))
        name.chop(1);
    return name.isEmpty() ? u"Relatório"_s : name;
}

// A horizontal span in the same units as the cells' rects.
struct Interval
{
    double left;
    double right;
};

// The columns of the sheet: the places of the detail band's values, left to right; a value placed
// mostly over an earlier one shares its column.
std::vector<Interval> columnsOf(const std::vector<PrintedCell>& cells)
{
    std::vector<Interval> places;
    places.reserve(cells.size());
    for (const PrintedCell& c : cells)
        places.push_back({c.rect.left(), c.rect.right()});
    // Sorting by left edge lets each place be compared only with the last column built so far.
    std::sort(places.begin(), places.end(),
              [](const Interval& a, const Interval& b) { return a.left < b.left; });
    std::vector<Interval> columns;
    for (const Interval& p : places) {
        if (!columns.empty()) {
            Interval& last = columns.back();
            const double overlap = std::min(last.right, p.right) - std::max(last.left, p.left);
            // Merged when the overlap is over half the new place's width, or when the place has no
            // width. Example: a column [10,40] and a place [25,45] overlap by 15, over half of 20,
            // so the column becomes [10,45].
            if (overlap > (p.right - p.left) / 2 || p.right - p.left <= 0) {
                last.right = std::max(last.right, p.right);
                continue;
            }
        }
        columns.push_back(p);
    }
    return columns;
}

class SheetWriter
{
public:
    // Both handles belong to the caller, which closes the workbook after finish.
    SheetWriter(lxw_workbook* book, lxw_worksheet* sheet)
        : m_book(book)
        , m_sheet(sheet)
    {}

    // A band's cells as sheet lines; false when the sheet is full or a cell cannot be written.
    bool band(const Band& band, const std::vector<PrintedCell>& cells)
    {
        if (cells.empty())
            return true;
        const bool detail = band.kind() == Band::Kind::Detail;
        if (!m_columnsKnown) {
            // Page headers, titles, column headers and group headers that come before any detail
            // are held, because the columns come from the detail band. A summary or group footer
            // that arrives first settles the columns with no cells, leaving the column header to
            // decide.
            if (!detail && band.kind() != Band::Kind::Summary && band.kind() != Band::Kind::GroupFooter) {
                m_waiting.push_back({band.kind(), cells});
                return true;
            }
            if (!settleColumns(detail ? cells : std::vector<PrintedCell>()))
                return false;
        }
        return write(band.kind(), cells);
    }

    // The end of the report: lines still waiting for the columns are written.
    bool finish()
    {
        // Reached when no detail, summary or group footer band had cells. The held bands are
        // written with the column header's columns, or all from column 0 when there are none.
        if (!m_columnsKnown)
            return settleColumns({});
        return true;
    }

    QString error() const { return m_error; }

private:
    struct Waiting
    {
        Band::Kind kind;
        std::vector<PrintedCell> cells;
    };

    bool settleColumns(const std::vector<PrintedCell>& detail)
    {
        // Set first, so that bands arriving after this point are written directly.
        m_columnsKnown = true;
        m_columns = columnsOf(detail);
        if (m_columns.empty()) {
            // No detail lines: the column header's places, else the widest band waiting.
            for (const Waiting& w : m_waiting)
                if (w.kind == Band::Kind::ColumnHeader)
                    m_columns = columnsOf(w.cells);
        }
        for (size_t i = 0; i < m_columns.size(); ++i) {
            // The width in characters is the span divided by 1.9, at least 4. Example: a 38-wide
            // column gets 20.
            const double chars = std::max(4.0, (m_columns[i].right - m_columns[i].left) / 1.9);
            worksheet_set_column(m_sheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), chars,
                                 nullptr);
        }
        std::vector<Waiting> waiting;
        // Swapped out, so m_waiting is left empty and is never written twice.
        waiting.swap(m_waiting);
        for (const Waiting& w : waiting) {
            if (!write(w.kind, w.cells))
                return false;
            // Freezes every row above the next one, so the captions and the lines above them stay
            // in view. A header that wrote no line at the top freezes nothing.
            if (w.kind == Band::Kind::ColumnHeader && m_line > 0)
                worksheet_freeze_panes(m_sheet, static_cast<lxw_row_t>(m_line), 0);
        }
        return true;
    }

    // The column a cell prints under: the one holding its aligned edge, else the one it overlaps most,
    // else the nearest.
    int columnOf(const PrintedCell& c) const
    {
        if (m_columns.empty())
            return 0;
        // The anchor lies half a unit inside the edge the cell aligns to, so a cell ending exactly
        // on a column border lands in its own column.
        const double anchor = c.right ? c.rect.right() - 0.5 : c.rect.left() + 0.5;
        int best = -1;
        double bestOverlap = 0;
        // The starting distance is larger than any real one, so the first column is always a
        // candidate.
        double nearest = 1e9;
        int nearestColumn = 0;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Interval& col = m_columns[i];
            // A slack of 0.01 absorbs rounding at the column borders.
            if (anchor >= col.left - 0.01 && anchor <= col.right + 0.01)
                return static_cast<int>(i);
            const double overlap = std::min(col.right, c.rect.right()) - std::max(col.left, c.rect.left());
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = static_cast<int>(i);
            }
            const double distance = std::min(std::abs(anchor - col.left), std::abs(anchor - col.right));
            if (distance < nearest) {
                nearest = distance;
                nearestColumn = static_cast<int>(i);
            }
        }
        return best >= 0 ? best : nearestColumn;
    }

    bool write(Band::Kind kind, const std::vector<PrintedCell>& cells)
    {
        // Lines of the band: cells whose tops are close, left to right.
        std::vector<const PrintedCell*> sorted;
        sorted.reserve(cells.size());
        for (const PrintedCell& c : cells)
            sorted.push_back(&c);
        // Cells within lineTolerance of each other are ordered by left edge, and farther ones by
        // top.
        std::stable_sort(sorted.begin(), sorted.end(), [](const PrintedCell* a, const PrintedCell* b) {
            if (std::abs(a->rect.top() - b->rect.top()) > lineTolerance)
                return a->rect.top() < b->rect.top();
            return a->rect.left() < b->rect.left();
        });
        const bool detail = kind == Band::Kind::Detail;
        size_t i = 0;
        while (i < sorted.size()) {
            const double top = sorted[i]->rect.top();
            std::vector<const PrintedCell*> line;
            // A line gathers the cells within lineTolerance of its first cell's top. With tops
            // 10.0, 10.8 and 11.5, the first two share a line and 11.5 starts the next.
            while (i < sorted.size() && std::abs(sorted[i]->rect.top() - top) <= lineTolerance)
                line.push_back(sorted[i++]);
            bool any = false;
            for (const PrintedCell* c : line)
                any = any || !c->text.isEmpty() || c->value.isValid();
            // A line with neither text nor value writes no row, so m_line does not advance for it.
            if (!any)
                continue;
            if (!writeLine(line, detail))
                return false;
        }
        return true;
    }

    bool writeLine(const std::vector<const PrintedCell*>& line, bool detail)
    {
        // Checked before each row, so the sheet stops exactly at its limit.
        if (m_line >= maxSheetRows) {
            m_error = u"O relatório passa de %1 linhas, o máximo de uma planilha."_s.arg(maxSheetRows);
            return false;
        }
        std::vector<bool> used;
        // Returns the wanted column or the first free one to its right, growing the list as
        // needed. Two cells that both want column 2 land in columns 2 and 3.
        auto take = [&used](int column) {
            while (static_cast<size_t>(column) < used.size() && used[static_cast<size_t>(column)])
                ++column;
            if (static_cast<size_t>(column) >= used.size())
                used.resize(static_cast<size_t>(column) + 1, false);
            used[static_cast<size_t>(column)] = true;
            return column;
        };
        auto isFree = [&used](int column) {
            return column >= 0 &&
                   (static_cast<size_t>(column) >= used.size() || !used[static_cast<size_t>(column)]);
        };
        for (const PrintedCell* c : line) {
            const bool bold = c->bold;
            const int wanted = columnOf(*c);
            const QVariant& v = c->value;
            // Only finite doubles become numbers; NaN and infinity fall through to their printed
            // text.
            if (v.typeId() == QMetaType::Double && std::isfinite(v.toDouble())) {
                QString format = spreadsheetNumberFormat(c->mask);
                if (!c->label.isEmpty()) {
                    // A caption before the number: in the column to its left when that is free, else in
                    // the number's format (a detail line keeps its value a number either way).
                    if (!detail && isFree(wanted - 1) && wanted - 1 >= 0) {
                        if (!text(take(wanted - 1), c->label.trimmed(), bold))
                            return false;
                    } else {
                        // The caption becomes part of the format, so the cell stays numeric. With
                        // the label "Total:" and the mask "#,##0.00" the format is "Total:"
                        // quoted, followed by #,##0.00. Without a mask it is the quoted caption
                        // followed by General.
                        format = quoted(c->label) + (format.isEmpty() ? u"General"_s : format);
                    }
                }
                // A printed text that is empty under a mask with no 0 means zero shows blank. The
                // column is reserved so the next cells keep their places, but no cell is written.
                if (c->text.isEmpty() && !c->mask.contains(u'0')) {
                    take(wanted); // a mask that shows nothing for zero
                    continue;
                }
                if (!number(take(wanted), v.toDouble(), format, bold))
                    return false;
            } else if ((v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) &&
                       c->label.isEmpty()) {
                if (!date(take(wanted), v, bold))
                    return false;
            } else if (!c->text.isEmpty()) {
                if (!text(take(wanted), c->text, bold))
                    return false;
            }
        }
        // Each line takes one sheet row, even when only some of its cells were written.
        ++m_line;
        return true;
    }

    // Formats are cached by boldness and number format, for example "b|#,##0.00". Plain cells get
    // nullptr, which is libxlsxwriter's default format, and the workbook owns every format it
    // adds.
    lxw_format* format(const QString& numberFormat, bool bold)
    {
        if (numberFormat.isEmpty() && !bold)
            return nullptr;
        const QString key = (bold ? u"b|"_s : u"|"_s) + numberFormat;
        if (lxw_format* f = m_formats.value(key))
            return f;
        lxw_format* f = workbook_add_format(m_book);
        if (bold)
            format_set_bold(f);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        m_formats.insert(key, f);
        return f;
    }

    bool check(lxw_error result)
    {
        if (result == LXW_NO_ERROR)
            return true;
        m_error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }

    bool text(int column, const QString& value, bool bold)
    {
        return check(worksheet_write_string(m_sheet, static_cast<lxw_row_t>(m_line),
                                            static_cast<lxw_col_t>(column),
                                            value.left(maxCellText).toUtf8().constData(), format({}, bold)));
    }

    bool number(int column, double value, const QString& numberFormat, bool bold)
    {
        return check(worksheet_write_number(m_sheet, static_cast<lxw_row_t>(m_line),
                                            static_cast<lxw_col_t>(column), value,
                                            format(numberFormat, bold)));
    }

    bool date(int column, const QVariant& value, bool bold)
    {
        const bool withTime = value.typeId() == QMetaType::QDateTime;
        // A plain date is written at midnight.
        const QDateTime at = withTime ? value.toDateTime() : QDateTime(value.toDate(), QTime(0, 0));
        // An invalid date leaves the cell empty and does not count as an error.
        if (!at.isValid())
            return true;
        lxw_datetime dt{};
        dt.year = at.date().year();
        dt.month = at.date().month();
        dt.day = at.date().day();
        dt.hour = at.time().hour();
        dt.min = at.time().minute();
        dt.sec = at.time().second();
        return check(
            worksheet_write_datetime(m_sheet, static_cast<lxw_row_t>(m_line), static_cast<lxw_col_t>(column),
                                     &dt, format(withTime ? u"dd/mm/yyyy hh:mm"_s : u"dd/mm/yyyy"_s, bold)));
    }

    lxw_workbook* m_book;
    lxw_worksheet* m_sheet;
    bool m_columnsKnown = false;
    std::vector<Interval> m_columns;
    std::vector<Waiting> m_waiting;
    int m_line = 0;
    QHash<QString, lxw_format*> m_formats;
    QString m_error;
};

} // namespace

// Each run of characters other than 0, #, comma and point is quoted where it ends. Example: for
// "R$ #,##0.00", "R$ " gathers as a literal and is flushed quoted at '#', and the empty literals
// between the digit characters add nothing. The result is "R$ " in quotes followed by #,##0.00.
QString spreadsheetNumberFormat(const QString& mask)
{
    QString out;
    QString literal;
    for (const QChar c : mask) {
        if (u"0#,."_s.contains(c)) {
            out += quoted(literal);
            literal.clear();
            out += c;
        } else {
            literal += c;
        }
    }
    return out + quoted(literal);
}

bool saveReportXlsx(Report& report, const QString& path, const QString& sheet, const Progress& progress,
                    QString* error)
{
    // Stores the reason when the caller asked for one, and yields false for a direct return.
    auto fail = [error](const QString& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    // Written beside the destination and moved over it at the end: a failed or cancelled export leaves
    // the file that was there untouched.
    const QFileInfo target(path);
    // Created in the destination folder with a leading dot, so the rename at the end stays within
    // one folder.
    QTemporaryFile part(target.absoluteDir().filePath(u".%1.XXXXXX"_s.arg(target.fileName())));
    if (!part.open())
        return fail(u"Não foi possível gravar o arquivo %1: %2"_s.arg(path, part.errorString()));
    // The file is created only to reserve a unique name, then closed so libxlsxwriter can open it
    // by that name. The QTemporaryFile object still deletes the file on every early return.
    part.close();
    const QByteArray partName = QFile::encodeName(part.fileName());
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes each row once a later row is started. Rows
    // therefore have to be written in increasing order, which the writer's single line counter
    // keeps.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(partName.constData(), &options);
    if (book == nullptr)
        return fail(u"Não foi possível gravar o arquivo %1."_s.arg(path));
    lxw_worksheet* worksheet = workbook_add_worksheet(book, sheetName(sheet).toUtf8().constData());
    if (worksheet == nullptr)
        worksheet = workbook_add_worksheet(book, nullptr);
    SheetWriter writer(book, worksheet);
    // All rows are taken in first, so rowsTakenIn is the total that progress is measured against.
    report.takeInAllRows();
    const int rows = report.rowsTakenIn();
    int lastReported = -1;
    bool stopped = false;
    bool written =
        report.forEachPrintedBand([&](const Band& band, const std::vector<PrintedCell>& cells, int done) {
            if (!writer.band(band, cells))
                return false;
            // Reports after every 500 rows and at the last one. Counted one by one, 1200 rows are
            // reported at 499, 999 and 1200.
            if (progress && done != lastReported && (done - lastReported >= 500 || done == rows)) {
                lastReported = done;
                if (!progress(done, rows)) {
                    stopped = true;
                    return false;
                }
            }
            return true;
        });
    written = written && writer.finish();
    // Closed on every path, including failure and cancel, before the temporary file is dropped.
    const lxw_error closed = workbook_close(book);
    // A cancel yields an empty reason, so the caller shows no message.
    if (stopped)
        return fail(QString());
    if (!written)
        return fail(u"Não foi possível gravar o arquivo %1: %2"_s.arg(path, writer.error()));
    if (closed != LXW_NO_ERROR)
        return fail(
            u"Não foi possível gravar o arquivo %1: %2"_s.arg(path, QString::fromUtf8(lxw_strerror(closed))));
    // QFile::rename does not replace an existing file, so the old one is removed first.
    if (QFile::exists(path) && !QFile::remove(path))
        return fail(u"Não foi possível substituir o arquivo %1."_s.arg(path));
    if (!part.rename(path))
        return fail(u"Não foi possível gravar o arquivo %1: %2"_s.arg(path, part.errorString()));
    // After the rename the file is the saved result, and auto-removal is turned off so the
    // destructor leaves it in place.
    part.setAutoRemove(false);
    // Gives the owner read and write access and everyone else read access, in place of the
    // temporary file's permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool saveReportXlsxWithProgress(Report& report, const QString& path, const QString& sheet, QWidget* parent)
{
    // The range is 0 to 1 until the first progress call sets the real row count.
    QProgressDialog dialog(u"Gerando a planilha..."_s, u"Cancelar"_s, 0, 1, parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    QString error;
    const bool saved = saveReportXlsx(
        report, path, sheet,
        [&dialog](int done, int rows) {
            // At least 1, so a report with no rows still gets a bounded bar rather than a busy
            // indicator.
            dialog.setMaximum(std::max(rows, 1));
            dialog.setValue(std::min(done, std::max(rows, 1)));
            // The writing holds this thread: the progress window paints and takes "Cancelar" here.
            QCoreApplication::processEvents();
            return !dialog.wasCanceled();
        },
        &error);
    // An empty error means the user cancelled, so nothing is shown.
    if (!saved && !error.isEmpty())
        ui::showError(error);
    return saved;
}

} // namespace ardeno::reports
