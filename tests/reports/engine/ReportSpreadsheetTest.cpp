/*
 * Checks the XLSX export of a grouped report by saving it and reading the file back. SheetCheck
 * pulls the workbook, styles, shared-strings and first-sheet parts out of the archive with the
 * unzip tool. It then turns each cell into its text, whether it is a number, its number format and
 * whether it is bold. The tests build a product table with products(), lay out a grouped listing
 * with groupedList() and compare the saved rows, styles, frozen rows and sheet name. The last
 * three tests cover progress and cancel, a failed save, and how display masks become number
 * formats.
 */
#include "reports/engine/ReportSpreadsheet.h"
#include "db/MemTable.h"
#include "reports/engine/Report.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using reports::Report;

// Readable failures.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// One cell read back from the sheet: its text (a number as written in the file) and its number format.
struct Cell
{
    QString value;
    // Set for any cell whose t attribute is not a string type, so a date cell counts as a number
    // too.
    bool number = false;
    QString format;
    bool bold = false;
};

// A saved XLSX file read back: the first sheet's cells by reference ("A1"), its frozen rows and its name.
class SheetCheck
{
public:
    // Reads all four parts up front; a cell lookup afterwards only touches m_cells.
    explicit SheetCheck(const QString& path)
    {
        // Each part is whatever unzip writes to standard output, so a part it cannot extract
        // leaves its reader with nothing to add.
        const QByteArray workbook = entry(path, u"xl/workbook.xml"_s);
        const QByteArray styles = entry(path, u"xl/styles.xml"_s);
        const QByteArray sheet = entry(path, u"xl/worksheets/sheet1.xml"_s);
        const QByteArray shared = entry(path, u"xl/sharedStrings.xml"_s);
        readWorkbook(workbook);
        // Styles and shared strings must be read before the sheet, because readSheet resolves each
        // cell's s attribute and shared-string index against m_styles and m_shared.
        readStyles(styles);
        readShared(shared);
        readSheet(sheet);
    }

    // False when no cell was read at all, which is how an unreadable or empty file shows up.
    bool ok() const { return !m_cells.isEmpty(); }
    Cell cell(const QString& ref) const { return m_cells.value(ref); }
    QString text(const QString& ref) const { return m_cells.value(ref).value; }
    // Every row's values joined with '|', blank cells as empty fields.
    QStringList rows() const
    {
        QStringList out;
        // Rows run from 1 to the highest row seen and columns from A to the furthest column seen,
        // so a missing row comes out as an empty string rather than being skipped.
        for (int r = 1; r <= m_lastRow; ++r) {
            QStringList fields;
            for (int c = 0; c <= m_lastColumn; ++c)
                fields << m_cells.value(QChar(u'A' + c) + QString::number(r)).value;
            // Trailing blanks are dropped: the BRINCO row has no date, so it ends at its Valor
            // field, "12345".
            while (!fields.isEmpty() && fields.back().isEmpty())
                fields.removeLast();
            out << fields.join(u'|');
        }
        return out;
    }
    int frozenRows() const { return m_frozen; }
    QString sheetName() const { return m_sheetName; }

private:
    static QByteArray entry(const QString& path, const QString& name)
    {
        QProcess unzip;
        // With -p, unzip writes only the named member's bytes to standard output; the wait is
        // capped at 30 seconds.
        unzip.start(u"unzip"_s, {u"-p"_s, path, name});
        unzip.waitForFinished(30000);
        return unzip.readAllStandardOutput();
    }

    void readWorkbook(const QByteArray& xml)
    {
        QXmlStreamReader r(xml);
        while (r.readNextStartElement() || !r.atEnd()) {
            // Only the first sheet element is used; its name attribute is the sheet's tab name.
            if (r.isStartElement() && r.name() == u"sheet") {
                m_sheetName = r.attributes().value(u"name"_s).toString();
                return;
            }
            r.readNext();
        }
    }

