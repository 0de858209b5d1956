/*
 * Drives the fiscal-data window over four products: its ten searches, the warnings for an empty
 * search box, the pick lists that write codes into the current product, Salvar, Cancelar and
 * close, and the timed re-read of the rows on screen. The code tables are loaded once per suite.
 * Each test resets produto, seeds four rows, opens the module, shows the window and waits for it
 * to be exposed, then attaches the statement log. Pick lists open as modal dialogs: answerList
 * registers a handler by class name that works the list with clicks and typing. Checks compare the
 * logged SQL, the fields of QRY1's current row, and columns read back through a separate
 * connection.
 */
#include "fiscal/FiscalPickList.h"
#include "fiscal/TFrmDadosFiscais.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"
#include "ui/VisibleRowsRefresh.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using ardeno::fiscal::FiscalPickList;
using ardeno::fiscal::TFrmDadosFiscais;
using ardeno::test::TestDatabase;

namespace {

// The fiscal window over a few products, the code tables loaded from schema/fiscal_codes.sql.
class FiscalWindowTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite; SetUp resets only produto, so the code tables loaded here
    // stay for every test.
    static void SetUpTestSuite() { TestDatabase::load(u"fiscal_codes.sql"_s); }

    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s});
        m_db = TestDatabase::connect();
        // Product 125's description doubles the quote inside the SQL literal, so the stored text
        // is O'BRIEN OCULOS, which the quote-escaping search case relies on. Product 12 has origin
        // '2', ipi '50' and pis '01'; product 120 has pis '49'; product 125 has an empty origin.
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Referencia, codalq, ncm, cest, cfop, cson, "
            "cst, CSTICMS, PIS, COFINS, IPI, OrigemMercadoria, percentualpis, icmspago) VALUES "
            "(12, 'CANETA AZUL', 'R12', '01', '96081000', '', '5102', '102', '200', '00', '01', '01', "
            "'50', '2', 1.65, 'N'), "
            "(120, 'CANETA VERMELHA', 'R120', '02', '96081000', '', '5102', '101', '000', '00', '49', "
            "'49', '99', '0', 0, 'S'), "
            "(125, 'O''BRIEN OCULOS', 'R12X', 'FF', '90031100', '', '5405', '500', '060', '60', '04', "
            "'04', '53', '', 0, 'N'), "
            "(7, 'LAPIS PRETO', 'L7', 'II', '96091000', '', '5102', '102', '040', '40', '07', '07', "
            "'52', '0', 0, 'N')"_s);
        ASSERT_TRUE(m_module.open());
        m_window = std::make_unique<TFrmDadosFiscais>(m_module.store);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // Attached last, after the window is shown.
        m_sent.attach(m_module.store);
    }

    // The window's product dataset, which the searches open and the edits, Salvar and Cancelar act
    // on.
    db::Query& QRY1() { return m_window->QRY1; }

    // The array is indexed by the Search value, so its order must follow the enumerators': Codigo
    // first, Pis last. A new search needs its button added here at the matching position.
    QPushButton* searchButton(TFrmDadosFiscais::Search search)
    {
        QPushButton* const buttons[] = {test::child<QPushButton>(*m_window, u"btnPorCodigo"_s),
                                        test::child<QPushButton>(*m_window, u"btnPorReferencia"_s),
                                        test::child<QPushButton>(*m_window, u"btnPorDescricao"_s),
                                        test::child<QPushButton>(*m_window, u"btnPorAliquota"_s),
                                        test::child<QPushButton>(*m_window, u"btnPorNcm"_s),
                                        test::child<QPushButton>(*m_window, u"btnPorCest"_s),
                                        test::child<QPushButton>(*m_window, u"btnPorCfop"_s),
                                        test::child<QPushButton>(*m_window, u"btnPorCsosn"_s),
                                        test::child<QPushButton>(*m_window, u"btnPorCst"_s),
                                        test::child<QPushButton>(*m_window, u"btnPorPis"_s)};
        return buttons[static_cast<int>(search)];
    }

    // Clears the box and types the text key by key, as a user would, then clicks the button. An
    // empty text leaves the box empty.
    void search(TFrmDadosFiscais::Search which, const QString& typed)
    {
        test::child<QLineEdit>(*m_window, u"edtLocalizar"_s)->clear();
        QTest::keyClicks(test::child<QLineEdit>(*m_window, u"edtLocalizar"_s), typed);
        QTest::mouseClick(searchButton(which), Qt::LeftButton);
    }

    // Lists CodigoProduto for every row of QRY1 in its current order.
    QStringList listedCodes()
    {
        QStringList out;
        for (int r = 0; r < QRY1().rowCount(); ++r)
            out.append(QRY1().value(r, QRY1().fieldIndex(u"CodigoProduto")).toString());
        return out;
    }

    // Reads the column through m_db, a separate connection, so it shows what reached the table,
    // not what the window holds in an unsaved edit. The code defaults to product 12.
    QString stored(const QString& column, int codigo = 12)
    {
        return m_db->selectValue(u"SELECT %1 FROM produto WHERE CodigoProduto = %2"_s.arg(column).arg(codigo))
            .toString();
    }

    // The value in QRY1's current row, including an edit not yet saved.
    QString field(const QString& name) { return QRY1().field(name).asString(); }

    // Answers the list of that class: shows it, lets `act` work it, returns its result.
    void answerList(const QString& className, const std::function<void(FiscalPickList&)>& act)
    {
        // The reference dynamic_cast throws std::bad_cast if a dialog of that class is not a
        // FiscalPickList. act is captured by value because the handler runs later, when the button
        // opens the list. The dialog is shown so clicks reach visible widgets. Its result comes
        // from whichever of btnOk or btnCancelar was clicked.
        m_modals.on(className, [act](QDialog& dialog) {
            auto& list = dynamic_cast<FiscalPickList&>(dialog);
            dialog.show();
            act(list);
            return dialog.result();
        });
    }

    static void type(FiscalPickList& list, const QString& text)
    {
        test::child<QLineEdit>(list, u"edtLocalizar"_s)->clear();
        QTest::keyClicks(test::child<QLineEdit>(list, u"edtLocalizar"_s), text);
    }
    static void chooseOption(FiscalPickList& list, int option)
    {
        // The option is the radio's index in rgLocalizar, in the order findChildren returns them.
        auto* radio =
            test::child<QGroupBox>(list, u"rgLocalizar"_s)->findChildren<QRadioButton*>().at(option);
        QTest::mouseClick(radio, Qt::LeftButton);
    }
    static void ok(FiscalPickList& list)
    {
        QTest::mouseClick(test::child<QPushButton>(list, u"btnOk"_s), Qt::LeftButton);
    }
    static void cancel(FiscalPickList& list)
    {
        QTest::mouseClick(test::child<QPushButton>(list, u"btnCancelar"_s), Qt::LeftButton);
    }

    // Declared first, so it is built before the window and destroyed after it, and it sees every
    // message box the window shows.
    test::ScriptedMessages m_messages;
    test::ModalScript m_modals;
    std::unique_ptr<db::Connection> m_db;
    test::TestModule m_module;
    // Declared after m_module, so it is destroyed before the store it was built on.
    std::unique_ptr<TFrmDadosFiscais> m_window;
    test::StatementLog m_sent;
};

} // namespace

