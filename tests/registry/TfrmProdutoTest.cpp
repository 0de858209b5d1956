/*
 * Drives the product registry's main window through the MainWindowTest fixture, which supplies the
 * window (m_frm), its data module (m_dm), the test database (m_db), the scripted message answers
 * (m_messages) and helpers such as addProducts, listAll, qry, press and count. Most tests first
 * put rows into the database, then list them so the list's dataset is open, then act through
 * actions, keys, clicks or typing and check the dataset, the statements sent, the messages shown
 * and the database. Windows the commands open are met by test::ModalScript, whose handlers are
 * chosen by class name; opened() lists them in the order they opened. test::StatementLog records
 * each statement sent over a connection, so a test can check which reads and writes a command
 * made. Tests that change settings, the login name or the default locale set them within the test
 * itself.
 */
#include "MainWindowFixture.h"
#include "app/Branding.h"
#include "app/UserRights.h"
#include "app/datamodule/TDM.h"
#include "registry/Modules.h"
#include "registry/ProductRegistryDialog.h"
#include "registry/SiblingProgram.h"
#include "stock/adjustment/QuantityAdjustmentWindow.h"
#include "stock/adjustment/ReleaseWindow.h"
#include "stock/transfer/TFrmTransfereciaSaidaEntrada.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/StartedDataModule.h"
#include "support/TestDatabase.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>

using namespace Qt::StringLiterals;

using namespace ardeno;
using test::MainWindowTest;

namespace {

// The index letter i (0 is "&A").
QToolButton* findLetter(int i)
{
    // The letters are looked up in whichever window is active, so callers use this only while the
    // main window is the active one.
    QWidget* window = QApplication::activeWindow();
    // Letter i is the tool button named RxLabel(i + 2): i = 0 looks up RxLabel2 and i = 25
    // RxLabel27; a name that is not found gives null.
    return window->findChild<QToolButton*>(u"RxLabel%1"_s.arg(i + 2));
}

} // namespace

TEST_F(MainWindowTest, SaveToolbarShowsOnlyWhileTheProductIsEdited)
{
    // One product, then listed, so the cases below start from an open dataset in browse state.
    addProducts(1);
    listAll();
    struct Case
    {
        const char* name;
        std::function<void(db::Dataset&)> step;
        bool editing;
    };
    // The steps act on the same dataset one after another and each starts where the last left it:
    // "cancel" undoes "edit", "cancel insert" undoes "insert", and "closed" comes last because
    // every other step needs the dataset open.
    const Case cases[] = {
        {"browse", [](db::Dataset&) {}, false},
        {"edit", [](db::Dataset& d) { d.edit(); }, true},
        {"cancel", [](db::Dataset& d) { d.cancel(); }, false},
        {"insert", [](db::Dataset& d) { d.append(); }, true},
        {"cancel insert", [](db::Dataset& d) { d.cancel(); }, false},
        {"closed", [](db::Dataset& d) { d.close(); }, false},
    };
    for (const Case& c : cases) {
        // Steps are cumulative, so reordering the cases changes what each one tests.
        c.step(qry());
        // The save toolbar shows exactly while editing or inserting; the main and navigation
        // toolbars show exactly when it does not.
        EXPECT_EQ(test::child<QToolBar>(*m_frm, u"tbGravacao"_s)->isVisible(), c.editing) << c.name;
        EXPECT_EQ(test::child<QToolBar>(*m_frm, u"tbPrincipal"_s)->isVisible(), !c.editing) << c.name;
        EXPECT_EQ(test::child<QToolBar>(*m_frm, u"tbNavegacao"_s)->isVisible(), !c.editing) << c.name;
    }
}

