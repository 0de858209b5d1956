/*
 * Drives the product-report selector's options that open an option window (a lookup list or radio
 * buttons) through the real widgets, answering each modal dialog with a scripted handler. The
 * fixture seeds groups, subgroups, suppliers, products and supplier links, opens the module, and
 * attaches a statement log to its store. run() registers handlers for the option window and the
 * preview before pressing the option's radio button, so each dialog is answered as it opens. The
 * log is cleared just before OK, so selects() returns only the report's statements, minus the
 * configuration read. Tests then compare captions, exact SQL and the text read back from the
 * preview's PDF.
 */
#include "reports/engine/ReportPreview.h"
#include "reports/product/ReportOptionWindows.h"
#include "reports/product/TFrmRelatoriosPreco.h"
#include "support/ModalScript.h"
#include "support/PdfCheck.h"
#include "support/QtPrinters.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using reports::TFrmRelatoriosPreco;
using test::PdfCheck;
using test::TestDatabase;

namespace {

// Types `text` into the option window's lookup box as the clerk does; true when the box then shows the
// row of that description.
bool typeInList(QDialog& window, const QString& text)
{
    window.show(); // the list opens with the window
    auto* box = test::child<QComboBox>(window, u"cbLista"_s);
    QTest::keyClicks(box->lineEdit(), text);
    // The lookup rows are in capitals, so the typed text is compared upper-cased: typing
    // "armacoes" passes only if the current item reads ARMACOES. An index of -1 means nothing
    // matched, which fails.
    return box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == text.toUpper();
}

// Products of three groups and two subgroups, one supplier with references and one without.
class OptionReports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resets the tables that the option reports and their lookup lists read, so every test
        // starts from the rows seeded below.
        TestDatabase::reset({u"produto"_s, u"configuracao"_s, u"grupo"_s, u"subgrupo"_s, u"fornecedor"_s,
                             u"produtofornecedor"_s});
        m_db = TestDatabase::connect();
        m_db->execute(u"INSERT INTO configuracao (Nome) VALUES ('OTICA MODELO LTDA')"_s);
        m_db->execute(u"INSERT INTO grupo (CodigoGrupo, Descricao) VALUES (1, 'LENTES'), (2, 'ARMACOES'), "
                      "(3, 'ESTOJOS')"_s);
        m_db->execute(u"INSERT INTO subgrupo (CodigoSubGrupo, DescricaoSubGrupo) VALUES (7, 'SOLAR'), "
                      "(8, 'GRAU')"_s);
        m_db->execute(u"INSERT INTO fornecedor (CodigoFornecedor, Nome) VALUES (1, 'VISAO DISTRIBUIDORA'), "
                      "(2, 'SEM REFERENCIAS LTDA')"_s);
        // Products 10 and 11 are in group 2 and subgroup 7; products 20 and 21 are in group 1 and
        // subgroup 8. Group 3 has no products. The quantities 0 and -2 feed the stock filters of
        // option 5. Product 11's 1234.5 and 2100 show the thousands separator.
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Referencia, Quantidade, PrecoCusto, Preco, "
            "PrecoVenda, CodigoGrupo, Descricaogrupo, CodigoSubGrupo, DescricaoSubGrupo, Estminimo) VALUES "
            "(10, 'ARMACAO ACETATO', 'AR-1', 3, 45.5, 120, 130.9, 2, 'ARMACOES', 7, 'SOLAR', 1), "
            "(11, 'ARMACAO METAL', 'AR-2', 1234.5, 10, 15, 2100, 2, 'ARMACOES', 7, 'SOLAR', 0), "
            "(20, 'LENTE CR39', 'LE-1', 0, 5, 80, 90, 1, 'LENTES', 8, 'GRAU', 0), "
            "(21, 'LENTE POLICARBONATO', 'LE-2', -2, 6, 150, 160, 1, 'LENTES', 8, 'GRAU', 0)"_s);
        // Only products 10 and 11 are linked, both to supplier 1. Supplier 2 has no links, which
        // the supplier-without-references test relies on.
        m_db->execute(
            u"INSERT INTO produtofornecedor (CodigoProduto, CodigoFornecedor, nomefornecedor, Descricao, "
            "ReferenciaFornecedor) VALUES (11, 1, 'VISAO', 'ARMACAO METAL', 'V-2'), "
            "(10, 1, 'VISAO', 'ARMACAO ACETATO', 'V-1')"_s);
        ASSERT_TRUE(m_module.open());
        // m_sent records what the module's store sends, and selects() reads only that log.
        m_sent.attach(m_module.store);
    }

    // Chooses an option of the selector whose option window `answer` fills before its OK; the report's
    // preview is saved as a PDF and read back.
    template <typename Window>
    std::unique_ptr<PdfCheck> run(int option, const QString& windowClass,
                                  const std::function<void(Window&)>& fill)
    {
        // pdf stays null when no preview opens, so callers check it before use. The no-choice case
        // of the current stock window depends on this.
        std::unique_ptr<PdfCheck> pdf;
        test::ModalScript modals;
        // This handler runs when a dialog of class windowClass opens modally. The static_cast
        // holds only if that class is Window.
        modals.on(windowClass, [&](QDialog& dialog) {
            auto& window = static_cast<Window&>(dialog);
            m_windowCaption = window.windowTitle();
            fill(window);
            // Clearing here drops the statements the window sent to fill its own lists, leaving
            // only what OK triggers.
            m_sent.clear();
            test::press(dialog, u"btnOk"_s);
            // Returning the window's own result lets its OK handler decide whether the dialog was
            // accepted.
            return window.result();
        });
        modals.on(u"ReportPreview"_s, [&](QDialog& dialog) {
            auto& preview = static_cast<reports::ReportPreview&>(dialog);
            m_caption = preview.windowTitle();
            // The PDF is written from the preview while the dialog is still open, since the lambda
            // holds it by reference.
            pdf = std::make_unique<PdfCheck>([&](const QString& path) { return preview.savePdf(path); });
            // Rejecting closes the preview without printing, which ends the selector's click.
            return int(QDialog::Rejected);
        });
        // A fresh selector per call, so the option is never the one already chosen; pressing a
        // chosen option again does nothing.
        TFrmRelatoriosPreco selector(m_module.store);
        selector.show();
        // Option N maps to the button rbOpcaoN. For example, 9 presses rbOpcao9, which opens
        // TOPFornecedor.
        test::press(selector, u"rbOpcao%1"_s.arg(option));
        // Lists every dialog class opened during this run, so a test can show that only the option
        // window appeared.
        m_opened = modals.opened();
        return pdf;
    }

    // Drops each statement that starts with "select * from configuracao", in any case. For
    // example, a log of a configuration read and a product select yields only the product select.
    QStringList selects() const
    {
        QStringList out;
        for (const QString& s : m_sent)
            if (!s.startsWith(u"select * from configuracao"_s, Qt::CaseInsensitive))
                out << s;
        return out;
    }

    test::TestModule m_module;
    test::StatementLog m_sent;
    // Collects the message boxes shown, so tests can require that none appeared.
    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
    // m_caption is the preview's title and m_windowCaption the option window's title, both set by
    // the handlers in run().
    QString m_caption;
    QString m_windowCaption;
    QStringList m_opened;
};

} // namespace

