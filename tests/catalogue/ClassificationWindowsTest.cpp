// The maintenance windows of groups, subgroups and brands, the group window's list and the brand rename.
#include "app/Branding.h"
#include "app/UserRights.h"
#include "catalogue/TFrmAlteracaoGrife.h"
#include "catalogue/TFrmSubGrupo.h"
#include "catalogue/TfrmGrife.h"
#include "catalogue/TfrmGrupo1.h"
#include "catalogue/TfrmL_Grupo1.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using catalogue::ClassificationWindow;
using test::TestDatabase;

namespace {

enum class Window
{
    Grupo,
    SubGrupo,
    Grife,
};

// Gives the class name each window's meta-object should report, without its namespace. It is used
// both as the SCOPED_TRACE label and in the className check. Grife leaves the switch by its break
// and reaches the final return, as does any value the switch does not match.
const char* nameOf(Window window)
{
    switch (window) {
    case Window::Grupo:
        return "TfrmGrupo1";
    case Window::SubGrupo:
        return "TFrmSubGrupo";
    case Window::Grife:
        break;
    }
    return "TfrmGrife";
}

// Keeps the actions in the toolbar's own order and keeps their exact text, so comparisons check
// order and padding such as the spaces around "   Fechar   " as well as the labels.
QStringList toolbarTexts(const QToolBar* bar)
{
    QStringList out;
    for (const QAction* action : bar->actions())
        out.append(action->text());
    return out;
}

// Each test starts from freshly reset tables holding fixed rows and from a login whose setup_i row
// exists. Windows use the module's store connection, whose statements m_sent records, while m_db
// is a second connection used to seed and to read back what really reached the tables.
class CatalogueWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every table the windows or tests touch is reset, so rows inserted, renamed or deleted by
        // one test cannot leak into the next.
        TestDatabase::reset({u"grupo"_s, u"subgrupo"_s, u"grife"_s, u"produto"_s, u"setup_i"_s});
        m_db = TestDatabase::connect();
        // Groups use codes 1 to 4, so the next group inserted gets 5. The doubled quote in
        // 'O''BRIEN COLECAO' gives the locate list a description containing a quote.
        m_db->execute(u"INSERT INTO grupo (CodigoGrupo, Descricao, relatorios) VALUES "
                      "(1, 'ARMACOES INFANTIS', 'S'), (2, 'ARMACOES', 'S'), (3, 'LENTES', 'N'), "
                      "(4, 'O''BRIEN COLECAO', 'S')"_s);
        // Controle and CodigoSubGrupo differ on purpose. Updates and deletes are keyed by
        // Controle, while the grid and the searches show CodigoSubGrupo.
        m_db->execute(u"INSERT INTO subgrupo (Controle, CodigoSubGrupo, DescricaoSubGrupo) VALUES "
                      "(1, 10, 'ACETATO INFANTIL'), (2, 20, 'ACETATO'), (3, 30, 'METAL')"_s);
        // Six brands. The quote and the backslash exercise the search escaping, and codes 1, 10
        // and 11 all begin with 1, so a LIKE('1%') search returns three rows.
        m_db->execute(
            u"INSERT INTO grife (CodigoGrife, DescricaoGrife) VALUES (1, 'VIZZARI'), (2, 'O''BRIEN'), "
            "(3, 'LUMENTA'), (4, '50\\50 EYEWEAR'), (10, 'TENSO'), (11, 'ALPINA')"_s);
        // Product 12 carries its own copy of brand 1's description, so the tests can show that
        // renaming a brand leaves products untouched.
        m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, CodigoGrife, DescricaoGrife) VALUES "
                      "(12, 'ARMACAO PRETA', 1, 'VIZZARI')"_s);
        // The login's GRU text grants every position. Elsewhere the group permission test rewrites
        // this row case by case.
        m_db->execute(
            u"INSERT INTO setup_i (USUARIO, setor, GRU) VALUES ('GERENTE', 'GERENCIAL', 'SSSSSSSS')"_s);
        // ASSERT ends SetUp on failure, so no test runs against a store connection that did not
        // open.
        ASSERT_TRUE(m_module.open());
        // The login must match USUARIO in setup_i, because the permission query filters on it.
        app::setLoginName(u"GERENTE"_s);
        // The log is attached after seeding, and the seeding went through m_db rather than the
        // store. That is why m_sent starts with only what the windows send.
        m_sent.attach(m_module.store);
        m_messages.clear();
    }

    // Builds the chosen window on the module's store connection and shows it, so that focus and
    // visibility checks behave as they would on screen. The returned pointer owns the window,
    // which is destroyed when the test's variable goes out of scope.
    std::unique_ptr<ClassificationWindow> create(Window window)
    {
        std::unique_ptr<ClassificationWindow> w;
        switch (window) {
        case Window::Grupo:
            w = std::make_unique<catalogue::TfrmGrupo1>(m_module.store);
            break;
        case Window::SubGrupo:
            w = std::make_unique<catalogue::TFrmSubGrupo>(m_module.store);
            break;
        case Window::Grife:
            w = std::make_unique<catalogue::TfrmGrife>(m_module.store);
            break;
        }
        show(*w);
        return w;
    }

    // Modal dialogs run through ModalScript are shown with this too, so key clicks and focus
    // checks inside them work.
    static void show(QWidget& window) { test::showActive(window); }

    // Types into the search box and presses a search button.
    static void search(ClassificationWindow& w, QPushButton* button, const QString& typed)
    {
        // The button is clicked after the keystrokes, so the search reads the text exactly as
        // typed, spaces and quotes included.
        test::typeAndClick(test::child<QLineEdit>(w, u"edtConsulta"_s), button, typed);
    }

    // Focus comes first so the key clicks reach this edit. selectAll makes the typed text replace
    // the current value instead of appending to it, which matters when a field already shows a
    // stored record.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Ctrl is the default modifier, so press(grid, Qt::Key_Delete) means Ctrl+Delete. The
    // shortcuts act on the focused control, hence the focus check. Because the ASSERT sits in a
    // void helper, a failure returns from this helper only and the calling test goes on.
    static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keyClick(target, key, modifiers);
    }

    // The codes listed in the window's grid, in order.
    static QStringList gridCodes(const QTableView* grid)
    {
        // Column 0 holds the code in every window's grid. A model with no rows yields an empty
        // list.
        const QAbstractItemModel* model = grid->model();
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out.append(model->index(r, 0).data().toString());
        return out;
    }

    // "Salvar" and "  Cancelar  " shown alone.
    static bool inEditLayout(ClassificationWindow& w)
    {
        // isVisibleTo(&w) judges each toolbar relative to the window, so the answer does not
        // depend on whether the window itself is on screen.
        return test::child<QToolBar>(w, u"tbGravacao"_s)->isVisibleTo(&w) &&
               !test::child<QToolBar>(w, u"tbRegistro"_s)->isVisibleTo(&w) &&
               !test::child<QToolBar>(w, u"tbNavegacao"_s)->isVisibleTo(&w);
    }
    static bool inBrowseLayout(ClassificationWindow& w)
    {
        // The browse layout is the mirror image of the edit layout: the record and navigation bars
        // show and the saving bar is hidden.
        return !test::child<QToolBar>(w, u"tbGravacao"_s)->isVisibleTo(&w) &&
               test::child<QToolBar>(w, u"tbRegistro"_s)->isVisibleTo(&w) &&
               test::child<QToolBar>(w, u"tbNavegacao"_s)->isVisibleTo(&w);
    }

    // The statements that wrote, without the database name the layer qualifies tables with.
    QStringList writes() const
    {
        // If the store database is named D, each "`D`." prefix is removed. For example "INSERT
        // INTO `D`.`grupo` ..." becomes "INSERT INTO `grupo` ...", which is the form the expected
        // strings use.
        QStringList out = m_sent.writes();
        const QString qualifier = u"`"_s + TestDatabase::database(TestDatabase::Kind::Store) + u"`."_s;
        for (QString& s : out)
            s.remove(qualifier);
        return out;
    }

    // Reads through m_db, not through the window's dataset, so the value is what the table holds
    // rather than what the dataset caches.
    QString stored(const QString& sql) { return m_db->selectValue(sql).toString(); }

    // Records each message box shown and replies with the answer scripted beforehand.
    test::ScriptedMessages m_messages;
    // A direct connection, separate from the windows' own, used to seed rows and check stored
    // values.
    std::unique_ptr<db::Connection> m_db;
    // Owns the store connection that every window under test is built on.
    test::TestModule m_module;
    // The statements sent on the module's store connection, compared as a QStringList.
    test::StatementLog m_sent;
};

} // namespace