    void readStyles(const QByteArray& xml)
    {
        // Built-in ids 0 to 4 are preloaded because an xf may point at them without any numFmt
        // entry; custom ids from numFmt elements are added to the same table.
        QHash<int, QString> formats = {
            {0, QString()}, {1, u"0"_s}, {2, u"0.00"_s}, {3, u"#,##0"_s}, {4, u"#,##0.00"_s}};
        // One entry per font in document order, turned to 1 when that font has a b child, so a
        // fontId indexes it directly.
        QList<int> fonts; // bold of each font
        QXmlStreamReader r(xml);
        QString section;
        // m_styles gets one pair per xf under cellXfs, in order, so a cell's s attribute indexes
        // it. For example, an xf with numFmtId 4 and a bold fontId gives ("#,##0.00", true).
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            const auto name = r.name();
            // The latest of these container elements decides how later font and xf elements are
            // read, so xf entries under cellStyleXfs do not shift the cell style indices.
            if (name == u"fonts" || name == u"cellXfs" || name == u"cellStyleXfs" || name == u"numFmts")
                section = name.toString();
            else if (name == u"numFmt")
                formats.insert(r.attributes().value(u"numFmtId"_s).toInt(),
                               r.attributes().value(u"formatCode"_s).toString());
            else if (name == u"font" && section == u"fonts")
                fonts << 0;
            else if (name == u"b" && section == u"fonts" && !fonts.isEmpty())
                fonts.last() = 1;
            else if (name == u"xf" && section == u"cellXfs")
                m_styles.append(qMakePair(formats.value(r.attributes().value(u"numFmtId"_s).toInt()),
                                          fonts.value(r.attributes().value(u"fontId"_s).toInt()) == 1));
        }
    }

    void readShared(const QByteArray& xml)
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"si")
                m_shared << r.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }

    void readSheet(const QByteArray& xml)
    {
        QXmlStreamReader r(xml);
        // Splits a reference such as "C5" into its letters "C" and its row "5".
        static const QRegularExpression ref(u"^([A-Z]+)([0-9]+)$"_s);
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            if (r.name() == u"pane" && r.attributes().value(u"state"_s) == u"frozen") {
                // ySplit of a frozen pane is the number of rows held above the scroll area.
                m_frozen = r.attributes().value(u"ySplit"_s).toInt();
            } else if (r.name() == u"c") {
                const QString at = r.attributes().value(u"r"_s).toString();
                const QString type = r.attributes().value(u"t"_s).toString();
                // A cell without s reads as style 0.
                const int style = r.attributes().value(u"s"_s).toInt();
                Cell cell;
                // A style index beyond the list leaves the format empty and the cell not bold.
                if (style < m_styles.size()) {
                    cell.format = m_styles[style].first;
                    cell.bold = m_styles[style].second;
                }
                const QString inner = r.readElementText(QXmlStreamReader::IncludeChildElements);
                // "s" means the text is an index into the shared strings; "inlineStr" and "str"
                // carry the text themselves.
                if (type == u"s")
                    cell.value = m_shared.value(inner.toInt());
                else if (type == u"inlineStr" || type == u"str")
                    cell.value = inner;
                else {
                    // Any other type, including none, is a number kept as written, so a date comes
                    // back as its stored day number.
                    cell.value = inner;
                    cell.number = true;
                }
                m_cells.insert(at, cell);
                const auto m = ref.match(at);
                // Tracks the sheet's extent for rows(): "C5" gives row 5 and, from its first
                // letter, column 2.
                m_lastRow = std::max(m_lastRow, m.captured(2).toInt());
                m_lastColumn =
                    std::max(m_lastColumn, static_cast<int>(m.captured(1).front().unicode() - u'A'));
            }
        }
    }

    QHash<QString, Cell> m_cells;
    // Number format and bold of each cell style, indexed by a cell's s attribute.
    QList<QPair<QString, bool>> m_styles;
    QStringList m_shared;
    int m_lastRow = 0;
    int m_lastColumn = 0;
    int m_frozen = 0;
    QString m_sheetName;
};