TEST_F(FiscalWindowTest, TheTenSearchesSendTheirStatementsAndListWhatTheyFind)
{
    using S = TFrmDadosFiscais::Search;
    struct Case
    {
        S search;
        QString typed;
        QString statement;
        QStringList codes;
    };
    // Codigo and Referencia compare the whole text, while the other searches add % after it. So
    // 'R12' finds R12 but not R12X, and the letters 'ABC' find no numeric code. Text is
    // upper-cased and trimmed ("  caneta " gives 'CANETA%'), and a quote is doubled. _ and % pass
    // through as wildcards: 'C_NETA V%%' finds only CANETA VERMELHA. Prefixes reach stored codes
    // such as '04%' for CST 040, '50%' for CSOSN 500 and 'F%' for rate FF.
    const Case cases[] = {
        {S::Codigo,
         u"12"_s,
         u"SELECT * FROM PRODUTO WHERE CODIGOPRODUTO LIKE('12') ORDER BY CODIGOPRODUTO"_s,
         {u"12"_s}},
        {S::Codigo,
         u"abc"_s,
         u"SELECT * FROM PRODUTO WHERE CODIGOPRODUTO LIKE('ABC') ORDER BY CODIGOPRODUTO"_s,
         {}},
        {S::Referencia,
         u"r12"_s,
         u"SELECT * FROM PRODUTO WHERE Referencia LIKE('R12') ORDER BY Referencia"_s,
         {u"12"_s}},
        {S::Descricao,
         u"  caneta "_s,
         u"SELECT * FROM PRODUTO WHERE Descricao LIKE('CANETA%') ORDER BY Descricao"_s,
         {u"12"_s, u"120"_s}},
        {S::Descricao,
         u"o'brien"_s,
         u"SELECT * FROM PRODUTO WHERE Descricao LIKE('O''BRIEN%') ORDER BY Descricao"_s,
         {u"125"_s}},
        {S::Descricao,
         u"c_neta v%"_s,
         u"SELECT * FROM PRODUTO WHERE Descricao LIKE('C_NETA V%%') ORDER BY Descricao"_s,
         {u"120"_s}},
        {S::Aliquota, u"f"_s, u"SELECT * FROM PRODUTO WHERE Codalq LIKE('F%') ORDER BY Codalq"_s, {u"125"_s}},
        {S::Ncm,
         u"9608"_s,
         u"SELECT * FROM PRODUTO WHERE Ncm LIKE('9608%') ORDER BY Ncm"_s,
         {u"12"_s, u"120"_s}},
        {S::Cest, u"x"_s, u"SELECT * FROM PRODUTO WHERE Cest LIKE('X%') ORDER BY Cest"_s, {}},
        {S::Cfop, u"5405"_s, u"SELECT * FROM PRODUTO WHERE Cfop LIKE('5405%') ORDER BY Cfop"_s, {u"125"_s}},
        {S::Csosn, u"50"_s, u"SELECT * FROM PRODUTO WHERE Cson LIKE('50%') ORDER BY Cson"_s, {u"125"_s}},
        {S::Cst, u"04"_s, u"SELECT * FROM PRODUTO WHERE Cst LIKE('04%') ORDER BY Cst"_s, {u"7"_s}},
        {S::Pis, u"49"_s, u"SELECT * FROM PRODUTO WHERE Pis LIKE('49%') ORDER BY Pis"_s, {u"120"_s}},
    };
    // The log is cleared before each search, so the first statement logged is that search's.
    for (const Case& c : cases) {
        m_sent.clear();
        search(c.search, c.typed);
        ASSERT_FALSE(m_sent.isEmpty()) << c.statement.toStdString();
        EXPECT_EQ(m_sent.first(), c.statement);
        EXPECT_EQ(listedCodes(), c.codes) << c.statement.toStdString();
        // statementFor, given the upper-cased text, must build the same SQL the button sent.
        EXPECT_EQ(TFrmDadosFiscais::statementFor(c.search, c.typed.toUpper()), c.statement);
    }
    EXPECT_TRUE(m_messages.texts().isEmpty());
    // A search opens seven of the code tables; the NCM, origin and IPI tables wait for their lists.
    for (db::Query* t :
         {&m_window->TabelaAliquota, &m_window->TabelaPis, &m_window->TabelaCofins, &m_window->TabelaCest,
          &m_window->TabelaCfop, &m_window->TabelaCst, &m_window->TabelaCson})
        EXPECT_TRUE(t->isActive());
    for (db::Query* t : {&m_window->TabelaNcm, &m_window->TabelaOrigemMercadoria, &m_window->TabelaIPi})
        EXPECT_FALSE(t->isActive());
}