TEST_F(MainWindowTest, NavigationCommandsMoveTheListOnlyWhenItIsOpen)
{
    addProducts(3);
    test::StatementLog sent;
    sent.attach(m_dm.MyConnection1);
    // Each command exists twice, on the toolbar (act…) and in the menu (mnu…), and both are
    // checked.
    const QList<QAction*> commands{
        test::child<QAction>(*m_frm, u"actPrimeiro"_s),  test::child<QAction>(*m_frm, u"actAnterior"_s),
        test::child<QAction>(*m_frm, u"actProximo"_s),   test::child<QAction>(*m_frm, u"actUltimo"_s),
        test::child<QAction>(*m_frm, u"mnuPrimeiro"_s),  test::child<QAction>(*m_frm, u"mnuAnterior"_s),
        test::child<QAction>(*m_frm, u"mnuProximo"_s),   test::child<QAction>(*m_frm, u"mnuUltimo"_s),
        test::child<QAction>(*m_frm, u"actAtualizar"_s), test::child<QAction>(*m_frm, u"mnuAtualizar"_s)};
    // Triggered before any listing, while the list's dataset is still closed.
    for (QAction* a : commands)
        a->trigger();
    // A closed list stays closed: no command opens it, sends a statement or shows a message.
    EXPECT_FALSE(qry().isActive());
    // The log was attached before the triggers, so an empty log means no command sent anything
    // while the list was closed.
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(m_messages.shown().isEmpty());

    listAll();
    struct Case
    {
        QAction* action;
        int from;
        int to;
    };
    // Each case first moves to its own starting row, so the cases do not depend on one another.
    // With three products (rows 0 to 2) the edges hold still: "mnuAnterior" from row 0 stays at 0
    // and "mnuProximo" from row 2 stays at 2.
    const Case cases[] = {
        {test::child<QAction>(*m_frm, u"actPrimeiro"_s), 2, 0},
        {test::child<QAction>(*m_frm, u"mnuPrimeiro"_s), 1, 0},
        {test::child<QAction>(*m_frm, u"actAnterior"_s), 2, 1},
        {test::child<QAction>(*m_frm, u"mnuAnterior"_s), 0, 0},
        {test::child<QAction>(*m_frm, u"actProximo"_s), 0, 1},
        {test::child<QAction>(*m_frm, u"mnuProximo"_s), 2, 2},
        {test::child<QAction>(*m_frm, u"actUltimo"_s), 0, 2},
        {test::child<QAction>(*m_frm, u"mnuUltimo"_s), 1, 2},
    };
    for (const Case& c : cases) {
        // The starting row is set on the dataset; the action must then move both the dataset and
        // its current row.
        qry().moveTo(c.from);
        c.action->trigger();
        EXPECT_EQ(qry().currentRow(), c.to) << c.action->objectName().toStdString();
    }
    // "Atuali&zar" re-reads the list.
    m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao) VALUES (4, 'PRODUTO 4')"_s);
    // A fourth row appears only if the refresh reads the table again; the cursor's old rows alone
    // would stay at 3.
    test::child<QAction>(*m_frm, u"actAtualizar"_s)->trigger();
    EXPECT_EQ(qry().rowCount(), 4);
    m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao) VALUES (5, 'PRODUTO 5')"_s);
    // The menu's refresh is checked the same way with a fifth row, so both refresh commands are
    // proven to re-read.
    test::child<QAction>(*m_frm, u"mnuAtualizar"_s)->trigger();
    EXPECT_EQ(qry().rowCount(), 5);
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// Ctrl+E and the menu's "Excluir" delete the product the tool bar's way, from the list and from any field
// of the form: the question, the release where the store wants one (refused to a clerk who is no
// manager), the deleted-products record. Before any search the question names the product it is about.
// A row of a stock history goes only after its own question and the same release.
TEST_F(MainWindowTest, CtrlEAndTheMenuDeleteTheWayTheButtonDoes)
{
    // Four products, 7 to 10, and two invoice lines for product 7, which feed the entry history
    // used further down.
    m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade) VALUES (7, 'ANEL', 2), "
                  "(8, 'BROCHE', 1), (9, 'COLAR', 4), (10, 'PULSEIRA', 3)"_s);
    m_db->execute(u"INSERT INTO itensnota (codigoproduto, qt, preco, notafiscal, NFCancelada, "
                  "codigodevolucao) VALUES (7, 1, 10, '100', 'N', 0), (7, 2, 10, '101', 'N', 0)"_s);
    // Takes a double because the codes are read back with asFloat; it is true only when exactly
    // one product has that code.
    const auto exists = [this](double code) {
        return count(u"SELECT COUNT(*) FROM produto WHERE CodigoProduto = %1"_s.arg(code)) == 1;
    };
    // Counts the rows in the deleted-products record, which grows by one for each product deleted.
    const auto records = [this] { return count(u"SELECT COUNT(*) FROM produtosexcluidos"_s); };
    const QString question = u"Deseja excluir o Registro do Produto?"_s;
    // With "S" no release window is expected in this first part; the part further down sets "N"
    // and expects one.
    m_dm.settings.EXCLUSAOLIBERADAPRODUTO = u"S"_s;

    // Before any search: the list opens on its first product, which the question names.
    m_messages.answerNo();
    // Triggered before any search; the list opens on product 7, so the question ends with "7 -
    // ANEL".
    test::child<QAction>(*m_frm, u"mnuExcluir"_s)->trigger();
    // Only this first question carries the product; after a search the question is asked bare.
    EXPECT_EQ(m_messages.texts(), QStringList{question + u"\n\n7 - ANEL"_s});
    EXPECT_TRUE(exists(7));

    struct Way
    {
        const char* name;
        std::function<void()> press;
    };
    // The three ways delete in turn the first listed product: 7, then 8, then 9, which leaves
    // product 10 for the history part.
    const Way ways[] = {
        {"Ctrl+E in the list",
         [this] {
             test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
                 ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsListagem"_s));
             press(test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_E);
         }},
        {"Ctrl+E in a field of the form",
         [this] {
             test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
                 ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsDados"_s));
             press(test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s), Qt::Key_E);
         }},
        {"the menu's Excluir", [this] { test::child<QAction>(*m_frm, u"mnuExcluir"_s)->trigger(); }},
    };
    // Running count of deleted-products records, one more after each way.
    int recorded = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Listed again each time, so the current row is the first product still left.
        listAll();
        const double code = qry().field(u"CodigoProduto").asFloat();
        m_messages.clear();
        // Answering No first proves the question guards the deletion: the product must still be
        // there afterwards.
        m_messages.answerNo();
        way.press();
        EXPECT_TRUE(exists(code));
        m_messages.answerYes();
        // The same way pressed again, now answered Yes, so the deletion happens this time.
        way.press();
        EXPECT_FALSE(exists(code));
        // One question per press, both bare because a search has been made by now.
        EXPECT_EQ(m_messages.texts(), (QStringList{question, question}));
        EXPECT_EQ(records(), ++recorded);
        // The newest record (highest id) holds the code of the product just deleted.
        EXPECT_EQ(m_db->selectValue(u"SELECT MAX(codigoproduto) FROM produtosexcluidos WHERE id = "
                                    "(SELECT MAX(id) FROM produtosexcluidos)"_s)
                      .toDouble(),
                  code);
    }

    // A row of the entry history: its own question, then only that invoice line goes.
    listAll();
    // Products 7, 8 and 9 were deleted above, so the first listed product is 10.
    ASSERT_EQ(qry().field(u"CodigoProduto").asFloat(), 10);
    // Both invoice lines move to product 10, so its entry history shows two rows.
    m_db->execute(u"UPDATE itensnota SET codigoproduto = 10"_s);
    // Listed again so the entry history dataset reloads for product 10.
    listAll();
    ASSERT_EQ(m_frm->datasets().MyEntrada.rowCount(), 2);
    test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
        ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsEntrada"_s));
    m_messages.clear();
    m_messages.answerNo();
    // The history row's own question, answered No: both invoice lines must stay.
    press(test::child<QTableView>(*m_frm, u"grdEntrada"_s), Qt::Key_E);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota"_s), 2);
    m_messages.answerYes();
    press(test::child<QTableView>(*m_frm, u"grdEntrada"_s), Qt::Key_E);
    // The history's question differs from the product's, so these texts prove which question was
    // asked.
    EXPECT_EQ(m_messages.texts(),
              (QStringList{u"Deseja excluir o Registro?"_s, u"Deseja excluir o Registro?"_s}));
    // Only the current history row goes; the other invoice line and the product stay.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota"_s), 1);
    EXPECT_EQ(m_frm->datasets().MyEntrada.rowCount(), 1);
    EXPECT_TRUE(exists(10));
    // Deleting a history row adds nothing to the deleted-products record.
    EXPECT_EQ(records(), recorded);

    // Deletions controlled: a manager types the release password first, for the product and for the
    // history's row alike.
    m_dm.settings.EXCLUSAOLIBERADAPRODUTO = u"N"_s;
    // The password the release window's handler types below.
    m_dm.settings.SENHACAIXA = u"4321"_s;
    m_dm.settings.EMAILALTERAESTOQUE = u"N"_s;
    // Every window of class TFrmLiberacao1 opened from here on is met by the handler below.
    test::ModalScript modal;
    // Types the password, presses OK and returns the dialog's own result, so the caller sees
    // whatever the window decided.
    modal.on(u"TFrmLiberacao1"_s, [](QDialog& d) {
        auto& w = static_cast<stock::ReleaseWindow&>(d);
        QTest::keyClicks(test::child<QLineEdit>(w, u"edtSenha"_s), u"4321"_s);
        test::child<QPushButton>(w, u"btnOk"_s)->click();
        return d.result();
    });
    m_messages.clear();
    m_messages.answerYes();
    // The history row now goes only after the release; the count reaching 0 shows the release was
    // granted.
    press(test::child<QTableView>(*m_frm, u"grdEntrada"_s), Qt::Key_E);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota"_s), 0);
    test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
        ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsListagem"_s));
    m_messages.answerYes();
    // The product itself, from the list, also goes only after a release.
    press(test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_E);
    EXPECT_FALSE(exists(10));
    EXPECT_EQ(records(), recorded + 1);
    // One release window for each deletion: the history row's and the product's.
    EXPECT_EQ(modal.opened(), (QStringList{u"TFrmLiberacao1"_s, u"TFrmLiberacao1"_s}));
    // Messages were cleared once before both deletions, so both questions appear: the history's
    // first, then the product's.
    EXPECT_EQ(m_messages.texts(), (QStringList{u"Deseja excluir o Registro?"_s, question}));

    // A clerk who is no manager (BALCAO) is refused by the key as by the button: nothing goes, and the
    // program closes.
    m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao) VALUES (11, 'TIARA')"_s);
    // The setup row and the login name both become BALCAO, so the window sees a clerk who is no
    // manager.
    m_db->execute(u"UPDATE setup_i SET USUARIO = 'BALCAO', setor = 'VENDAS'"_s);
    app::setLoginName(u"BALCAO"_s);
    listAll();
    m_messages.clear();
    test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
        ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsDados"_s));
    press(test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s), Qt::Key_E);
    // The refusal text is compared exactly, double space included.
    EXPECT_EQ(m_messages.texts(), QStringList{u"Você não tem autorização para este Modulo  !!!"_s});
    EXPECT_TRUE(exists(11));
    EXPECT_EQ(records(), recorded + 1);
    // The refusal hides the main window, as the test's comment says the program closes.
    EXPECT_FALSE(m_frm->isVisible());
    // Set back to GERENTE, the login name the other tests expect, for example as the sibling
    // program's argument.
    app::setLoginName(u"GERENTE"_s);
}

