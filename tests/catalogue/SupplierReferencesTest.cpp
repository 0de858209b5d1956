// The supplier references of a product and the supplier list.
#include "catalogue/TFrmL_ProdutoFornecedor.h"
#include "catalogue/TFrmProdutoFornecedor.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using catalogue::TFrmProdutoFornecedor;
using test::TestDatabase;

namespace {

// Five copies of a 22-character phrase give 110 characters, more than the 100 kept in an
// association's product description.
const QString longDescription = u"ARMACAO ACETATO PRETA "_s.repeated(5); // 110 characters

// Collects the horizontal header text of each column of a grid's model.
QStringList columnTitles(const QTableView* grid)
{
    QStringList out;
    for (int s = 0; s < grid->model()->columnCount(); ++s)
        out.append(grid->model()->headerData(s, Qt::Horizontal).toString());
    return out;
}

// Collects the display text of column c in every row of a grid; by default the first column is
// read.
QStringList column(const QTableView* grid, int c = 0)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out.append(grid->model()->index(r, c).data().toString());
    return out;
}

// Each test resets the three tables and seeds known products, suppliers and associations. It then
// opens the module and records every statement sent on the store connection.
class SupplierReferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"fornecedor"_s, u"produtofornecedor"_s});
        m_db = TestDatabase::connect();
        // Product 12 is inactive, so searches skip it while opening on it still works. 130 starts
        // with 13, which shows that a code search matches exactly. 14 holds a quote, and 15 sorts
        // before 13 by description.
        m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Ativo, codbarra) VALUES "
                      "(12, '%1', 'N', '7891000100103'), (13, 'ARMACAO METAL', 'S', '7891000100110'), "
                      "(14, 'O''BRIEN SOL', 'S', NULL), (15, 'ARMACAO INFANTIL', 'S', NULL), "
                      "(130, 'LENTE', 'S', NULL)"_s.arg(longDescription));
        // Sorted by name the suppliers come as 3, 1, 2. That order fixes the rows the tests move
        // to in the supplier list.
        m_db->execute(u"INSERT INTO fornecedor (CodigoFornecedor, Nome, cgc, ativo) VALUES "
                      "(1, 'DISTRIBUIDORA HORIZONTE', '11.222.333/0001-01', 'S'), "
                      "(2, 'DISTRIBUIDORA O''NEIL', '22.333.444/0001-02', 'S'), "
                      "(3, 'ATACADO SUL', '33.444.555/0001-03', 'S')"_s);
        // Product 12 has associations with ids 1 and 2, and product 13 has one, so the delete test
        // can remove id 2 and leave H-1.
        m_db->execute(
            u"INSERT INTO produtofornecedor (id, CodigoProduto, CodigoFornecedor, nomefornecedor, "
            "CNPJ_Fornecedor, ReferenciaFornecedor, DescricaoFornecedor, data) VALUES "
            "(1, 12, 1, 'DISTRIBUIDORA HORIZONTE', '11.222.333/0001-01', 'H-1', 'ARO PRETO', '2025-01-02'), "
            "(2, 12, 3, 'ATACADO SUL', '33.444.555/0001-03', 'S-9', 'ARMACAO', '2025-01-03'), "
            "(3, 13, 1, 'DISTRIBUIDORA HORIZONTE', '11.222.333/0001-01', 'H-2', 'ARO METAL', "
            "'2025-01-04')"_s);
        ASSERT_TRUE(m_module.open());
        // Only statements on the store connection are recorded; the seeding went through m_db.
        m_sent.attach(m_module.store);
    }

    // Code 0 opens the window with nothing read, as from the toolbar. The window is shown and made
    // active so that focus checks hold.
    std::unique_ptr<TFrmProdutoFornecedor> open(double productCode)
    {
        auto w = std::make_unique<TFrmProdutoFornecedor>(m_module.store, productCode);
        show(*w);
        return w;
    }

    static void show(QWidget& window) { test::showActive(window); }

    // Types the text into edtLocalizar, then clicks the given search button.
    static void search(TFrmProdutoFornecedor& w, QPushButton* button, const QString& typed)
    {
        test::typeAndClick(test::child<QLineEdit>(w, u"edtLocalizar"_s), button, typed);
    }

    // "&Fornecedor", and in the supplier list the search typed (if any), the supplier at that row and OK.
    void chooseSupplier(test::ModalScript& modal, TFrmProdutoFornecedor& w, const QString& typed, int row)
    {
        // The handler runs when the window opens the supplier list, and it returns the dialog's
        // result as the outcome of that opening.
        modal.on(u"TFrmL_ProdutoFornecedor"_s, [&](QDialog& d) {
            auto& list = static_cast<catalogue::TFrmL_ProdutoFornecedor&>(d);
            show(d);
            if (!typed.isEmpty()) {
                QTest::keyClicks(test::child<QLineEdit>(list, u"edtLocalizar"_s), typed);
                QTest::mouseClick(test::child<QPushButton>(list, u"btnLocalizar"_s), Qt::LeftButton);
            }
            // The row is chosen through the window's suppliers dataset, which the list shows, so
            // OK takes the supplier at that row.
            w.suppliers().moveTo(row);
            test::child<QPushButton>(list, u"btnOk"_s)->click();
            return d.result();
        });
        // Clicking the window's button opens the list, which runs the handler.
        QTest::mouseClick(test::child<QPushButton>(w, u"btnFornecedor"_s), Qt::LeftButton);
    }

    // The writes, without the database name the layer qualifies tables with.
    QStringList writes() const
    {
        QStringList out = m_sent.writes();
        // Statements are qualified as `database`.table. Removing that prefix keeps the expected
        // text independent of the test database's name.
        const QString qualifier = u"`"_s + TestDatabase::database(TestDatabase::Kind::Store) + u"`."_s;
        for (QString& s : out)
            s.remove(qualifier);
        return out;
    }

    // Members are destroyed in reverse order, so the log goes before the module whose connection
    // it records, and the scripted messages outlive both.
    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
    test::TestModule m_module;
    test::StatementLog m_sent;
};

} // namespace