// Checks each window's fixed texts, columns, toolbars and controls, and that showing a window
// reads nothing from the database.
TEST_F(CatalogueWindowsTest, EachWindowShowsItsLayoutWithAnEmptyList)
{
    // The fields are exactly the points where the three windows differ, and each case lists one
    // window's values.
    struct Case
    {
        Window window;
        QString band;
        QString descriptionLabel;
        QStringList columns;
        QStringList recordToolbar;
        bool searchBox;
        bool relatorios;
        bool codeTyped;
        bool alternatingRows;
        QAbstractItemView::SelectionMode selection;
    };
    // The padding spaces are part of the action text, and the comparison is exact.
    const QString fechar = u"   Fechar   "_s;
    const Case cases[] = {
        {Window::Grupo,
         u"Cadastro de Grupo"_s,
         u"Nome do Grupo"_s,
         {u"Codigo"_s, u"Descrição do Grupo"_s, u"Relatorios"_s},
         {u"Incluir"_s, u"Atualizar"_s, u"Localizar"_s, fechar},
         false,
         true,
         false,
         true,
         QAbstractItemView::SingleSelection},
        {Window::SubGrupo,
         u"Cadastro de Sub-Grupo"_s,
         u"Nome do Sub Grupo"_s,
         {u"Codigo"_s, u"Descrição do SubGrupo"_s},
         {u"Incluir"_s, u"Alterar"_s, u"Atualizar"_s, fechar},
         true,
         false,
         true,
         true,
         QAbstractItemView::SingleSelection},
        {Window::Grife,
         u"Cadastro de Grifes"_s,
         u"Descrição da Grife"_s,
         {u"Codigo"_s, u"Descrição da Grife"_s},
         {u"Incluir"_s, u"Atualizar"_s, u"Alteração"_s, u"&Excluir"_s, fechar},
         true,
         false,
         false,
         false,
         QAbstractItemView::ExtendedSelection},
    };
    // Each iteration builds a new window and destroys it at the end of the loop body. m_sent is
    // cleared first so that the emptiness check covers only this window.
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.window));
        m_sent.clear();
        const auto w = create(c.window);
        // The full class name is compared, namespace included, so a window built from a different
        // class would fail here.
        EXPECT_STREQ(w->metaObject()->className(),
                     (QByteArray("ardeno::catalogue::") + nameOf(c.window)).constData());
        EXPECT_EQ(w->windowTitle(), app::companyCaption());
        EXPECT_EQ(test::child<QLabel>(*w, u"lblBanda"_s)->text(), c.band);
        EXPECT_EQ(test::child<QLabel>(*w, u"lblCodigo"_s)->text(), u"Código"_s);
        EXPECT_EQ(test::child<QLabel>(*w, u"lblDescricao"_s)->text(), c.descriptionLabel);
        QStringList titles;
        // Titles come from the model's horizontal headers, which exist even while the grid has no
        // rows.
        for (int s = 0; s < test::child<QTableView>(*w, u"DBGrid1"_s)->model()->columnCount(); ++s)
            titles.append(
                test::child<QTableView>(*w, u"DBGrid1"_s)->model()->headerData(s, Qt::Horizontal).toString());
        EXPECT_EQ(titles, c.columns);
        EXPECT_EQ(toolbarTexts(test::child<QToolBar>(*w, u"tbRegistro"_s)), c.recordToolbar);
        EXPECT_EQ(toolbarTexts(test::child<QToolBar>(*w, u"tbGravacao"_s)),
                  (QStringList{u"Salvar"_s, u"  Cancelar  "_s}));
        EXPECT_EQ(toolbarTexts(test::child<QToolBar>(*w, u"tbNavegacao"_s)),
                  (QStringList{u"Primeiro "_s, u"Anterior"_s, u"Próximo "_s, u"   Último    "_s}));
        EXPECT_TRUE(inBrowseLayout(*w));
        EXPECT_EQ(test::child<QGroupBox>(*w, u"gbConsulta"_s)->isVisibleTo(w.get()), c.searchBox);
        if (c.searchBox) {
            EXPECT_EQ(test::child<QGroupBox>(*w, u"gbConsulta"_s)->title(),
                      u"Digite os Dados para a Consulta"_s);
            EXPECT_EQ(test::child<QPushButton>(*w, u"btnPorCodigo"_s)->text(), u"Por &Codigo"_s);
            EXPECT_EQ(test::child<QPushButton>(*w, u"btnPorDescricao"_s)->text(), u"Por &Descrição"_s);
        }
        EXPECT_EQ(test::child<QGroupBox>(*w, u"rgRelatorios"_s)->isVisibleTo(w.get()), c.relatorios);
        if (c.relatorios) {
            EXPECT_EQ(test::child<QGroupBox>(*w, u"rgRelatorios"_s)->title(), u"Relatorios (Sim / Não )"_s);
            QStringList radios;
            for (const QRadioButton* r :
                 test::child<QGroupBox>(*w, u"rgRelatorios"_s)->findChildren<QRadioButton*>())
                radios.append(r->text());
            EXPECT_EQ(radios, (QStringList{u"Sim"_s, u"Não"_s}));
        }
        // A code the user cannot type is read-only and keeps its frame. The subgroup code is
        // typed, so it is editable and drawn without a frame.
        EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtCodigo"_s)->isReadOnly(), !c.codeTyped);
        EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtCodigo"_s)->hasFrame(), !c.codeTyped);
        EXPECT_EQ(test::child<QTableView>(*w, u"DBGrid1"_s)->alternatingRowColors(), c.alternatingRows);
        EXPECT_EQ(test::child<QTableView>(*w, u"DBGrid1"_s)->selectionMode(), c.selection);
        // Nothing is read until "Incluir" or a search.
        EXPECT_FALSE(w->dataset().isActive());
        EXPECT_EQ(test::child<QTableView>(*w, u"DBGrid1"_s)->model()->rowCount(), 0);
        EXPECT_TRUE(m_sent.isEmpty());
        // Enter moves on to the next control, as Tab does; it closes nothing.
        press(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), Qt::Key_Return, Qt::NoModifier);
        EXPECT_FALSE(test::child<QLineEdit>(*w, u"dbedtDescricao"_s)->hasFocus());
        EXPECT_TRUE(w->isVisible());
    }
}