// Money shows with two decimals ("Total R$" of an exit 8,70, not 8,7) and a quantity with the same
// decimals in every window: the list, the product's field, the history tabs, the transfers window's
// product and the quick entry's current stock.
TEST_F(MainWindowTest, MoneyHasTwoDecimalsAndAQuantityTheSameInEveryWindow)
{
    // A copy of the default locale, set back at the end of the test.
    const QLocale before;
    // Brazilian Portuguese gives a decimal comma and a dot between thousands, so 2.5 is shown as
    // "2,500".
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, PrecoCusto, Ativo) VALUES "
                  "(7, 'ANEL', 2.5, 40, 'S')"_s);
    // Two exit lines: 1 × 8.7 and 3 × 206.6, whose totals are shown as "8,70" and "619,80".
    m_db->execute(u"INSERT INTO itenssaida (codigoproduto, qt, preco, nfcancelada, codigodevolucao) VALUES "
                  "(7, 1, 8.7, 'N', 0), (7, 3, 206.6, 'N', 0)"_s);
    m_db->execute(
        u"INSERT INTO itenstransferencia (Codigoproduto, Qt, Preco, Produto) VALUES (7, 2, 40, 'ANEL')"_s);
    test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->setText(u"7"_s);
    // Search by code for 7, so the list and every history tab show product 7 alone.
    QTest::mouseClick(test::child<QPushButton>(*m_frm, u"SpeedButton5"_s), Qt::LeftButton);
    ASSERT_EQ(qry().rowCount(), 1);
    // The cells of a grid's column, by its title.
    const auto column = [](QTableView* grid, const QString& title) {
        const QAbstractItemModel* model = grid->model();
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() != title)
                continue;
            for (int r = 0; r < model->rowCount(); ++r)
                cells << model->index(r, c).data().toString();
        }
        return cells;
    };
    // Quantities keep three decimals: 2.5 is shown as "2,500".
    EXPECT_EQ(column(test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), u"Quantidade"_s),
              QStringList{u"2,500"_s});
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"dbedtquantidadenaofiscal"_s)->text(), u"2,500"_s);
    EXPECT_EQ(column(test::child<QTableView>(*m_frm, u"grdSaida"_s), u"Quantidade"_s),
              (QStringList{u"1,000"_s, u"3,000"_s}));
    EXPECT_EQ(column(test::child<QTableView>(*m_frm, u"grdSaida"_s), u"Preço"_s),
              (QStringList{u"8,70"_s, u"206,60"_s}));
    // The total is computed per line: 3 × 206.6 = 619.8, shown with two decimals as "619,80".
    EXPECT_EQ(column(test::child<QTableView>(*m_frm, u"grdSaida"_s), u"Total R$"_s),
              (QStringList{u"8,70"_s, u"619,80"_s}));
    EXPECT_EQ(column(test::child<QTableView>(*m_frm, u"grdTransferencia"_s), u"Qtd."_s),
              QStringList{u"2,000"_s});
    EXPECT_EQ(column(test::child<QTableView>(*m_frm, u"grdTransferencia"_s), u"Preço R$"_s),
              QStringList{u"40,00"_s});

    // The transfers window is built here directly, over the data module's connections, not opened
    // from the main window.
    stock::TFrmTransfereciaSaidaEntrada transfers(m_dm.MyConnection1, m_dm.MyLoja, m_dm.storeIdentity(),
                                                  u"GERENTE"_s, m_dm.settings.CANCELAMENTO);
    test::child<QLineEdit>(transfers, u"edtCodigoSaida"_s)->setText(u"7"_s);
    // Runs the search by the code typed into edtCodigoSaida, which lists product 7 in the window's
    // grid.
    test::child<QAction>(transfers, u"actCodigoProduto"_s)->trigger(); // the menu's "F1-Codigo Produto"
    EXPECT_EQ(column(test::child<QTableView>(transfers, u"grdProdutoSaida"_s), u"Quantidade"_s),
              QStringList{u"2,500"_s});

    // The quick entry window is built from the main window's current product, which is still
    // product 7.
    stock::TFrmEntradaQuantidade entry(
        registry::moduleContext(m_frm->mainProduct(), m_frm.get(), ui::Trim::No));
    // The current stock label uses the same three decimals as the list.
    EXPECT_EQ(test::child<QLabel>(entry, u"lblQuantidadeAtual"_s)->text(), u"2,500"_s);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    QLocale::setDefault(before);
}