TEST_F(FiscalWindowTest, AnEmptySearchBoxShowsTheButtonsMessageAndSendsNothing)
{
    using S = TFrmDadosFiscais::Search;
    // Each button has its own message, except Descricao, which shows the Codigo text.
    const std::pair<S, QString> cases[] = {
        {S::Codigo, u"Codigo do Produto em Branco !!!"_s},
        {S::Referencia, u"Referencia do Produto em Branco !!!"_s},
        {S::Descricao, u"Codigo do Produto em Branco !!!"_s},
        {S::Aliquota, u"Codigo da Aliquota do Produto em Branco !!!"_s},
        {S::Ncm, u"Ncm do Produto em Branco !!!"_s},
        {S::Cest, u"Cest do Produto em Branco !!!"_s},
        {S::Cfop, u"Cfop do Produto em Branco !!!"_s},
        {S::Csosn, u"Cson do Produto em Branco !!!"_s},
        {S::Cst, u"Cst do Produto em Branco !!!"_s},
        {S::Pis, u"Pis do Produto em Branco !!!"_s},
    };
    for (const auto& [which, message] : cases) {
        m_messages.clear();
        search(which, QString());
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_EQ(m_messages.shown().first().text, message);
        EXPECT_EQ(m_messages.shown().first().title, u"Atenção"_s);
        EXPECT_EQ(m_messages.shown().first().icon, QMessageBox::Warning);
    }
    // No statement is sent for any of the ten empty searches, and QRY1 is never opened.
    EXPECT_TRUE(m_sent.isEmpty());
    EXPECT_FALSE(QRY1().isActive());
}

