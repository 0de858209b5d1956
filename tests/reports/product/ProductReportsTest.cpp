/*
 * Checks the product reports the selector runs directly, and the current-stock, whole-catalogue
 * and stock-closing reports built on their own. The fixture seeds four products, the configuration
 * row and three note items, then attaches a statement log to the module's store. choose()
 * registers a preview handler that records the caption and saves the PDF, clears the log, then
 * presses the option's radio button. Tests compare the exact SQL, through selects() without the
 * configuration read, and the PDF's lines, page count, paper size and title. Others cover option
 * windows opened and cancelled, a database error, and a separate closings database.
 */
#include "db/Error.h"
#include "fiscal/FiscalModules.h"
#include "reports/closing/TRptRelatorioFechamentoEstoque.h"
#include "reports/engine/ReportPreview.h"
#include "reports/product/TFrmRelatoriosPreco.h"
#include "reports/product/TRptRelatorioZerado01.h"
#include "support/ModalScript.h"
#include "support/PdfCheck.h"
#include "support/QtPrinters.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using reports::TFrmRelatoriosPreco;
using test::PdfCheck;
using test::TestDatabase;

namespace {

QString today()
{
    // The current date in the running locale's short format, as the reports print it on their
    // first line.
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

// A few products of two groups, the company's name, and two entries of one product.
class ProductReports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the three tables these reports read are reset and seeded; the closings database is
        // reset in its own test.
        TestDatabase::reset({u"produto"_s, u"configuracao"_s, u"itensnota"_s});
        m_db = TestDatabase::connect();
        m_db->execute(u"INSERT INTO configuracao (Nome) VALUES ('OTICA MODELO LTDA')"_s);
        // Product 20 has a null cost and products 11 and 21 a zero cost. Product 21 is inactive
        // ('N'). Minimums 5, 0, 2 and 8 against stocks 3, 1234.5, 0 and 7 put products 10, 20 and
        // 21 below minimum. Only product 11 has a taxable barcode.
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Referencia, Quantidade, PrecoCusto, Preco, "
            u"PrecoVenda, "
            "CodigoGrupo, Descricaogrupo, Grupo, QtMinima, Estminimo, Ativo, codbarra, codbarrainterno, "
            "codbarratrib) VALUES "
            "(10, 'ARMACAO ACETATO', 'AR-1', 3, 45.5, 120, 130.9, 2, 'ARMACOES', 'ARMACOES', 5, 1, 'S', "
            "'7891000100103', '2000000000107', ''), "
            "(11, 'ARMACAO METAL', 'AR-2', 1234.5, 0, 1999.99, 2100, 2, 'ARMACOES', 'ARMACOES', 0, 0, 'S', "
            "'7891000100110', NULL, '7891000100110'), "
            "(20, 'LENTE CR39', 'LE-1', 0, NULL, 80, 90, 1, 'LENTES', 'LENTES', 2, 0, 'S', NULL, NULL, "
            "NULL), "
            "(21, 'LENTE POLICARBONATO', 'LE-2', 7, 0, 150, 160, 1, 'LENTES', 'LENTES', 8, 0, 'N', NULL, "
            "NULL, "
            "NULL)"_s);
        // Product 10 has two entries of 10 units, at 2 and at 4; product 20 has one of 4 units at
        // 5. Option 12 averages these.
        m_db->execute(
            u"INSERT INTO itensnota (codigoproduto, produto, preco, qt, data) VALUES "
            "(10, 'ARMACAO ACETATO', 2, 10, '2025-03-01'), (10, 'ARMACAO ACETATO', 4, 10, '2025-03-02'), "
            "(20, 'LENTE CR39', 5, 4, '2025-03-03')"_s);
        ASSERT_TRUE(m_module.open());
        m_sent.attach(m_module.store);
    }

    // Chooses an option of the selector; its preview, if any, is saved as a PDF and read back.
    std::unique_ptr<PdfCheck> choose(TFrmRelatoriosPreco& window, int option)
    {
        // pdf stays null when the option opens no preview, for example when it was already chosen.
        std::unique_ptr<PdfCheck> pdf;
        test::ModalScript modals;
        modals.on(u"ReportPreview"_s, [&](QDialog& dialog) {
            auto& preview = static_cast<reports::ReportPreview&>(dialog);
            m_caption = preview.windowTitle();
            pdf = std::make_unique<PdfCheck>([&](const QString& path) { return preview.savePdf(path); });
            return int(QDialog::Rejected);
        });
        // Cleared just before the press, so selects() holds only the statements this option sent.
        m_sent.clear();
        // Presses the option's radio button on the shown window.
        press(window, option);
        return pdf;
    }

    // Clicks the option's radio button, as the clerk does.
    static void press(TFrmRelatoriosPreco& window, int option)
    {
        window.show();
        test::press(window, u"rbOpcao%1"_s.arg(option));
    }

    QStringList selects() const
    {
        // Drops each statement that starts with "select * from configuracao", in any case, leaving
        // the report statements to compare.
        QStringList out;
        for (const QString& s : m_sent)
            if (!s.startsWith(u"select * from configuracao"_s, Qt::CaseInsensitive))
                out << s;
        return out;
    }

    test::TestModule m_module;
    test::StatementLog m_sent;
    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
    // The title of the last preview that choose() answered.
    QString m_caption;
};

} // namespace