TEST_F(SupplierReferencesTest, OpenedOnAProductItListsItsAssociationsAtOnceEvenWhenInactive)
{
    const auto w = open(12);
    // Opening on a code sends exactly two reads. The first fetches the product by code with no
    // check of Ativo, which is why the inactive 12 is found; the second fetches its associations.
    EXPECT_EQ(m_sent, (QStringList{u"SELECT * FROM produto WHERE Codigoproduto = 12"_s,
                                   u"SELECT * FROM produtofornecedor WHERE Codigoproduto = 12"_s}));
    EXPECT_EQ(test::child<QLineEdit>(*w, u"edtLocalizar"_s)->text(), u"12"_s);
    EXPECT_TRUE(test::child<QLineEdit>(*w, u"edtLocalizar"_s)->hasFocus());
    EXPECT_EQ(column(test::child<QTableView>(*w, u"gridProdutos"_s)), QStringList{u"12"_s});
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtCodigoProduto"_s)->text(), u"12"_s);
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtDescricaoProduto"_s)->text(), longDescription);
    // Column 1 holds the supplier code and column 4 the reference, in the order 1, 3.
    EXPECT_EQ(column(test::child<QTableView>(*w, u"gridAssociacoes"_s), 1), (QStringList{u"1"_s, u"3"_s}));
    EXPECT_EQ(column(test::child<QTableView>(*w, u"gridAssociacoes"_s), 4),
              (QStringList{u"H-1"_s, u"S-9"_s}));

    // The layout, with the supplier, the entry fields, "&Associar o Produto" and the list of every
    // association hidden until a supplier is chosen.
    EXPECT_EQ(w->windowTitle(), u"FrmProdutoFornecedor"_s);
    EXPECT_EQ(test::child<QLabel>(*w, u"lblBanda"_s)->text(), u"Cadastro de  Fornecedor Por Produto"_s);
    EXPECT_EQ(test::child<QGroupBox>(*w, u"gbConsulta"_s)->title(), u"Digite os Dados para a Consulta"_s);
    EXPECT_EQ(test::child<QLabel>(*w, u"lblDigite"_s)->text(), u"Digite os Dados"_s);
    EXPECT_EQ((QStringList{test::child<QPushButton>(*w, u"btnPorCodigo"_s)->text(),
                           test::child<QPushButton>(*w, u"btnPorDescricao"_s)->text(),
                           test::child<QPushButton>(*w, u"btnCodigoBarra"_s)->text(),
                           test::child<QPushButton>(*w, u"btnFornecedor"_s)->text(),
                           test::child<QPushButton>(*w, u"btnAssociar"_s)->text(),
                           test::child<QPushButton>(*w, u"btnExcluir"_s)->text()}),
              (QStringList{u"Por &Codigo"_s, u"Por &Descrição"_s, u"Codigo &Barra"_s, u"&Fornecedor"_s,
                           u"&Associar o Produto"_s, u"&Excluir a Associação"_s}));
    EXPECT_EQ((QStringList{test::child<QLabel>(*w, u"lblCodigoProduto"_s)->text(),
                           test::child<QLabel>(*w, u"lblDescricaoProduto"_s)->text(),
                           test::child<QLabel>(*w, u"lblCodigoFornecedor"_s)->text(),
                           test::child<QLabel>(*w, u"lblNomeFornecedor"_s)->text(),
                           test::child<QLabel>(*w, u"lblCnpj"_s)->text(),
                           test::child<QLabel>(*w, u"lblReferencia"_s)->text(),
                           test::child<QLabel>(*w, u"lblDescricaoFornecedor"_s)->text()}),
              (QStringList{u"Codigo"_s, u"Descrição do Produto"_s, u"Codigo"_s, u"Nome do Fornecedor"_s,
                           u"Cnpj"_s, u"Referencia"_s, u"Descrição do Produto no Fornecedor"_s}));
    EXPECT_EQ(columnTitles(test::child<QTableView>(*w, u"gridProdutos"_s)),
              (QStringList{u"Codigo"_s, u"Descrição do Produto"_s}));
    EXPECT_EQ(columnTitles(test::child<QTableView>(*w, u"gridAssociacoes"_s)),
              (QStringList{u"Data"_s, u"Codigo"_s, u"Nome do Fornecedor"_s, u"Cnpj"_s, u"Referencia"_s,
                           u"Descrição do Produto no Fornecedor"_s}));
    EXPECT_EQ(columnTitles(test::child<QTableView>(*w, u"gridTodas"_s)),
              (QStringList{u"Codigo"_s, u"Nome Fornecedor"_s, u"Cnpj"_s, u"Referencia"_s,
                           u"Descrição do Fornecedor"_s}));
    // Visibility is checked relative to the window. Until a supplier is chosen these four stay
    // hidden, while Excluir shows.
    for (const QWidget* hidden : std::initializer_list<const QWidget*>{
             test::child<QWidget>(*w, u"pnlFornecedor"_s), test::child<QWidget>(*w, u"pnlEntrada"_s),
             test::child<QPushButton>(*w, u"btnAssociar"_s), test::child<QTableView>(*w, u"gridTodas"_s)})
        EXPECT_FALSE(hidden->isVisibleTo(w.get())) << hidden->objectName().toStdString();
    EXPECT_TRUE(test::child<QPushButton>(*w, u"btnExcluir"_s)->isVisibleTo(w.get()));
    EXPECT_TRUE(test::child<QLineEdit>(*w, u"dbedtCodigoProduto"_s)->isReadOnly());

    // Opened from the toolbar: nothing read, empty lists.
    m_sent.clear();
    // With code 0 no statement is sent and both lists stay empty, but the search box still takes
    // focus.
    const auto none = open(0);
    EXPECT_TRUE(m_sent.isEmpty());
    EXPECT_TRUE(test::child<QLineEdit>(*none, u"edtLocalizar"_s)->text().isEmpty());
    EXPECT_TRUE(test::child<QLineEdit>(*none, u"edtLocalizar"_s)->hasFocus());
    EXPECT_EQ(test::child<QTableView>(*none, u"gridProdutos"_s)->model()->rowCount(), 0);
    EXPECT_EQ(test::child<QTableView>(*none, u"gridAssociacoes"_s)->model()->rowCount(), 0);
}