TEST_F(MainWindowTest, ShortcutsActOnlyWhenTheyApplyToTheFocusedDataset)
{
    addProducts(2);
    listAll();
    // Statements are logged from here, after the listing, so each case sees only what its own key
    // sends.
    test::StatementLog sent;
    sent.attach(m_dm.MyConnection1);
    test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
        ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsListagem"_s));
    struct Case
    {
        const char* name;
        QWidget* target;
        Qt::Key key;
        db::DatasetState state;
        int row;
        bool readsProducts; // the product list is read again
    };
    // The cases run in order on the same dataset: "last" leaves row 1, "next on the last row"
    // stays on 1, "first" returns to 0; "edit again" stays in Edit, and "cancel from a field"
    // returns to Browse.
    const Case cases[] = {
        {"post while browsing", test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_S,
         db::DatasetState::Browse, 0, false},
        {"cancel while browsing", test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_C,
         db::DatasetState::Browse, 0, false},
        {"prior on the first row", test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_F2,
         db::DatasetState::Browse, 0, false},
        {"last", test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_F4, db::DatasetState::Browse, 1,
         false},
        {"next on the last row", test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_F3,
         db::DatasetState::Browse, 1, false},
        {"first", test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_F1, db::DatasetState::Browse, 0,
         false},
        // In a bound field the keys are the dataset's, not the field's select-all and copy.
        {"edit from a field", test::child<QLineEdit>(*m_frm, u"dbedtCest"_s), Qt::Key_A,
         db::DatasetState::Edit, 0, false},
        {"edit again", test::child<QLineEdit>(*m_frm, u"dbedtCest"_s), Qt::Key_A, db::DatasetState::Edit, 0,
         false},
        {"cancel from a field", test::child<QLineEdit>(*m_frm, u"dbedtCest"_s), Qt::Key_C,
         db::DatasetState::Browse, 0, false},
        {"refresh", test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_F, db::DatasetState::Browse, 0,
         true},
        // The search field shows no data: nothing happens.
        {"edit from the search field", test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s), Qt::Key_A,
         db::DatasetState::Browse, 0, false},
    };
    for (const Case& c : cases) {
        // dbedtCest lives on the tab "tsFiscais", which is shown first so the key reaches a
        // visible field.
        if (c.target == test::child<QLineEdit>(*m_frm, u"dbedtCest"_s))
            test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
                ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsFiscais"_s));
        // Cleared per case so the checks below see only this key's statements.
        sent.clear();
        press(c.target, c.key);
        EXPECT_EQ(qry().state(), c.state) << c.name;
        EXPECT_EQ(qry().currentRow(), c.row) << c.name;
        // A case reads the product list when any statement selects from the table produto.
        const bool read = std::any_of(sent.begin(), sent.end(), [](const QString& statement) {
            // The \b stops the match at the table's name, so "from produtosexcluidos" does not
            // count; static, so the pattern is built once.
            static const QRegularExpression fromProduto(u"from produto\\b"_s,
                                                        QRegularExpression::CaseInsensitiveOption);
            return statement.contains(fromProduto);
        });
        EXPECT_EQ(read, c.readsProducts) << c.name;
        // None of these keys may write: no UPDATE, INSERT or DELETE for any case.
        for (const QString& statement : sent)
            EXPECT_FALSE(statement.startsWith(u"UPDATE"_s, Qt::CaseInsensitive) ||
                         statement.startsWith(u"INSERT"_s, Qt::CaseInsensitive) ||
                         statement.startsWith(u"DELETE"_s, Qt::CaseInsensitive))
                << c.name << ": " << statement.toStdString();
        // Back to the list tab, so each next case starts from the same page.
        test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
            ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsListagem"_s));
    }
    // Insert and post from the list store a new row, with its code, in one unit of work.
    press(test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_I);
    // The insert key from the list puts the dataset into Insert state.
    ASSERT_EQ(qry().state(), db::DatasetState::Insert);
    qry().field(u"Descricao").setAsString(u"NOVO"_s);
    // Cleared so the search below finds the update among the post's statements only.
    sent.clear();
    press(test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), Qt::Key_S);
    EXPECT_EQ(qry().state(), db::DatasetState::Browse);
    // After the post the new row has its description and a code equal to its controle column.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produto WHERE Descricao = 'NOVO' AND CodigoProduto = controle"_s),
              1);
    // The update that gives the new row its code.
    const auto code = std::find_if(sent.begin(), sent.end(), [](const QString& statement) {
        return statement.startsWith(u"UPDATE"_s) && statement.contains(u"`CodigoProduto` = "_s);
    });
    ASSERT_NE(code, sent.end()) << sent.join(u'\n').toStdString();
    // A COMMIT follows that update, so the insert and the code are stored in one unit of work.
    EXPECT_TRUE(std::find(code, sent.end(), u"COMMIT"_s) != sent.end()) << sent.join(u'\n').toStdString();
    // No transaction is left open after the post.
    EXPECT_FALSE(m_dm.MyConnection1.inTransaction());
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(MainWindowTest, ListShowsFormatsTitleColoursAndRowColours)
{
    // Row 1 is type "F", row 2 is in a service order (os = 'S') with type "A", row 3 has a
    // lower-case "f" and no service order.
    m_db->execute(
        u"INSERT INTO produto (CodigoProduto, Descricao, TipoProduto, os, Quantidade, Preco, PrecoVenda) "
        "VALUES "
        "(1, 'A', 'F', 'N', 1234.5, 10, 1999.9), (2, 'B', 'A', 'S', 0, 0, 0), (3, 'C', 'f', NULL, 0, 0, 0)"_s);
    listAll();
    QAbstractItemModel* model = test::child<QTableView>(*m_frm, u"CRDBGrid3"_s)->model();
    // Finds a column by its displayed title; -1 when there is none.
    const auto column = [&](const QString& title) {
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title)
                return c;
        return -1;
    };
    const int quantidade = column(u"Quantidade"_s);
    const int vista = column(u"Pr.Vista"_s);
    const int venda = column(u"Pr.Venda"_s);
    // All three titles must be present before their cells are read.
    ASSERT_GE(std::min({quantidade, vista, venda}), 0);
    // Quantities show three decimals with a dot between thousands: 1234.5 becomes "1.234,500".
    EXPECT_EQ(model->index(0, quantidade).data().toString(), u"1.234,500"_s);
    EXPECT_EQ(model->index(0, vista).data().toString(), u"10,00"_s);
    EXPECT_EQ(model->index(0, venda).data().toString(), u"1.999,90"_s);
    // The two price titles have background colours, each valid and different from the other.
    const QColor vistaTitle = model->headerData(vista, Qt::Horizontal, Qt::BackgroundRole).value<QColor>();
    const QColor vendaTitle = model->headerData(venda, Qt::Horizontal, Qt::BackgroundRole).value<QColor>();
    EXPECT_TRUE(vistaTitle.isValid() && vendaTitle.isValid());
    EXPECT_NE(vistaTitle, vendaTitle);
    // The quantity title has no colour of its own.
    EXPECT_FALSE(model->headerData(quantidade, Qt::Horizontal, Qt::BackgroundRole).isValid());

    // Rows: fiscal green, in a service order red whatever the type, "f" no colour.
    const struct
    {
        int row = 0;
        // An invalid colour means the row keeps the grid's own background.
        QColor background; // invalid: the grid's own
    } rows[] = {{0, QColor(210, 255, 210)}, {1, QColor(255, 166, 166)}, {2, QColor()}};
    for (const auto& r : rows) {
        const QModelIndex cell = model->index(r.row, 0);
        EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), r.background) << r.row;
        // A row has a foreground colour exactly when it has a background colour, so coloured rows
        // set both.
        EXPECT_EQ(cell.data(Qt::ForegroundRole).isValid(), r.background.isValid()) << r.row;
    }
    // A click selects a whole row, not a single cell.
    EXPECT_EQ(test::child<QTableView>(*m_frm, u"CRDBGrid3"_s)->selectionBehavior(),
              QAbstractItemView::SelectRows);
    // The grid follows the list and the list follows the grid.
    qry().moveTo(2);
    // The grid follows the dataset: moving the dataset to row 2 moves the grid's current row to 2.
    EXPECT_EQ(test::child<QTableView>(*m_frm, u"CRDBGrid3"_s)->currentIndex().row(), 2);
    test::child<QTableView>(*m_frm, u"CRDBGrid3"_s)->setCurrentIndex(model->index(1, 0));
    // And the other way: choosing a cell in the grid moves the dataset to its row.
    EXPECT_EQ(qry().currentRow(), 1);
}

TEST_F(MainWindowTest, TypingInABoundFieldEditsTheCurrentProduct)
{
    addProducts(1);
    listAll();
    test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
        ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsFiscais"_s));
    // The code and description fields show the product but cannot be typed into.
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"dbedtCodigo"_s)->text(), u"1"_s);
    EXPECT_TRUE(test::child<QLineEdit>(*m_frm, u"dbedtCodigo"_s)->isReadOnly());
    EXPECT_TRUE(test::child<QLineEdit>(*m_frm, u"dbedtDescricao"_s)->isReadOnly());
    // Focused and emptied first, so the typed text is the field's whole text.
    test::child<QLineEdit>(*m_frm, u"dbedtNcm"_s)->setFocus();
    test::child<QLineEdit>(*m_frm, u"dbedtNcm"_s)->clear();
    QTest::keyClicks(test::child<QLineEdit>(*m_frm, u"dbedtNcm"_s), u"abc1"_s);
    // Typed letters become upper case in the field.
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"dbedtNcm"_s)->text(), u"ABC1"_s);
    // The first keystroke puts the dataset into Edit, which shows the save toolbar.
    EXPECT_EQ(qry().state(), db::DatasetState::Edit);
    EXPECT_EQ(test::child<QToolBar>(*m_frm, u"tbGravacao"_s)->isVisible(), true);
    QTest::keyClicks(test::child<QLineEdit>(*m_frm, u"dbedtCst"_s), u"12345"_s);
    // The CST field keeps three characters: "12345" typed into the empty field leaves "123".
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"dbedtCst"_s)->text(), u"123"_s);
    // The save key stores both fields in one post.
    press(test::child<QLineEdit>(*m_frm, u"dbedtNcm"_s), Qt::Key_S);
    // One product, so the query reads back just that row: NCM and CST joined by "/".
    EXPECT_EQ(m_db->selectValue(u"SELECT CONCAT(ncm, '/', cst) FROM produto"_s).toString(), u"ABC1/123"_s);
}