// The options choosing a row of a list: the lists, the exact report statements with the chosen key,
// and the reports as printed (headings, columns, pt_BR masks, sums and counts).
TEST_F(OptionReports, ListOptionsPrintTheChosenRows)
{
    {
        // Typing the group in lower case still picks ARMACOES, and its code 2 appears in the
        // statement as CodigoGrupo =2.
        SCOPED_TRACE("price list of a group");
        const auto pdf = run<reports::TOpTabelaPreco>(2, u"TOpTabelaPreco"_s, [](reports::TOpTabelaPreco& w) {
            EXPECT_TRUE(typeInList(w, u"armacoes"_s));
        });
        ASSERT_TRUE(pdf && pdf->written());
        EXPECT_EQ(m_windowCaption, u"Opção de Tabela de Preço"_s);
        EXPECT_EQ(m_caption, u"Tebela de Preço"_s);
        EXPECT_EQ(
            selects(),
            QStringList{u"SELECT codigoproduto,codigoGrupo,DescricaoGrupo,descricao,Precovenda,quantidade "
                        "FROM Produto\nWHERE  (CodigoGrupo =2) and ((Descricao <> '') or (Descricao is not "
                        "null))\nOrder By Descricao"_s});
        // mid(1) skips the first printed line, which carries the date, so the rest can be compared
        // exactly. Each product line is followed by its group name.
        EXPECT_EQ(pdf->lines().mid(1),
                  (QStringList{u"Tabela de Preço Por Fornecedor => ARMACOES"_s,
                               u"Cód. Descrição do Produto Preço"_s, u"10 ARMACAO ACETATO 130,90"_s,
                               u"ARMACOES"_s, u"11 ARMACAO METAL 2.100,00"_s, u"ARMACOES"_s,
                               u"Total de Itens : 2"_s, u"Página : 1"_s}));
    }
    {
        // LENTES is group 1, so the statement filters codigogrupo =1. Product 21 prints its
        // negative stock as -2,00.
        SCOPED_TRACE("products of a group");
        const auto pdf = run<reports::TOPGrupoProd>(
            3, u"TOPGrupoProd"_s, [](reports::TOPGrupoProd& w) { EXPECT_TRUE(typeInList(w, u"LENTES"_s)); });
        ASSERT_TRUE(pdf && pdf->written());
        EXPECT_EQ(m_windowCaption, u"Opção de Relatorio Contas a Receber Individual "_s);
        EXPECT_EQ(m_caption, u"Relatorio Geral de Produto Por Grupo"_s);
        EXPECT_EQ(selects(),
                  QStringList{u"select codigoproduto,codigogrupo,descricaogrupo,referencia,descricao,"
                              "preco,precovenda,quantidade from produto\nwhere (codigogrupo =1) and "
                              "((descricao <> '') or (descricao is not null)) \norder by descricao"_s});
        EXPECT_EQ(
            pdf->lines().mid(1),
            (QStringList{u"Grupo =>: LENTES Página : 1"_s,
                         u"Código Referencia Descrição do Produto Qtd. Pr.Vista Pr.Prazo"_s,
                         u"20 LE-1 LENTE CR39 0,00 80,00 90,00"_s,
                         u"21 LE-2 LENTE POLICARBONATO -2,00 150,00 160,00"_s, u"Total de Produtos : 2"_s}));
    }
    {
        SCOPED_TRACE("stock of a supplier");
        const auto pdf = run<reports::TOPFornecedor>(9, u"TOPFornecedor"_s, [](reports::TOPFornecedor& w) {
            EXPECT_TRUE(typeInList(w, u"VISAO DISTRIBUIDORA"_s));
        });
        ASSERT_TRUE(pdf && pdf->written());
        EXPECT_EQ(m_windowCaption, u"Opção de Relatorio Fornecedor Geral"_s);
        EXPECT_EQ(m_caption, u"Relatorio Geral de Produto Por Fornecedor"_s);
        EXPECT_EQ(selects(),
                  QStringList{
                      u"select pf.codigoproduto,pf.descricao,pf.referenciafornecedor,pf.descricaofornecedor,"
                      "\n       f.nome, p.Quantidade, p.PrecoCusto, p.PrecoVenda, p.Preco, "
                      "pf.codigofornecedor \nfrom produtoFornecedor pf\nleft join produto p on "
                      "(pf.codigoproduto=p.codigoproduto)  \nleft join fornecedor f on "
                      "pf.codigofornecedor=f.CodigoFornecedor\nWHERE (pf.CodigoFornecedor =1) \nOrder By "
                      "pf.NomeFornecedor,pf.CodigoProduto"_s});
        // The sub-total adds the stock of the supplier's two products: 3 + 1234,5 = 1.237,50,
        // repeated beside the item count.
        EXPECT_EQ(pdf->lines().mid(1),
                  (QStringList{u"Relatorio de Estoque de Produto Por Grupo Pagina : 1"_s,
                               u"Código Descrição do Produto Est.Atual Est.Balanço"_s,
                               u"Descrição do Fornecedor => 1 - VISAO DISTRIBUIDORA"_s,
                               u"10 ARMACAO ACETATO 3,00"_s, u"11 ARMACAO METAL 1.234,50"_s,
                               u"Sub-Total => 1.237,50"_s, u"Total de Itens : 2 1.237,50"_s}));
    }
    {
        SCOPED_TRACE("stock of a subgroup");
        const auto pdf = run<reports::TOPGrife>(
            10, u"TOPGrife"_s, [](reports::TOPGrife& w) { EXPECT_TRUE(typeInList(w, u"GRAU"_s)); });
        ASSERT_TRUE(pdf && pdf->written());
        EXPECT_EQ(m_caption, u"Relatorio de Produto Por Grife"_s);
        EXPECT_EQ(selects(),
                  QStringList{u"SELECT CodigoProduto, CodigoSubGrupo, referencia, Descricao, "
                              "DescricaoSubGrupo,Quantidade FROM Produto\nWHERE (CodigoSubGrupo =8) "
                              "and ((Descricao <> '') or (Descricao is not null))\nOrder By Descricao"_s});
        // The sub-total of subgroup 8 is 0 + (-2) = -2,00, from products 20 and 21.
        EXPECT_EQ(pdf->lines().mid(1),
                  (QStringList{u"Relatorio de Produto Por SubGrupo Página : 1"_s,
                               u"Codigo Referencia Descrição do Produto Est.Atual Est.Balanço"_s,
                               u"Descrição do Sub Grupo => 8 - GRAU"_s, u"20 LE-1 LENTE CR39 0,00"_s,
                               u"21 LE-2 LENTE POLICARBONATO -2,00"_s, u"Sub-Total => -2,00"_s,
                               u"Total de Itens : 2"_s}));
    }
    // None of the four reports showed a message box.
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// The start of a description typed in lower case: the box completes it to the first row that starts with
// it, and that row, the one on the screen, is the one the report takes (it used to be the row the list
// stood on before).
TEST_F(OptionReports, APartlyTypedRowIsTheOneTheBoxShows)
{
    // The option window is built directly, without the selector, so only its lookup box is
    // exercised.
    reports::TOPGrupoProd w(m_module.store);
    test::showActive(w);
    auto* box = test::child<QComboBox>(w, u"cbLista"_s);
    for (const auto& [typed, shown] : {std::pair{u"arm"_s, u"ARMACOES"_s}, std::pair{u"Le"_s, u"LENTES"_s}}) {
        // Focus goes to the box before each typing, and the text is cleared, so every pass starts
        // from an empty box.
        box->setFocus(); // the clerk clicks into the box first
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), typed);
        // "arm" completes to ARMACOES and "Le" to LENTES, the first rows starting with the typed
        // text, whatever its case.
        EXPECT_EQ(box->currentText(), shown) << typed.toStdString();
        // The window's lista row must move with the box, since the report takes its key from that
        // row.
        EXPECT_EQ(w.lista.field(u"Descricao").asString(), shown) << typed.toStdString();
    }
}

