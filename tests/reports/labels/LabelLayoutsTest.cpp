// The three label layouts rendered to PDF: paper, labels per page, texts and the bar codes read back
// from the printed page.
#include "app/Routines.h"
#include "db/MemTable.h"
#include "reports/labels/LabelBatch.h"
#include "reports/labels/TRptCodigoBarra.h"
#include "reports/labels/TRptEtiquetaZebra.h"
#include "reports/labels/TRptRelatorioA4.h"
#include "support/PdfCheck.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using test::PdfCheck;

namespace {

// The EAN-13 code of product n: 789100010 and three digits of n, with its check digit.
QString ean(int n)
{
    // For n = 7 the twelve digits are "789100010007", and the check digit is appended to them; n
    // up to 999 keeps the prefix at twelve digits.
    const QString twelve = u"789100010"_s + QString::number(n).rightJustified(3, u'0');
    return twelve + app::CheckDigit(twelve);
}

// One label's data; add() writes price to both PreVista and preprazo.
struct Label
{
    QString codbar;
    int codigo;
    QString descri;
    double price;
    QString un;
};

class LabelLayoutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Brazilian Portuguese so prices print as "R$ 1.234,50".
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        reports::LabelBatch::declareLabelTable(m_labels);
        m_labels.open();
    }
    // Restores the C locale so later tests do not inherit the Brazilian formatting.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    void add(const Label& l)
    {
        m_labels.append();
        // The counter is derived from the table's row count at the moment of appending.
        m_labels.field(u"CONTADOR").setValue(m_labels.rowCount() + 1);
        m_labels.field(u"CODBAR").setValue(l.codbar);
        m_labels.field(u"Codigo").setValue(l.codigo);
        m_labels.field(u"descri").setValue(l.descri);
        m_labels.field(u"PreVista").setValue(l.price);
        m_labels.field(u"preprazo").setValue(l.price);
        m_labels.field(u"un").setValue(l.un);
        m_labels.post();
    }
    // Labels of products 1..n, each its own code and bar code.
    void addNumbered(int count)
    {
        // Product i gets code i, its own EAN-13 and a price of 1.5 × i.
        for (int i = 1; i <= count; ++i)
            add({ean(i), i, u"PRODUTO %1"_s.arg(i), i * 1.5, u"UN"_s});
    }

    // Declared by LabelBatch itself, so its fields are the ones the layouts read.
    db::MemTable m_labels;
};

// With ARDENO_SCREENSHOTS set to a folder, the PDF and an image of its first page are left there.
void keep(const PdfCheck& pdf, const QString& name)
{
    const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    const QString path = folder + u'/' + name;
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(path + u".pdf"_s);
    QFile::copy(pdf.path(), path + u".pdf"_s);
    // pdftoppm renders only the first page at 150 dpi into a single PNG named after path.
    test::runTool(u"pdftoppm"_s, {u"-r"_s, u"150"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
                                  u"-singlefile"_s, pdf.path(), path});
}

// Bar codes are read back in page order, so comparisons sort them first.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

TEST_F(LabelLayoutsTest, ZebraStripHasThreeLabelsAPageWithTheirEan13AndCode)
{
    // Seven labels at three a page fill pages of 3, 3 and 1.
    addNumbered(7);
    reports::TRptEtiquetaZebra zebra(m_labels);
    PdfCheck pdf([&](const QString& path) { return zebra.savePdf(path); });
    ASSERT_TRUE(pdf.written());
    keep(pdf, u"labels-zebra"_s);
    EXPECT_EQ(pdf.pages(), 3);
    const QSizeF size = pdf.pageSizeMm();
    // The strip page is 100 × 15 mm.
    EXPECT_NEAR(size.width(), 100, 0.5);
    EXPECT_NEAR(size.height(), 15, 0.5);
    EXPECT_TRUE(pdf.lines(1).contains(u"COD.: 1 COD.: 2 COD.: 3"_s)) << pdf.text(1).toStdString();
    EXPECT_TRUE(pdf.lines(3).contains(u"COD.: 7"_s)) << pdf.text(3).toStdString();
    // Each of the first three labels carries a readable EAN-13 symbol.
    EXPECT_EQ(sorted(pdf.barcodes(1)),
              (QStringList{u"EAN-13:"_s + ean(1), u"EAN-13:"_s + ean(2), u"EAN-13:"_s + ean(3)}));
}