// Each case runs one search in a new window and checks the statement sent, how many times it was
// sent, any warning shown and the codes listed.
TEST_F(CatalogueWindowsTest, SearchesSendTheirStatementsAndSayWhatTheyFound)
{
    struct Case
    {
        Window window;
        bool byCode;
        QString typed;
        QString statement;
        // Found rows give 2, because the statement is read a second time. Anything not found gives
        // 1.
        int runs; // times the statement is sent
        QString message;
        QStringList codes;
    };
    // The double space after WHERE is part of the expected text, and the log is compared character
    // for character.
    const QString brandByCode = u"SELECT * FROM Grife WHERE  CODIGOGrife LIKE(%1) ORDER BY CODIGOGrife"_s;
    const QString brandByName =
        u"SELECT * FROM Grife WHERE DescricaoGrife LIKE(%1) ORDER BY DescricaoGrife"_s;
    const QString subByCode =
        u"SELECT * FROM Subgrupo WHERE  CODIGOSubGrupo LIKE(%1) ORDER BY CODIGOSubGrupo"_s;
    const QString subByName =
        u"SELECT * FROM Subgrupo WHERE DescricaoSubGrupo LIKE(%1) ORDER BY DescricaoSubGrupo"_s;
    const Case cases[] = {
        // Found: listed after a second reading.
        {Window::Grife, true, u"10"_s, brandByCode.arg(u"'10'"_s), 2, QString(), {u"10"_s}},
        {Window::Grife, false, u" o'b "_s, brandByName.arg(u"'O''B%'"_s), 2, QString(), {u"2"_s}},
        {Window::Grife, false, u"50\\"_s, brandByName.arg(u"'50\\\\%'"_s), 2, QString(), {u"4"_s}},
        {Window::SubGrupo, true, u"20"_s, subByCode.arg(u"'20'"_s), 2, QString(), {u"20"_s}},
        {Window::SubGrupo, false, u"ace"_s, subByName.arg(u"'ACE%'"_s), 2, QString(), {u"20"_s, u"10"_s}},
        // Not found.
        {Window::Grife,
         true,
         u"5"_s,
         brandByCode.arg(u"'5'"_s),
         1,
         u"Codigo da Grife não Encontrado!!!"_s,
         {}},
        {Window::Grife,
         false,
         u"zz"_s,
         brandByName.arg(u"'ZZ%'"_s),
         1,
         u"Descrição da Grife não Encontrado!!!"_s,
         {}},
        {Window::SubGrupo,
         true,
         u"99"_s,
         subByCode.arg(u"'99'"_s),
         1,
         u"Codigo do Subgrupo não Encontrado!!!"_s,
         {}},
        {Window::SubGrupo,
         false,
         u"zz"_s,
         subByName.arg(u"'ZZ%'"_s),
         1,
         u"Descrição do Subgrupo não Encontrado!!!"_s,
         {}},
        // Letters or a quote in a code search: quoted, compared as text, not found; never a server error.
        {Window::Grife,
         true,
         u"1' or '1'='1"_s,
         brandByCode.arg(u"'1'' OR ''1''=''1'"_s),
         1,
         u"Codigo da Grife não Encontrado!!!"_s,
         {}},
        {Window::SubGrupo,
         true,
         u"abc"_s,
         subByCode.arg(u"'ABC'"_s),
         1,
         u"Codigo do Subgrupo não Encontrado!!!"_s,
         {}},
        // Empty: a code matches no empty text; a description search lists every row under its message.
        {Window::Grife,
         true,
         QString(),
         brandByCode.arg(u"''"_s),
         1,
         u"Codigo da Grife não Encontrado!!!"_s,
         {}},
        {Window::Grife,
         false,
         QString(),
         brandByName.arg(u"'%'"_s),
         1,
         u"Descrição da Grife em Branco !!!"_s,
         {u"4"_s, u"11"_s, u"3"_s, u"2"_s, u"10"_s, u"1"_s}},
        {Window::SubGrupo,
         false,
         QString(),
         subByName.arg(u"'%'"_s),
         1,
         u"Descrição do Subgrupo em Branco !!!"_s,
         {u"20"_s, u"10"_s, u"30"_s}},
    };
    // Every case gets a fresh window, so no earlier search is still in force when Atualizar is
    // checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        const auto w = create(c.window);
        m_sent.clear();
        m_messages.clear();
        search(*w,
               c.byCode ? test::child<QPushButton>(*w, u"btnPorCodigo"_s)
                        : test::child<QPushButton>(*w, u"btnPorDescricao"_s),
               c.typed);
        // The expected log is the case's statement repeated runs times.
        QStringList sent;
        for (int i = 0; i < c.runs; ++i)
            sent.append(c.statement);
        EXPECT_EQ(m_sent, sent);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_messages.shown().isEmpty());
        } else {
            ASSERT_EQ(m_messages.shown().size(), 1);
            EXPECT_EQ(m_messages.shown()[0].text, c.message);
            EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
            EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Warning);
            // After the warning, focus is back in the search box so the user can retype.
            EXPECT_TRUE(test::child<QLineEdit>(*w, u"edtConsulta"_s)->hasFocus());
        }
        EXPECT_EQ(gridCodes(test::child<QTableView>(*w, u"DBGrid1"_s)), c.codes);
        // The search stays in force: "Atualizar" reads it again.
        m_sent.clear();
        // Only one statement is expected here even for found searches, unlike the two readings the
        // search itself makes.
        test::child<QAction>(*w, u"actAtualizar"_s)->trigger();
        EXPECT_EQ(m_sent, QStringList{c.statement});
    }
}