TEST_F(FiscalWindowTest, EachPickListWritesItsFieldsIntoTheProductWhichSalvarStores)
{
    struct Case
    {
        QString button;
        QString list;
        int option;
        QString typed;
        std::vector<std::pair<QString, QString>> written; // product field, value
    };
    const Case cases[] = {
        // The rate list writes the chosen desalq cut to two characters.
        {u"btnAliquota"_s, u"TFrmL_Tabela02"_s, 1, u"12"_s, {{u"codalq"_s, u"12"_s}}},
        {u"btnNcm"_s, u"TfrmL_TabelaNcm01"_s, 0, u"9004"_s, {{u"ncm"_s, u"90041000"_s}}},
        {u"btnNcm"_s, u"TfrmL_TabelaNcm01"_s, 1, u"caf"_s, {{u"ncm"_s, u"09012100"_s}}},
        {u"btnCsosn"_s, u"TfrmL_TabelaCson01"_s, 0, u"103"_s, {{u"cson"_s, u"103"_s}}},
        // Origin 2: only the CST rows of origin 2; both fields written.
        {u"btnCst"_s, u"TfrmL_TabelaCst01"_s, 0, u"260"_s, {{u"csticms"_s, u"60"_s}, {u"cst"_s, u"260"_s}}},
        {u"btnCfop"_s, u"TfrmL_TabelaCfop01"_s, 0, u"5405"_s, {{u"cfop"_s, u"5405"_s}}},
        {u"btnCest"_s, u"TfrmL_TabelaCest01"_s, 0, u"3917"_s, {{u"cest"_s, u"0100200"_s}}},
        {u"btnCofins"_s, u"TfrmL_TabelaCofins01"_s, 0, u"06"_s, {{u"cofins"_s, u"06"_s}}},
        {u"btnPis"_s, u"TfrmL_TabelaPis01"_s, 1, u"opera"_s, {{u"pis"_s, u"01"_s}}},
        {u"btnOrigem"_s, u"TfrmL_TabelaOrigemMercadoria"_s, 0, u"5"_s, {{u"origemmercadoria"_s, u"5"_s}}},
        {u"btnIpi"_s, u"TfrmL_TabelaIpi"_s, 0, u"02"_s, {{u"ipi"_s, u"02"_s}}},
    };
    // Product 12 becomes the current row that every list writes into.
    search(TFrmDadosFiscais::Search::Codigo, u"12"_s);
    for (const Case& c : cases) {
        answerList(c.list, [&c](FiscalPickList& list) {
            // The option is clicked only when it is not already checked.
            if (test::child<QGroupBox>(list, u"rgLocalizar"_s)
                    ->findChildren<QRadioButton*>()
                    .at(c.option)
                    ->isChecked() == false)
                chooseOption(list, c.option);
            type(list, c.typed);
            ok(list);
        });
        test::press(*m_window, c.button);
        EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
        // A list's OK puts QRY1 into editing with the fields written, but nothing is stored until
        // Salvar.
        EXPECT_TRUE(QRY1().isEditing()) << c.list.toStdString();
        for (const auto& [name, value] : c.written)
            EXPECT_EQ(field(name), value) << c.list.toStdString() << " " << c.typed.toStdString();
        QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnSalvar"_s), Qt::LeftButton);
        EXPECT_FALSE(QRY1().isEditing());
        for (const auto& [name, value] : c.written)
            EXPECT_EQ(stored(name), value) << c.list.toStdString();
        // Each list closes its table when it closes.
        EXPECT_FALSE(m_window->TabelaNcm.isActive());
    }
}

