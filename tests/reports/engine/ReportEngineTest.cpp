#include "db/MemTable.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportPreview.h"
#include "support/ModalScript.h"
#include "support/PdfCheck.h"
#include "support/QtPrinters.h"
#include "support/ScriptedMessages.h"
#include "support/Widgets.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using reports::PageSetup;
using reports::Report;
using test::PdfCheck;

namespace {

struct Product
{
    int code;
    QString description;
    QString group;
    double quantity;
    QString barcode;
};

// An in-memory product list: code, description, group, quantity and bar code.
std::unique_ptr<db::MemTable> products(const std::vector<Product>& rows)
{
    auto table = std::make_unique<db::MemTable>();
    table->defineField(u"Codigo"_s, db::FieldType::Integer);
    table->defineField(u"Descricao"_s, db::FieldType::String, 60);
    table->defineField(u"Grupo"_s, db::FieldType::String, 30);
    table->defineField(u"Quantidade"_s, db::FieldType::Float);
    table->defineField(u"Barra"_s, db::FieldType::String, 20);
    table->open();
    for (const Product& p : rows) {
        table->append();
        table->field(u"Codigo").setValue(p.code);
        table->field(u"Descricao").setValue(p.description);
        table->field(u"Grupo").setValue(p.group);
        table->field(u"Quantidade").setValue(p.quantity);
        table->field(u"Barra").setValue(p.barcode);
        table->post();
    }
    return table;
}

std::vector<Product> numbered(int count)
{
    std::vector<Product> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({i, u"PRODUTO %1"_s.arg(i, 6, 10, QChar(u'0')), u"G"_s, 1, QString()});
    return rows;
}

// A plain list: a page header, one line per row (code and description), a count in the summary.
void plainList(Report& report)
{
    report.pageHeader().text({0, 0, 100, 6}, u"LISTA"_s).bold();
    report.pageHeader().system({150, 0, 40, 6}, reports::SystemData::PageNumber).prefix(u"Página : "_s);
    report.detail(5).field({0, 0, 20, 5}, u"Codigo"_s);
    report.detail().field({22, 0, 60, 5}, u"Descricao"_s);
    report.summary(6).count({0, 0, 80, 6}).prefix(u"Total de Itens : "_s).mask(u"0"_s);
}

} // namespace