TEST_F(MainWindowTest, ReductionReasonDropDownMapsCodesBothWays)
{
    // Codes 0, 1 and 9 have entries; NULL and 5 do not.
    m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, MOTIVO_ADREMICMSRED) VALUES "
                  "(1, 'A', 0), (2, 'B', 1), (3, 'C', 9), (4, 'D', NULL), (5, 'E', 5)"_s);
    listAll();
    QComboBox* combo = test::child<QComboBox>(*m_frm, u"cbMotivoAdRem"_s);
    // A blank first entry, then codes 1 and 9; the trailing space in the first text is part of the
    // entry.
    const QStringList entries{QString(), u"1 - TRANSPORTE COLETIVO DE PASSAGEIROS "_s, u"9 - OUTROS"_s};
    ASSERT_EQ(combo->count(), entries.size());
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(combo->itemText(i), entries[i]);
    // Stored code → entry shown (5 is no entry).
    const std::pair<int, int> shown[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, -1}};
    // Code 0 and NULL both show the blank entry; code 5, with no entry, shows none (index -1).
    for (const auto& [row, index] : shown) {
        qry().moveTo(row);
        EXPECT_EQ(combo->currentIndex(), index) << "row " << row;
    }
    // Entry chosen → code stored.
    const std::pair<int, int> chosen[] = {{1, 1}, {2, 9}, {0, 0}};
    // Each choice is made on row 4, whose stored code is 5: entry 1 stores 1, entry 2 stores 9 and
    // the blank entry stores 0.
    for (const auto& [index, code] : chosen) {
        qry().moveTo(4);
        combo->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which only user choices emit, so the
        // signal is sent by hand.
        emit combo->activated(index);
        // A choice puts the dataset into Edit, ready for the post.
        ASSERT_EQ(qry().state(), db::DatasetState::Edit);
        qry().post();
        EXPECT_EQ(
            m_db->selectValue(u"SELECT MOTIVO_ADREMICMSRED FROM produto WHERE CodigoProduto = 5"_s).toInt(),
            code);
        // After the post the combo still shows the chosen entry.
        EXPECT_EQ(combo->currentIndex(), index);
    }
}

TEST_F(MainWindowTest, CommandsWithoutAWindowSayWhyOrDoNothing)
{
    addProducts(1);
    listAll();
    struct Case
    {
        QAction* action;
        QString text;
        QString title;
        QMessageBox::Icon icon;
    };
    // The exchange command of the menu has no window yet and says so in a question box.
    const Case cases[] = {
        {test::child<QAction>(*m_frm, u"mnuTroca"_s), u"Modulo em Desenvolvimento !!!"_s,
         u"Quelvo, Atenção !!!"_s, QMessageBox::Question},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        c.action->trigger();
        // Exactly one message, with text, title and icon compared below.
        ASSERT_EQ(m_messages.shown().size(), 1) << c.action->objectName().toStdString();
        EXPECT_EQ(m_messages.shown()[0].text, c.text);
        EXPECT_EQ(m_messages.shown()[0].title, c.title);
        EXPECT_EQ(m_messages.shown()[0].icon, c.icon);
    }
    // "Importação" does nothing.
    m_messages.clear();
    // This command shows nothing and sends no message.
    test::child<QAction>(*m_frm, u"actImportacao"_s)->trigger();
    EXPECT_TRUE(m_messages.shown().isEmpty());
    // "&Imposto" with a code that does not exist: the code search says so and the window opens anyway.
    test::ModalScript modal;
    // The tax window is met and rejected, so the test goes on.
    modal.on(u"TFrmDadosFiscais"_s, [](QDialog&) { return int(QDialog::Rejected); });
    // 999 is no product's code; only product 1 exists here.
    test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->setText(u"999"_s);
    test::child<QAction>(*m_frm, u"actImposto"_s)->trigger();
    // The code search reports the missing product, and the window opens anyway.
    EXPECT_EQ(m_messages.texts(), (QStringList{u"Codigo do Produto não Encontrado!!!"_s}));
    EXPECT_EQ(modal.opened(), QStringList{u"TFrmDadosFiscais"_s});
}