// Walks one group window through an insert, an edit started by typing and a cancel, checking the
// statements and which toolbars are visible after each step.
TEST_F(CatalogueWindowsTest, GroupInsertEditSaveAndCancelFollowTheEditLayout)
{
    const auto w = create(Window::Grupo);
    // This reference stays valid as long as w lives, and every check below reads the window's own
    // dataset through it.
    db::Query& groups = w->dataset();

    // "Incluir": the whole table, a new row, the edit layout.
    test::child<QAction>(*w, u"actIncluir"_s)->trigger();
    // Incluir opens the whole table without any ORDER BY before appending the new row.
    EXPECT_EQ(m_sent, QStringList{u"SELECT * FROM grupo"_s});
    EXPECT_EQ(groups.state(), db::DatasetState::Insert);
    EXPECT_TRUE(inEditLayout(*w));
    type(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), u"solares"_s);
    // The field uppercases what is typed, so "solares" is stored as SOLARES.
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtDescricao"_s)->text(), u"SOLARES"_s);
    // Clicking "Não" is what makes the insert carry 'N' for relatorios.
    for (QRadioButton* radio : test::child<QGroupBox>(*w, u"rgRelatorios"_s)->findChildren<QRadioButton*>())
        if (radio->text() == u"Não")
            radio->click();
    test::child<QAction>(*w, u"actSalvar"_s)->trigger();
    // CodigoGrupo is left out of the INSERT, so the database assigns it.
    EXPECT_EQ(writes(),
              QStringList{u"INSERT INTO `grupo` (`Descricao`,`relatorios`) VALUES ('SOLARES','N')"_s});
    EXPECT_TRUE(inBrowseLayout(*w));
    // After the save the dataset shows the code the database assigned: 5, the next after the
    // seeded 1 to 4.
    EXPECT_EQ(groups.field(u"CodigoGrupo").asInteger(), 5);
    EXPECT_EQ(gridCodes(test::child<QTableView>(*w, u"DBGrid1"_s)),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));

    // Typing into a stored group starts its edit: the edit layout; "Salvar" stores it.
    groups.moveTo(2);
    m_sent.clear();
    type(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), u"lentes oftalmicas"_s);
    EXPECT_EQ(groups.state(), db::DatasetState::Edit);
    EXPECT_TRUE(inEditLayout(*w));
    test::child<QAction>(*w, u"actSalvar"_s)->trigger();
    EXPECT_EQ(writes(),
              QStringList{u"UPDATE `grupo` SET `Descricao` = 'LENTES OFTALMICAS' WHERE `CodigoGrupo` = 3"_s});
    EXPECT_TRUE(inBrowseLayout(*w));

    // "  Cancelar  ": the change typed is dropped.
    m_sent.clear();
    type(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), u"nada"_s);
    test::child<QAction>(*w, u"actCancelar"_s)->trigger();
    EXPECT_TRUE(inBrowseLayout(*w));
    // Cancel restores the value stored by the previous save, not the seeded LENTES.
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtDescricao"_s)->text(), u"LENTES OFTALMICAS"_s);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(stored(u"SELECT Descricao FROM grupo WHERE CodigoGrupo = 3"_s), u"LENTES OFTALMICAS"_s);
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// The Case table runs in order against the same table, so Controle grows from one case to the
// next.
TEST_F(CatalogueWindowsTest, SubgroupCodeIsTheOneTypedOrItsControle)
{
    struct Case
    {
        QString typedCode;
        QStringList writes;
        // A double, because the field is read with asFloat.
        double code;
    };
    // With no code typed, the row is inserted and its code is then set to its Controle: 4, after
    // the seeded 1 to 3. A typed 0 is handled the same way, giving Controle 5 because the first
    // case added row 4. A typed 77 is stored as is, in one INSERT.
    const Case cases[] = {
        {QString(),
         {u"INSERT INTO `subgrupo` (`DescricaoSubGrupo`) VALUES ('NOVO')"_s,
          u"UPDATE `subgrupo` SET `CodigoSubGrupo` = 4 WHERE `Controle` = 4"_s},
         4},
        {u"0"_s,
         {u"INSERT INTO `subgrupo` (`CodigoSubGrupo`,`DescricaoSubGrupo`) VALUES (0,'NOVO')"_s,
          u"UPDATE `subgrupo` SET `CodigoSubGrupo` = 5 WHERE `Controle` = 5"_s},
         5},
        {u"77"_s,
         {u"INSERT INTO `subgrupo` (`CodigoSubGrupo`,`DescricaoSubGrupo`) VALUES (77,'NOVO')"_s},
         77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typedCode.toStdString());
        const auto w = create(Window::SubGrupo);
        test::child<QAction>(*w, u"actIncluir"_s)->trigger();
        EXPECT_TRUE(inEditLayout(*w));
        m_sent.clear();
        if (!c.typedCode.isEmpty())
            type(test::child<QLineEdit>(*w, u"dbedtCodigo"_s), c.typedCode);
        type(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), u"novo"_s);
        test::child<QAction>(*w, u"actSalvar"_s)->trigger();
        EXPECT_EQ(writes(), c.writes);
        EXPECT_TRUE(inBrowseLayout(*w));
        EXPECT_EQ(w->dataset().state(), db::DatasetState::Browse);
        EXPECT_EQ(w->dataset().field(u"CodigoSubGrupo").asFloat(), c.code);
        // QString::number turns 4.0 into "4" and 77.0 into "77", matching what the code field
        // shows.
        EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtCodigo"_s)->text(), QString::number(c.code));
        // Each case adds another 'NOVO' row, so the newest one is picked by the highest Controle.
        EXPECT_EQ(m_db->selectValue(u"SELECT CodigoSubGrupo FROM subgrupo WHERE DescricaoSubGrupo = 'NOVO' "
                                    "ORDER BY Controle DESC LIMIT 1"_s)
                      .toDouble(),
                  c.code);
    }
}

// Shows that a subgroup edit started by typing keeps the browse layout, while "Alterar" switches
// to the edit layout.
TEST_F(CatalogueWindowsTest, SubgroupEditsInTheBrowseLayoutUnlessAlterarIsPressed)
{
    const auto w = create(Window::SubGrupo);
    // "metal" matches only METAL, the row with Controle 3.
    search(*w, test::child<QPushButton>(*w, u"btnPorDescricao"_s), u"metal"_s);
    ASSERT_EQ(w->dataset().rowCount(), 1);

    // Typing starts the edit but keeps the browse layout; moving on stores it.
    m_sent.clear();
    type(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), u"metal leve"_s);
    EXPECT_EQ(w->dataset().state(), db::DatasetState::Edit);
    EXPECT_TRUE(inBrowseLayout(*w));
    // Atualizar posts the pending edit before reading again, and that post is why an UPDATE
    // appears.
    test::child<QAction>(*w, u"actAtualizar"_s)->trigger();
    EXPECT_EQ(
        writes(),
        QStringList{u"UPDATE `subgrupo` SET `DescricaoSubGrupo` = 'METAL LEVE' WHERE `Controle` = 3"_s});

    // "Alterar": edit state and the edit layout; "Salvar" stores, "  Cancelar  " drops.
    m_sent.clear();
    test::child<QAction>(*w, u"actAlterar"_s)->trigger();
    EXPECT_EQ(w->dataset().state(), db::DatasetState::Edit);
    EXPECT_TRUE(inEditLayout(*w));
    type(test::child<QLineEdit>(*w, u"dbedtCodigo"_s), u"31"_s);
    test::child<QAction>(*w, u"actSalvar"_s)->trigger();
    EXPECT_EQ(writes(), QStringList{u"UPDATE `subgrupo` SET `CodigoSubGrupo` = 31 WHERE `Controle` = 3"_s});
    EXPECT_TRUE(inBrowseLayout(*w));
    test::child<QAction>(*w, u"actAlterar"_s)->trigger();
    type(test::child<QLineEdit>(*w, u"dbedtCodigo"_s), u"32"_s);
    test::child<QAction>(*w, u"actCancelar"_s)->trigger();
    // The stored code stays at 31, the value saved before the cancelled 32.
    EXPECT_EQ(stored(u"SELECT CodigoSubGrupo FROM subgrupo WHERE Controle = 3"_s), u"31"_s);
    EXPECT_EQ(test::child<QLineEdit>(*w, u"dbedtCodigo"_s)->text(), u"31"_s);

    // "Alterar" with the list closed does nothing.
    const auto closed = create(Window::SubGrupo);
    test::child<QAction>(*closed, u"actAlterar"_s)->trigger();
    EXPECT_FALSE(closed->dataset().isActive());
    EXPECT_TRUE(inBrowseLayout(*closed));
}