// Each direct report: its preview's caption and its PDF's title (the printed title for a report without
// a caption of its own, never the program's name), its exact statement, and its headers, columns, values
// in the locale's format (pt_BR), group headings and summary as printed.
TEST_F(ProductReports, DirectReportsPrintTheirRows)
{
    struct Case
    {
        int option;
        QString caption;
        QString statement;
        QStringList lines; // after the company name and the date line
    };
    // Option 0 keeps a null or positive cost: products 10 and 20, while 11 and 21 cost 0. Option 4
    // keeps an empty or null taxable barcode: all but 11. Option 7 keeps minimum above stock: 10,
    // 20 and 21. Option 13 keeps active products with zero or null cost: 11 and 20, while 21 is
    // inactive.
    const Case cases[] = {
        {0,
         u"Geral de Produto Com Estoque e Sem Preço"_s,
         u"SELECT codigoproduto,descricao,quantidade,precocusto FROM PRODUTO \nwhere ((Descricao <> '') or "
         "(Descricao is not null)) and ((quantidade is not null) or (quantidade > 0)) and ((PrecoCusto is "
         "null) or (PrecoCusto > 0)) \nOrder by Descricao"_s,
         {u"Geral de Produto Com Estoque e Sem Preço Página : 1"_s,
          u"Codigo Descrição do Produto Quantidade Preço de Custo"_s, u"10 ARMACAO ACETATO 3,00 45,50"_s,
          u"20 LENTE CR39 0,00"_s, u"Quantidade de Itens => 2"_s}},
        {1,
         u"Tabela Geral de Produto"_s,
         u"select codigoproduto,descricao,referencia,preco,precovenda,codigogrupo,descricaogrupo from "
         u"produto "
         "\nwhere ((descricao <> '') or (descricao is not null)) \norder by descricaogrupo, descricao"_s,
         {u"Relatório de Produto Por Grupo Página : 1"_s,
          u"Código Descrição do Produto Referência Pr.Vista Pr.Prazo"_s, u"Descrição do Grupo => ARMACOES"_s,
          u"10 ARMACAO ACETATO AR-1 120,00 130,90"_s, u"11 ARMACAO METAL AR-2 1.999,99 2.100,00"_s,
          u"Descrição do Grupo => LENTES"_s, u"20 LENTE CR39 LE-1 80,00 90,00"_s,
          u"21 LENTE POLICARBONATO LE-2 150,00 160,00"_s, u"Total de Ietns : 4"_s}},
        {4,
         u"Relatorio de Produtos Sem Codigo de Barras"_s,
         u"select codigoproduto,descricao,quantidade,codbarra,codbarrainterno,codbarratrib from "
         u"produto\nwhere "
         "((descricao <> '') or (descricao is not null)) and \n  \t((codbarratrib is null) or (codbarratrib "
         "= "
         "''))\nOrder by descricao"_s,
         {u"Relatorio de Produtos Sem Codigo de Barras Página : 1"_s,
          u"Código Decrição do Produto Qtd. Barra Comercial Barra Interno Barra Tributado"_s,
          u"10 ARMACAO ACETATO 3,00 7891000100103 2000000000107"_s, u"20 LENTE CR39 0,00"_s,
          u"21 LENTE POLICARBONATO 7,00"_s, u"Quantidade de Lançamentos => 3"_s}},
        {7,
         u"Relatorio de Estoque Minimo de Produtos"_s,
         u"SELECT * FROM PRODUTO\nWHERE ((Descricao <> '') or (Descricao is not null)) and (QtMinima > "
         "Quantidade) \nOrder By Grupo,Descricao"_s,
         {u"Relatório de Estoque Minímo dos Produtos Página : 1"_s,
          u"Código Referencia Produto Qtd.Minima Est.Atual"_s, u"Descrição do Grupo => 2 ARMACOES"_s,
          u"10 AR-1 ARMACAO ACETATO 5,00 3,00"_s, u"Descrição do Grupo => 1 LENTES"_s,
          u"20 LE-1 LENTE CR39 2,00 0,00"_s, u"21 LE-2 LENTE POLICARBONATO 8,00 7,00"_s,
          u"Quantidade de Itens => 3"_s}},
        {12,
         u"Relatorio de Estoque Custificado"_s,
         u"select data,codigonota,notafiscal,codigoproduto,produto,preco,qt,nfcancelada,codigodevolucao,"
         "sum(preco*qt) as totpreco, sum(preco) as somapreco,sum(qt) as totqt,sum(preco*qt)/sum(qt) as "
         "custmed  from itensnota group by codigoproduto order by codigoproduto"_s,
         {u"Relatorio de Estoque Custificado Página : 1"_s,
          u"Codigo Descrição do Produto Total Entrada Custo Total R$ Custo Medio R$"_s,
          u"10 ARMACAO ACETATO 20 60,00 3,00"_s, u"20 LENTE CR39 4 20,00 5,00"_s,
          u"Quantidade de Itens => 2 80,00 8,00"_s}},
        {13,
         u"Relatorio de Estoque Custificado"_s,
         u"SELECT codigoproduto,descricao,quantidade,precocusto,ativo FROM produto \nWHERE ((precocusto = 0 "
         u") "
         "or (precocusto is null)) and ((descricao <> '') or (descricao is not null)) and (ativo='S') and \n "
         " "
         "((codigoproduto <> '') and (codigoproduto is not null))\nOrder by Descricao"_s,
         {u"Relatorio de Estoque Custificado Página : 1"_s,
          u"Codigo Descrição do Produto Quantidade Preço de Custo"_s, u"11 ARMACAO METAL 1234,5 0,00"_s,
          u"20 LENTE CR39 0"_s, u"Quantidade de Itens => 2"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        TFrmRelatoriosPreco window(m_module.store);
        const auto pdf = choose(window, c.option);
        // Every direct option must open a preview that saves.
        ASSERT_TRUE(pdf && pdf->written());
        EXPECT_EQ(m_caption, c.caption);
        // The PDF's title must equal the preview's caption.
        EXPECT_EQ(pdf->title(), c.caption);
        EXPECT_EQ(selects(), QStringList{c.statement});
        EXPECT_EQ(pdf->pages(), 1);
        const QStringList lines = pdf->lines();
        ASSERT_GE(lines.size(), 2);
        // The first line begins with the company name from configuracao and today's date.
        EXPECT_TRUE(lines[0].startsWith(u"OTICA MODELO LTDA Data : "_s + today())) << lines[0].toStdString();
        // Only option 7 also prints the time on that first line.
        EXPECT_EQ(lines[0].contains(u" Hora : "_s), c.option == 7);
        // Option 12 groups itensnota by product. Product 10 gives 2×10 + 4×10 = 60 over 20 units,
        // a mean of 3,00; product 20 gives 5×4 = 20 over 4, a mean of 5,00. The summary sums
        // these: 80,00 and 8,00.
        EXPECT_EQ(lines.mid(1), c.lines);
        EXPECT_TRUE(m_messages.shown().isEmpty());
    }
}

// Landscape reports are printed on landscape A4, the others on portrait A4.
TEST_F(ProductReports, PaperOfTheReports)
{
    // Options 4 and 12 print landscape; the rest print portrait.
    const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {4, true},
                                          {7, false}, {12, true}, {13, false}};
    for (const auto& [option, landscape] : cases) {
        TFrmRelatoriosPreco window(m_module.store);
        const auto pdf = choose(window, option);
        ASSERT_TRUE(pdf);
        const QSizeF size = pdf->pageSizeMm();
        // A4 is 210 × 297 mm, swapped for landscape, with 1 mm of tolerance for rounding.
        EXPECT_NEAR(size.width(), landscape ? 297 : 210, 1) << option;
        EXPECT_NEAR(size.height(), landscape ? 210 : 297, 1) << option;
    }
}

// Options with a window open it modally (cancelled here: no report runs and the selector stays);
// choosing the option already chosen does nothing; "X" closes the window.
TEST_F(ProductReports, SelectorOptions)
{
    // The fiscal check opened as the module table opens it, on the store's connection.
    TFrmRelatoriosPreco window(m_module.store, nullptr, [this](QWidget* parent) {
        fiscal::openCamposForaDoPadrao(m_module.store, parent);
    });
    // No option is chosen until one is pressed.
    EXPECT_EQ(window.chosen(), -1);
    EXPECT_EQ(TFrmRelatoriosPreco::optionCount(), 14);
    const std::pair<int, QString> windows[] = {
        {2, u"TOpTabelaPreco"_s},
        {3, u"TOPGrupoProd"_s},
        {5, u"TOpRelatorioZerado1"_s},
        {6, u"TOpRelatorioZerado"_s},
        {8, u"TOpRentabilidadeEstoque"_s},
        {9, u"TOPFornecedor"_s},
        {10, u"TOPGrife"_s},
        {11, u"TFrmFiscalErrado01"_s},
    };
    for (const auto& [option, className] : windows) {
        test::ModalScript modals;
        // Each option window is cancelled as soon as it opens.
        modals.on(className, [](QDialog&) { return int(QDialog::Rejected); });
        m_sent.clear();
        press(window, option);
        // Exactly one dialog, the option's own window, must open.
        EXPECT_EQ(modals.opened(), QStringList{className}) << option;
        // Shown, an option window reads its lists (groups, suppliers, ...); no report reads products.
        for (const QString& select : selects())
            EXPECT_FALSE(select.contains(u"from produto "_s, Qt::CaseInsensitive))
                << option << ": " << select.toStdString();
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
    // The first choice of option 0 runs its report.
    EXPECT_TRUE(choose(window, 0));
    // Pressing the same option again opens nothing, so choose() returns null.
    EXPECT_FALSE(choose(window, 0)); // already chosen
    // Another option runs, and after it option 0 counts as new again.
    EXPECT_TRUE(choose(window, 13));
    EXPECT_TRUE(choose(window, 0));

    window.show();
    // Pressing pnlFechar hides the selector and leaves its result as Rejected.
    test::press(window, u"pnlFechar"_s);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

// A database error while opening a report is shown; no preview, the selector stays.
TEST_F(ProductReports, DatabaseErrorShowsNoReport)
{
    // Renaming QtMinima breaks option 7's filter "QtMinima > Quantidade", so its open fails.
    m_db->execute(u"ALTER TABLE produto CHANGE QtMinima QtMinimaX DOUBLE"_s);
    TFrmRelatoriosPreco window(m_module.store);
    const auto pdf = choose(window, 7);
    // The column is renamed back before any assertion, so a failing ASSERT cannot skip the
    // restore.
    m_db->execute(u"ALTER TABLE produto CHANGE QtMinimaX QtMinima DOUBLE"_s);
    EXPECT_FALSE(pdf);
    // Exactly one message is shown, and it names the missing column.
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.shown()[0].text.contains(u"QtMinima"_s))
        << m_messages.shown()[0].text.toStdString();
}

// The current stock report: the statement and title of each choice; "Sem Estoque" lists zero and
// negative quantities.
TEST_F(ProductReports, CurrentStockByChoice)
{
    using Z = reports::TRptRelatorioZerado01;
    // Product 21 goes to -2, so "Sem Estoque" (quantidade <= 0) must list a negative stock beside
    // product 20's 0.
    m_db->execute(u"UPDATE produto SET Quantidade = -2 WHERE CodigoProduto = 21"_s);
    struct Case
    {
        Z::Choice choice;
        QString statement;
        QString title;
        QStringList codes;
    };
    const Case cases[] = {
        {Z::Choice::ComEstoque,
         u"SELECT * FROM PRODUTO WHERE quantidade > 0 order by descricao"_s,
         u"Relatorio Estoque Geral Atual Com Estoque"_s,
         {u"10"_s, u"11"_s}},
        {Z::Choice::SemEstoque,
         u"SELECT * FROM PRODUTO WHERE quantidade <= 0 order by descricao"_s,
         u"Relatorio Estoque Geral Atual Sem Estoque"_s,
         {u"20"_s, u"21"_s}},
        {Z::Choice::Geral,
         u"SELECT * FROM PRODUTO order by descricao"_s,
         u"Relatorio Estoque Geral Atual Sem Estoque"_s,
         {u"10"_s, u"11"_s, u"20"_s, u"21"_s}},
    };
    for (const Case& c : cases) {
        // The report is built with a choice and opened without any window.
        Z report(m_module.store, c.choice);
        m_sent.clear();
        report.open();
        EXPECT_EQ(selects(), QStringList{c.statement});
        PdfCheck pdf([&](const QString& path) { return report.savePdf(path); });
        const QStringList lines = pdf.lines();
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[1], c.title + u" Página : 1"_s);
        EXPECT_EQ(lines[2], u"Codigo Descrição do Produto Quantidade Est.Minimo"_s);
        QStringList codes;
        // Takes the first word, the product code, of each detail line after the company, title and
        // column lines.
        for (const QString& line : lines.mid(3, static_cast<int>(c.codes.size())))
            codes << line.section(u' ', 0, 0);
        EXPECT_EQ(codes, c.codes);
        // The summary counts the rows of the choice, for example 4 for Geral.
        EXPECT_EQ(lines.back(), u"Quantidade de Itens => %1"_s.arg(c.codes.size()));
    }
    Z report(m_module.store, Z::Choice::SemEstoque);
    report.open();
    PdfCheck pdf([&](const QString& path) { return report.savePdf(path); });
    // Stock -2 and a minimum of 0 print without decimals in this report.
    EXPECT_TRUE(pdf.lines().contains(u"21 LENTE POLICARBONATO -2 0"_s));
}

// A report over the whole catalogue previews its first page while the rest of the rows arrive, and
// every row still reaches the pages, in order, with the count in the summary.
TEST_F(ProductReports, LongReportTakesInItsRowsAsThePagesNeedThem)
{
    using Z = reports::TRptRelatorioZerado01;
    // Adds 5000 products with codes 1001 to 6000, one per row of seq_1_to_5000. Zero-padded
    // descriptions make description order match code order, for 5004 rows in all.
    m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, Estminimo) "
                  "SELECT 1000 + seq, concat('PRODUTO ', lpad(seq, 5, '0')), seq, 0 FROM seq_1_to_5000"_s);
    Z report(m_module.store, Z::Choice::Geral);
    report.open();
    // Right after open, at least one row has arrived and only the first page is laid out.
    ASSERT_GE(report.query().rowCount(), 1);
    ASSERT_TRUE(report.report().hasPage(0));
    EXPECT_EQ(report.report().laidOutPageCount(), 1);

    PdfCheck pdf([&](const QString& path) { return report.savePdf(path); });
    // Saving the whole PDF pulls in every remaining row.
    EXPECT_EQ(report.query().rowCount(), 5004);
    // The PDF's pages match the report's own count once all rows are in.
    EXPECT_EQ(pdf.pages(), report.report().pageCount());
    QStringList codes;
    for (const QString& line : pdf.lines())
        if (!line.isEmpty() && line[0].isDigit()) // the detail lines: the code first
            codes << line.section(u' ', 0, 0);
    ASSERT_EQ(codes.size(), 5004);
    // The four seeded products sort first (ARMACAO and LENTE come before PRODUTO), so positions 4
    // to 6 hold 1001 to 1003.
    EXPECT_EQ(codes.mid(4, 3), (QStringList{u"1001"_s, u"1002"_s, u"1003"_s}));
    EXPECT_EQ(codes.last(), u"6000"_s);
    // The last page ends with the summary counting all 5004 rows.
    EXPECT_EQ(pdf.lines(pdf.pages()).back(), u"Quantidade de Itens => 5004"_s);
}