// One product row; an invalid since leaves its date blank.
struct Product
{
    int code;
    QString description;
    QString group;
    double quantity;
    QDate since;
};

// Builds an open in-memory table with the five fields the report reads and posts one row per
// product.
std::unique_ptr<db::MemTable> products(const std::vector<Product>& rows)
{
    auto table = std::make_unique<db::MemTable>();
    table->defineField(u"Codigo"_s, db::FieldType::Integer);
    table->defineField(u"Descricao"_s, db::FieldType::String, 60);
    table->defineField(u"Grupo"_s, db::FieldType::String, 30);
    table->defineField(u"Quantidade"_s, db::FieldType::Float);
    table->defineField(u"Desde"_s, db::FieldType::Date);
    table->open();
    for (const Product& p : rows) {
        table->append();
        table->field(u"Codigo").setValue(p.code);
        table->field(u"Descricao").setValue(p.description);
        table->field(u"Grupo").setValue(p.group);
        table->field(u"Quantidade").setValue(p.quantity);
        // An invalid date is never set, so that row's Desde cell is blank in the sheet.
        if (p.since.isValid())
            table->field(u"Desde").setValue(p.since);
        table->post();
    }
    return table;
}

// The usual listing: a title and the page number in the page header, a table of columns, a heading and
// a footer per group, a summary.
void groupedList(Report& report)
{
    // The title reaches the sheet as its first row, but the page number and the page footer do
    // not.
    report.pageHeader(8).text({0, 0, 100, 6}, u"ESTOQUE POR GRUPO"_s).bold();
    report.pageHeader().system({150, 0, 40, 6}, reports::SystemData::PageNumber).prefix(u"Página : "_s);
    // Valor is computed per row as ten times Quantidade, so 2 gives 20 and 1234.5 gives 12345.
    report.addColumns({{u"Código"_s, u"Codigo"_s, 15},
                       {u"Descrição"_s, u"Descricao"_s, 60},
                       {u"Quantidade"_s, u"Quantidade"_s, 25, u"#,##0.00"_s},
                       {u"Valor"_s, [](const reports::Row& r) { return r.number(u"Quantidade"_s) * 10; }, 25,
                        u"R$ #,##0.00"_s},
                       {u"Desde"_s, u"Desde"_s, 20}});
    // Rows are grouped by Grupo: each group opens with its bold heading and closes with a count
    // and a Quantidade sum.
    const int group = report.addGroup(u"Grupo"_s);
    report.groupHeader(group, 6).field({0, 0, 100, 6}, u"Grupo"_s).prefix(u"Grupo => "_s).bold();
    // The count sits at 17, inside Descrição's span, so it lands in column B with its prefix in A;
    // the sum at 77 lands under Quantidade in column C.
    report.groupFooter(group, 6).count({17, 0, 60, 6}).prefix(u"Sub-Total => "_s).mask(u"0"_s);
    report.groupFooter(group).sum({77, 0, 25, 6}, u"Quantidade"_s).mask(u"#,##0.00"_s).right();
    report.summary(6).count({17, 0, 60, 6}).prefix(u"Total de Itens : "_s).mask(u"0"_s);
    report.pageFooter(6).text({0, 0, 80, 6}, u"rodapé"_s);
}

} // namespace