// The first block saves a new brand, edits a stored one and closes with an edit pending. The
// second closes during an insert. The checks after both blocks show what reached the table.
TEST_F(CatalogueWindowsTest, BrandSalvarStoresOnlyANewBrandAndClosingDropsWhatIsPending)
{
    {
        const auto w = create(Window::Grife);
        // The test fixes this value as part of the brand window's setup.
        EXPECT_EQ(w->dataset().refreshInterval(), 1);
        test::child<QAction>(*w, u"actIncluir"_s)->trigger();
        // Incluir reads the whole table. The table name is written as Grife here, while the writes
        // use `grife`.
        EXPECT_EQ(m_sent, QStringList{u"SELECT * FROM Grife"_s});
        EXPECT_TRUE(inEditLayout(*w));
        type(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), u"nova grife"_s);
        test::child<QAction>(*w, u"actSalvar"_s)->trigger();
        EXPECT_EQ(writes(), QStringList{u"INSERT INTO `grife` (`DescricaoGrife`) VALUES ('NOVA GRIFE')"_s});
        EXPECT_TRUE(inBrowseLayout(*w));

        // A change typed into a stored brand: not stored by "Salvar", stored on moving to another row.
        w->dataset().first();
        m_sent.clear();
        type(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), u"vizzari milano"_s);
        EXPECT_TRUE(inBrowseLayout(*w));
        test::child<QAction>(*w, u"actSalvar"_s)->trigger();
        EXPECT_TRUE(writes().isEmpty());
        // Salvar leaves a stored brand's edit pending; the dataset stays in the edit state.
        EXPECT_EQ(w->dataset().state(), db::DatasetState::Edit);
        // Moving to another row posts the pending edit, and that post produces the UPDATE.
        w->dataset().next();
        EXPECT_EQ(
            writes(),
            QStringList{u"UPDATE `grife` SET `DescricaoGrife` = 'VIZZARI MILANO' WHERE `CodigoGrife` = 1"_s});
        // The products keep the description they carry.
        EXPECT_EQ(stored(u"SELECT DescricaoGrife FROM produto WHERE CodigoProduto = 12"_s), u"VIZZARI"_s);

        // Pending when the window closes: dropped, the new brand too.
        m_sent.clear();
        type(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), u"perdida"_s);
        // reject closes the window. Its dataset closes too, and the typed "perdida" is not
        // written.
        w->reject();
        EXPECT_FALSE(w->dataset().isActive());
    }
    {
        const auto w = create(Window::Grife);
        test::child<QAction>(*w, u"actIncluir"_s)->trigger();
        type(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), u"nunca salva"_s);
        // Closing with "Fechar" during an insert writes nothing either. The checks after the block
        // show the table unchanged.
        test::child<QAction>(*w, u"actFechar"_s)->trigger();
        EXPECT_FALSE(w->isVisible());
    }
    // m_sent was last cleared before "perdida" was typed. Everything logged since then includes no
    // write.
    EXPECT_TRUE(writes().isEmpty());
    // 7 is the six seeded brands plus NOVA GRIFE. "nunca salva" did not reach the table.
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM grife"_s).toInt(), 7);
    EXPECT_EQ(stored(u"SELECT DescricaoGrife FROM grife WHERE CodigoGrife = 2"_s), u"O'BRIEN"_s);
}

// Shows that the brand window deletes through "&Excluir" after a Yes/No question, and that its
// grid's Ctrl shortcuts ask nothing.
TEST_F(CatalogueWindowsTest, BrandExcluirAsksBeforeDeletingAndCtrlDeleteDeletesNothing)
{
    const auto w = create(Window::Grife);
    // Nothing listed: nothing asked.
    test::child<QAction>(*w, u"actExcluir"_s)->trigger();
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // Searching code 3 lists brand 3 alone, so the delete below has exactly one row to remove.
    search(*w, test::child<QPushButton>(*w, u"btnPorCodigo"_s), u"3"_s);
    m_sent.clear();
    // Ctrl+Delete on this grid shows no question, unlike the group and subgroup grids.
    press(test::child<QTableView>(*w, u"DBGrid1"_s), Qt::Key_Delete);
    press(test::child<QTableView>(*w, u"DBGrid1"_s), Qt::Key_E); // no dataset shortcuts in this window
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // Scripts the reply to the next question before the action that asks it.
    m_messages.answerNo();
    test::child<QAction>(*w, u"actExcluir"_s)->trigger();
    ASSERT_EQ(m_messages.shown().size(), 1);
    const ui::Message& question = m_messages.shown()[0];
    EXPECT_EQ(question.text, u"Deseja excluir o Registro ?"_s);
    EXPECT_EQ(question.title, u"Exclusão"_s);
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default button, so pressing Enter at the question does not delete.
    EXPECT_EQ(question.defaultButton, QMessageBox::No);
    EXPECT_TRUE(writes().isEmpty());

    m_messages.answerYes();
    test::child<QAction>(*w, u"actExcluir"_s)->trigger();
    EXPECT_EQ(writes(), QStringList{u"DELETE FROM `grife` WHERE `CodigoGrife` = 3"_s});
    // The search listed one row, so none is left after the delete.
    EXPECT_EQ(w->dataset().rowCount(), 0);
}