TEST_F(SupplierReferencesTest, SearchesFindActiveProductsAndListTheFirstOnesAssociations)
{
    // The typed text is placed inside LIKE() as a quoted literal, after being trimmed, uppercased
    // and escaped as the cases show.
    const QString byCode =
        u"SELECT * FROM PRODUTO WHERE (Ativo =\"S\") and CODIGOPRODUTO LIKE(%1) ORDER BY CODIGOPRODUTO"_s;
    const QString byDescription =
        u"SELECT * FROM PRODUTO WHERE (Ativo =\"S\") and descricao LIKE(%1) ORDER BY descricao"_s;
    const QString byBarcode =
        u"SELECT * FROM PRODUTO WHERE (Ativo =\"S\") and codbarra LIKE(%1) ORDER BY codbarra"_s;
    const QString associationsOf = u"SELECT * FROM produtofornecedor WHERE Codigoproduto = %1"_s;
    // These values index the buttons array built in the loop, so their order must match it.
    enum Button
    {
        Code,
        Description,
        Barcode,
    };
    struct Case
    {
        Button button;
        // This is the row count of gridAssociacoes after the search.
        int associations; // listed afterwards
        QString typed;
        QStringList sent;
        QStringList products;
        QString message;
    };
    // Code and barcode searches add no wildcard, so '13' misses 130. Description searches
    // uppercase the text and append %, and " o'b " is trimmed with its quote doubled. Typed quotes
    // are doubled into one literal that finds nothing. Only the first product found has its
    // associations read: for armacao that is 15, which has none.
    const Case cases[] = {
        {Code, 1, u"13"_s, {byCode.arg(u"'13'"_s), associationsOf.arg(13)}, {u"13"_s}, {}},
        {Description,
         0,
         u"armacao"_s,
         {byDescription.arg(u"'ARMACAO%'"_s), associationsOf.arg(15)},
         {u"15"_s, u"13"_s},
         {}},
        {Description,
         0,
         u" o'b "_s,
         {byDescription.arg(u"'O''B%'"_s), associationsOf.arg(14)},
         {u"14"_s},
         {}},
        {Barcode,
         1,
         u"7891000100110"_s,
         {byBarcode.arg(u"'7891000100110'"_s), associationsOf.arg(13)},
         {u"13"_s},
         {}},
        // Found nothing (an inactive product, letters for a code): empty lists, no message, and no
        // statement for the associations of no product.
        {Code, 0, u"12"_s, {byCode.arg(u"'12'"_s)}, {}, {}},
        {Code, 0, u"1' or '1'='1"_s, {byCode.arg(u"'1'' OR ''1''=''1'"_s)}, {}, {}},
        {Barcode, 0, u"7891000100103"_s, {byBarcode.arg(u"'7891000100103'"_s)}, {}, {}},
        // Empty: the message, nothing sent, the product as it was.
        {Code, 2, QString(), {}, {u"12"_s}, u"Codigo do Produto em Branco !!!"_s},
        {Description, 2, QString(), {}, {u"12"_s}, u"Descrição do Produto em Branco !!!"_s},
        {Barcode, 2, QString(), {}, {u"12"_s}, u"Codigo de Barra do Produto em Branco !!!"_s},
    };
    // Each case opens a fresh window on product 12 and clears both logs, so only the statements
    // and messages of the search itself are checked.
    for (const Case& c : cases) {
        // Failures are labelled with the typed text.
        SCOPED_TRACE(c.typed.toStdString());
        const auto w = open(12);
        m_sent.clear();
        m_messages.clear();
        QPushButton* const buttons[] = {test::child<QPushButton>(*w, u"btnPorCodigo"_s),
                                        test::child<QPushButton>(*w, u"btnPorDescricao"_s),
                                        test::child<QPushButton>(*w, u"btnCodigoBarra"_s)};
        search(*w, buttons[c.button], c.typed);
        EXPECT_EQ(m_sent, c.sent);
        EXPECT_EQ(column(test::child<QTableView>(*w, u"gridProdutos"_s)), c.products);
        EXPECT_EQ(test::child<QTableView>(*w, u"gridAssociacoes"_s)->model()->rowCount(), c.associations);
        // An empty search keeps product 12 and its two associations on screen.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_messages.shown().isEmpty());
        } else {
            ASSERT_EQ(m_messages.shown().size(), 1);
            EXPECT_EQ(m_messages.shown()[0].text, c.message);
            EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
            EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Warning);
            // After the warning, focus returns to the search box.
            EXPECT_TRUE(test::child<QLineEdit>(*w, u"edtLocalizar"_s)->hasFocus());
        }
    }
}