// The sheet holds what the pages print, without the page furniture: the title, the captions (bold and
// frozen), the group headings, each row's values under their captions with numbers and dates kept as
// such (the mask as their format), the group footers and the summary; a filter drops rows as in print.
TEST(ReportSpreadsheet, SavesTheReportLinesUnderTheirCaptions)
{
    // The second description holds quotes, an ampersand and angle brackets, so it must survive XML
    // escaping; its date is left empty.
    auto data = products({{1, u"ANEL"_s, u"JOIAS"_s, 2, QDate(2024, 3, 5)},
                          {2, u"BRINCO \"OURO\" & <PRATA>"_s, u"JOIAS"_s, 1234.5, {}},
                          {4, u"LENTE"_s, u"OTICA"_s, 0, QDate(2023, 12, 31)}});
    Report report(data.get());
    groupedList(report);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"estoque.xlsx"_s);
    QString error;
    // The requested sheet title contains characters that a sheet name cannot hold.
    ASSERT_TRUE(reports::saveReportXlsx(report, path, u"Estoque: por grupo [loja 1]"_s, nullptr, &error))
        << error.toStdString();
    SheetCheck sheet(path);
    ASSERT_TRUE(sheet.ok());
    // Title, captions, then per group its heading, its rows and its footer; JOIAS sums 2 + 1234.5
    // = 1236.5 over 2 items, and the summary counts all 3 rows.
    EXPECT_EQ(sheet.rows(), (QStringList{
                                u"ESTOQUE POR GRUPO"_s,
                                u"Código|Descrição|Quantidade|Valor|Desde"_s,
                                u"Grupo => JOIAS"_s,
                                u"1|ANEL|2|20|45356"_s,
                                u"2|BRINCO \"OURO\" & <PRATA>|1234.5|12345"_s,
                                u"Sub-Total =>|2|1236.5"_s,
                                u"Grupo => OTICA"_s,
                                u"4|LENTE|0|0|45291"_s,
                                u"Sub-Total =>|1|0"_s,
                                u"Total de Itens :|3"_s,
                            }));
    // Two frozen rows: the title and the captions.
    EXPECT_EQ(sheet.frozenRows(), 2);
    // The ':', '[' and ']' are dropped and the rest of the title is kept.
    EXPECT_EQ(sheet.sheetName(), u"Estoque por grupo loja 1"_s);
    // A2 is a caption and A3 a group heading, both bold; A4 is the first product's code, stored as
    // a number.
    EXPECT_TRUE(sheet.cell(u"A2"_s).bold);
    EXPECT_TRUE(sheet.cell(u"A3"_s).bold);
    EXPECT_TRUE(sheet.cell(u"A4"_s).number);
    EXPECT_FALSE(sheet.cell(u"B4"_s).number);
    EXPECT_TRUE(sheet.cell(u"C5"_s).number);
    // C5 and D5 are BRINCO's Quantidade and Valor; their masks become formats, with the literal
    // "R$ " quoted.
    EXPECT_EQ(sheet.cell(u"C5"_s).format, u"#,##0.00"_s);
    EXPECT_EQ(sheet.cell(u"D5"_s).format, u"\"R$ \"#,##0.00"_s);
    // E4 holds ANEL's date, formatted as a date.
    EXPECT_EQ(sheet.cell(u"E4"_s).format, u"dd/mm/yyyy"_s);
    // C6 is the JOIAS sub-total sum, kept as a number.
    EXPECT_TRUE(sheet.cell(u"C6"_s).number);

    // The filter drops LENTE, whose quantity is 0, so the OTICA group has no rows and disappears,
    // and the total becomes 2.
    report.setRowFilter([](const reports::Row& r) { return r.number(u"Quantidade"_s) != 0; });
    ASSERT_TRUE(reports::saveReportXlsx(report, path, u"Estoque"_s, nullptr, &error)) << error.toStdString();
    const QStringList rows = SheetCheck(path).rows();
    // mid(2) skips the title and caption rows, which the filter does not change.
    EXPECT_EQ(rows.mid(2), (QStringList{u"Grupo => JOIAS"_s, u"1|ANEL|2|20|45356"_s,
                                        u"2|BRINCO \"OURO\" & <PRATA>|1234.5|12345"_s,
                                        u"Sub-Total =>|2|1236.5"_s, u"Total de Itens :|2"_s}));
}