// For each of the two windows, drives the Ctrl shortcuts from the grid or the description field
// and checks the dataset's row and state after each key.
TEST_F(CatalogueWindowsTest, GroupAndSubgroupShortcutsActOnTheFocusedControlsDataset)
{
    for (const Window window : {Window::Grupo, Window::SubGrupo}) {
        SCOPED_TRACE(nameOf(window));
        const auto w = create(window);
        db::Query& ds = w->dataset();
        // A closed list takes no action.
        press(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), Qt::Key_I);
        EXPECT_FALSE(ds.isActive());
        // Incluir opens the table and Cancelar drops the empty insert, leaving an open list of
        // every row: 4 groups or 3 subgroups.
        test::child<QAction>(*w, u"actIncluir"_s)->trigger();
        test::child<QAction>(*w, u"actCancelar"_s)->trigger();
        ASSERT_GE(ds.rowCount(), 3);
        m_sent.clear();

        // Ctrl+F4 goes to the last row and Ctrl+F1 to the first. From row 0, Ctrl+F3 steps to row
        // 1 and Ctrl+F2 steps back to 0.
        press(test::child<QTableView>(*w, u"DBGrid1"_s), Qt::Key_F4);
        EXPECT_EQ(ds.currentRow(), ds.rowCount() - 1);
        press(test::child<QTableView>(*w, u"DBGrid1"_s), Qt::Key_F1);
        EXPECT_EQ(ds.currentRow(), 0);
        press(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), Qt::Key_F3);
        EXPECT_EQ(ds.currentRow(), 1);
        press(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), Qt::Key_F2);
        EXPECT_EQ(ds.currentRow(), 0);
        // Ctrl+A starts an edit, Ctrl+C leaves the state alone, and Ctrl+N returns the dataset to
        // browse.
        press(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), Qt::Key_A);
        EXPECT_EQ(ds.state(), db::DatasetState::Edit);
        press(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), Qt::Key_C); // copying text, not cancelling
        EXPECT_EQ(ds.state(), db::DatasetState::Edit);
        press(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), Qt::Key_N);
        EXPECT_EQ(ds.state(), db::DatasetState::Browse);
        press(test::child<QTableView>(*w, u"DBGrid1"_s), Qt::Key_I);
        EXPECT_EQ(ds.state(), db::DatasetState::Insert);
        type(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), u"atalho"_s);
        // Ctrl+S posts the new row, and the first write logged is its INSERT.
        press(test::child<QLineEdit>(*w, u"dbedtDescricao"_s), Qt::Key_S);
        EXPECT_EQ(ds.state(), db::DatasetState::Browse);
        ASSERT_FALSE(writes().isEmpty());
        EXPECT_TRUE(writes().constFirst().startsWith(u"INSERT INTO"_s));
        const int rows = ds.rowCount();
        ds.first();
        // The first row is deleted straight away, the row count drops by one and no message
        // appears.
        press(test::child<QTableView>(*w, u"DBGrid1"_s), Qt::Key_E); // deletes without a question
        EXPECT_EQ(ds.rowCount(), rows - 1);
        EXPECT_TRUE(writes().constLast().startsWith(u"DELETE FROM"_s));
        EXPECT_TRUE(m_messages.shown().isEmpty());
        EXPECT_TRUE(w->isVisible());
        // Ctrl+F closes the subgroup window only.
        press(test::child<QTableView>(*w, u"DBGrid1"_s), Qt::Key_F);
        EXPECT_EQ(w->isVisible(), window == Window::Grupo);
    }
}