TEST_F(SupplierReferencesTest, ClickingAProductListsItsAssociations)
{
    const auto w = open(0);
    // "arm" lists 15 before 13. The associations read are 15's, and it has none.
    search(*w, test::child<QPushButton>(*w, u"btnPorDescricao"_s), u"arm"_s);
    ASSERT_EQ(column(test::child<QTableView>(*w, u"gridProdutos"_s)), (QStringList{u"15"_s, u"13"_s}));
    EXPECT_EQ(test::child<QTableView>(*w, u"gridAssociacoes"_s)->model()->rowCount(), 0);
    m_sent.clear();
    QTableView* grid = test::child<QTableView>(*w, u"gridProdutos"_s);
    // Clicking the centre of a cell in row 1 selects product 13. That sends one read of its
    // associations and updates the description field.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, 1)).center());
    EXPECT_EQ(m_sent, QStringList{u"SELECT * FROM produtofornecedor WHERE Codigoproduto = 13"_s});
    EXPECT_EQ(column(test::child<QTableView>(*w, u"gridAssociacoes"_s), 4), QStringList{u"H-2"_s});
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtDescricaoProduto"_s)->text(), u"ARMACAO METAL"_s);
}

TEST_F(SupplierReferencesTest, SupplierListSearchesAndItsOkPreparesANewAssociation)
{
    test::ModalScript modal;
    const auto w = open(12);

    // The list opens every supplier by name; an empty search is refused; OK on the first supplier.
    modal.on(u"TFrmL_ProdutoFornecedor"_s, [&](QDialog& d) {
        auto& list = static_cast<catalogue::TFrmL_ProdutoFornecedor&>(d);
        show(d);
        EXPECT_EQ(d.windowTitle(), u"Localizar"_s);
        EXPECT_EQ(test::child<QLabel>(list, u"lblBanda"_s)->text(), u"Localizar Fornecedor"_s);
        EXPECT_EQ(test::child<QLabel>(list, u"lblDigite"_s)->text(), u"Digite o Nome do Fornecedor"_s);
        EXPECT_TRUE(test::child<QLabel>(list, u"lblDigite"_s)->isVisibleTo(&d));
        EXPECT_FALSE(test::child<QGroupBox>(list, u"rgLocalizar"_s)->isVisibleTo(&d));
        EXPECT_EQ(test::child<QPushButton>(list, u"btnLocalizar"_s)->text(), u"&Localizar"_s);
        EXPECT_EQ(columnTitles(test::child<QTableView>(list, u"DBGrid1"_s)),
                  (QStringList{u"Codigo"_s, u"nome"_s, u"Cnpj"_s}));
        // On its first opening the list reads every supplier by name, giving 3, 1, 2.
        EXPECT_EQ(m_sent,
                  QStringList{u"Select CodigoFornecedor,nome,cgc,ativo From Fornecedor\nOrder by Nome"_s});
        EXPECT_EQ(column(test::child<QTableView>(list, u"DBGrid1"_s)), (QStringList{u"3"_s, u"1"_s, u"2"_s}));
        m_sent.clear();
        // An empty search warns, keeps focus on the field and sends nothing. OK then takes row 0,
        // ATACADO SUL.
        QTest::mouseClick(test::child<QPushButton>(list, u"btnLocalizar"_s), Qt::LeftButton);
        EXPECT_EQ(m_messages.texts(), QStringList{u"Nome do Fornecedor em Branco !!!"_s});
        EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
        EXPECT_TRUE(test::child<QLineEdit>(list, u"edtLocalizar"_s)->hasFocus());
        EXPECT_TRUE(m_sent.isEmpty());
        test::child<QPushButton>(list, u"btnOk"_s)->click();
        return d.result();
    });
    // This text is typed before choosing a supplier, to show that choosing clears the entry
    // fields.
    test::child<QLineEdit>(*w, u"edtReferencia"_s)->setText(u"OLD"_s);
    m_sent.clear();
    QTest::mouseClick(test::child<QPushButton>(*w, u"btnFornecedor"_s), Qt::LeftButton);
    // The supplier shown, the entry fields empty, "&Associar o Produto" offered.
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtCodigoFornecedor"_s)->text(), u"3"_s);
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtNomeFornecedor"_s)->text(), u"ATACADO SUL"_s);
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtCnpj"_s)->text(), u"33.444.555/0001-03"_s);
    for (const QWidget* shown : std::initializer_list<const QWidget*>{
             test::child<QWidget>(*w, u"pnlFornecedor"_s), test::child<QWidget>(*w, u"pnlEntrada"_s),
             test::child<QPushButton>(*w, u"btnAssociar"_s), test::child<QTableView>(*w, u"gridTodas"_s)})
        EXPECT_TRUE(shown->isVisibleTo(w.get())) << shown->objectName().toStdString();
    EXPECT_TRUE(test::child<QLineEdit>(*w, u"edtReferencia"_s)->text().isEmpty());
    EXPECT_TRUE(test::child<QLineEdit>(*w, u"edtDescricaoFornecedor"_s)->text().isEmpty());
    EXPECT_EQ(w->focusWidget(), test::child<QLineEdit>(*w, u"edtReferencia"_s));

    // Cancel: back to the supplier chosen before.
    modal.on(u"TFrmL_ProdutoFornecedor"_s, [&](QDialog& d) {
        // Moving to row 2 and then cancelling must leave the suppliers on row 0, the supplier
        // chosen before.
        show(d);
        w->suppliers().moveTo(2);
        test::child<QPushButton>(static_cast<catalogue::TFrmL_ProdutoFornecedor&>(d), u"btnCancelar"_s)
            ->click();
        return d.result();
    });
    QTest::mouseClick(test::child<QPushButton>(*w, u"btnFornecedor"_s), Qt::LeftButton);
    EXPECT_EQ(w->suppliers().currentRow(), 0);
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtNomeFornecedor"_s)->text(), u"ATACADO SUL"_s);

    // A search by name, then OK.
    m_sent.clear();
    // The text is uppercased, its quote doubled and % appended. This third opening sends only that
    // search, not the full listing again, and row 0 of the result is supplier 2.
    chooseSupplier(modal, *w, u"distribuidora o'"_s, 0);
    EXPECT_EQ(m_sent,
              QStringList{u"SELECT * FROM FORNECEDOR WHERE NOME LIKE('DISTRIBUIDORA O''%') ORDER BY NOME"_s});
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtCodigoFornecedor"_s)->text(), u"2"_s);
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtNomeFornecedor"_s)->text(), u"DISTRIBUIDORA O'NEIL"_s);
    EXPECT_EQ(modal.opened(), QStringList(3, u"TFrmL_ProdutoFornecedor"_s));
    // The one message is the empty-search warning from the first opening.
    EXPECT_EQ(m_messages.shown().size(), 1);
}