// "Montagem" and "Fabricação", on the toolbar and in the menu, open the assembly and manufacture windows;
// "&Troca" opens the exchange window.
TEST_F(MainWindowTest, AssemblyManufactureAndExchangeOpenTheirWindows)
{
    test::ModalScript modal;
    // Each of the three windows is rejected as it opens.
    for (const QString& window : {u"TFrmmontagem"_s, u"TFrmFabricacao"_s, u"TFrmDevolucao01"_s})
        modal.on(window, [](QDialog&) { return int(QDialog::Rejected); });
    for (QAction* action :
         {test::child<QAction>(*m_frm, u"actMontagem"_s), test::child<QAction>(*m_frm, u"mnuMontagem"_s),
          test::child<QAction>(*m_frm, u"actFabricacao"_s), test::child<QAction>(*m_frm, u"mnuFabricacao"_s),
          test::child<QAction>(*m_frm, u"actTroca"_s)})
        action->trigger();
    // Listed in trigger order: toolbar then menu for assembly and manufacture, then the exchange
    // window.
    EXPECT_EQ(modal.opened(), (QStringList{u"TFrmmontagem"_s, u"TFrmmontagem"_s, u"TFrmFabricacao"_s,
                                           u"TFrmFabricacao"_s, u"TFrmDevolucao01"_s}));
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// The fiscal commands of the tab "Campos Fiscais": "Testar" hands the GTIN window the tax bar code;
// "Consultar" hands the NCM list the NCM box's text; the lookup's code lands in the NCM box as if typed.
TEST_F(MainWindowTest, FiscalCommandsOpenTheirWindowsWithTheProductsCodes)
{
    // The fiscal codes give the NCM lookup something to find for "cerveja".
    test::TestDatabase::load(u"fiscal_codes.sql"_s);
    addProducts(1);
    // The tax bar code and the NCM that the two commands must hand on.
    m_db->execute(u"UPDATE produto SET codbarratrib = '7891000100103', ncm = '9004'"_s);
    listAll();
    test::ModalScript modal;
    QString gtin;
    QString stored;
    modal.on(u"TFrmGetin"_s, [&gtin](QDialog& d) {
        // Records what the GTIN window was given, then rejects it.
        gtin = d.findChild<QLineEdit*>(u"edtGetin"_s)->text();
        return int(QDialog::Rejected);
    });
    modal.on(u"TfrmL_TabelaNcmProduto"_s, [&stored](QDialog& d) {
        // Shown before its search box is read, then closed.
        d.show();
        stored = d.findChild<QLineEdit*>(u"edtLocalizar"_s)->text();
        d.reject();
        return int(QDialog::Rejected);
    });
    modal.on(u"TFrmL_Ncm"_s, [](QDialog& d) {
        // Types a search, presses OK and returns the window's own result, so the caller takes the
        // chosen code.
        auto* edit = d.findChild<QLineEdit*>(u"edtLocalizar"_s);
        edit->clear();
        QTest::keyClicks(edit, u"cerveja"_s);
        QTest::mouseClick(d.findChild<QPushButton*>(u"btnOk"_s), Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(test::child<QPushButton>(*m_frm, u"btnTestar"_s)->toolTip(),
              u"Verifica se o Codigo de Barra  (GETIN) é Valido"_s);
    QTest::mouseClick(test::child<QPushButton>(*m_frm, u"btnTestar"_s), Qt::LeftButton);
    EXPECT_EQ(gtin, u"7891000100103"_s);
    QTest::mouseClick(test::child<QPushButton>(*m_frm, u"btnConsultar"_s), Qt::LeftButton);
    EXPECT_EQ(stored, u"9004"_s);
    // A double-click on the NCM field opens the NCM lookup.
    QTest::mouseDClick(test::child<QLineEdit>(*m_frm, u"dbedtNcm"_s), Qt::LeftButton);
    // The code from the fiscal codes lands in the field.
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"dbedtNcm"_s)->text(), u"22030000"_s);
    // Setting the code puts the dataset into editing, as typing would.
    EXPECT_TRUE(qry().isEditing());
    EXPECT_EQ(modal.opened(), (QStringList{u"TFrmGetin"_s, u"TfrmL_TabelaNcmProduto"_s, u"TFrmL_Ncm"_s}));
}

// The catalogue's windows open from the toolbars, the menu and the buttons beside the product's
// classification; the product page's "Associa&r Produtos" gives its window the current product.
TEST_F(MainWindowTest, CatalogueCommandsOpenTheirWindows)
{
    addProducts(3);
    listAll();
    // Row 1 is the product with code 2, the code the product page's button must hand on.
    qry().moveTo(1);
    test::ModalScript modal;
    QString searchText;
    // These four windows are only opened and rejected.
    for (const QString& name : {u"TfrmGrupo1"_s, u"TFrmSubGrupo"_s, u"TfrmGrife"_s, u"TFrmCorrigir2"_s})
        modal.on(name, [](QDialog&) { return int(QDialog::Rejected); });
    // Records the text the supplier references window was given in its search box.
    modal.on(u"TFrmProdutoFornecedor"_s, [&](QDialog& d) {
        searchText = d.findChild<QLineEdit*>(u"edtLocalizar"_s)->text();
        return int(QDialog::Rejected);
    });
    struct Case
    {
        QString control;
        std::function<void()> press;
        QString window;
        QString searchText; // what the supplier references window was given
    };
    // The toolbar and menu give the supplier window an empty search text; only the product page's
    // button gives it the current code, "2".
    const Case cases[] = {
        {u"actGrupo"_s, [&] { test::child<QAction>(*m_frm, u"actGrupo"_s)->trigger(); }, u"TfrmGrupo1"_s, {}},
        {u"mnuGrupo"_s, [&] { test::child<QAction>(*m_frm, u"mnuGrupo"_s)->trigger(); }, u"TfrmGrupo1"_s, {}},
        {u"btnIncluirGrupo"_s,
         [&] { test::child<QToolButton>(*m_frm, u"btnIncluirGrupo"_s)->click(); },
         u"TfrmGrupo1"_s,
         {}},
        {u"actSubGrupo"_s,
         [&] { test::child<QAction>(*m_frm, u"actSubGrupo"_s)->trigger(); },
         u"TFrmSubGrupo"_s,
         {}},
        {u"mnuSubGrupo"_s,
         [&] { test::child<QAction>(*m_frm, u"mnuSubGrupo"_s)->trigger(); },
         u"TFrmSubGrupo"_s,
         {}},
        {u"btnIncluirSubGrupo"_s,
         [&] { test::child<QToolButton>(*m_frm, u"btnIncluirSubGrupo"_s)->click(); },
         u"TFrmSubGrupo"_s,
         {}},
        {u"actGrife"_s, [&] { test::child<QAction>(*m_frm, u"actGrife"_s)->trigger(); }, u"TfrmGrife"_s, {}},
        {u"mnuGrife"_s, [&] { test::child<QAction>(*m_frm, u"mnuGrife"_s)->trigger(); }, u"TfrmGrife"_s, {}},
        {u"btnIncluirGrife"_s,
         [&] { test::child<QToolButton>(*m_frm, u"btnIncluirGrife"_s)->click(); },
         u"TfrmGrife"_s,
         {}},
        {u"mnuCorrigirGrupos"_s,
         [&] { test::child<QAction>(*m_frm, u"mnuCorrigirGrupos"_s)->trigger(); },
         u"TFrmCorrigir2"_s,
         {}},
        {u"actAssociar"_s, [&] { test::child<QAction>(*m_frm, u"actAssociar"_s)->trigger(); },
         u"TFrmProdutoFornecedor"_s, QString()},
        {u"mnuAssociar"_s, [&] { test::child<QAction>(*m_frm, u"mnuAssociar"_s)->trigger(); },
         u"TFrmProdutoFornecedor"_s, QString()},
        {u"btnAssociarProdutos"_s,
         [&] { test::child<QPushButton>(*m_frm, u"btnAssociarProdutos"_s)->click(); },
         u"TFrmProdutoFornecedor"_s, u"2"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control.toStdString());
        const qsizetype before = modal.opened().size();
        // A sentinel, so a case whose window did not open is not taken for an empty text.
        searchText = u"(not opened)"_s;
        c.press();
        // Each press opens exactly one window.
        ASSERT_EQ(modal.opened().size(), before + 1);
        EXPECT_EQ(modal.opened().constLast(), c.window);
        if (c.window == u"TFrmProdutoFornecedor") {
            EXPECT_EQ(searchText, c.searchText);
        }
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// "Etiquetas" opens the label window; its "Cadastro de &Produtos" opens a second registry over it, with a
// list of its own, whose closing leaves the main window, its list and the connections as they were.
TEST_F(MainWindowTest, LabelWindowOpensAndItsRegistryIsASecondInstance)
{
    addProducts(2);
    listAll();
    qry().moveTo(1);
    test::ModalScript modal;
    // The label window's handler presses "Cadastro" inside it, which opens the second registry
    // while the label window is still open.
    modal.on(u"TFrmRelCodBarra1"_s, [](QDialog& d) {
        d.findChild<QPushButton*>(u"btnCadastro"_s)->click();
        return int(QDialog::Rejected);
    });
    modal.on(u"ProductRegistryDialog"_s, [this](QDialog& d) {
        // The second registry is the window inside the dialog, and it knows the main window as its
        // main instance.
        auto& second = static_cast<registry::ProductRegistryDialog&>(d).registry();
        EXPECT_TRUE(second.isSecondInstance());
        EXPECT_EQ(&second.mainInstance(), m_frm.get());
        EXPECT_EQ(d.windowTitle(), m_frm->windowTitle());
        d.show();
        // Its own listing button lists both products in a dataset that is not the main window's.
        QTest::mouseClick(test::child<QPushButton>(second, u"Panel4"_s), Qt::LeftButton);
        EXPECT_EQ(second.datasets().QRY1.rowCount(), 2);
        EXPECT_NE(&second.datasets().QRY1, &qry());
        // Its close command hides the dialog only.
        test::child<QAction>(second, u"actFechar"_s)->trigger();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    test::child<QAction>(*m_frm, u"relEtiquetas"_s)->trigger();
    EXPECT_EQ(modal.opened(), (QStringList{u"TFrmRelCodBarra1"_s, u"ProductRegistryDialog"_s}));
    // After both windows close, the main window, its connection and its current row are as they
    // were.
    EXPECT_TRUE(m_frm->isVisible());
    EXPECT_TRUE(m_dm.MyConnection1.isConnected());
    EXPECT_EQ(qry().currentRow(), 1);
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(MainWindowTest, SiblingProgramGetsTheLoginNameAndIsWaitedFor)
{
    // A temporary folder used as the program directory, removed with the test.
    QTemporaryDir programs;
    const QString record = programs.filePath(u"record.txt"_s);
    struct Case
    {
        QAction* action;
        QString file; // written into the program directory; empty: none
        QString missingText;
    };
    // A program is found with or without ".exe"; when no file is there the command reports the
    // missing program.
    const Case cases[] = {
        {test::child<QAction>(*m_frm, u"actEntrada"_s), u"Fendral"_s, QString()},
        {test::child<QAction>(*m_frm, u"popEntradaAvulsa"_s), u"Fendral.exe"_s, QString()},
        {test::child<QAction>(*m_frm, u"popSaidaAvulsa"_s), u"Molvek"_s, QString()},
        {test::child<QAction>(*m_frm, u"mnuEntrada"_s), QString(),
         u"Cadastro de Entradas Notas não instalado"_s},
        {test::child<QAction>(*m_frm, u"popSaidaAvulsa"_s), QString(),
         u"Cadastro de Pré-Venda não instalado"_s},
    };
    registry::SiblingProgram::setProgramDirectory(programs.path());
    for (const Case& c : cases) {
        // The folder is emptied for each case; the record file lives there too, so an earlier
        // case's record cannot be read as this one's.
        for (const QString& name : QDir(programs.path()).entryList(QDir::Files))
            QFile::remove(programs.filePath(name));
        if (!c.file.isEmpty()) {
            const QString path = programs.filePath(c.file);
            QFile script(path);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // Records its arguments only after a pause: found by the caller only if it waited.
            script.write(u"#!/bin/sh\nsleep 0.3\nprintf '%s|' \"$@\" > '%1'\n"_s.arg(record).toUtf8());
            script.close();
            // The script must be executable to run.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        m_messages.clear();
        c.action->trigger();
        if (c.missingText.isEmpty()) {
            QFile out(record);
            ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << c.file.toStdString();
            // One argument: the login name.
            EXPECT_EQ(QString::fromUtf8(out.readAll()), u"GERENTE|"_s);
            EXPECT_TRUE(m_messages.shown().isEmpty());
        } else {
            // A missing program shows one critical error box with the text of its case.
            ASSERT_EQ(m_messages.shown().size(), 1);
            EXPECT_EQ(m_messages.shown()[0].text, c.missingText);
            EXPECT_EQ(m_messages.shown()[0].title, u"ERRO"_s);
            EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Critical);
        }
    }
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheWaitForASiblingProgram)
{
    QTemporaryDir programs;
    const QString pidFile = programs.filePath(u"pid"_s);
    const QString path = programs.filePath(u"Fendral"_s);
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its process id, then replaces itself by a 30 s sleep, so that id is the
    // sleeping process.
    script.write(u"#!/bin/sh\necho $$ > '%1'\nexec sleep 30\n"_s.arg(pidFile).toUtf8());
    script.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    registry::SiblingProgram::setProgramDirectory(programs.path());

    bool repainted = false;
    // Fires 300 ms into the wait; it runs only if events are processed while the program is waited
    // for, and then it closes the window.
    QTimer::singleShot(300, m_frm.get(), [&] {
        repainted = true; // this program's events ran during the wait
        m_frm->close();
    });
    QElapsedTimer clock;
    clock.start();
    test::child<QAction>(*m_frm, u"actEntrada"_s)->trigger();
    EXPECT_TRUE(repainted);
    // Well under the 30 s sleep, so closing the window ended the wait.
    EXPECT_LT(clock.elapsed(), 10000);
    // The closing also disconnected the main connection.
    EXPECT_FALSE(m_dm.MyConnection1.isConnected());
    // The program carries on by itself; end it here.
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const qint64 id = pid.readAll().trimmed().toLongLong();
    ASSERT_GT(id, 0);
    // kill with signal 0 only tests that the process exists: the program still runs after the
    // closing. SIGTERM then ends it.
    EXPECT_EQ(::kill(static_cast<pid_t>(id), 0), 0);
    ::kill(static_cast<pid_t>(id), SIGTERM);
}

TEST_F(MainWindowTest, CtrlDeleteIsSwallowedInEveryGrid)
{
    addProducts(1);
    listAll();
    // Key presses that reach a grid's parent: a grid that lets Ctrl+Delete through passes it up.
    struct Recorder : QObject
    {
        int keys = 0;
        // Counts each Delete key press reaching the watched object and returns false, so the key
        // goes on as before.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete)
                ++keys;
            return false;
        }
    };
    QWidget holder;
    // A plain grid under a holder shows the recorder does see a key that is passed up.
    QTableView plain(&holder); // the check itself: an ordinary grid lets the key through
    Recorder seen;
    holder.installEventFilter(&seen);
    QTest::keyClick(&plain, Qt::Key_Delete, Qt::ControlModifier);
    // The baseline must hold, or a zero below would prove nothing.
    ASSERT_EQ(seen.keys, 1);

    for (QTableView* grid :
         {test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), test::child<QTableView>(*m_frm, u"grdEntrada"_s),
          test::child<QTableView>(*m_frm, u"grdSaida"_s), test::child<QTableView>(*m_frm, u"grdProdForn"_s),
          test::child<QTableView>(*m_frm, u"grdTransferencia"_s), test::child<QTableView>(*m_frm, u"grdOs"_s),
          test::child<QTableView>(*m_frm, u"grdEstoque"_s)}) {
        Recorder parentSeen;
        // Watches the grid's parent: any Ctrl+Delete the grid does not swallow reaches it.
        grid->parentWidget()->installEventFilter(&parentSeen);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(parentSeen.keys, 0) << grid->objectName().toStdString();
        // Removed before the recorder goes out of scope at the end of the iteration.
        grid->parentWidget()->removeEventFilter(&parentSeen);
    }
    // The key also deleted no product.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produto"_s), 1);
}

TEST_F(MainWindowTest, SearchFieldUpperCasesAndEnterMovesOnFromTheWindow)
{
    test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->setFocus();
    QTest::keyClicks(test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s), u"anel 12"_s);
    // Typed letters are upper-cased; the space and digits are kept.
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->text(), u"ANEL 12"_s);
    // Enter in a control stays there; Enter on the window itself moves the focus on.
    QTest::keyClick(test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s), Qt::Key_Return);
    // Enter in the search field leaves the focus there.
    EXPECT_EQ(QApplication::focusWidget(), test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s));
    test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->clearFocus();
    // With the focus cleared there is no focus widget, so the next Enter goes to the window
    // itself.
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QTest::keyClick(m_frm.get(), Qt::Key_Return);
    // Enter on the window gives the focus to some control.
    EXPECT_NE(QApplication::focusWidget(), nullptr);
}

// Alt with the underlined letter of a search button's caption runs that button's search, also where the
// menu bar has a command of the same letter (&Grupo, &Fechar, &Incluir, &Troca); the index letters "&A"
// to "&Z" take no key. "Barra &Comercial" shares its letter with "Por &Codigo", which comes first and
// takes it. A click on an index letter still runs its search.
TEST_F(MainWindowTest, AltLetterPressesTheSearchButtonWhoseCaptionCarriesIt)
{
    addProducts(1);
    // Constructed on the connection, so statements are logged from here on.
    test::StatementLog sent(m_dm.MyConnection1);
    struct Case
    {
        QPushButton* button;
        Qt::Key key;
        QString statement;
    };
    // The code search is a prefix match ("AB%"), the others match anywhere ("%AB%"); the sort
    // column differs by search.
    const Case cases[] = {
        {test::child<QPushButton>(*m_frm, u"SpeedButton5"_s), Qt::Key_C,
         u"select * from produto where codigoproduto like('AB%') order by codigoproduto"_s},
        {test::child<QPushButton>(*m_frm, u"SpeedButton7"_s), Qt::Key_D,
         u"select * from produto where descricao like('%AB%') order by descricao"_s},
        {test::child<QPushButton>(*m_frm, u"TSpeedButton17"_s), Qt::Key_Space,
         u"select * from produto where referencia like('%AB%') order by referencia"_s},
        {test::child<QPushButton>(*m_frm, u"TSpeedButton11"_s), Qt::Key_G,
         u"select * from produto where descricaogrupo like('%AB%') order by descricao"_s},
        {test::child<QPushButton>(*m_frm, u"TSpeedButton12"_s), Qt::Key_S,
         u"select * from produto where descricaosubgrupo like('%AB%') order by descricao"_s},
        {test::child<QPushButton>(*m_frm, u"TSpeedButton13"_s), Qt::Key_F,
         u"select * from produto where descricaogrife like('%AB%') order by descricao"_s},
        {test::child<QPushButton>(*m_frm, u"BitBtn1"_s), Qt::Key_I,
         u"select * from produto where codbarrainterno like('%AB%') order by codbarrainterno"_s},
        {test::child<QPushButton>(*m_frm, u"BitBtn2"_s), Qt::Key_T,
         u"select * from produto where codbarratrib LIKE('%AB%') order by codbarratrib"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
            ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsListagem"_s));
        test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->setText(u"AB"_s);
        // The search field has the focus and the text "AB" for every case.
        test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->setFocus();
        sent.clear();
        m_messages.clear();
        // Alt with the case's key while the focus is in the search field.
        QTest::keyClick(test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s), c.key, Qt::AltModifier);
        // A button pressed by its accelerator clicks a moment later, as it shows itself pressed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sent.isEmpty(); }, 2000));
        EXPECT_EQ(sent.value(0), c.statement);
        // No product matches "AB", so one not-found message is shown.
        EXPECT_EQ(m_messages.shown().size(), 1); // nothing matches "AB": the not-found message
    }
    // None of the 26 index letters carries a shortcut.
    for (int i = 0; i < 26; ++i)
        EXPECT_TRUE(findLetter(i)->shortcut().isEmpty()) << i;
    EXPECT_TRUE(test::child<QPushButton>(*m_frm, u"TSpeedButton15"_s)->shortcut().isEmpty());

    sent.clear();
    m_messages.clear();
    // Letter 3 is "D": the click puts "D" in the search box and runs a prefix search for it.
    QTest::mouseClick(findLetter(3), Qt::LeftButton);
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->text(), u"D"_s);
    EXPECT_TRUE(sent.value(0).contains(u"'D%'"_s)) << sent.value(0).toStdString();
}