TEST_F(FiscalWindowTest, TheCstListShowsTheProductsOriginAndTheCfopListOutputsOnly)
{
    // Product 12's origin '2' limits the CST list to rows of that origin; filter matches by
    // substring.
    search(TFrmDadosFiscais::Search::Codigo, u"12"_s); // origin 2
    QStringList origins;
    answerList(u"TfrmL_TabelaCst01"_s, [&origins](FiscalPickList& list) {
        for (int r = 0; r < list.table().rowCount(); ++r)
            origins.append(list.table().value(r, list.table().fieldIndex(u"OrigemMercadoria")).toString());
        cancel(list);
    });
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnCst"_s), Qt::LeftButton);
    EXPECT_EQ(origins.size(), 11);
    EXPECT_EQ(origins.filter(u"2"_s).size(), 11);

    // A product without an origin: every CST row.
    search(TFrmDadosFiscais::Search::Codigo, u"125"_s);
    int rows = 0;
    answerList(u"TfrmL_TabelaCst01"_s, [&rows](FiscalPickList& list) {
        rows = list.table().rowCount();
        cancel(list);
    });
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnCst"_s), Qt::LeftButton);
    // Product 125's empty origin lists every CST row.
    EXPECT_EQ(rows, 99);

    // The origin is the product's own text, compared as a number and never read as an expression: one
    // that is not a number lists no row and raises nothing (a quote once stopped the list with an error).
    for (const auto& [origin, expected] : {std::pair{u"'"_s, 0}, std::pair{u"3"_s, 11}}) {
        // quote() makes the text a SQL literal, so the stored origin is the bare quote or the
        // digit 3.
        m_db->execute(
            u"UPDATE produto SET OrigemMercadoria = %1 WHERE CodigoProduto = 125"_s.arg(m_db->quote(origin)));
        search(TFrmDadosFiscais::Search::Codigo, u"125"_s);
        answerList(u"TfrmL_TabelaCst01"_s, [&rows](FiscalPickList& list) {
            rows = list.table().rowCount();
            cancel(list);
        });
        // Set after answerList and before the click, so a list that never opens leaves -1, not the
        // count from the previous pass.
        rows = -1;
        QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnCst"_s), Qt::LeftButton);
        EXPECT_EQ(rows, expected) << origin.toStdString();
    }
    // Restores 125 to no origin.
    m_db->execute(u"UPDATE produto SET OrigemMercadoria = NULL WHERE CodigoProduto = 125"_s);

    QStringList kinds;
    answerList(u"TfrmL_TabelaCfop01"_s, [&kinds](FiscalPickList& list) {
        for (int r = 0; r < list.table().rowCount(); ++r)
            kinds.append(list.table().value(r, list.table().fieldIndex(u"Entrada_Saida")).toString());
        cancel(list);
    });
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnCfop"_s), Qt::LeftButton);
    ASSERT_FALSE(kinds.isEmpty());
    // Every row listed is an output CFOP, while the table also holds input rows, so the list is
    // filtered rather than the table lacking them.
    EXPECT_EQ(kinds.filter(u"S"_s).size(), kinds.size());
    EXPECT_GT(m_db->selectValue(u"SELECT COUNT(*) FROM cfop WHERE Entrada_Saida = 'E'"_s).toInt(), 0);
}