// The stock-closing history: the product's closings in date order; the search text is trimmed, and a
// text that is not a product code is refused before anything runs. The preview and the PDF carry the
// report's name.
TEST_F(ProductReports, StockClosingHistory)
{
    // The closings live in their own database, which has its own connection on the module.
    TestDatabase::reset({u"estoque"_s}, TestDatabase::Kind::Closings);
    const auto closings = TestDatabase::connect(TestDatabase::Kind::Closings);
    closings->execute(
        u"INSERT INTO estoque (Codigoproduto, descricao, Quantidade, custo, preco, Data) VALUES "
        "(125, 'OCULOS SOLAR', 4, 40, 99.9, '2025-02-28'), "
        "(125, 'OCULOS SOLAR', 12, 41.5, 1099.9, '2025-01-31'), "
        "(126, 'ESTOJO', 1, 1, 2, '2025-01-31'), "
        "(125, 'OCULOS SOLAR', 7, 42, 109.9, '2025-03-31')"_s);
    // The code is trimmed before it goes into the statement: " 125 " becomes 125.
    EXPECT_EQ(reports::TRptRelatorioFechamentoEstoque::statement(u"estoque"_s, u" 125 "_s),
              u"select * from estoque where codigoproduto = 125 Order by data"_s);

    reports::TRptRelatorioFechamentoEstoque report(m_module.store, m_module.closings);
    test::StatementLog closingsSent(m_module.closings);
    for (const QString& typed : {u""_s, u"12 or 1=1"_s, u"abc"_s, u"125;"_s}) {
        // An empty text, or a text with anything other than digits after trimming, is refused with
        // a db::Error.
        EXPECT_THROW(report.setProduct(u"estoque"_s, typed), db::Error) << typed.toStdString();
    }
    // None of the refused texts sent a statement to the closings database.
    EXPECT_TRUE(closingsSent.isEmpty());
    try {
        report.setProduct(u"estoque"_s, u"x1"_s);
    } catch (const db::Error& e) {
        // The message quotes the typed text and asks for digits only.
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  u"Código do produto inválido: \"x1\". Digite somente números."_s);
    }

    report.setProduct(u"estoque"_s, u" 125 "_s);
    report.open();
    EXPECT_EQ(closingsSent, QStringList{u"select * from estoque where codigoproduto = 125 Order by data"_s});
    // After opening, the dataset stands on index 2, the last of product 125's three closings.
    EXPECT_EQ(report.MyEstoque.currentRow(), 2);
    PdfCheck pdf([&](const QString& path) { return report.savePdf(path); });
    const QStringList lines = pdf.lines();
    const QLocale l;
    // The closings print in date order (January, February, March), not insert order, and product
    // 126 is left out.
    EXPECT_EQ(
        lines.mid(1),
        (QStringList{
            u"Relatorio de Estoque Custificado Página : 1"_s,
            u"Data Codigo Descrição do Produto Quantidade Pr.Custo Pr.Venda"_s,
            l.toString(QDate(2025, 1, 31), QLocale::ShortFormat) +
                u" 125 OCULOS SOLAR 12,00 41,50 1.099,90"_s,
            l.toString(QDate(2025, 2, 28), QLocale::ShortFormat) + u" 125 OCULOS SOLAR 4,00 40,00 99,90"_s,
            l.toString(QDate(2025, 3, 31), QLocale::ShortFormat) + u" 125 OCULOS SOLAR 7,00 42,00 109,90"_s,
            u"Quantidade de Itens => 3"_s,
        }));

    QString caption;
    test::ModalScript modals;
    modals.on(u"ReportPreview"_s, [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    // Opening the preview modally lets the handler read its caption; rejecting closes it.
    report.preview(nullptr);
    EXPECT_EQ(caption, u"Relatorio de Fechamento de Estoque"_s);
    EXPECT_EQ(pdf.title(), u"Relatorio de Fechamento de Estoque"_s);
}