// Grid rows are one text line high, with long texts elided instead of wrapped.
TEST_F(MainWindowTest, GridRowsAreOneLineHighWithLongTextsElided)
{
    // A 120-character description: the text repeated three times, then cut to 120 characters, far
    // wider than any column.
    m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, TipoProduto) VALUES (1, '%1', 'F')"_s.arg(
        QString(u"ÓCULOS DE SOL ÂMBAR COM LENTES POLARIZADAS E ARMAÇÃO DE ACETATO "_s)
            .repeated(3)
            .left(120)));
    listAll();
    for (QTableView* grid :
         {test::child<QTableView>(*m_frm, u"CRDBGrid3"_s), test::child<QTableView>(*m_frm, u"grdEntrada"_s),
          test::child<QTableView>(*m_frm, u"grdSaida"_s), test::child<QTableView>(*m_frm, u"grdProdForn"_s),
          test::child<QTableView>(*m_frm, u"grdTransferencia"_s), test::child<QTableView>(*m_frm, u"grdOs"_s),
          test::child<QTableView>(*m_frm, u"grdEstoque"_s)}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        const QFontMetrics metrics = grid->fontMetrics();
        // No wrapping; long texts are cut at the right with an ellipsis.
        EXPECT_FALSE(grid->wordWrap());
        EXPECT_EQ(grid->textElideMode(), Qt::ElideRight);
        // Rows are at least one text line high and less than two lines.
        EXPECT_GE(grid->verticalHeader()->defaultSectionSize(), metrics.height());
        EXPECT_LT(grid->verticalHeader()->defaultSectionSize(), 2 * metrics.lineSpacing());
        EXPECT_FALSE(grid->verticalHeader()->isVisible());
        // Every title shows whole.
        const QFontMetrics titles(grid->horizontalHeader()->font());
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            // Each column is at least as wide as its title's text.
            EXPECT_GE(grid->horizontalHeader()->sectionSize(c), titles.horizontalAdvance(title))
                << title.toStdString();
        }
    }
    // The row holding the long description keeps the default height and does not grow to fit it.
    EXPECT_EQ(test::child<QTableView>(*m_frm, u"CRDBGrid3"_s)->rowHeight(0),
              test::child<QTableView>(*m_frm, u"CRDBGrid3"_s)->verticalHeader()->defaultSectionSize());
}