// Shows that on the group and subgroup grids Ctrl+Delete asks "Excluir registro?" first and
// deletes only when the answer is Ok.
TEST_F(CatalogueWindowsTest, GroupAndSubgroupGridsDeleteByCtrlDeleteOnlyAfterTheQuestion)
{
    for (const Window window : {Window::Grupo, Window::SubGrupo}) {
        SCOPED_TRACE(nameOf(window));
        const auto w = create(window);
        test::child<QAction>(*w, u"actIncluir"_s)->trigger();
        test::child<QAction>(*w, u"actCancelar"_s)->trigger();
        db::Query& ds = w->dataset();
        const int rows = ds.rowCount();
        // moveTo(1) selects the second row of the freshly opened table: group code 2 or subgroup
        // Controle 2. The checks after the loop show those were the rows deleted.
        ds.moveTo(1);
        m_sent.clear();
        m_messages.clear();

        // Cancel is scripted first, so the first Ctrl+Delete must leave every row and write
        // nothing.
        m_messages.answer(QMessageBox::Cancel);
        press(test::child<QTableView>(*w, u"DBGrid1"_s), Qt::Key_Delete);
        ASSERT_EQ(m_messages.shown().size(), 1);
        const ui::Message& question = m_messages.shown()[0];
        EXPECT_EQ(question.text, u"Excluir registro?"_s);
        EXPECT_EQ(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(question.defaultButton, QMessageBox::Cancel);
        EXPECT_EQ(ds.rowCount(), rows);
        EXPECT_TRUE(writes().isEmpty());

        m_messages.answer(QMessageBox::Ok);
        press(test::child<QTableView>(*w, u"DBGrid1"_s), Qt::Key_Delete);
        EXPECT_EQ(ds.rowCount(), rows - 1);
        ASSERT_EQ(writes().size(), 1);
        EXPECT_TRUE(writes()[0].startsWith(u"DELETE FROM"_s));
    }
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM grupo WHERE CodigoGrupo = 2"_s).toInt(), 0);
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM subgrupo WHERE Controle = 2"_s).toInt(), 0);
}

// Each case rewrites the login's GRU value and checks that Atualizar reads the groups again only
// when the third character is S or s.
TEST_F(CatalogueWindowsTest, GroupAtualizarNeedsTheThirdGroupPermission)
{
    struct Case
    {
        const char* name;
        QString insertUser; // empty: no row for the login
        bool allowed;
    };
    // "nns" passes on its third character alone. A text shorter than three characters, an empty
    // one, NULL and a missing row are all refused.
    const Case cases[] = {
        {"allowed", u"'SSSNNNNN'"_s, true},
        {"lower case", u"'nns'"_s, true},
        {"third refused", u"'SSNSSSSS'"_s, false},
        {"too short", u"'SS'"_s, false},
        {"empty text", u"''"_s, false},
        {"null text", u"NULL"_s, false},
        {"no user row", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears setup_i so that each case has at most the one row it inserts.
        m_db->execute(u"DELETE FROM setup_i"_s);
        if (!c.insertUser.isEmpty())
            m_db->execute(u"INSERT INTO setup_i (USUARIO, GRU) VALUES ('GERENTE', %1)"_s.arg(c.insertUser));
        test::ModalScript modal;
        // A refused Atualizar opens TfrmAcessoNegado. The script accepts it at once and records
        // that it opened.
        modal.on(u"TfrmAcessoNegado"_s, [](QDialog&) { return int(QDialog::Accepted); });
        const auto w = create(Window::Grupo);
        test::child<QAction>(*w, u"actIncluir"_s)->trigger();
        test::child<QAction>(*w, u"actCancelar"_s)->trigger();
        // The row is changed behind the window's back, so a real second reading is visible in the
        // dataset.
        m_db->execute(u"UPDATE grupo SET Descricao = 'LIDO DE NOVO' WHERE CodigoGrupo = 1"_s);
        m_sent.clear();
        test::child<QAction>(*w, u"actAtualizar"_s)->trigger();
        // The permission query is sent in every case, and the group table is read again only when
        // allowed.
        QStringList sent{u"select GRU from setup_i where usuario = 'GERENTE'"_s};
        if (c.allowed)
            sent.append(u"SELECT * FROM grupo"_s);
        EXPECT_EQ(m_sent, sent);
        EXPECT_EQ(modal.opened(), c.allowed ? QStringList() : QStringList{u"TfrmAcessoNegado"_s});
        w->dataset().first();
        // Row 1 shows LIDO DE NOVO only if the table was read again. Otherwise the dataset keeps
        // the value read by Incluir.
        EXPECT_EQ(w->dataset().field(u"Descricao").asString() == u"LIDO DE NOVO", c.allowed);
        // Restores the seeded description so the next case starts from the same row.
        m_db->execute(u"UPDATE grupo SET Descricao = 'ARMACOES INFANTIS' WHERE CodigoGrupo = 1"_s);
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// Drives the locate dialog step by step, then opens it again and cancels to show the group goes
// back to where it was.
TEST_F(CatalogueWindowsTest, GroupListLocatesAsTheUserTypesAndCancelGoesBack)
{
    // The script has to be in place before actLocalizar runs the dialog.
    test::ModalScript modal;
    const auto w = create(Window::Grupo);
    db::Query& groups = w->dataset();
    struct Step
    {
        // The index of the radio button to click: 0 is Código, 1 is Descrição.
        int option; // -1: keep
        QString typed;
        int code; // the group located
        QStringList messages;
        QString left; // text left in the search box
    };
    // Ordered by description, "AR" lands on ARMACOES (2) before ARMACOES INFANTIS (1). After
    // switching to code, "3" finds group 3, while "a" is refused with a message, the box is
    // emptied and the position stays on 3.
    const std::vector<Step> steps = {
        {-1, u"ar"_s, 2, {}, u"AR"_s}, {-1, u"armacoes i"_s, 1, {}, u"ARMACOES I"_s},
        {-1, u"o'"_s, 4, {}, u"O'"_s}, {-1, u"xyz"_s, 4, {}, u"XYZ"_s}, // nothing begins so: the list stays
        {0, u"3"_s, 3, {}, u"3"_s},    {-1, u"a"_s, 3, {u"Caracter Inválido"_s}, QString()},
    };
    QStringList orders;
    // The handler runs while the dialog is executing. Its return value is what the dialog hands
    // back to the window.
    modal.on(u"TfrmL_Grupo1"_s, [&](QDialog& d) {
        auto& list = static_cast<catalogue::TfrmL_Grupo1&>(d);
        show(d);
        EXPECT_EQ(d.windowTitle(), app::companyCaption());
        EXPECT_EQ(test::child<QLabel>(list, u"lblBanda"_s)->text(), u"Localizar Grupo"_s);
        EXPECT_EQ(test::child<QLabel>(list, u"lblDigite"_s)->text(), u"Digite os Dados"_s);
        EXPECT_FALSE(test::child<QPushButton>(list, u"btnLocalizar"_s)->isVisibleTo(&d));
        EXPECT_EQ(test::child<QGroupBox>(list, u"rgLocalizar"_s)->title(), u"Localizar Por:"_s);
        QStringList radios;
        for (const QRadioButton* r :
             test::child<QGroupBox>(list, u"rgLocalizar"_s)->findChildren<QRadioButton*>())
            radios.append(r->text() + (r->isChecked() ? u"*"_s : QString()));
        EXPECT_EQ(radios, (QStringList{u"Código"_s, u"Descrição*"_s}));
        // Records the ordering the dialog sets when it opens: Descricao by default.
        orders.append(groups.indexFieldNames());
        for (const Step& s : steps) {
            m_messages.clear();
            if (s.option >= 0) {
                test::child<QGroupBox>(list, u"rgLocalizar"_s)
                    ->findChildren<QRadioButton*>()[s.option]
                    ->click();
                // Choosing an option reorders the dataset, and the search box is emptied.
                orders.append(groups.indexFieldNames());
                EXPECT_TRUE(test::child<QLineEdit>(list, u"edtLocalizar"_s)->text().isEmpty());
            }
            // The box is emptied before each step, so each step locates from its own text alone.
            test::child<QLineEdit>(list, u"edtLocalizar"_s)->clear();
            QTest::keyClicks(test::child<QLineEdit>(list, u"edtLocalizar"_s), s.typed);
            EXPECT_EQ(groups.field(u"CodigoGrupo").asInteger(), s.code) << s.typed.toStdString();
            EXPECT_EQ(m_messages.texts(), s.messages);
            EXPECT_EQ(test::child<QLineEdit>(list, u"edtLocalizar"_s)->text(), s.left);
        }
        // Ok keeps the located group as the window's current row.
        test::child<QPushButton>(list, u"btnOk"_s)->click();
        return d.result();
    });
    // The list opens the closed group list itself.
    test::child<QAction>(*w, u"actLocalizar"_s)->trigger();
    // One read of the whole table, sent when the dialog opened the closed list.
    EXPECT_EQ(m_sent, QStringList{u"SELECT * FROM grupo"_s});
    EXPECT_EQ(orders, (QStringList{u"Descricao"_s, u"CodigoGrupo"_s}));
    EXPECT_TRUE(groups.indexFieldNames().isEmpty()); // ordering removed on close
    // Ok kept group 3, the row located by the last successful step.
    EXPECT_EQ(groups.field(u"CodigoGrupo").asInteger(), 3);
    EXPECT_TRUE(inBrowseLayout(*w));

    // Cancel: back to the group the window was on.
    modal.on(u"TfrmL_Grupo1"_s, [&](QDialog& d) {
        auto& list = static_cast<catalogue::TfrmL_Grupo1&>(d);
        show(d);
        QTest::keyClicks(test::child<QLineEdit>(list, u"edtLocalizar"_s), u"arm"_s);
        // Typing moves the group window's own dataset while the dialog is open. Cancel then has to
        // move it back to 3.
        EXPECT_EQ(groups.field(u"CodigoGrupo").asInteger(), 2);
        test::child<QPushButton>(list, u"btnCancelar"_s)->click();
        return d.result();
    });
    test::child<QAction>(*w, u"actLocalizar"_s)->trigger();
    EXPECT_EQ(groups.field(u"CodigoGrupo").asInteger(), 3);
    EXPECT_TRUE(groups.indexFieldNames().isEmpty());
    // One entry per run of the dialog, in order.
    EXPECT_EQ(modal.opened(), (QStringList{u"TfrmL_Grupo1"_s, u"TfrmL_Grupo1"_s}));
}

// Each case opens the rename dialog from the brand window, searches, types a new description and
// saves. The changes accumulate in the table.
TEST_F(CatalogueWindowsTest, BrandRenameFindsABrandAndGivesItTheNewDescription)
{
    test::ModalScript modal;
    // The brand window is only the launcher here, through its actAlteracao action.
    const auto brands = create(Window::Grife);
    m_sent.clear();
    struct Case
    {
        bool byCode;
        QString typed;
        QString statement;
        QString shown; // the description put into the new-description field
        QString newDescription;
        QStringList writes;
    };
    // The cases run in order against the same table, so the rename of brand 1 made by the first
    // case is still there at the end.
    const Case cases[] = {
        // 1% finds 1, 10 and 11: the first by code is renamed.
        {true,
         u"1"_s,
         u"SELECT * FROM Grife WHERE CodigoGrife LIKE('1%') ORDER BY CodigoGrife"_s,
         u"VIZZARI"_s,
         u"vizzari italia"_s,
         {u"UPDATE `grife` SET `DescricaoGrife` = 'VIZZARI ITALIA' WHERE `CodigoGrife` = 1"_s}},
        {false,
         u"o'b"_s,
         u"SELECT * FROM Grife WHERE DescricaoGrife LIKE('O''B%') ORDER BY DescricaoGrife"_s,
         u"O'BRIEN"_s,
         u"o'brien & co"_s,
         {u"UPDATE `grife` SET `DescricaoGrife` = 'O''BRIEN & CO' WHERE `CodigoGrife` = 2"_s}},
        // Found nothing: "Salvar" adds a brand with the description typed.
        {false,
         u"inexistente"_s,
         u"SELECT * FROM Grife WHERE DescricaoGrife LIKE('INEXISTENTE%') ORDER BY DescricaoGrife"_s,
         QString(),
         u"marca nova"_s,
         {u"INSERT INTO `grife` (`DescricaoGrife`) VALUES ('MARCA NOVA')"_s}},
        // Letters in a code search: quoted, nothing found, no server error.
        {true,
         u"x'"_s,
         u"SELECT * FROM Grife WHERE CodigoGrife LIKE('X''%') ORDER BY CodigoGrife"_s,
         QString(),
         u"outra"_s,
         {u"INSERT INTO `grife` (`DescricaoGrife`) VALUES ('OUTRA')"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        modal.on(u"TFrmAlteracaoGrife"_s, [&](QDialog& d) {
            auto& rename = static_cast<catalogue::TFrmAlteracaoGrife&>(d);
            show(d);
            EXPECT_EQ(d.windowTitle(), app::companyCaption());
            EXPECT_EQ(test::child<QLabel>(rename, u"lblBanda"_s)->text(), u"Alteração de Grifes"_s);
            EXPECT_EQ(test::child<QLabel>(rename, u"lblDescricao"_s)->text(), u"Descrição da Grife"_s);
            EXPECT_FALSE(test::child<QToolBar>(rename, u"tbGravacao"_s)->isVisibleTo(&d));
            EXPECT_TRUE(test::child<QLineEdit>(rename, u"edtLocalizar"_s)->hasFocus());
            EXPECT_EQ(rename.brands().refreshInterval(), 1);
            // The dialog reads the whole table when it is built, so m_sent is cleared just before
            // each trigger.
            EXPECT_EQ(m_sent, QStringList{u"SELECT * FROM Grife"_s}); // opened when created
            m_sent.clear();
            QTest::keyClicks(test::child<QLineEdit>(rename, u"edtLocalizar"_s), c.typed);
            // Unlike the brand window, a code search here does append %. '1%' matches 1, 10 and
            // 11, and the first in code order, 1, is shown.
            QTest::mouseClick(c.byCode ? test::child<QPushButton>(rename, u"btnPorCodigo"_s)
                                       : test::child<QPushButton>(rename, u"btnPorDescricao"_s),
                              Qt::LeftButton);
            EXPECT_EQ(m_sent, QStringList{c.statement});
            EXPECT_TRUE(test::child<QToolBar>(rename, u"tbGravacao"_s)->isVisibleTo(&d));
            EXPECT_EQ(test::child<QLineEdit>(rename, u"edtDescricao"_s)->text(), c.shown);
            test::child<QLineEdit>(rename, u"edtDescricao"_s)->clear();
            QTest::keyClicks(test::child<QLineEdit>(rename, u"edtDescricao"_s), c.newDescription);
            m_sent.clear();
            test::child<QAction>(rename, u"actSalvar"_s)->trigger();
            // The new description is uppercased and its quote doubled. When the search found
            // nothing, the same save inserts a new brand instead.
            EXPECT_EQ(writes(), c.writes);
            // After a save the brands dataset is closed and the saving bar hidden again.
            EXPECT_FALSE(rename.brands().isActive());
            EXPECT_FALSE(test::child<QToolBar>(rename, u"tbGravacao"_s)->isVisibleTo(&d));
            // Closing with reject leaves the dialog's result for ModalScript to return to the
            // window.
            d.reject();
            return d.result();
        });
        m_sent.clear();
        test::child<QAction>(*brands, u"actAlteracao"_s)->trigger();
    }
    EXPECT_EQ(stored(u"SELECT DescricaoGrife FROM grife WHERE CodigoGrife = 1"_s), u"VIZZARI ITALIA"_s);
    EXPECT_EQ(stored(u"SELECT DescricaoGrife FROM produto WHERE CodigoProduto = 12"_s), u"VIZZARI"_s);
    // 8 is the six seeded brands plus MARCA NOVA and OUTRA.
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM grife"_s).toInt(), 8);
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(CatalogueWindowsTest, BrandRenameWarnsOfAnEmptySearchAndCancelDropsTheEdit)
{
    // Built directly on the stack, without going through the brand window.
    catalogue::TFrmAlteracaoGrife rename(m_module.store);
    show(rename);
    // Both buttons are clicked with an empty box. Each must warn, send nothing, put focus back in
    // the box and keep the saving bar hidden.
    for (const auto& [button, message] :
         {std::pair{test::child<QPushButton>(rename, u"btnPorCodigo"_s), u"Codigo da Grife em Branco !!!"_s},
          std::pair{test::child<QPushButton>(rename, u"btnPorDescricao"_s),
                    u"Descrição da Grife em Branco !!!"_s}}) {
        m_messages.clear();
        m_sent.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_EQ(m_messages.shown()[0].text, message);
        EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
        EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(test::child<QLineEdit>(rename, u"edtLocalizar"_s)->hasFocus());
        EXPECT_TRUE(m_sent.isEmpty());
        EXPECT_FALSE(test::child<QToolBar>(rename, u"tbGravacao"_s)->isVisibleTo(&rename));
    }
    // "lum" finds LUMENTA, brand 3, which shows the saving bar.
    QTest::keyClicks(test::child<QLineEdit>(rename, u"edtLocalizar"_s), u"lum"_s);
    QTest::mouseClick(test::child<QPushButton>(rename, u"btnPorDescricao"_s), Qt::LeftButton);
    ASSERT_TRUE(test::child<QToolBar>(rename, u"tbGravacao"_s)->isVisibleTo(&rename));
    // The edit is made through the dataset itself rather than by typing, so only "Cancelar" stands
    // between it and the table.
    rename.brands().edit();
    rename.brands().field(u"DescricaoGrife").setValue(u"NAO GRAVADA"_s);
    m_sent.clear();
    test::child<QAction>(rename, u"actCancelar"_s)->trigger();
    EXPECT_FALSE(test::child<QToolBar>(rename, u"tbGravacao"_s)->isVisibleTo(&rename));
    EXPECT_EQ(rename.brands().state(), db::DatasetState::Browse);
    EXPECT_TRUE(writes().isEmpty());
    // Brand 3 still holds its seeded description.
    EXPECT_EQ(stored(u"SELECT DescricaoGrife FROM grife WHERE CodigoGrife = 3"_s), u"LUMENTA"_s);
}