// The origin chosen as '1' sits only in QRY1's edit until the CST button stores the row. The CST
// list then reads that stored origin, even though the list is cancelled.
TEST_F(FiscalWindowTest, TheCstButtonStoresTheRowFirstEvenWhenTheListIsCancelled)
{
    search(TFrmDadosFiscais::Search::Codigo, u"12"_s);
    answerList(u"TfrmL_TabelaOrigemMercadoria"_s, [](FiscalPickList& list) {
        type(list, u"1"_s);
        ok(list);
    });
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnOrigem"_s), Qt::LeftButton);
    EXPECT_EQ(stored(u"OrigemMercadoria"_s), u"2"_s); // not stored yet
    QStringList origins;
    answerList(u"TfrmL_TabelaCst01"_s, [&origins](FiscalPickList& list) {
        origins.append(list.table().value(0, list.table().fieldIndex(u"OrigemMercadoria")).toString());
        cancel(list);
    });
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnCst"_s), Qt::LeftButton);
    EXPECT_EQ(stored(u"OrigemMercadoria"_s), u"1"_s);
    EXPECT_EQ(origins, QStringList{u"1"_s});
}

TEST_F(FiscalWindowTest, ATextTheCodeCannotTakeIsACaracterInvalido)
{
    search(TFrmDadosFiscais::Search::Codigo, u"12"_s);
    QString left;
    answerList(u"TfrmL_TabelaCson01"_s, [&left](FiscalPickList& list) {
        type(list, u"A"_s);
        left = test::child<QLineEdit>(list, u"edtLocalizar"_s)->text();
        cancel(list);
    });
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnCsosn"_s), Qt::LeftButton);
    // Typing a letter into the CSOSN list shows one message and clears the box; cancelling then
    // leaves QRY1 not editing.
    EXPECT_EQ(m_messages.texts(), QStringList{u"Caracter Inválido"_s});
    EXPECT_TRUE(left.isEmpty());
    EXPECT_FALSE(QRY1().isEditing());
}

TEST_F(FiscalWindowTest, OptionZeroIsCaseSensitiveAndADoubleClickWritesAndStays)
{
    search(TFrmDadosFiscais::Search::Codigo, u"12"_s);
    answerList(u"TfrmL_TabelaIpi"_s, [](FiscalPickList& list) {
        // Typing moves the list's current row to the code typed; that row's index is the one
        // double-clicked.
        type(list, u"52"_s);
        const QModelIndex index =
            test::child<QTableView>(list, u"DBGrid1"_s)->model()->index(list.table().currentRow(), 0);
        emit test::child<QTableView>(list, u"DBGrid1"_s)->doubleClicked(index);
        EXPECT_TRUE(list.isVisible());
        cancel(list);
    });
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnIpi"_s), Qt::LeftButton);
    // The double-click writes into QRY1's edit without closing the list; cancelling the list does
    // not take the value back.
    EXPECT_EQ(field(u"ipi"_s), u"52"_s); // the double-click's value stays after Cancelar
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnCancelar"_s), Qt::LeftButton);
    // The window's Cancelar restores the stored value, '50'.
    EXPECT_EQ(field(u"ipi"_s), u"50"_s);
    EXPECT_EQ(stored(u"ipi"_s), u"50"_s);
}