// "&Fechar" of the toolbar and the title panel's X disconnect before closing; the menu's only closes,
// and the closing disconnects.
class CloseCommandTest : public MainWindowTest, public ::testing::WithParamInterface<int>
{};

TEST_P(CloseCommandTest, DisconnectsEveryConnectionAndCloses)
{
    addProducts(1);
    listAll();
    // Parameter 0 is the toolbar's close, 1 the menu's, and anything else the title panel's X.
    switch (GetParam()) {
    case 0:
        test::child<QAction>(*m_frm, u"actFechar"_s)->trigger();
        break;
    case 1:
        test::child<QAction>(*m_frm, u"mnuFechar"_s)->trigger();
        break;
    default:
        QTest::mouseClick(test::child<QToolButton>(*m_frm, u"btnX"_s), Qt::LeftButton);
    }
    EXPECT_FALSE(m_frm->isVisible());
    EXPECT_FALSE(qry().isActive());
    // Every one of the six connections is closed afterwards, whichever way the window was closed.
    for (db::Connection* c : {&m_dm.MyConnection1, &m_dm.MyLoja, &m_dm.MyGerenciamento, &m_dm.MyTarsioEstoque,
                              &m_dm.MyLojaSaida, &m_dm.MyLojaEntrada})
        EXPECT_FALSE(c->isConnected()) << c->name().toStdString();
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// One run for each way of closing: toolbar, menu and X.
INSTANTIATE_TEST_SUITE_P(ToolbarMenuAndX, CloseCommandTest, ::testing::Values(0, 1, 2));

// "Relatorio de Posição de Estoque até a Data" opens the stock position window.
TEST_F(MainWindowTest, StockPositionOpensItsWindow)
{
    test::ModalScript modal;
    // The stock position window is met and rejected.
    modal.on(u"TOpPosicaoestoquecontador"_s, [](QDialog&) { return int(QDialog::Rejected); });
    test::child<QAction>(*m_frm, u"relPosicaoEstoque"_s)->trigger();
    // The report command opens exactly this one window and shows no message.
    EXPECT_EQ(modal.opened(), QStringList{u"TOpPosicaoestoquecontador"_s});
    EXPECT_TRUE(m_messages.shown().isEmpty());
}
