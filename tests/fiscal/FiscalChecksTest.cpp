/*
 * Checks the fiscal check windows against a seeded product table: the out-of-standard list with
 * its printed report, corrections typed into its grid, and the CEST and NCM checks. The fixture
 * fills produto with one product per malformed field, one correct product and two without a
 * description, opens the test module and attaches a statement log to its store. Each test drives a
 * window through child widgets found by object name. It then compares the dataset's codes, the
 * columns read back through a separate connection and the logged SQL, and expects no message box
 * to have been shown.
 */
#include "fiscal/FiscalChecks.h"
#include "reports/engine/ReportPreview.h"
#include "support/ModalScript.h"
#include "support/PdfCheck.h"
#include "support/QtPrinters.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using fiscal::TFrmFiscalErrado01;
using test::PdfCheck;
using test::TestDatabase;

namespace {

// One product per malformed fiscal field, one with every field right, and products without a
// description.
class FiscalChecks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only produto and configuracao are reset; the Nome stored in configuracao is what the
        // printed report's first line starts with.
        TestDatabase::reset({u"produto"_s, u"configuracao"_s});
        m_db = TestDatabase::connect();
        m_db->execute(u"INSERT INTO configuracao (Nome) VALUES ('OTICA MODELO LTDA')"_s);
        // Each product breaks one rule checked by the list: product 1 has a 7-digit NCM, 5 a
        // 4-digit CSON, 6 a 2-digit CST, 7 a 3-digit CFOP and 8 an empty unit. Product 2 is right,
        // and product 4 differs only in a NULL CEST. Products 3 and 9 have an empty description.
        // Only product 6 is in group 1 (LENTES).
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, ncm, cest, cson, cfop, cst, un, "
            "CodigoGrupo, Descricaogrupo, ativo) VALUES "
            "(1, 'NCM CURTO', 2, '1234567', '1234567', '102', '5102', '060', 'UN', 2, 'ARMACOES', 'S'), "
            "(2, 'TUDO CERTO', 1, '12345678', '1234567', '102', '5102', '060', 'UN', 2, 'ARMACOES', 'S'), "
            "(3, '', 1, NULL, '', NULL, NULL, NULL, NULL, 2, 'ARMACOES', 'S'), "
            "(4, 'CEST NULO', 1, '12345678', NULL, '102', '5102', '060', 'UN', 2, 'ARMACOES', 'S'), "
            "(5, 'CSON LONGO', 3, '12345678', '1234567', '1020', '5102', '060', 'UN', 2, 'ARMACOES', 'S'), "
            "(6, 'CST CURTO', 4, '12345678', '1234567', '102', '5102', '60', 'UN', 1, 'LENTES', 'S'), "
            "(7, 'CFOP ERRADO', 5, '12345678', '1234567', '102', '510', '060', 'UN', 2, 'ARMACOES', 'S'), "
            "(8, 'SEM UNIDADE', 6, '12345678', '1234567', '102', '5102', '060', '', 2, 'ARMACOES', 'S'), "
            "(9, '', 1, '12345678', NULL, '102', '5102', '060', 'UN', 2, 'ARMACOES', 'S')"_s);
        ASSERT_TRUE(m_module.open());
        // Attached last, once the store is open.
        m_sent.attach(m_module.store);
    }

    // Returns the codigoproduto of every row in dataset order, or an empty list for a dataset with
    // no rows; the field index is looked up once, before the loop.
    static QStringList codes(db::Dataset& d)
    {
        QStringList out;
        const int f = d.fieldIndex(u"codigoproduto");
        for (int row = 0; row < d.rowCount(); ++row)
            out << d.value(row, f).toString();
        return out;
    }

    // Types a value into a cell of the grid, then moves to another row (which writes the row).
    static void correct(QTableView* grid, int row, const QString& field, const QString& value, int thenRow)
    {
        // The column is found by header text compared without case; with two matching headers the
        // last one wins. A failed ASSERT here returns only from this helper, not from the calling
        // test.
        QAbstractItemModel* model = grid->model();
        int column = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole)
                    .toString()
                    .compare(field, Qt::CaseInsensitive) == 0)
                column = c;
        ASSERT_GE(column, 0) << field.toStdString();
        const QModelIndex cell = model->index(row, column);
        ASSERT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
        grid->setCurrentIndex(cell);
        ASSERT_TRUE(model->setData(cell, value, Qt::EditRole));
        // Moving to thenRow in the same column is what writes the edited row. When thenRow equals
        // row, the cursor stays put and the row is written later, as the NCM check below relies
        // on.
        grid->setCurrentIndex(model->index(thenRow, column));
    }

    test::TestModule m_module;
    test::StatementLog m_sent;
    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
};

} // namespace