TEST_F(SupplierReferencesTest, AssociatingStoresEachRowWithTheReferenceCutTo20)
{
    test::ModalScript modal;
    const auto w = open(12);
    // 25 characters are typed. The stored reference keeps 20 of them, uppercased:
    // REF-0123456789-ABCDE.
    const QString reference = u"ref-0123456789-abcdefghij"_s; // 25 characters typed
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Row 2 of the suppliers by name is supplier 2. A supplier is chosen each round because
        // associating hides the button again.
        chooseSupplier(modal, *w, QString(), 2); // DISTRIBUIDORA O'NEIL, by name
        QTest::keyClicks(test::child<QLineEdit>(*w, u"edtReferencia"_s), reference);
        QTest::keyClicks(test::child<QLineEdit>(*w, u"edtDescricaoFornecedor"_s), u"armacao preta o'neil"_s);
        m_sent.clear();
        QTest::mouseClick(test::child<QPushButton>(*w, u"btnAssociar"_s), Qt::LeftButton);
        // There is one insert per click. Only its start is compared, since the rest holds the
        // description, date and time. After it, every association is reread, then product 12's.
        ASSERT_EQ(writes().size(), 1);
        EXPECT_TRUE(
            writes()[0].startsWith(u"INSERT INTO `produtofornecedor` (`CodigoProduto`,`CodigoFornecedor`,"
                                   "`CNPJ_Fornecedor`,`nomefornecedor`,`Descricao`,`DescricaoFornecedor`,"
                                   "`ReferenciaFornecedor`,`data`,`hora`) VALUES (12,2,'22.333.444/0001-02',"
                                   "'DISTRIBUIDORA O''NEIL','"_s))
            << writes()[0].toStdString();
        // Both lists read again; the button waits for the next supplier.
        EXPECT_EQ(m_sent.mid(m_sent.indexOf(m_sent.writes().constFirst()) + 1),
                  (QStringList{u"Select * From produtofornecedor"_s,
                               u"SELECT * FROM produtofornecedor WHERE Codigoproduto = 12"_s}));
        // Product 12 started with two associations and the table with three, and each round adds
        // one to both.
        EXPECT_FALSE(test::child<QPushButton>(*w, u"btnAssociar"_s)->isVisibleTo(w.get()));
        EXPECT_EQ(test::child<QTableView>(*w, u"gridAssociacoes"_s)->model()->rowCount(), 2 + round);
        EXPECT_EQ(test::child<QTableView>(*w, u"gridTodas"_s)->model()->rowCount(), 3 + round);
    }
    // The same product and supplier twice: two rows, each whole.
    const QString where = u" FROM produtofornecedor WHERE CodigoProduto = 12 AND CodigoFornecedor = 2"_s;
    // Nothing prevents a second identical row, so MIN reads the same value from both.
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*)"_s + where).toInt(), 2);
    const QStringList columns = {u"ReferenciaFornecedor"_s, u"DescricaoFornecedor"_s, u"nomefornecedor"_s,
                                 u"CNPJ_Fornecedor"_s, u"Descricao"_s};
    // The reference and the supplier's description are stored uppercased, with the reference cut
    // to 20. The product's 110-character description is cut to 100.
    const QStringList expected = {u"REF-0123456789-ABCDE"_s, u"ARMACAO PRETA O'NEIL"_s,
                                  u"DISTRIBUIDORA O'NEIL"_s, u"22.333.444/0001-02"_s,
                                  longDescription.left(100)};
    for (qsizetype i = 0; i < columns.size(); ++i)
        EXPECT_EQ(m_db->selectValue(u"SELECT MIN("_s + columns[i] + u")"_s + where).toString(), expected[i])
            << columns[i].toStdString();
    // data is today's date and hora is filled.
    EXPECT_EQ(m_db->selectValue(u"SELECT MIN(data)"_s + where).toDate(), QDate::currentDate());
    EXPECT_FALSE(m_db->selectValue(u"SELECT MIN(hora)"_s + where).isNull());
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(SupplierReferencesTest, NothingIsAssociatedWithoutAProductOrASupplier)
{
    test::ModalScript modal;
    const auto w = open(0);
    // OK on a supplier search that found nothing: no association is offered.
    modal.on(u"TFrmL_ProdutoFornecedor"_s, [&](QDialog& d) {
        auto& list = static_cast<catalogue::TFrmL_ProdutoFornecedor&>(d);
        show(d);
        // A search that finds nothing, followed by OK, leaves no supplier. Neither the entry panel
        // nor the button is offered.
        QTest::keyClicks(test::child<QLineEdit>(list, u"edtLocalizar"_s), u"inexistente"_s);
        QTest::mouseClick(test::child<QPushButton>(list, u"btnLocalizar"_s), Qt::LeftButton);
        test::child<QPushButton>(list, u"btnOk"_s)->click();
        return d.result();
    });
    QTest::mouseClick(test::child<QPushButton>(*w, u"btnFornecedor"_s), Qt::LeftButton);
    EXPECT_FALSE(test::child<QPushButton>(*w, u"btnAssociar"_s)->isVisibleTo(w.get()));
    EXPECT_FALSE(test::child<QWidget>(*w, u"pnlEntrada"_s)->isVisibleTo(w.get()));

    // A supplier but no product: nothing written, and the user is told why.
    chooseSupplier(modal, *w, u"atacado"_s, 0);
    // 'atacado' finds only supplier 3, and the button appears even with no product.
    ASSERT_TRUE(test::child<QPushButton>(*w, u"btnAssociar"_s)->isVisibleTo(w.get()));
    QTest::keyClicks(test::child<QLineEdit>(*w, u"edtReferencia"_s), u"X1"_s);
    m_sent.clear();
    QTest::mouseClick(test::child<QPushButton>(*w, u"btnAssociar"_s), Qt::LeftButton);
    EXPECT_TRUE(m_sent.isEmpty());
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].text, u"Nenhum produto selecionado."_s);
    EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
    // Nothing was sent, so the three seeded rows remain.
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM produtofornecedor"_s).toInt(), 3);
}

