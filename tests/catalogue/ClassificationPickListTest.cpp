#include "catalogue/ClassificationPickList.h"
#include "app/Branding.h"
#include "app/TDM.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "ui_ClassificationPickList.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

enum class List
{
    Grupo,
    SubGrupo,
    Grife,
};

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

ProductFields productFieldsOf(List list)
{
    switch (list) {
    case List::Grupo:
        return {QStringLiteral("CodigoGrupo"), QStringLiteral("Descricaogrupo")};
    case List::SubGrupo:
        return {QStringLiteral("CodigoSubGrupo"), QStringLiteral("DescricaosubGrupo")};
    case List::Grife:
        return {QStringLiteral("CodigoGrife"), QStringLiteral("DescricaoGrife")};
    }
    return {};
}

// The main window's statement of each list's query, as it starts.
QString initialStatement(List list)
{
    switch (list) {
    case List::Grupo:
        return QStringLiteral("SELECT * FROM GRUPO");
    case List::SubGrupo:
        return QStringLiteral("SELECT * FROM SUBGRUPO");
    case List::Grife:
        break;
    }
    return QStringLiteral("SELECT * FROM GRIFE");
}

const List allLists[] = {List::Grupo, List::SubGrupo, List::Grife};

// The main window's side of the lists: the data module's store connection (its statements recorded),
// the group, subgroup and brand queries opened as at the start, and a product list on product 12.
class PickListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({QStringLiteral("grupo"), QStringLiteral("subgrupo"), QStringLiteral("grife"),
                             QStringLiteral("produto")});
        m_db = TestDatabase::connect();
        // Inserted out of description order, so the searches' ORDER BY shows.
        m_db->execute(QStringLiteral("INSERT INTO grupo (CodigoGrupo, Descricao) VALUES "
                                     "(1, 'ARMACOES INFANTIS'), (2, 'ARMACOES'), (3, 'LENTES'), "
                                     "(4, 'O''BRIEN COLECAO')"));
        m_db->execute(QStringLiteral("INSERT INTO subgrupo (CodigoSubGrupo, DescricaoSubGrupo) VALUES "
                                     "(10, 'ACETATO INFANTIL'), (20, 'ACETATO'), (30, 'METAL'), "
                                     "(40, 'O''BRIEN SOL')"));
        m_db->execute(
            QStringLiteral("INSERT INTO grife (CodigoGrife, DescricaoGrife) VALUES "
                           "(1, 'VIZZARI'), (2, 'O''BRIEN'), (3, 'LUMENTA'), (4, '50\\50 EYEWEAR')"));
        m_db->execute(
            QStringLiteral("INSERT INTO produto (CodigoProduto, Descricao, CodigoGrupo, Descricaogrupo, "
                           "CodigoSubGrupo, DescricaosubGrupo, CodigoGrife, DescricaoGrife) VALUES "
                           "(12, 'ARMACAO ACETATO PRETA', 3, 'LENTES', 30, 'METAL', 3, 'LUMENTA')"));

        const QString ini = m_dir.filePath(QStringLiteral("Admin.ini"));
        TestDatabase::writeAdminIni(ini);
        ASSERT_TRUE(m_dm.start(ini));
        m_dm.MyConnection1.setRecorder([this](const QString& s) { m_sent.append(s); });
        for (List list : allLists) {
            query(list).setSql(initialStatement(list));
            query(list).open();
        }
        m_produto.setSql(QStringLiteral("select * from produto order by controle"));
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
    static void show(QDialog& dialog)
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Types into the search field (letters turn upper case) and presses "&Localizar".
    static void search(catalogue::ClassificationPickList& dialog, const QString& typed)
    {
        Ui::ClassificationPickList& form = dialog.form();
        form.edtLocalizar->clear();
        QTest::keyClicks(form.edtLocalizar, typed);
        QTest::mouseClick(form.btnLocalizar, Qt::LeftButton);
    }

    // The codes of the rows the list's grid shows, in order.
    static QStringList gridCodes(catalogue::ClassificationPickList& dialog)
    {
        const QAbstractItemModel* model = dialog.form().DBGrid1->model();
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out.append(model->index(r, 0).data().toString());
        return out;
    }

    // The product's code and description of that list, in the product list and on the server.
    QVariantList productValues(List list)
    {
        const ProductFields f = productFieldsOf(list);
        return {m_produto.field(f.code).value().toInt(), m_produto.field(f.description).asString()};
    }
    QVariantList storedValues(List list, int codigoProduto = 12)
    {
        const ProductFields f = productFieldsOf(list);
        const QString where = QStringLiteral(" FROM produto WHERE CodigoProduto = %1").arg(codigoProduto);
        return {m_db->selectValue(QStringLiteral("SELECT ") + f.code + where).toInt(),
                m_db->selectValue(QStringLiteral("SELECT ") + f.description + where).toString()};
    }

    QStringList writesSent() const
    {
        QStringList out;
        for (const QString& s : m_sent) {
            const QString verb = s.section(u' ', 0, 0).toUpper();
            if (verb == u"INSERT" || verb == u"UPDATE" || verb == u"DELETE" || verb == u"REPLACE")
                out.append(s);
        }
        return out;
    }

    QTemporaryDir m_dir;
    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
    app::TDM m_dm;
    db::Query m_grupo{&m_dm.MyConnection1};
    db::Query m_subgrupo{&m_dm.MyConnection1};
    db::Query m_grife{&m_dm.MyConnection1};
    db::Query m_produto{&m_dm.MyConnection1};
    QStringList m_sent;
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
        {List::Grupo,
         QStringLiteral("Localizar"),
         QStringLiteral("Localizar Grupo"),
         {QStringLiteral("Codigo"), QStringLiteral("Descricao do Grupo")}},
        {List::SubGrupo,
         app::companyCaption(),
         QStringLiteral("Localizar SubGrupo"),
         {QStringLiteral("Código"), QStringLiteral("Descrição do SubGrupo")}},
        {List::Grife,
         QStringLiteral("Localizar"),
         QStringLiteral("Localizar Grife"),
         {QStringLiteral("Codigo"), QStringLiteral("Descricao da Grife")}},
    };
    for (const Case& c : cases) {
        const auto dialog = create(c.list);
        EXPECT_STREQ(dialog->metaObject()->className(),
                     (QByteArray("ardeno::catalogue::") + nameOf(c.list)).constData());
        EXPECT_EQ(dialog->windowTitle(), c.caption);
        EXPECT_EQ(dialog->form().lblBanda->text(), c.band);
        const QAbstractItemModel* model = dialog->form().DBGrid1->model();
        QStringList titles;
        for (int s = 0; s < model->columnCount(); ++s)
            titles.append(model->headerData(s, Qt::Horizontal).toString());
        EXPECT_EQ(titles, c.titles) << nameOf(c.list);
        EXPECT_EQ(gridCodes(*dialog).size(), 4) << nameOf(c.list); // the main window's rows, as they were
        EXPECT_TRUE(dialog->form().btnOk->isDefault());
        EXPECT_EQ(dialog->form().btnLocalizar->text(), QStringLiteral("&Localizar"));
        EXPECT_EQ(dialog->form().btnCancelar->text(), QStringLiteral("Cancelar"));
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
    const Case cases[] = {
        {List::Grupo,
         QStringLiteral("arm"),
         QStringLiteral("SELECT * FROM GRUPO WHERE DESCRICAO LIKE('ARM%') ORDER BY DESCRICAO"),
         {QStringLiteral("2"), QStringLiteral("1")}},
        {List::Grupo,
         QStringLiteral("  o'brien "),
         QStringLiteral("SELECT * FROM GRUPO WHERE DESCRICAO LIKE('O''BRIEN%') ORDER BY DESCRICAO"),
         {QStringLiteral("4")}},
        {List::SubGrupo,
         QStringLiteral("ace"),
         QStringLiteral(
             "SELECT * FROM SUBGRUPO WHERE DESCRICAOSUBGRUPO LIKE('ACE%') ORDER BY DESCRICAOSUBGRUPO"),
         {QStringLiteral("20"), QStringLiteral("10")}},
        {List::SubGrupo,
         QStringLiteral("o'brien"),
         QStringLiteral(
             "SELECT * FROM SUBGRUPO WHERE DESCRICAOSUBGRUPO LIKE('O''BRIEN%') ORDER BY DESCRICAOSUBGRUPO"),
         {QStringLiteral("40")}},
        {List::Grife,
         QStringLiteral("O'BRIEN"),
         QStringLiteral("SELECT * FROM GRIFE WHERE DESCRICAOGRIFE LIKE('O''BRIEN%') ORDER BY DESCRICAOGRIFE"),
         {QStringLiteral("2")}},
        // A typed backslash stands for itself, though it stays LIKE's escape character.
        {List::Grife,
         QStringLiteral("50\\5"),
         QStringLiteral("SELECT * FROM GRIFE WHERE DESCRICAOGRIFE LIKE('50\\\\5%') ORDER BY DESCRICAOGRIFE"),
         {QStringLiteral("4")}},
        // Nothing found: an empty list, without a message.
        {List::Grife,
         QStringLiteral("zzz"),
         QStringLiteral("SELECT * FROM GRIFE WHERE DESCRICAOGRIFE LIKE('ZZZ%') ORDER BY DESCRICAOGRIFE"),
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
            dialog->form().btnCancelar->click();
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
        {List::Grupo, QStringLiteral("Descrição do Grupo em Branco !!!")},
        {List::SubGrupo, QStringLiteral("SubGrupo em Branco !!!")},
        {List::Grife, QStringLiteral("Descrição da Grife em Branco !!!")},
    };
    for (const Case& c : cases) {
        db::Query& list = query(c.list);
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
        EXPECT_EQ(m_messages.shown()[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(dialog->form().edtLocalizar->hasFocus()) << nameOf(c.list);
        EXPECT_TRUE(m_sent.isEmpty()) << nameOf(c.list);
        EXPECT_EQ(list.sql(), statement);
        EXPECT_EQ(list.rowCount(), 4);
        EXPECT_EQ(list.currentRow(), 2);
        EXPECT_EQ(list.fieldAt(0).value(), current);
        EXPECT_EQ(dialog->form().DBGrid1->currentIndex().row(), 2);
    }
}

TEST_F(PickListTest, OnlyTheSubgroupListOpensItsClosedQueryBeforeSearching)
{
    const QString subgroupSearch = QStringLiteral(
        "SELECT * FROM SUBGRUPO WHERE DESCRICAOSUBGRUPO LIKE('ACE%') ORDER BY DESCRICAOSUBGRUPO");
    struct Case
    {
        List list;
        QString typed;
        QStringList sent;
        int messages;
        bool openAfter;
    };
    const Case cases[] = {
        {List::SubGrupo,
         QStringLiteral("ACE"),
         {QStringLiteral("SELECT * FROM SUBGRUPO"), subgroupSearch},
         0,
         true},
        // A blank search still finds the query opened, with its own statement.
        {List::SubGrupo, QString(), {QStringLiteral("SELECT * FROM SUBGRUPO")}, 1, true},
        {List::Grupo,
         QStringLiteral("LEN"),
         {QStringLiteral("SELECT * FROM GRUPO WHERE DESCRICAO LIKE('LEN%') ORDER BY DESCRICAO")},
         0,
         true},
        {List::Grupo, QString(), {}, 1, false},
        {List::Grife, QString(), {}, 1, false},
    };
    for (const Case& c : cases) {
        db::Query& list = query(c.list);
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
    const Case cases[] = {
        {List::Grupo, QStringLiteral("ARM"), 1, {1, QStringLiteral("ARMACOES INFANTIS")}},
        {List::SubGrupo, QStringLiteral("ACE"), 0, {20, QStringLiteral("ACETATO")}},
        {List::Grife, QStringLiteral("O'B"), 0, {2, QStringLiteral("O'BRIEN")}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_produto.state(), db::DatasetState::Browse);
        const QVariantList before = productValues(c.list);
        m_sent.clear();
        const auto dialog = create(c.list);
        show(*dialog);
        search(*dialog, c.typed);
        QTableView* grid = dialog->form().DBGrid1;
        grid->setCurrentIndex(grid->model()->index(c.gridRow, 1)); // the user picks the row
        QTest::mouseClick(dialog->form().btnOk, Qt::LeftButton);

        EXPECT_EQ(dialog->result(), QDialog::Accepted) << nameOf(c.list);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(m_messages.shown().isEmpty());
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
        {List::Grupo, false, QStringLiteral("LENTES"), {3, QStringLiteral("LENTES")}},
        {List::SubGrupo, true, QStringLiteral("O'BRIEN"), {40, QStringLiteral("O'BRIEN SOL")}},
        {List::Grife, false, QStringLiteral("VIZ"), {1, QStringLiteral("VIZZARI")}},
        {List::Grife, true, QStringLiteral("50\\"), {4, QStringLiteral("50\\50 EYEWEAR")}},
    };
    int newCode = 100;
    for (const Case& c : cases) {
        const int code = c.inserting ? ++newCode : 12;
        if (c.inserting) {
            m_produto.append();
            m_produto.field(QStringLiteral("CodigoProduto")).setValue(code);
        } else {
            ASSERT_TRUE(m_produto.locate(QStringLiteral("CodigoProduto"), code));
            m_produto.edit();
        }
        m_produto.field(QStringLiteral("Descricao")).setValue(QStringLiteral("EDITADO %1").arg(code));
        const db::DatasetState state = m_produto.state();
        const auto dialog = create(c.list);
        show(*dialog);
        search(*dialog, c.typed);
        dialog->form().btnOk->click();

        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(m_produto.state(), state) << nameOf(c.list);
        EXPECT_EQ(m_produto.field(QStringLiteral("Descricao")).asString(),
                  QStringLiteral("EDITADO %1").arg(code));
        EXPECT_EQ(productValues(c.list), c.chosen);
        m_produto.post();
        EXPECT_EQ(storedValues(c.list, code), c.chosen) << nameOf(c.list);
        EXPECT_EQ(m_db->selectValue(
                          QStringLiteral("SELECT Descricao FROM produto WHERE CodigoProduto = %1").arg(code))
                      .toString(),
                  QStringLiteral("EDITADO %1").arg(code));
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
    const QStringList noProduct{QStringLiteral("Nenhum produto selecionado.")};
    const Case cases[] = {
        {"product closed", [](db::Query&, db::Query& p) { p.close(); }, noProduct,
         db::DatasetState::Inactive},
        // Editing an empty product list would start a new product: nothing is started.
        {"product list empty",
         [](db::Query&, db::Query& p) {
             p.setSql(QStringLiteral("select * from produto where controle = 0"));
             p.open();
         },
         noProduct, db::DatasetState::Browse},
        {"list closed", [](db::Query& l, db::Query&) { l.close(); }, {}, db::DatasetState::Browse},
        {"list empty",
         [](db::Query& l, db::Query&) {
             l.setSql(l.sql() + QStringLiteral(" WHERE 1 = 0"));
             l.open();
         },
         {},
         db::DatasetState::Browse},
    };
    for (const Case& c : cases) {
        for (List list : allLists) {
            SCOPED_TRACE(std::string(c.name) + " " + nameOf(list));
            m_produto.close();
            m_produto.setSql(QStringLiteral("select * from produto order by controle"));
            m_produto.open();
            query(list).setSql(initialStatement(list));
            query(list).open();
            c.prepare(query(list), m_produto);
            m_messages.clear();
            m_sent.clear();
            const auto dialog = create(list);
            show(*dialog);
            QTest::mouseClick(dialog->form().btnOk, Qt::LeftButton);
            EXPECT_EQ(m_messages.texts(), c.messages);
            for (const ui::Message& m : m_messages.shown()) {
                EXPECT_EQ(m.title, QStringLiteral("Atenção"));
                EXPECT_EQ(m.icon, QMessageBox::Warning);
            }
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(m_produto.state(), c.productState);
            EXPECT_TRUE(m_sent.isEmpty());
        }
    }
    EXPECT_EQ(m_db->selectValue(QStringLiteral("SELECT COUNT(*) FROM produto")).toInt(), 1);
    EXPECT_EQ(storedValues(List::Grupo), (QVariantList{3, QStringLiteral("LENTES")}));
}

TEST_F(PickListTest, CancelOrEscapeWritesNothingAndRejects)
{
    for (List list : allLists) {
        for (const bool escape : {false, true}) {
            const QVariantList before = productValues(list);
            const auto dialog = create(list);
            show(*dialog);
            search(*dialog, QStringLiteral("O'"));
            ASSERT_EQ(gridCodes(*dialog).size(), 1);
            if (escape)
                QTest::keyClick(dialog->form().DBGrid1, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->form().btnCancelar, Qt::LeftButton);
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
    m_db->execute(QStringLiteral("RENAME TABLE grife TO grife_antiga"));
    struct Restore
    {
        db::Connection& db;
        ~Restore() { db.execute(QStringLiteral("RENAME TABLE grife_antiga TO grife")); }
    } restore{*m_db};
    const QString statement = QStringLiteral("SELECT * FROM grife_antiga ORDER BY DescricaoGrife");
    m_grife.setSql(statement);
    m_grife.open();
    m_grife.moveTo(2);
    const QString chosen = m_grife.field(QStringLiteral("DescricaoGrife")).asString();
    m_sent.clear();

    const auto dialog = create(List::Grife);
    show(*dialog);
    search(*dialog, QStringLiteral("VIZ"));

    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(m_messages.shown()[0].text.contains(QStringLiteral("grife"), Qt::CaseInsensitive));
    // The search refused, the list's own statement read again.
    EXPECT_EQ(
        m_sent,
        (QStringList{
            QStringLiteral("SELECT * FROM GRIFE WHERE DESCRICAOGRIFE LIKE('VIZ%') ORDER BY DESCRICAOGRIFE"),
            statement}));
    EXPECT_TRUE(m_grife.isActive());
    EXPECT_EQ(m_grife.sql(), statement);
    EXPECT_EQ(gridCodes(*dialog).size(), 4);
    EXPECT_EQ(m_grife.currentRow(), 2);
    EXPECT_EQ(m_grife.field(QStringLiteral("DescricaoGrife")).asString(), chosen);
    EXPECT_EQ(dialog->form().DBGrid1->currentIndex().row(), 2);
    EXPECT_TRUE(dialog->isVisible());
}