TEST_F(LabelLayoutsTest, ZebraLabelWhoseBarCodeIsNotEan13ShowsTheCodeAsText)
{
    // A code with letters, a thirteen-digit code with a wrong check digit and a valid EAN-13.
    add({u"ABC-123"_s, 40, u"SEM EAN"_s, 1, u"UN"_s});
    add({u"7891000100104"_s, 41, u"DIGITO ERRADO"_s, 1, u"UN"_s}); // wrong check digit
    add({ean(42), 42, u"CERTO"_s, 1, u"UN"_s});
    reports::TRptEtiquetaZebra zebra(m_labels);
    PdfCheck pdf([&](const QString& path) { return zebra.savePdf(path); });
    keep(pdf, u"labels-zebra-not-ean13"_s);
    ASSERT_EQ(pdf.pages(), 1);
    const QString text = pdf.text(1);
    EXPECT_TRUE(text.contains(u"ABC-123"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"7891000100104"_s)) << text.toStdString();
    EXPECT_TRUE(pdf.lines(1).contains(u"COD.: 40 COD.: 41 COD.: 42"_s)) << text.toStdString();
    // Only the valid code is drawn as an EAN-13 symbol; the other two appear only as text.
    EXPECT_EQ(pdf.barcodes(1), QStringList{u"EAN-13:"_s + ean(42)});
}

TEST_F(LabelLayoutsTest, ComumSheetIsA4PlusWithFiveCode128LabelsARow)
{
    // 61 labels at five a row and twelve rows a page give 60 on page 1 and one on page 2.
    addNumbered(61);
    reports::TRptCodigoBarra sheet(m_labels);
    EXPECT_EQ(sheet.caption(), u"Relatório de Codigo de Barra"_s);
    PdfCheck pdf([&](const QString& path) { return sheet.savePdf(path); });
    ASSERT_TRUE(pdf.written());
    keep(pdf, u"labels-comum"_s);
    EXPECT_EQ(pdf.pages(), 2); // 12 rows of 5
    const QSizeF size = pdf.pageSizeMm();
    EXPECT_NEAR(size.width(), 210, 0.5);
    // A 210 × 330 mm sheet.
    EXPECT_NEAR(size.height(), 330, 0.5);
    const QStringList first = pdf.lines(1);
    ASSERT_GE(first.size(), 3);
    // The symbol's own text, then the bar code and the description of each label.
    EXPECT_EQ(first[0], u"1 2 3 4 5"_s);
    EXPECT_EQ(first[1], QStringList({ean(1), ean(2), ean(3), ean(4), ean(5)}).join(u' '));
    EXPECT_EQ(first[2], u"PRODUTO 1 PRODUTO 2 PRODUTO 3 PRODUTO 4 PRODUTO 5"_s);
    // The second page holds only label 61, with its number, its EAN text and its description.
    EXPECT_EQ(pdf.lines(2), (QStringList{u"61"_s, ean(61), u"PRODUTO 61"_s}));
    EXPECT_EQ(pdf.barcodes(2), QStringList{u"CODE-128:61"_s});
    const QStringList codes = pdf.barcodes(1);
    // Every one of the 60 labels on page 1 has a Code 128 symbol.
    EXPECT_EQ(codes.size(), 60);
    EXPECT_TRUE(codes.contains(u"CODE-128:1"_s));
    EXPECT_TRUE(codes.contains(u"CODE-128:60"_s));
}

