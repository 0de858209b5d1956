/*
 * Tests the three classification pick lists for group, subgroup and brand, which share the
 * ClassificationPickList base. Each test seeds fresh tables, opens the main window's queries on
 * the test module's store connection, and builds a list over one of those queries and the product
 * query. The tests type into the search field, click buttons or press keys, then check the logged
 * SQL, the grid's codes, the boxes shown, and the product dataset's state and values against what
 * the server stores. The helper switches map the List value to the class name, the product columns
 * and the statement each query starts with.
 */
#include "catalogue/ClassificationPickList.h"
#include "app/Branding.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

// One value per pick-list class; every test loops over them or picks one.
enum class List
{
    Grupo,
    SubGrupo,
    Grife,
};

// Only the bare class name is returned; the caller adds the namespace before comparing it with the
// meta-object.
const char* nameOf(List list)
{
    switch (list) {
    case List::Grupo:
        return "TFrmL_ProdutoGrupo";
    case List::SubGrupo:
        return "TFrmL_ProdutoSubGrupo";
    case List::Grife:
        return "TFrmL_ProdutoGrife";
    }
    return "";
}

// The product fields each list writes, and the codes and descriptions the test product starts with.
struct ProductFields
{
    QString code;
    QString description;
};

// The column names differ in case from list to list, matching the produto columns used in the seed
// insert.
ProductFields productFieldsOf(List list)
{
    switch (list) {
    case List::Grupo:
        return {u"CodigoGrupo"_s, u"Descricaogrupo"_s};
    case List::SubGrupo:
        return {u"CodigoSubGrupo"_s, u"DescricaosubGrupo"_s};
    case List::Grife:
        return {u"CodigoGrife"_s, u"DescricaoGrife"_s};
    }
    return {};
}

// The main window's statement of each list's query, as it starts.
QString initialStatement(List list)
{
    // Grife breaks out to the final return, so every path returns a statement; query() and
    // create() follow the same shape.
    switch (list) {
    case List::Grupo:
        return u"SELECT * FROM GRUPO"_s;
    case List::SubGrupo:
        return u"SELECT * FROM SUBGRUPO"_s;
    case List::Grife:
        break;
    }
    return u"SELECT * FROM GRIFE"_s;
}

// The order in which the loops visit the lists, so a failure trace reads group, subgroup, brand.
const List allLists[] = {List::Grupo, List::SubGrupo, List::Grife};

// The main window's side of the lists: the data module's store connection (its statements recorded),
// the group, subgroup and brand queries opened as at the start, and a product list on product 12.
class PickListTest : public ::testing::Test
{
protected:
    // Runs before each test, so edits and posts from one test never reach another.
    void SetUp() override
    {
        TestDatabase::reset({u"grupo"_s, u"subgrupo"_s, u"grife"_s, u"produto"_s});
        // A second connection that is not in the statement log: it reads stored values without
        // adding to m_sent.
        m_db = TestDatabase::connect();
        // Inserted out of description order, so the searches' ORDER BY shows.
        m_db->execute(u"INSERT INTO grupo (CodigoGrupo, Descricao) VALUES "
                      "(1, 'ARMACOES INFANTIS'), (2, 'ARMACOES'), (3, 'LENTES'), "
                      "(4, 'O''BRIEN COLECAO')"_s);
        m_db->execute(u"INSERT INTO subgrupo (CodigoSubGrupo, DescricaoSubGrupo) VALUES "
                      "(10, 'ACETATO INFANTIL'), (20, 'ACETATO'), (30, 'METAL'), "
                      "(40, 'O''BRIEN SOL')"_s);
        // Row 4's description holds a backslash, which the backslash search cases look for.
        m_db->execute(u"INSERT INTO grife (CodigoGrife, DescricaoGrife) VALUES "
                      "(1, 'VIZZARI'), (2, 'O''BRIEN'), (3, 'LUMENTA'), (4, '50\\50 EYEWEAR')"_s);
        // Product 12 starts with group 3, subgroup 30 and brand 3; tests compare these as the
        // "before" values, and the last check of the no-write test expects group 3 still.
        m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, CodigoGrupo, Descricaogrupo, "
                      "CodigoSubGrupo, DescricaosubGrupo, CodigoGrife, DescricaoGrife) VALUES "
                      "(12, 'ARMACAO ACETATO PRETA', 3, 'LENTES', 30, 'METAL', 3, 'LUMENTA')"_s);