TEST_F(SupplierReferencesTest, ExcluirAsksAndDeletesTheCurrentAssociationAndCtrlDeleteNothing)
{
    const auto w = open(12);
    // Row 1 of product 12's associations is id 2, reference S-9.
    w->associations().moveTo(1);
    m_sent.clear();
    // Ctrl+Delete on either grid neither asks nor deletes.
    for (QTableView* grid : {test::child<QTableView>(*w, u"gridProdutos"_s),
                             test::child<QTableView>(*w, u"gridAssociacoes"_s)}) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // Answering No shows the question, with No as the default, and writes nothing.
    m_messages.answerNo();
    QTest::mouseClick(test::child<QPushButton>(*w, u"btnExcluir"_s), Qt::LeftButton);
    ASSERT_EQ(m_messages.shown().size(), 1);
    const ui::Message& question = m_messages.shown()[0];
    EXPECT_EQ(question.text, u"Deseja excluir a Associação do Produto?"_s);
    EXPECT_EQ(question.title, u"Exclusão"_s);
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.defaultButton, QMessageBox::No);
    EXPECT_TRUE(writes().isEmpty());

    // Yes deletes the current row by its id, then rereads the list, leaving H-1.
    m_messages.answerYes();
    QTest::mouseClick(test::child<QPushButton>(*w, u"btnExcluir"_s), Qt::LeftButton);
    EXPECT_EQ(writes(), QStringList{u"DELETE FROM `produtofornecedor` WHERE `id` = 2"_s});
    EXPECT_EQ(column(test::child<QTableView>(*w, u"gridAssociacoes"_s), 4), QStringList{u"H-1"_s});

    // No association listed: nothing asked.
    m_messages.clear();
    // A window with no association listed asks nothing.
    const auto none = open(0);
    QTest::mouseClick(test::child<QPushButton>(*none, u"btnExcluir"_s), Qt::LeftButton);
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // Closing closes the products, the suppliers and the list of every association.
    w->reject();
    // reject closes the products, the suppliers and the dataset of every association.
    EXPECT_FALSE(w->products().isActive());
    EXPECT_FALSE(w->suppliers().isActive());
    EXPECT_FALSE(w->allAssociations().isActive());
}