TEST_F(LabelLayoutsTest, A4PriceLabelsAreThreeFramedColumnsOfThirtyAPage)
{
    // The 30-character description tests the text fitting the label; 1234.5 prints as "R$
    // 1.234,50" and 0.5 as "R$ 0,50".
    add({ean(1), 1234, u"CANETA ESFEROGRAFICA AZUL PONT"_s, 1234.5, u"UN"_s});
    add({ean(2), 77, u"LAPIS"_s, 0.5, u"CX"_s});
    // 29 more labels bring the total to 31.
    for (int i = 3; i <= 31; ++i)
        add({ean(i), i, u"ITEM %1"_s.arg(i), static_cast<double>(i), u"PC"_s});
    reports::TRptRelatorioA4 a4(m_labels);
    EXPECT_EQ(a4.caption(), u"Relatorio Etiqueta Produtos"_s);
    EXPECT_NEAR(a4.labelWidth(), 65.0, 1e-9);
    EXPECT_NEAR(a4.report().detail().height(), 25.7, 1e-9);
    PdfCheck pdf([&](const QString& path) { return a4.savePdf(path); });
    ASSERT_TRUE(pdf.written());
    keep(pdf, u"labels-a4"_s);
    // Three columns of ten rows give 30 labels a page, so label 31 goes to page 2.
    EXPECT_EQ(pdf.pages(), 2); // 10 rows of 3
    const QSizeF size = pdf.pageSizeMm();
    EXPECT_NEAR(size.width(), 210, 0.5);
    EXPECT_NEAR(size.height(), 297, 0.5);
    const QString first = pdf.text(1);
    // "R$ 30,00" is item 30, the last label on page 1.
    for (const QString& expected : {u"CANETA ESFEROGRAFICA AZUL PONT"_s, u"R$ 1.234,50"_s, u"R$ 0,50"_s,
                                    u"1234"_s, u"CX"_s, u"R$ 30,00"_s})
        EXPECT_TRUE(first.contains(expected)) << expected.toStdString() << "\n" << first.toStdString();
    EXPECT_FALSE(first.contains(u"ITEM 31"_s));
    EXPECT_TRUE(pdf.text(2).contains(u"R$ 31,00"_s));
}

// The batch without any window: a run's labels numbered on from the counter it is given, its texts cut
// to the label's widths; a long run tells the batch's listeners once, asks to go on at every step, and
// stops exactly where it is told to, saying so.
TEST(LabelBatch, RunsNumberOnAndStopWhereTold)
{
    db::MemTable batch;
    reports::LabelBatch::declareLabelTable(batch);
    batch.open();
    reports::LabelRun run;
    run.codbar = ean(1);
    run.code = 1;
    run.descri = u"CANETA ESFEROGRAFICA AZUL PONTA FINA 0.7MM"_s;
    run.descrup = u"PAPELARIA E ESCRITORIO DE TODOS OS TIPOS"_s;
    run.count = 2;
    run.preVista = 12.5;
    run.prePrazo = 10;
    run.firstCounter = 7;
    // Counters start at firstCounter, so two labels get 7 and 8, and the next run would start at
    // 9.
    const reports::LabelRunOutcome two = reports::LabelBatch::append(batch, run);
    EXPECT_EQ(two.added, 2);
    EXPECT_EQ(two.nextCounter, 9);
    EXPECT_FALSE(two.stopped);
    ASSERT_EQ(batch.rowCount(), 2);
    batch.last();
    EXPECT_EQ(batch.field(u"CONTADOR").asInteger(), 8);
    // descri is cut to 30 characters and DESCRUP to 37.
    EXPECT_EQ(batch.field(u"descri").asString(), u"CANETA ESFEROGRAFICA AZUL PONT"_s);
    EXPECT_EQ(batch.field(u"DESCRUP").asString(), u"PAPELARIA E ESCRITORIO DE TODOS OS TI"_s);

    int resets = 0;
    // Counts rowsReset on the batch, which the run emits once for its listeners.
    QObject::connect(&batch, &db::Dataset::rowsReset, [&resets] { ++resets; });
    QList<qint64> asked;
    // A run of five progress steps.
    run.count = 5 * reports::LabelBatch::progressStep;
    run.firstCounter = two.nextCounter;
    const reports::LabelRunOutcome stopped = reports::LabelBatch::append(batch, run, [&asked](qint64 added) {
        asked << added;
        // The callback gets the number added so far; it allows the first step and refuses the
        // second, so the run stops after two steps.
        return asked.size() < 2;
    });
    const qint64 step = reports::LabelBatch::progressStep;
    EXPECT_EQ(asked, (QList<qint64>{step, 2 * step}));
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.added, 2 * step);
    // Counting goes on from 9, so the next counter is 9 + 2 × step.
    EXPECT_EQ(stopped.nextCounter, 9 + 2 * step);
    EXPECT_EQ(batch.rowCount(), 2 + 2 * step);
    EXPECT_EQ(resets, 1);
}