// A supplier without product references prints its headings and a count of 0; OK without a choice in
// the lookup box takes the list's first row.
TEST_F(OptionReports, SupplierWithoutReferencesAndNoChoice)
{
    const auto pdf = run<reports::TOPFornecedor>(9, u"TOPFornecedor"_s, [](reports::TOPFornecedor& w) {
        EXPECT_TRUE(typeInList(w, u"sem referencias ltda"_s));
        // Typing the supplier in lower case still completes to the upper-case row.
        EXPECT_EQ(test::child<QComboBox>(w, u"cbLista"_s)->currentText(), u"SEM REFERENCIAS LTDA"_s);
    });
    ASSERT_TRUE(pdf && pdf->written());
    // SEM REFERENCIAS LTDA is supplier 2, so its code is the statement's filter.
    EXPECT_TRUE(selects().value(0).contains(u"WHERE (pf.CodigoFornecedor =2) "_s));
    // Supplier 2 has no linked products, so only the headings print, with a count of 0 and a sum
    // of 0,00.
    EXPECT_EQ(pdf->lines().mid(1), (QStringList{u"Relatorio de Estoque de Produto Por Grupo Pagina : 1"_s,
                                                u"Código Descrição do Produto Est.Atual Est.Balanço"_s,
                                                u"Total de Itens : 0 0,00"_s}));

    // Nothing chosen: the first group by description (ARMACOES, code 2).
    const auto first = run<reports::TOPGrupoProd>(3, u"TOPGrupoProd"_s, [](reports::TOPGrupoProd&) {});
    ASSERT_TRUE(first);
    // The statements are joined so the filter is found whichever statement carries it.
    EXPECT_TRUE(selects().join(u"|").contains(u"where (codigogrupo =2) "_s));
    // The group heading is empty because nothing was typed, yet the statement used code 2:
    // ARMACOES is the first group by description.
    EXPECT_EQ(first->lines().value(1), u"Grupo =>: Página : 1"_s);
    // Group 2 holds products 10 and 11.
    EXPECT_EQ(first->lines().back(), u"Total de Produtos : 2"_s);
}