        // The log is attached only after the module opens, and cleared after the queries open, so
        // each test sees only its own statements.
        ASSERT_TRUE(m_module.open());
        m_sent.attach(m_module.store);
        for (List list : allLists) {
            // The statements are set before opening, so each query starts as the main window opens
            // it.
            query(list).setSql(initialStatement(list));
            query(list).open();
        }
        m_produto.setSql(u"select * from produto order by controle"_s);
        m_produto.open();
        m_sent.clear();
    }

    db::Query& query(List list)
    {
        switch (list) {
        case List::Grupo:
            return m_grupo;
        case List::SubGrupo:
            return m_subgrupo;
        case List::Grife:
            break;
        }
        return m_grife;
    }

    std::unique_ptr<catalogue::ClassificationPickList> create(List list)
    {
        switch (list) {
        case List::Grupo:
            return std::make_unique<catalogue::TFrmL_ProdutoGrupo>(m_grupo, m_produto);
        case List::SubGrupo:
            return std::make_unique<catalogue::TFrmL_ProdutoSubGrupo>(m_subgrupo, m_produto);
        case List::Grife:
            break;
        }
        return std::make_unique<catalogue::TFrmL_ProdutoGrife>(m_grife, m_produto);
    }

    // The list shown and active, as the modal runner would show it.
    static void show(QDialog& dialog) { test::showActive(dialog); }

    // Types into the search field (letters turn upper case) and presses "&Localizar".
    static void search(catalogue::ClassificationPickList& dialog, const QString& typed)
    {
        // Letters typed here arrive upper case, so the expected statements use upper-case
        // patterns.
        test::typeAndClick(test::child<QLineEdit>(dialog, u"edtLocalizar"_s),
                           test::child<QPushButton>(dialog, u"btnLocalizar"_s), typed);
    }

    // The codes of the rows the list's grid shows, in order.
    static QStringList gridCodes(catalogue::ClassificationPickList& dialog)
    {
        // Column 0 of the grid holds the code.
        const QAbstractItemModel* model = test::child<QTableView>(dialog, u"DBGrid1"_s)->model();
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out.append(model->index(r, 0).data().toString());
        return out;
    }

    // The product's code and description of that list, in the product list and on the server.
    QVariantList productValues(List list)
    {
        const ProductFields f = productFieldsOf(list);
        // Read from the dataset, so a choice not yet saved shows here, while storedValues reads
        // the server through the unlogged connection.
        return {m_produto.field(f.code).value().toInt(), m_produto.field(f.description).asString()};
    }
    QVariantList storedValues(List list, int codigoProduto = 12)
    {
        const ProductFields f = productFieldsOf(list);
        const QString where = u" FROM produto WHERE CodigoProduto = %1"_s.arg(codigoProduto);
        // Two single-value queries, one for the code and one for the description, both on the same
        // product row.
        return {m_db->selectValue(u"SELECT "_s + f.code + where).toInt(),
                m_db->selectValue(u"SELECT "_s + f.description + where).toString()};
    }

    QStringList writesSent() const { return m_sent.writes(); }

    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
    test::TestModule m_module;
    // Declared after m_module, so the store connection exists before these queries are built and
    // outlives them.
    db::Query m_grupo{&m_module.store};
    db::Query m_subgrupo{&m_module.store};
    db::Query m_grife{&m_module.store};
    db::Query m_produto{&m_module.store};
    test::StatementLog m_sent;
};

} // namespace