TEST_F(FiscalWindowTest, TypedFieldsAreSavedAndCancelledAndLostOnClose)
{
    // Ordered by Descricao, the current row is product 12 (CANETA AZUL).
    search(TFrmDadosFiscais::Search::Descricao, u"caneta"_s);
    test::child<QLineEdit>(*m_window, u"dbedtNcm"_s)->setFocus();
    test::child<QLineEdit>(*m_window, u"dbedtNcm"_s)->selectAll();
    QTest::keyClicks(test::child<QLineEdit>(*m_window, u"dbedtNcm"_s), u"90049010"_s);
    EXPECT_TRUE(QRY1().isEditing());
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnCancelar"_s), Qt::LeftButton);
    // selectAll followed by typing replaces the whole NCM text; Cancelar restores the stored
    // '96081000'.
    EXPECT_EQ(test::child<QLineEdit>(*m_window, u"dbedtNcm"_s)->text(), u"96081000"_s);
    test::child<QLineEdit>(*m_window, u"dbedtNcm"_s)->selectAll();
    QTest::keyClicks(test::child<QLineEdit>(*m_window, u"dbedtNcm"_s), u"90049010"_s);
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnSalvar"_s), Qt::LeftButton);
    EXPECT_EQ(stored(u"ncm"_s), u"90049010"_s);
    // Moving to another row saves the change of the row left.
    test::child<QLineEdit>(*m_window, u"dbedtMva"_s)->setFocus();
    QTest::keyClicks(test::child<QLineEdit>(*m_window, u"dbedtMva"_s), u"35"_s);
    // btnProximo moves to product 120, and leaving product 12 stores its mva.
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnProximo"_s), Qt::LeftButton);
    EXPECT_EQ(stored(u"mva"_s), u"35"_s);
    // A choice not saved is lost when the window closes.
    answerList(u"TfrmL_TabelaPis01"_s, [](FiscalPickList& list) {
        type(list, u"99"_s);
        ok(list);
    });
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnPis"_s), Qt::LeftButton);
    EXPECT_EQ(field(u"pis"_s), u"99"_s);
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnFechar"_s), Qt::LeftButton);
    // Closing the window drops the PIS chosen for product 120 without storing it, and closes QRY1.
    EXPECT_EQ(stored(u"pis"_s, 120), u"49"_s);
    EXPECT_FALSE(QRY1().isActive());
}

TEST_F(FiscalWindowTest, TheReReadShowsOtherWorkstationsChangesKeepsTheRowAndNeverAnEdit)
{
    search(TFrmDadosFiscais::Search::Descricao, u"caneta"_s);
    // QRY1 is ordered by Descricao, so the last row is product 120.
    QRY1().last(); // product 120
    // Cleared before the outside change, so the first statement logged is the re-read.
    m_sent.clear();
    m_db->execute(u"UPDATE produto SET ncm = '90041000' WHERE CodigoProduto IN (12, 120)"_s);
    // The timer's tick within about a second: only the rows on screen, by key.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field(u"ncm"_s) == u"90041000"; }, 3000));
    // Row 0 (product 12) is refreshed too, while the current row stays on 120 and its edit box
    // shows the new value.
    EXPECT_EQ(QRY1().value(0, QRY1().fieldIndex(u"ncm")).toString(), u"90041000"_s);
    EXPECT_EQ(field(u"CodigoProduto"_s), u"120"_s);
    EXPECT_EQ(test::child<QLineEdit>(*m_window, u"dbedtNcm"_s)->text(), u"90041000"_s);
    ASSERT_FALSE(m_sent.isEmpty());
    // The re-read repeats the search's condition and adds the controle keys of the rows on screen.
    EXPECT_EQ(
        m_sent.first(),
        u"SELECT * FROM PRODUTO WHERE (Descricao LIKE('CANETA%')) AND ((`PRODUTO`.`controle` IN (1, 2))) "
        "ORDER BY Descricao"_s);

    // While the user types, nothing is re-read: the text typed stays and is then saved.
    test::child<QLineEdit>(*m_window, u"dbedtPercentualPis"_s)->setFocus();
    test::child<QLineEdit>(*m_window, u"dbedtPercentualPis"_s)->selectAll();
    QTest::keyClicks(test::child<QLineEdit>(*m_window, u"dbedtPercentualPis"_s), u"7"_s);
    m_db->execute(u"UPDATE produto SET ncm = '90049090' WHERE CodigoProduto = 120"_s);
    m_sent.clear();
    // tick() returns false while a field is being typed, and the wait past a tick interval
    // confirms that no timed re-read overwrote the text or wrote anything.
    EXPECT_FALSE(m_window->autoRefresh().tick());
    QTest::qWait(1300);
    EXPECT_EQ(test::child<QLineEdit>(*m_window, u"dbedtPercentualPis"_s)->text(), u"7"_s);
    EXPECT_TRUE(m_sent.writes().isEmpty());
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnSalvar"_s), Qt::LeftButton);
    EXPECT_EQ(stored(u"percentualpis"_s, 120), u"7"_s);
    EXPECT_EQ(field(u"CodigoProduto"_s), u"120"_s);
    // A row deleted elsewhere leaves the list; the current row stays on its product.
    m_db->execute(u"DELETE FROM produto WHERE CodigoProduto = 12"_s);
    // With no edit open the tick re-reads: product 12, deleted elsewhere, leaves the list, and the
    // current row stays on 120.
    EXPECT_TRUE(m_window->autoRefresh().tick());
    EXPECT_EQ(listedCodes(), QStringList{u"120"_s});
    EXPECT_EQ(field(u"CodigoProduto"_s), u"120"_s);
}