// The price list in columns: "Com Estoque " prints every quantity but 0 (negatives included), "Sem
// Estoque" (or no choice) only the quantities of exactly 0; one statement for both.
TEST_F(OptionReports, PriceListInColumnsByStock)
{
    struct Case
    {
        const char* choice = nullptr; // radio button, or none
        QStringList lines;
    };
    // With "Com Estoque", quantity 0 drops only product 20, while 3, 1234.5 and -2 stay. With "Sem
    // Estoque" or no choice, only product 20 stays.
    const Case cases[] = {
        {"rbComEstoque",
         {u"10 ARMACAO ACETATO 130,90"_s, u"ARMACOES"_s, u"11 ARMACAO METAL 2.100,00"_s, u"ARMACOES"_s,
          u"21 LENTE POLICARBONATO 160,00"_s, u"LENTES"_s, u"Total de Itens : 3"_s}},
        {"rbSemEstoque", {u"20 LENTE CR39 90,00"_s, u"LENTES"_s, u"Total de Itens : 1"_s}},
        {nullptr, {u"20 LENTE CR39 90,00"_s, u"LENTES"_s, u"Total de Itens : 1"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice ? c.choice : "none");
        // The same statement is expected for every choice, so the quantity filter is applied while
        // printing, not in the SQL.
        const auto pdf = run<reports::TOpRelatorioZerado1>(
            5, u"TOpRelatorioZerado1"_s, [&](reports::TOpRelatorioZerado1& w) {
                // With no choice, no radio button is touched, leaving the window's default in
                // place.
                if (c.choice)
                    w.findChild<QRadioButton*>(QString::fromLatin1(c.choice))->setChecked(true);
            });
        ASSERT_TRUE(pdf && pdf->written());
        EXPECT_EQ(m_windowCaption, u"Opção de Relatorio"_s);
        EXPECT_EQ(m_caption, u"Tebela de Preço em Colunas"_s);
        EXPECT_EQ(selects(), QStringList{u"SELECT CodigoProduto, CodigoGrupo,Descricaogrupo, Descricao, "
                                         "PrecoVenda,Quantidade FROM Produto\nwhere ((Descricao <> '') or "
                                         "(Descricao is not null)) \nOrder By Descricao"_s});
        const QStringList lines = pdf->lines();
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1], u"Relatório Geral de Preço em Colunas"_s);
        EXPECT_EQ(lines[2], u"Cód. Descrição do Produto Preço"_s);
        // The detail lines and total are followed by the page line.
        EXPECT_EQ(lines.mid(3), c.lines + QStringList{u"Página : 1"_s});
    }
}