// A report without rows still gives its captions and summary; a report of many rows is complete.
TEST(ReportSpreadsheet, EmptyAndLongReports)
{
    auto none = products({});
    Report empty(none.get());
    groupedList(empty);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"vazio.xlsx"_s);
    ASSERT_TRUE(reports::saveReportXlsx(empty, path, u"Vazio"_s));
    // With no rows there are no group headings or footers, only the captions and a summary count
    // of 0.
    EXPECT_EQ(SheetCheck(path).rows(),
              (QStringList{u"ESTOQUE POR GRUPO"_s, u"Código|Descrição|Quantidade|Valor|Desde"_s,
                           u"Total de Itens :|0"_s}));

    std::vector<Product> rows;
    // 3000 products in a single group G.
    for (int i = 1; i <= 3000; ++i)
        rows.push_back({i, u"PRODUTO %1"_s.arg(i), u"G"_s, 1, {}});
    auto many = products(rows);
    Report report(many.get());
    groupedList(report);
    int calls = 0;
    int lastDone = 0;
    // The progress callback returns true to go on; its total is the number of data rows.
    ASSERT_TRUE(reports::saveReportXlsx(report, path, u"Muitos"_s, [&](int done, int total) {
        ++calls;
        EXPECT_EQ(total, 3000);
        lastDone = done;
        return true;
    }));
    const SheetCheck sheet(path);
    // Row 3003 is the last product after the three header rows, and row 3004 is the group footer
    // with its count of 3000 in column B.
    EXPECT_EQ(sheet.text(u"B3003"_s), u"PRODUTO 3000"_s);
    EXPECT_EQ(sheet.text(u"B3004"_s), u"3000"_s);
    // Progress is reported more than once, and the final call reports every row done.
    EXPECT_GT(calls, 1);
    EXPECT_EQ(lastDone, 3000);
}

// A cancelled or failed export reports it and leaves the file that was there untouched, with no
// half-written file beside it.
TEST(ReportSpreadsheet, CancelledOrFailedLeavesTheOldFile)
{
    // 2000 rows, so the export reaches the progress callback that cancels it.
    std::vector<Product> rows;
    for (int i = 1; i <= 2000; ++i)
        rows.push_back({i, u"PRODUTO %1"_s.arg(i), u"G"_s, 1, {}});
    auto data = products(rows);
    Report report(data.get());
    groupedList(report);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"relatorio.xlsx"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
    }
    // The error starts non-empty so the test can show that a cancel clears it.
    QString error = u"x"_s;
    EXPECT_FALSE(reports::saveReportXlsx(
        report, path, u"R"_s, [](int, int) { return false; }, &error));
    EXPECT_TRUE(error.isEmpty()) << "a cancel is no error";
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "anterior");
    // Hidden files are listed as well, so a dot-named temporary file left beside the target would
    // also be caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"relatorio.xlsx"_s});

    EXPECT_FALSE(
        reports::saveReportXlsx(report, dir.filePath(u"nao/existe.xlsx"_s), u"R"_s, nullptr, &error));
    EXPECT_TRUE(error.contains(u"nao/existe.xlsx"_s)) << error.toStdString();
}

// Display masks become Excel number formats: digits, grouping and decimals as they are, text quoted.
TEST(ReportSpreadsheet, MasksBecomeNumberFormats)
{
    // Each pair is a mask and its expected format; in "0%" the % is quoted so Excel does not scale
    // the value by 100, and quotes inside a mask are doubled.
    const std::pair<QString, QString> cases[] = {
        {u"#,##0.00"_s, u"#,##0.00"_s}, {u"R$ #,##0.00"_s, u"\"R$ \"#,##0.00"_s},
        {u"#,####"_s, u"#,####"_s},     {u"0 un"_s, u"0\" un\""_s},
        {u"0%"_s, u"0\"%\""_s},         {u"\"x\" 0"_s, u"\"\"\"x\"\" \"0"_s},
        {QString(), QString()},
    };
    for (const auto& [mask, format] : cases)
        EXPECT_EQ(reports::spreadsheetNumberFormat(mask), format) << mask.toStdString();
}