// Masks follow the workstation's locale (pt_BR in the tests): grouping, decimals, text around the
// digits, and optional digits that show nothing for zero.
TEST(ReportEngine, MasksWriteNumbersInTheLocale)
{
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    struct Case
    {
        double value;
        QString mask;
        QString expected;
    };
    const Case cases[] = {
        {1234.56, u"#,##0.00"_s, u"1.234,56"_s},
        {0, u"#,##0.00"_s, u"0,00"_s},
        {-1234.5, u"#,##0.00"_s, u"-1.234,50"_s},
        {1234567.891, u"###,##0.00"_s, u"1.234.567,89"_s},
        {12.5, u"####,##0.00"_s, u"12,50"_s},
        {1234.4, u"#,####"_s, u"1.234"_s},
        {0, u"#,####"_s, QString()},
        {0.4, u"#,####"_s, QString()},
        {1234.5, u"R$ #,##0.00"_s, u"R$ 1.234,50"_s},
        {-0.001, u"#,##0.00"_s, u"0,00"_s},
        {7, u"0"_s, u"7"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::formatMask(c.value, c.mask, pt), c.expected)
            << c.mask.toStdString() << " " << c.value;
}

// Group headings on each change of the key, group footers with the group's sum and count, and a
// summary over the whole report; a filter drops rows before they are grouped, counted and summed.
TEST(ReportEngine, GroupsSumsAndFilter)
{
    auto data = products({{1, u"ANEL"_s, u"JOIAS"_s, 2, {}},
                          {2, u"BRINCO"_s, u"JOIAS"_s, 1234.5, {}},
                          {3, u"COLAR"_s, u"JOIAS"_s, 99, {}},
                          {4, u"LENTE"_s, u"OTICA"_s, 3, {}},
                          {5, u"ARMACAO"_s, u"OTICA"_s, 0, {}},
                          {6, u"RELOGIO"_s, u"RELOGIOS"_s, 0, {}}});
    Report report(data.get());
    report.detail(5).field({0, 0, 20, 5}, u"Codigo"_s);
    report.detail().field({22, 0, 60, 5}, u"Descricao"_s);
    report.detail().field({90, 0, 30, 5}, u"Quantidade"_s).mask(u"#,##0.00"_s).right();
    const int group = report.addGroup(u"Grupo"_s);
    report.groupHeader(group, 6).field({0, 0, 100, 6}, u"Grupo"_s).prefix(u"Grupo => "_s);
    report.groupFooter(group, 6).sum({90, 0, 30, 6}, u"Quantidade"_s).mask(u"#,##0.00"_s).right();
    report.groupFooter(group).count({0, 0, 60, 6}).prefix(u"Sub-Total => "_s).mask(u"0"_s);
    report.summary(6).count({0, 0, 60, 6}).prefix(u"Total de Itens : "_s).mask(u"0"_s);
    report.summary()
        .sum({90, 0, 30, 6}, [](const reports::Row& r) { return r.number(u"Quantidade"_s) * 2; })
        .mask(u"#,##0.00"_s)
        .right();
    {
        PdfCheck pdf(report);
        ASSERT_TRUE(pdf.written());
        EXPECT_EQ(
            pdf.lines(),
            (QStringList{u"Grupo => JOIAS"_s, u"1 ANEL 2,00"_s, u"2 BRINCO 1.234,50"_s, u"3 COLAR 99,00"_s,
                         u"Sub-Total => 3 1.335,50"_s, u"Grupo => OTICA"_s, u"4 LENTE 3,00"_s,
                         u"5 ARMACAO 0,00"_s, u"Sub-Total => 2 3,00"_s, u"Grupo => RELOGIOS"_s,
                         u"6 RELOGIO 0,00"_s, u"Sub-Total => 1 0,00"_s, u"Total de Itens : 6 2.677,00"_s}));
    }
    // Only products in stock: the group without one disappears, counts and sums follow.
    report.setRowFilter([](const reports::Row& r) { return r.number(u"Quantidade"_s) != 0; });
    PdfCheck pdf(report);
    EXPECT_EQ(pdf.lines(),
              (QStringList{u"Grupo => JOIAS"_s, u"1 ANEL 2,00"_s, u"2 BRINCO 1.234,50"_s, u"3 COLAR 99,00"_s,
                           u"Sub-Total => 3 1.335,50"_s, u"Grupo => OTICA"_s, u"4 LENTE 3,00"_s,
                           u"Sub-Total => 1 3,00"_s, u"Total de Itens : 4 2.677,00"_s}));
}

// Page breaks: headers on every page, the page number, and the lines continuing in order; with two
// columns a page holds twice the lines (down the first column, then the second).
TEST(ReportEngine, PagesAndColumnsOfLines)
{
    auto data = products(numbered(120));
    Report report(data.get());
    plainList(report);
    // A4 body 277 mm: 6 mm header, 6 mm summary; 5 mm lines → 54 lines per column.
    {
        PdfCheck pdf(report);
        EXPECT_EQ(pdf.pages(), 3);
        const QStringList first = pdf.lines(1);
        EXPECT_EQ(first.front(), u"LISTA Página : 1"_s);
        EXPECT_EQ(first[1], u"1 PRODUTO 000001"_s);
        EXPECT_EQ(first.back(), u"54 PRODUTO 000054"_s);
        const QStringList third = pdf.lines(3);
        EXPECT_EQ(third.front(), u"LISTA Página : 3"_s);
        EXPECT_EQ(third[1], u"109 PRODUTO 000109"_s);
        EXPECT_EQ(third.back(), u"Total de Itens : 120"_s);
    }
    report.page().withColumns(2, 5);
    report.restart();
    PdfCheck pdf(report);
    EXPECT_EQ(pdf.pages(), 2);
    const QStringList first = pdf.lines(1);
    // Line 1 beside line 55: the first column goes down, the second continues.
    EXPECT_EQ(first[1], u"1 PRODUTO 000001 55 PRODUTO 000055"_s);
    EXPECT_EQ(first.back(), u"54 PRODUTO 000054 108 PRODUTO 000108"_s);
    EXPECT_EQ(pdf.lines(2)[1], u"109 PRODUTO 000109"_s);
}

// Label sheets: the 100 × 15 mm strip holds three labels side by side; A4 Plus sheets five per row.
TEST(ReportEngine, LabelsAcrossColumnsOnTheirPaper)
{
    auto data = products(numbered(7));
    {
        Report strip(data.get());
        strip.setPage(PageSetup::strip().withColumns(3, 0, reports::ColumnFlow::Across));
        strip.detail(15).field({1, 8, 30, 5}, u"Codigo"_s).prefix(u"COD.: "_s).center();
        PdfCheck pdf(strip);
        EXPECT_EQ(pdf.pages(), 3);
        const QSizeF size = pdf.pageSizeMm();
        EXPECT_NEAR(size.width(), 100, 0.5);
        EXPECT_NEAR(size.height(), 15, 0.5);
        EXPECT_EQ(pdf.lines(1), QStringList{u"COD.: 1 COD.: 2 COD.: 3"_s});
        EXPECT_EQ(pdf.lines(3), QStringList{u"COD.: 7"_s});
    }
    auto many = products(numbered(23));
    Report sheet(many.get());
    sheet.setPage(PageSetup::a4Plus().withMargins(5, 5, 5, 5).withColumns(5, 1, reports::ColumnFlow::Across));
    sheet.detail(30).field({0, 0, 38, 5}, u"Codigo"_s).center();
    PdfCheck pdf(sheet);
    EXPECT_EQ(pdf.pages(), 1);
    const QSizeF size = pdf.pageSizeMm();
    EXPECT_NEAR(size.width(), 210, 0.5);
    EXPECT_NEAR(size.height(), 330, 0.5);
    EXPECT_EQ(pdf.lines(1).front(), u"1 2 3 4 5"_s);
    EXPECT_EQ(pdf.lines(1).back(), u"21 22 23"_s);
}

// The first page of a long report is laid out alone; any page laid out paints the same again, also
// after later pages were laid out.
TEST(ReportEngine, PagesAreLaidOutOnDemandAndRepaintTheSame)
{
    auto data = products(numbered(3000));
    Report report(data.get());
    plainList(report);
    ASSERT_TRUE(report.hasPage(0));
    EXPECT_EQ(report.laidOutPageCount(), 1);
    EXPECT_FALSE(report.isComplete());

    auto paint = [&](int page) {
        QImage image(400, 566, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(400 / 0.210));
        image.setDotsPerMeterY(qRound(400 / 0.210));
        image.fill(Qt::white);
        QPainter painter(&image);
        report.paintPage(painter, page);
        return image;
    };
    const QImage first = paint(0);
    EXPECT_EQ(report.laidOutPageCount(), 1);
    ASSERT_TRUE(report.hasPage(2));
    EXPECT_EQ(report.laidOutPageCount(), 3);
    EXPECT_EQ(report.pageStartRow(1), 54);
    const QImage second = paint(1);
    EXPECT_EQ(paint(0), first);
    EXPECT_EQ(paint(1), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(report.pageCount(), 56); // 3000 / 54 = 55.6
    EXPECT_TRUE(report.isComplete());
    EXPECT_FALSE(report.hasPage(56));
}

// The preview shows the first page without laying out the rest; moving on lays out one more page;
// "last" lays out every page.
TEST(ReportEngine, PreviewLaysOutPagesAsTheyAreShown)
{
    auto data = products(numbered(3000));
    Report report(data.get());
    plainList(report);
    reports::ReportPreview preview(report, u"Lista"_s);
    EXPECT_EQ(report.laidOutPageCount(), 1);
    EXPECT_FALSE(preview.pageImage().isNull());
    preview.show();
    test::press(preview, u"btnProxima"_s);
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(report.laidOutPageCount(), 2);
    test::press(preview, u"btnUltima"_s);
    EXPECT_EQ(preview.currentPage(), 55);
    EXPECT_TRUE(report.isComplete());
    EXPECT_FALSE(test::child<QToolButton>(preview, u"btnProxima"_s)->isEnabled()); // none after the last
    EXPECT_EQ(preview.currentPage(), 55);
    QTest::keyClick(test::child<QComboBox>(preview, u"cbZoom"_s), Qt::Key_End); // 200%
    EXPECT_GT(preview.pageImage().width(), 1000);

    // Shown through the modal runner: a test answers it and nothing blocks.
    test::ModalScript modals;
    modals.on(u"ReportPreview"_s, [](QDialog&) { return int(QDialog::Rejected); });
    reports::previewReport(report, u"Lista"_s);
    EXPECT_EQ(modals.opened(), QStringList{u"ReportPreview"_s});
}

// Saving stops when the progress says so, and leaves no file behind (nor a half-written one in place of
// a file saved before).
TEST(ReportEngine, SavingCanBeCancelled)
{
    auto data = products(numbered(3000));
    Report report(data.get());
    plainList(report);
    int calls = 0;
    PdfCheck pdf([&](const QString& path) {
        const bool saved = reports::saveReportPdf(report, path, [&](int done, int rows) {
            EXPECT_EQ(rows, 3000);
            EXPECT_GT(done, 0);
            return ++calls < 3;
        });
        EXPECT_FALSE(QFile::exists(path));
        return saved;
    });
    EXPECT_FALSE(pdf.written());
    EXPECT_EQ(calls, 3);

    // Over a file saved before, a save stopped half-way leaves that file whole, and a finished one
    // replaces it.
    PdfCheck earlier([&](const QString& path) {
        Report small(data.get());
        small.setDocumentTitle(u"Anterior"_s);
        small.setRowFilter([](const reports::Row& r) { return r.index() < 2; });
        plainList(small);
        if (!reports::saveReportPdf(small, path))
            return false;
        calls = 0;
        EXPECT_FALSE(reports::saveReportPdf(report, path, [&](int, int) { return ++calls < 3; }));
        return true;
    });
    ASSERT_TRUE(earlier.written());
    EXPECT_EQ(earlier.title(), u"Anterior"_s);
    EXPECT_EQ(earlier.lines(), (QStringList{u"LISTA Página : 1"_s, u"1 PRODUTO 000001"_s,
                                            u"2 PRODUTO 000002"_s, u"Total de Itens : 2"_s}));
    ASSERT_TRUE(reports::saveReportPdf(report, earlier.path()));
    EXPECT_EQ(earlier.pages(), report.pageCount());
}

// EAN-13 and Code 128 (subset B) symbols drawn by the engine are read back from the printed page.
TEST(ReportEngine, BarcodesDecodeFromThePrintedPage)
{
    auto data = products({{1234, u"ANEL"_s, u"G"_s, 1, u"7891000100103"_s}});
    Report report(data.get());
    report.detail(40).barcode({10, 5, 60, 25}, reports::BarcodeKind::Ean13, u"Barra"_s);
    report.detail().barcode({100, 5, 60, 20}, reports::BarcodeKind::Code128B, u"Codigo"_s);
    PdfCheck pdf(report);
    QStringList codes = pdf.barcodes(1);
    codes.sort();
    EXPECT_EQ(codes, (QStringList{u"CODE-128:1234"_s, u"EAN-13:7891000100103"_s}));
}

// A report without rows is one page with its headings, column captions and a count of 0.
TEST(ReportEngine, EmptyReportShowsItsHeadings)
{
    auto data = products({});
    Report report(data.get());
    report.pageHeader(6).text({0, 0, 100, 6}, u"LISTA"_s);
    report.addColumns(
        {{u"Codigo"_s, u"Codigo"_s, 20}, {u"Quantidade"_s, u"Quantidade"_s, 30, u"#,##0.00"_s}});
    report.summary(6).count({0, 0, 80, 6}).prefix(u"Total de Itens : "_s).mask(u"0"_s);
    PdfCheck pdf(report);
    EXPECT_EQ(pdf.pages(), 1);
    EXPECT_EQ(pdf.lines(), (QStringList{u"LISTA"_s, u"Codigo Quantidade"_s, u"Total de Itens : 0"_s}));
}

// Printing lays the pages out on the printer's paper the same way (here a printer writing PDF).
TEST(ReportEngine, PrintingWritesTheSamePages)
{
    auto data = products(numbered(120));
    Report report(data.get());
    plainList(report);
    report.setPage(PageSetup::letter(QPageLayout::Landscape));
    PdfCheck pdf([&](const QString& path) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return reports::printReport(report, printer);
    });
    ASSERT_TRUE(pdf.written());
    const QSizeF size = pdf.pageSizeMm();
    EXPECT_NEAR(size.width(), 279.4, 1);
    EXPECT_NEAR(size.height(), 215.9, 1);
    EXPECT_EQ(pdf.pages(), report.pageCount());
    EXPECT_EQ(pdf.lines(1).front(), u"LISTA Página : 1"_s);
    EXPECT_EQ(pdf.lines(1)[1], u"1 PRODUTO 000001"_s);
}

// A4 sheets of framed price labels: 10/5 mm margins, three 65.0 × 25.7 mm labels across, ten rows.
TEST(ReportEngine, FramedLabelsOnA4)
{
    auto data = products(numbered(31));
    Report report(data.get());
    report.setPage(PageSetup::a4().withMargins(10, 10, 5, 5).withColumns(3, 0, reports::ColumnFlow::Across));
    reports::Band& label = report.detail(25.7);
    label.frame({0, 0, 65.0, 25.7});
    label.field({2, 1, 61, 5}, u"Descricao"_s);
    label.field({2, 8, 40, 10}, u"Quantidade"_s).mask(u"R$ #,##0.00"_s).bold().size(16);
    EXPECT_NEAR(report.page().columnWidth(), 66.67, 0.01);
    PdfCheck pdf(report);
    EXPECT_EQ(pdf.pages(), 2);
    const QStringList first = pdf.lines(1);
    EXPECT_EQ(first[0], u"PRODUTO 000001 PRODUTO 000002 PRODUTO 000003"_s);
    EXPECT_EQ(first[1], u"R$ 1,00 R$ 1,00 R$ 1,00"_s);
    EXPECT_EQ(first.size(), 20);
    EXPECT_EQ(first[18], u"PRODUTO 000028 PRODUTO 000029 PRODUTO 000030"_s);
    EXPECT_EQ(pdf.lines(2), (QStringList{u"PRODUTO 000031"_s, u"R$ 1,00"_s}));
}

// The title prints once, under the first page's header; the page footer at the bottom of every page.
TEST(ReportEngine, TitleAndPageFooter)
{
    auto data = products(numbered(100));
    Report report(data.get());
    report.pageHeader(6).text({0, 0, 100, 6}, u"CABECALHO"_s);
    report.title(6).text({0, 0, 100, 6}, u"TITULO"_s);
    report.detail(5).field({0, 0, 20, 5}, u"Codigo"_s);
    report.pageFooter(6).system({0, 0, 60, 6}, reports::SystemData::PageNumber).prefix(u"Página : "_s);
    PdfCheck pdf(report);
    ASSERT_EQ(pdf.pages(), 2);
    const QStringList first = pdf.lines(1);
    EXPECT_EQ(first.mid(0, 3), (QStringList{u"CABECALHO"_s, u"TITULO"_s, u"1"_s}));
    EXPECT_EQ(first.back(), u"Página : 1"_s);
    EXPECT_EQ(first.size(), 2 + 51 + 1); // 277 mm - 6 - 6 - 6 = 259 mm of 5 mm lines
    const QStringList second = pdf.lines(2);
    EXPECT_EQ(second.mid(0, 2), (QStringList{u"CABECALHO"_s, u"52"_s}));
    EXPECT_EQ(second.back(), u"Página : 2"_s);
}

// A saved PDF holds its words letter by letter, so that a search in the file finds them: "fi" and "fl"
// are never joined into one ligature glyph, in any face, size or weight of the report's items. The file
// carries the report's title.
TEST(ReportEngine, PdfTextIsPlainLettersAndCarriesTheTitle)
{
    auto data = products({{1, u"flanela de limpeza"_s, u"G"_s, 1, {}}, {2, u"perfil fino"_s, u"G"_s, 2, {}}});
    Report report(data.get());
    report.setDocumentTitle(u"Relatório de Estoque Custificado"_s);
    report.pageHeader(8).text({0, 0, 120, 8}, u"Relatorio de Estoque Custificado"_s).bold().size(12);
    report.detail(5).field({0, 0, 80, 5}, u"Descricao"_s);
    report.detail().text({90, 0, 60, 5}, u"afinal, reflexo"_s).italic();
    report.summary(6).text({0, 0, 100, 6}, u"Certificado e Fluxo"_s).family(u"DejaVu Serif"_s);
    PdfCheck pdf(report);
    ASSERT_TRUE(pdf.written());
    // As the file has it: no folding of ligatures back into letters here.
    const QString text = pdf.text();
    for (const QString& word :
         {u"Custificado"_s, u"flanela"_s, u"perfil fino"_s, u"afinal, reflexo"_s, u"Certificado e Fluxo"_s})
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in " << text.toStdString();
    for (const QChar ligature : {QChar(0xFB01), QChar(0xFB02)})
        EXPECT_FALSE(text.contains(ligature)) << text.toStdString();
    EXPECT_EQ(pdf.title(), u"Relatório de Estoque Custificado"_s);
}

// The file a save dialog proposes: the report's title as its name (what a file name cannot hold made
// blanks) in the folder saved into last.
TEST(ReportEngine, SaveDialogsProposeTheTitleInTheFolderLastUsed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"anterior"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    reports::rememberSaveFolder(dir.filePath(u"anterior/lista.pdf"_s));
    const std::pair<QString, QString> cases[] = {
        {u"Relatório de Estoque Custificado"_s, u"Relatório de Estoque Custificado.pdf"_s},
        {u"Grupo =>: ANEIS/BRINCOS"_s, u"Grupo = ANEIS BRINCOS.pdf"_s},
        {u"  Relatório de Estoque de Produto  "_s, u"Relatório de Estoque de Produto.pdf"_s},
        {u"C:\\Tabela \"A\" | B*?. "_s, u"C Tabela A B.pdf"_s},
        {u"../.."_s, u"Relatório.pdf"_s},
        {u".oculto"_s, u"oculto.pdf"_s},
        {QString(), u"Relatório.pdf"_s},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(reports::proposedSavePath(title, u".pdf"_s), folder + u'/' + name) << title.toStdString();

    // From the preview: the PDF goes where the user chose, and the spreadsheet's dialog opens there next
    // with the same name; a cancelled dialog saves nothing and changes nothing.
    auto data = products(numbered(3));
    Report report(data.get());
    plainList(report);
    reports::ReportPreview preview(report, u"Lista de Preços: Loja 1"_s);
    QStringList proposed;
    QString chosen = dir.filePath(u"escolhida/lista"_s);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"escolhida"_s)));
    test::ModalScript modals;
    modals.on(u"QFileDialog"_s, [&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        proposed << files.windowTitle() + u": "_s + files.selectedFiles().value(0);
        if (chosen.isEmpty())
            return int(QDialog::Rejected);
        files.selectFile(chosen);
        return int(QDialog::Accepted);
    });
    // The offscreen screen is 800 pixels wide; on the stores' 1366-pixel screens the preview's bar shows
    // every button.
    preview.resize(1160, 650);
    preview.show();
    test::press(preview, u"btnSalvarPdf"_s);
    const QString saved = dir.filePath(u"escolhida/lista.pdf"_s);
    ASSERT_TRUE(QFile::exists(saved));
    PdfCheck pdf([&](const QString& path) { return QFile::copy(saved, path); });
    EXPECT_EQ(pdf.title(), u"Lista de Preços: Loja 1"_s);
    chosen.clear();
    test::press(preview, u"btnSalvarPlanilha"_s);
    EXPECT_EQ(proposed, (QStringList{u"Salvar como PDF: "_s + folder + u"/Lista de Preços Loja 1.pdf"_s,
                                     u"Salvar como planilha: "_s + dir.filePath(u"escolhida"_s) +
                                         u"/Lista de Preços Loja 1.xlsx"_s}));
    EXPECT_EQ(QDir(dir.filePath(u"escolhida"_s)).entryList(QDir::Files), QStringList{u"lista.pdf"_s});
    EXPECT_EQ(reports::proposedSavePath(u"X"_s, u".xlsx"_s), dir.filePath(u"escolhida/X.xlsx"_s));
}

// A PDF that cannot be written is an error for the user, not a silent nothing.
TEST(ReportEngine, PdfThatCannotBeWrittenIsShown)
{
    auto data = products(numbered(3));
    Report report(data.get());
    plainList(report);
    QTemporaryDir dir;
    test::ScriptedMessages messages;
    const QString path = dir.filePath(u"nao/existe.pdf"_s);
    EXPECT_FALSE(reports::saveReportPdfWithProgress(report, path, nullptr));
    EXPECT_EQ(messages.texts(), QStringList{u"Não foi possível gravar o arquivo "_s + path + u"."_s});
    EXPECT_FALSE(QFile::exists(path));

    // A printer that cannot start is said the same way (it went unnoticed).
    messages.clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    EXPECT_FALSE(reports::printReportWithProgress(report, printer, nullptr));
    EXPECT_EQ(messages.texts(),
              QStringList{u"Não foi possível imprimir o relatório na impressora "_s + path +
                          u". Verifique se ela está ligada e disponível e tente de novo."_s});
}