// The out-of-standard list finds each malformed field (NCM 8, CSOSN 3, CFOP 4, CST 3, unit present)
// among products with a description, and prints them with a heading each time the group changes.
TEST_F(FiscalChecks, OutOfStandardListAndItsPrint)
{
    TFrmFiscalErrado01 window(m_module.store);
    test::showActive(window);
    // Products 2 and 4 are absent because their checked fields are right, and 3 and 9 because they
    // have no description. The order is the statement's own, not by code.
    EXPECT_EQ(codes(window.tbProduto()), (QStringList{u"7"_s, u"5"_s, u"6"_s, u"1"_s, u"8"_s}));
    EXPECT_TRUE(m_sent.contains(TFrmFiscalErrado01::statement()));
    EXPECT_TRUE(test::child<QRadioButton>(window, u"rbGeral"_s)->isChecked());

    std::unique_ptr<PdfCheck> pdf;
    QString caption;
    test::ModalScript modals;
    // The preview is a modal dialog: the handler records its title, writes its pages to a PDF
    // through savePdf, and returns Rejected as the dialog's result.
    modals.on(u"ReportPreview"_s, [&](QDialog& dialog) {
        auto& preview = static_cast<reports::ReportPreview&>(dialog);
        caption = preview.windowTitle();
        pdf = std::make_unique<PdfCheck>([&](const QString& path) { return preview.savePdf(path); });
        return int(QDialog::Rejected);
    });
    test::child<QPushButton>(window, u"btnImpressao"_s)->click();
    ASSERT_TRUE(pdf && pdf->written());
    EXPECT_EQ(caption, u"Relatório de Estoque de Produto "_s);
    const QStringList lines = pdf->lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"OTICA MODELO LTDA Data : "_s));
    // The first line holds the print date, so it is checked only by its prefix. The group heading
    // appears twice for ARMACOES because product 6 of LENTES falls between its rows. Quantities
    // print with a decimal comma ("5,00"). Product 8's line ends at the NCM because its unit is
    // empty.
    EXPECT_EQ(
        lines.mid(1),
        (QStringList{
            u"Relatorio Geral de Produtos com Campos Geral Fora de Padrão para Venda Fiscal Pagina : 1"_s,
            u"Codigo Descrição do Produto Qtd. Cst Cfop Cson Ncm Unid."_s,
            u"Grupo => ARMACOES"_s,
            u"7 CFOP ERRADO 5,00 060 510 102 12345678 UN"_s,
            u"5 CSON LONGO 3,00 060 5102 1020 12345678 UN"_s,
            u"Grupo => LENTES"_s,
            u"6 CST CURTO 4,00 60 5102 102 12345678 UN"_s,
            u"Grupo => ARMACOES"_s,
            u"1 NCM CURTO 2,00 060 5102 102 1234567 UN"_s,
            u"8 SEM UNIDADE 6,00 060 5102 102 12345678"_s,
            u"Quantidade de Ítens => 5"_s,
        }));
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// A correction typed in the list is written to the product when the user leaves the row; read again,
// the product is no longer listed.
TEST_F(FiscalChecks, CorrectionInTheList)
{
    TFrmFiscalErrado01 window(m_module.store);
    test::showActive(window);
    // Row 3 is product 1 in the order 7, 5, 6, 1, 8.
    ASSERT_EQ(codes(window.tbProduto()).value(3), u"1"_s);
    correct(test::child<QTableView>(window, u"grdProdutos"_s), 3, u"Ncm"_s, u"12345678"_s, 0);
    EXPECT_EQ(m_db->selectValue(u"SELECT ncm FROM produto WHERE CodigoProduto = 1"_s).toString(),
              u"12345678"_s);
    // The list is not read again after the first correction, so row 4 is still product 8.
    correct(test::child<QTableView>(window, u"grdProdutos"_s), 4, u"Unid."_s, u"PC"_s, 0);
    // The stock is not typed over here.
    const QModelIndex stock = test::child<QTableView>(window, u"grdProdutos"_s)->model()->index(0, 3);
    EXPECT_EQ(
        test::child<QTableView>(window, u"grdProdutos"_s)->model()->headerData(3, Qt::Horizontal).toString(),
        u"Quantidade"_s);
    EXPECT_FALSE(test::child<QTableView>(window, u"grdProdutos"_s)->model()->flags(stock) &
                 Qt::ItemIsEditable);
    // Clicking rbGeral reads the list again; products 1 and 8 now pass their checks and drop out,
    // leaving 7, 5 and 6.
    test::child<QRadioButton>(window, u"rbGeral"_s)->click();
    EXPECT_EQ(codes(window.tbProduto()), (QStringList{u"7"_s, u"5"_s, u"6"_s}));
    EXPECT_EQ(m_db->selectValue(u"SELECT un FROM produto WHERE CodigoProduto = 8"_s).toString(), u"PC"_s);
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// The CEST and NCM checks: nothing until "&Verificar"; the statements' own rule (an empty code listed
// whatever the description, a missing one only with a description); a correction stored on leaving the
// row and gone from the next check.
TEST_F(FiscalChecks, CestAndNcmChecks)
{
    {
        fiscal::TFrmVerificarCest cest(m_module.store);
        cest.show();
        // The query stays closed until pnlVerificar is clicked.
        EXPECT_FALSE(cest.consulta().isActive());
        test::child<QPushButton>(cest, u"pnlVerificar"_s)->click();
        // statement() gives the SQL as a list of lines, so it is joined with newlines to compare
        // it with the last statement logged.
        EXPECT_EQ(m_sent.back(), fiscal::TFrmVerificarCest::statement().join(u'\n'));
        // Product 3 has an empty CEST and no description; product 4 has a NULL CEST with a
        // description. Product 9 has a NULL CEST without a description, so it is left out.
        EXPECT_EQ(codes(cest.consulta()), (QStringList{u"3"_s, u"4"_s}));
        // Row 1 is product 4; moving to row 0 writes the new CEST, so the next check lists only
        // product 3.
        correct(test::child<QTableView>(cest, u"grdProdutos"_s), 1, u"Cest"_s, u"2800100"_s, 0);
        test::child<QPushButton>(cest, u"pnlVerificar"_s)->click();
        EXPECT_EQ(codes(cest.consulta()), QStringList{u"3"_s});
        test::child<QPushButton>(cest, u"pnlSair"_s)->click();
        EXPECT_FALSE(cest.consulta().isActive());
    }
    {
        fiscal::TFrmVerificarNcm ncm(m_module.store);
        ncm.show();
        test::child<QPushButton>(ncm, u"pnlVerificar"_s)->click();
        EXPECT_EQ(m_sent.back(), fiscal::TFrmVerificarNcm::statement().join(u'\n'));
        EXPECT_EQ(codes(ncm.consulta()), QStringList{u"1"_s});
        // Row 0 stays current, so the NCM typed is not written by this call; pnlSair writes it.
        correct(test::child<QTableView>(ncm, u"grdProdutos"_s), 0, u"Ncm"_s, u"90031100"_s, 0);
        test::child<QPushButton>(ncm, u"pnlSair"_s)->click(); // the row being corrected is written on leaving
        EXPECT_EQ(m_db->selectValue(u"SELECT ncm FROM produto WHERE CodigoProduto = 1"_s).toString(),
                  u"90031100"_s);
        test::child<QPushButton>(ncm, u"pnlVerificar"_s)->click();
        // After the correction, product 1's NCM has 8 digits, and no other product is listed.
        EXPECT_TRUE(codes(ncm.consulta()).isEmpty());
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
}