TEST_F(PickListTest, EachListShowsItsCaptionBandAndColumns)
{
    struct Case
    {
        List list;
        QString caption;
        QString band;
        QStringList titles;
    };
    const Case cases[] = {
        {List::Grupo, u"Localizar"_s, u"Localizar Grupo"_s, {u"Codigo"_s, u"Descricao do Grupo"_s}},
        {List::SubGrupo,
         app::companyCaption(),
         u"Localizar SubGrupo"_s,
         {u"Código"_s, u"Descrição do SubGrupo"_s}},
        {List::Grife, u"Localizar"_s, u"Localizar Grife"_s, {u"Codigo"_s, u"Descricao da Grife"_s}},
    };
    for (const Case& c : cases) {
        const auto dialog = create(c.list);
        // The meta-object name carries the namespace, so the bare name gets the prefix before
        // comparison.
        EXPECT_STREQ(dialog->metaObject()->className(),
                     (QByteArray("ardeno::catalogue::") + nameOf(c.list)).constData());
        // Only the subgroup list takes the company caption; the group and brand lists read
        // "Localizar".
        EXPECT_EQ(dialog->windowTitle(), c.caption);
        EXPECT_EQ(test::child<QLabel>(*dialog, u"lblBanda"_s)->text(), c.band);
        const QAbstractItemModel* model = test::child<QTableView>(*dialog, u"DBGrid1"_s)->model();
        QStringList titles;
        for (int s = 0; s < model->columnCount(); ++s)
            titles.append(model->headerData(s, Qt::Horizontal).toString());
        EXPECT_EQ(titles, c.titles) << nameOf(c.list);
        // The list shows the main window's four rows without sending anything, as the empty log at
        // the end proves.
        EXPECT_EQ(gridCodes(*dialog).size(), 4) << nameOf(c.list); // the main window's rows, as they were
        EXPECT_TRUE(test::child<QPushButton>(*dialog, u"btnOk"_s)->isDefault());
        EXPECT_EQ(test::child<QPushButton>(*dialog, u"btnLocalizar"_s)->text(), u"&Localizar"_s);
        EXPECT_EQ(test::child<QPushButton>(*dialog, u"btnCancelar"_s)->text(), u"Cancelar"_s);
    }
    EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(PickListTest, LocalizarSendsTheListsSearchAndShowsTheRowsFound)
{
    struct Case
    {
        List list;
        QString typed;
        QString statement;
        QStringList codes;
    };
    // Each search is upper-cased and trimmed, has its quotes doubled, and gets a trailing % for a
    // prefix match. Sorting by description puts 2 before 1 and 20 before 10.
    const Case cases[] = {
        {List::Grupo,
         u"arm"_s,
         u"SELECT * FROM GRUPO WHERE DESCRICAO LIKE('ARM%') ORDER BY DESCRICAO"_s,
         {u"2"_s, u"1"_s}},
        {List::Grupo,
         u"  o'brien "_s,
         u"SELECT * FROM GRUPO WHERE DESCRICAO LIKE('O''BRIEN%') ORDER BY DESCRICAO"_s,
         {u"4"_s}},
        {List::SubGrupo,
         u"ace"_s,
         u"SELECT * FROM SUBGRUPO WHERE DESCRICAOSUBGRUPO LIKE('ACE%') ORDER BY DESCRICAOSUBGRUPO"_s,
         {u"20"_s, u"10"_s}},
        {List::SubGrupo,
         u"o'brien"_s,
         u"SELECT * FROM SUBGRUPO WHERE DESCRICAOSUBGRUPO LIKE('O''BRIEN%') ORDER BY DESCRICAOSUBGRUPO"_s,
         {u"40"_s}},
        {List::Grife,
         u"O'BRIEN"_s,
         u"SELECT * FROM GRIFE WHERE DESCRICAOGRIFE LIKE('O''BRIEN%') ORDER BY DESCRICAOGRIFE"_s,
         {u"2"_s}},
        // A typed backslash stands for itself, though it stays LIKE's escape character.
        {List::Grife,
         u"50\\5"_s,
         u"SELECT * FROM GRIFE WHERE DESCRICAOGRIFE LIKE('50\\\\5%') ORDER BY DESCRICAOGRIFE"_s,
         {u"4"_s}},
        // Nothing found: an empty list, without a message.
        {List::Grife,
         u"zzz"_s,
         u"SELECT * FROM GRIFE WHERE DESCRICAOGRIFE LIKE('ZZZ%') ORDER BY DESCRICAOGRIFE"_s,
         {}},
    };
    for (const Case& c : cases) {
        m_sent.clear();
        {
            const auto dialog = create(c.list);
            show(*dialog);
            search(*dialog, c.typed);
            EXPECT_EQ(m_sent, QStringList{c.statement});
            EXPECT_EQ(gridCodes(*dialog), c.codes) << c.statement.toStdString();
            test::child<QPushButton>(*dialog, u"btnCancelar"_s)->click();
        }
        // The search stays in force in the main window's query after the list has gone.
        EXPECT_TRUE(query(c.list).isActive());
        EXPECT_EQ(query(c.list).sql(), c.statement);
        EXPECT_EQ(query(c.list).rowCount(), c.codes.size());
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(PickListTest, BlankSearchWarnsAndLeavesTheListAsItWas)
{
    struct Case
    {
        List list;
        QString message;
    };
    const Case cases[] = {
        {List::Grupo, u"Descrição do Grupo em Branco !!!"_s},
        {List::SubGrupo, u"SubGrupo em Branco !!!"_s},
        {List::Grife, u"Descrição da Grife em Branco !!!"_s},
    };
    for (const Case& c : cases) {
        db::Query& list = query(c.list);
        // Moving to row 2 first makes any change of the current row visible after the blank
        // search.
        list.moveTo(2);
        const QString statement = list.sql();
        const QVariant current = list.fieldAt(0).value();
        m_sent.clear();
        m_messages.clear();
        const auto dialog = create(c.list);
        show(*dialog);
        search(*dialog, QString());
        ASSERT_EQ(m_messages.shown().size(), 1) << nameOf(c.list);
        EXPECT_EQ(m_messages.shown()[0].text, c.message);
        EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
        EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Warning);
        // Focus returns to the search field after the warning.
        EXPECT_TRUE(test::child<QLineEdit>(*dialog, u"edtLocalizar"_s)->hasFocus()) << nameOf(c.list);
        EXPECT_TRUE(m_sent.isEmpty()) << nameOf(c.list);
        EXPECT_EQ(list.sql(), statement);
        EXPECT_EQ(list.rowCount(), 4);
        EXPECT_EQ(list.currentRow(), 2);
        EXPECT_EQ(list.fieldAt(0).value(), current);
        // The grid's selection still follows the query's row 2.
        EXPECT_EQ(test::child<QTableView>(*dialog, u"DBGrid1"_s)->currentIndex().row(), 2);
    }
}

TEST_F(PickListTest, OnlyTheSubgroupListOpensItsClosedQueryBeforeSearching)
{
    const QString subgroupSearch =
        u"SELECT * FROM SUBGRUPO WHERE DESCRICAOSUBGRUPO LIKE('ACE%') ORDER BY DESCRICAOSUBGRUPO"_s;
    struct Case
    {
        List list;
        QString typed;
        QStringList sent;
        int messages;
        bool openAfter;
    };
    // Only the subgroup list opens its closed query with the plain statement, even for a blank
    // search. The group list sends only its search and stays closed on a blank one. The brand list
    // is checked here only with a blank search.
    const Case cases[] = {
        {List::SubGrupo, u"ACE"_s, {u"SELECT * FROM SUBGRUPO"_s, subgroupSearch}, 0, true},
        // A blank search still finds the query opened, with its own statement.
        {List::SubGrupo, QString(), {u"SELECT * FROM SUBGRUPO"_s}, 1, true},
        {List::Grupo,
         u"LEN"_s,
         {u"SELECT * FROM GRUPO WHERE DESCRICAO LIKE('LEN%') ORDER BY DESCRICAO"_s},
         0,
         true},
        {List::Grupo, QString(), {}, 1, false},
        {List::Grife, QString(), {}, 1, false},
    };
    for (const Case& c : cases) {
        db::Query& list = query(c.list);
        // The query is closed and given back its plain statement, so an earlier case's search does
        // not carry over.
        list.close();
        list.setSql(initialStatement(c.list));
        m_sent.clear();
        m_messages.clear();
        const auto dialog = create(c.list);
        show(*dialog);
        search(*dialog, c.typed);
        EXPECT_EQ(m_sent, c.sent) << nameOf(c.list) << " '" << c.typed.toStdString() << "'";
        EXPECT_EQ(m_messages.shown().size(), c.messages);
        EXPECT_EQ(list.isActive(), c.openAfter);
    }
}

TEST_F(PickListTest, OkCopiesTheChosenRowIntoTheProductBeingEditedAndStoresNothing)
{
    struct Case
    {
        List list;
        QString typed;
        int gridRow;
        QVariantList chosen;
    };
    // Grupo row 1 after the "ARM" search is code 1 (ARMACOES INFANTIS), because sorting put code 2
    // first.
    const Case cases[] = {
        {List::Grupo, u"ARM"_s, 1, {1, u"ARMACOES INFANTIS"_s}},
        {List::SubGrupo, u"ACE"_s, 0, {20, u"ACETATO"_s}},
        {List::Grife, u"O'B"_s, 0, {2, u"O'BRIEN"_s}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_produto.state(), db::DatasetState::Browse);
        const QVariantList before = productValues(c.list);
        m_sent.clear();
        const auto dialog = create(c.list);
        show(*dialog);
        search(*dialog, c.typed);
        QTableView* grid = test::child<QTableView>(*dialog, u"DBGrid1"_s);
        // The row is chosen through the grid's current index, as a user's click would set it.
        grid->setCurrentIndex(grid->model()->index(c.gridRow, 1)); // the user picks the row
        QTest::mouseClick(test::child<QPushButton>(*dialog, u"btnOk"_s), Qt::LeftButton);

        EXPECT_EQ(dialog->result(), QDialog::Accepted) << nameOf(c.list);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(m_messages.shown().isEmpty());
        // OK puts the product into Edit but posts nothing.
        EXPECT_EQ(m_produto.state(), db::DatasetState::Edit);
        EXPECT_EQ(productValues(c.list), c.chosen) << nameOf(c.list);
        // Stored only by the main window's save command.
        EXPECT_TRUE(writesSent().isEmpty()) << writesSent().join(u'\n').toStdString();
        EXPECT_EQ(storedValues(c.list), before);
        // Cancelling the product's edit leaves the product as it was.
        m_produto.cancel();
        EXPECT_EQ(productValues(c.list), before);
        EXPECT_EQ(storedValues(c.list), before);
        EXPECT_TRUE(writesSent().isEmpty());
    }
}

TEST_F(PickListTest, OkKeepsAnEditOrInsertGoingAndTheSaveStoresTheChoice)
{
    struct Case
    {
        List list;
        bool inserting;
        QString typed;
        QVariantList chosen;
    };
    const Case cases[] = {
        {List::Grupo, false, u"LENTES"_s, {3, u"LENTES"_s}},
        {List::SubGrupo, true, u"O'BRIEN"_s, {40, u"O'BRIEN SOL"_s}},
        {List::Grife, false, u"VIZ"_s, {1, u"VIZZARI"_s}},
        {List::Grife, true, u"50\\"_s, {4, u"50\\50 EYEWEAR"_s}},
    };
    // The two inserting cases take codes 101 and 102; the edits use product 12.
    int newCode = 100;
    for (const Case& c : cases) {
        const int code = c.inserting ? ++newCode : 12;
        if (c.inserting) {
            m_produto.append();
            // Setting the code before the pick lets storedValues find the new row after the post.
            m_produto.field(u"CodigoProduto").setValue(code);
        } else {
            ASSERT_TRUE(m_produto.locate(u"CodigoProduto"_s, code));
            m_produto.edit();
        }
        // A pending description edit made before the dialog, which must survive the pick.
        m_produto.field(u"Descricao").setValue(u"EDITADO %1"_s.arg(code));
        const db::DatasetState state = m_produto.state();
        const auto dialog = create(c.list);
        show(*dialog);
        search(*dialog, c.typed);
        test::child<QPushButton>(*dialog, u"btnOk"_s)->click();

        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(m_produto.state(), state) << nameOf(c.list);
        EXPECT_EQ(m_produto.field(u"Descricao").asString(), u"EDITADO %1"_s.arg(code));
        EXPECT_EQ(productValues(c.list), c.chosen);
        // Only this post writes, and it stores both the picked classification and the earlier
        // description.
        m_produto.post();
        EXPECT_EQ(storedValues(c.list, code), c.chosen) << nameOf(c.list);
        EXPECT_EQ(m_db->selectValue(u"SELECT Descricao FROM produto WHERE CodigoProduto = %1"_s.arg(code))
                      .toString(),
                  u"EDITADO %1"_s.arg(code));
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(PickListTest, OkWithNothingToWriteIntoOrNothingChosenWritesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(db::Query& list, db::Query& product)> prepare;
        QStringList messages;
        db::DatasetState productState;
    };
    const QStringList noProduct{u"Nenhum produto selecionado."_s};
    // A closed or empty product list gets the "no product" warning without starting an edit or
    // insert. A closed or empty pick list gets no message. Every case rejects and sends nothing.
    const Case cases[] = {
        {"product closed", [](db::Query&, db::Query& p) { p.close(); }, noProduct,
         db::DatasetState::Inactive},
        // Editing an empty product list would start a new product: nothing is started.
        {"product list empty",
         [](db::Query&, db::Query& p) {
             p.setSql(u"select * from produto where controle = 0"_s);
             p.open();
         },
         noProduct, db::DatasetState::Browse},
        {"list closed", [](db::Query& l, db::Query&) { l.close(); }, {}, db::DatasetState::Browse},
        {"list empty",
         [](db::Query& l, db::Query&) {
             l.setSql(l.sql() + u" WHERE 1 = 0"_s);
             l.open();
         },
         {},
         db::DatasetState::Browse},
    };
    for (const Case& c : cases) {
        for (List list : allLists) {
            SCOPED_TRACE(std::string(c.name) + " " + nameOf(list));
            // The product and the list are rebuilt each pass because the previous case closed or
            // filtered them.
            m_produto.close();
            m_produto.setSql(u"select * from produto order by controle"_s);
            m_produto.open();
            query(list).setSql(initialStatement(list));
            query(list).open();
            c.prepare(query(list), m_produto);
            m_messages.clear();
            m_sent.clear();
            const auto dialog = create(list);
            show(*dialog);
            QTest::mouseClick(test::child<QPushButton>(*dialog, u"btnOk"_s), Qt::LeftButton);
            EXPECT_EQ(m_messages.texts(), c.messages);
            for (const ui::Message& m : m_messages.shown()) {
                EXPECT_EQ(m.title, u"Atenção"_s);
                EXPECT_EQ(m.icon, QMessageBox::Warning);
            }
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(m_produto.state(), c.productState);
            EXPECT_TRUE(m_sent.isEmpty());
        }
    }
    // Still one product: no case inserted a row.
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 1);
    EXPECT_EQ(storedValues(List::Grupo), (QVariantList{3, u"LENTES"_s}));
}

TEST_F(PickListTest, CancelOrEscapeWritesNothingAndRejects)
{
    for (List list : allLists) {
        for (const bool escape : {false, true}) {
            const QVariantList before = productValues(list);
            const auto dialog = create(list);
            show(*dialog);
            // "O'" matches exactly one row in each list, so there is something chosen when it is
            // cancelled.
            search(*dialog, u"O'"_s);
            ASSERT_EQ(gridCodes(*dialog).size(), 1);
            if (escape)
                QTest::keyClick(test::child<QTableView>(*dialog, u"DBGrid1"_s), Qt::Key_Escape);
            else
                QTest::mouseClick(test::child<QPushButton>(*dialog, u"btnCancelar"_s), Qt::LeftButton);
            EXPECT_EQ(dialog->result(), QDialog::Rejected) << nameOf(list);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(m_produto.state(), db::DatasetState::Browse);
            EXPECT_EQ(productValues(list), before);
        }
    }
    EXPECT_TRUE(writesSent().isEmpty());
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(PickListTest, ServerErrorIsShownAndTheListKeepsItsStatementAndRow)
{
    // The brand query reads a table the search's fixed statement does not name.
    m_db->execute(u"RENAME TABLE grife TO grife_antiga"_s);
    struct Restore
    {
        db::Connection& db;
        // Renames the table back when the test body ends, including an early return from a failed
        // ASSERT.
        ~Restore() { db.execute(u"RENAME TABLE grife_antiga TO grife"_s); }
    } restore{*m_db};
    // The list's own statement reads the renamed table, so it works while the search cannot.
    const QString statement = u"SELECT * FROM grife_antiga ORDER BY DescricaoGrife"_s;
    m_grife.setSql(statement);
    m_grife.open();
    // Row 2's description is remembered so the row can be proven unchanged after the failure.
    m_grife.moveTo(2);
    const QString chosen = m_grife.field(u"DescricaoGrife").asString();
    m_sent.clear();

    const auto dialog = create(List::Grife);
    show(*dialog);
    search(*dialog, u"VIZ"_s);

    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(m_messages.shown()[0].text.contains(u"grife"_s, Qt::CaseInsensitive));
    // The search refused, the list's own statement read again.
    EXPECT_EQ(m_sent,
              (QStringList{u"SELECT * FROM GRIFE WHERE DESCRICAOGRIFE LIKE('VIZ%') ORDER BY DESCRICAOGRIFE"_s,
                           statement}));
    EXPECT_TRUE(m_grife.isActive());
    EXPECT_EQ(m_grife.sql(), statement);
    EXPECT_EQ(gridCodes(*dialog).size(), 4);
    EXPECT_EQ(m_grife.currentRow(), 2);
    EXPECT_EQ(m_grife.field(u"DescricaoGrife").asString(), chosen);
    EXPECT_EQ(test::child<QTableView>(*dialog, u"DBGrid1"_s)->currentIndex().row(), 2);
    // The dialog stays open after the error so the user can search again.
    EXPECT_TRUE(dialog->isVisible());
}