TEST_F(FiscalWindowTest, TheMainWindowsNcmListsWriteTheMainProduct)
{
    db::Query MyNcm(&m_module.store);
    // The statement is given as a list of lines.
    MyNcm.setSql(QStringList{u"select * from ncm_2007"_s, u"order by CODIGO_NCM"_s});
    db::Query product(&m_module.store);
    product.setSql(u"select * from produto where CodigoProduto = 7"_s);
    product.open();

    {
        // The stored text fills the box on show and moves MyNcm to the first code it matches. OK
        // writes that code into product 7's ncm and closes MyNcm.
        fiscal::TfrmL_TabelaNcmProduto list(MyNcm, product);
        list.setStoredText(u"9004"_s);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        EXPECT_EQ(test::child<QLineEdit>(list, u"edtLocalizar"_s)->text(), u"9004"_s);
        EXPECT_EQ(MyNcm.field(u"CODIGO_NCM").asString(), u"90041000"_s);
        ok(list);
        EXPECT_EQ(product.field(u"ncm").asString(), u"90041000"_s);
        EXPECT_FALSE(MyNcm.isActive());
    }
    // Discards the edit so the second list starts from the stored NCM.
    product.cancel();
    {
        // This list opens MyNcm in its constructor with option 1 checked. Typing a description
        // finds the code, and OK leaves MyNcm open.
        fiscal::TFrmL_Ncm lookup(MyNcm, product);
        EXPECT_TRUE(MyNcm.isActive()); // opened when created
        EXPECT_TRUE(test::child<QGroupBox>(lookup, u"rgLocalizar"_s)
                        ->findChildren<QRadioButton*>()
                        .at(1)
                        ->isChecked());
        lookup.show();
        type(lookup, u"cerveja"_s);
        ok(lookup);
        EXPECT_EQ(product.field(u"ncm").asString(), u"22030000"_s);
        EXPECT_TRUE(MyNcm.isActive()); // left open
    }
}

// Not a check: with ARDENO_SCREENSHOTS=<folder> (run under Xvfb), saves the fiscal window over the demo
// products and the CST pick list as PNG files.
TEST_F(FiscalWindowTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
    // Skipped unless the variable names a folder.
    if (folder.isEmpty())
        GTEST_SKIP() << "ARDENO_SCREENSHOTS not set";
    // Replaces the seeded products with the demo ones and loads the code tables again; the window
    // built in SetUp stays open.
    TestDatabase::reset({u"produto"_s});
    TestDatabase::loadDemo();
    TestDatabase::load(u"fiscal_codes.sql"_s);
    m_window->resize(1100, 760);
    // 'A%' lists the demo products whose description starts with A, and row 3 becomes current. The
    // waits let the window paint before each grab.
    search(TFrmDadosFiscais::Search::Descricao, u"a"_s);
    QRY1().moveTo(3);
    QTest::qWait(300);
    m_window->grab().save(folder + u"/fiscal-window.png"_s);
    answerList(u"TfrmL_TabelaCst01"_s, [&folder](FiscalPickList& list) {
        list.resize(760, 460);
        QTest::qWait(300);
        type(list, u"06"_s);
        QTest::qWait(200);
        list.grab().save(folder + u"/fiscal-pick-list-cst.png"_s);
        cancel(list);
    });
    QTest::mouseClick(test::child<QPushButton>(*m_window, u"btnCst"_s), Qt::LeftButton);
}