// The current stock report from its option window: each choice's statement and title; without a
// choice OK only closes the window.
TEST_F(OptionReports, CurrentStockFromItsWindow)
{
    const std::pair<const char*, QString> cases[] = {
        {"rbComEstoque", u"SELECT * FROM PRODUTO WHERE quantidade > 0 order by descricao"_s},
        {"rbSemEstoque", u"SELECT * FROM PRODUTO WHERE quantidade <= 0 order by descricao"_s},
        {"rbGeral", u"SELECT * FROM PRODUTO order by descricao"_s},
    };
    for (const auto& [button, statement] : cases) {
        // A plain pointer copy of the button name for the lambda to capture.
        const char* choice = button;
        const auto pdf =
            run<reports::TOpRelatorioZerado>(6, u"TOpRelatorioZerado"_s, [&](reports::TOpRelatorioZerado& w) {
                w.findChild<QRadioButton*>(QString::fromLatin1(choice))->setChecked(true);
            });
        // Every explicit choice must reach the preview.
        ASSERT_TRUE(pdf) << choice;
        EXPECT_EQ(m_windowCaption, u"Opção de Relatório"_s);
        EXPECT_EQ(selects(), QStringList{statement});
    }
    // With no radio button checked, OK only closes the window. No preview opens, so pdf stays
    // null, nothing is sent, and only the option window was opened.
    const auto none = run<reports::TOpRelatorioZerado>(6, u"TOpRelatorioZerado"_s, [](auto&) {});
    EXPECT_FALSE(none);
    EXPECT_TRUE(selects().isEmpty());
    EXPECT_EQ(m_opened, QStringList{u"TOpRelatorioZerado"_s});
}
