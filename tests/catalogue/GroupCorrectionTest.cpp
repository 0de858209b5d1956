// The group correction: missing group descriptions of products filled from the group table, through the
// window's own configured connection.
#include "catalogue/GroupCorrection.h"
#include "app/Branding.h"
#include "catalogue/TFrmCorrigir2.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"
#include "ui/Command.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using test::TestDatabase;

namespace {

class GroupCorrectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the group and product tables are reset. m_db is a direct connection that the
        // fixture uses to seed and read back, apart from the connections under test.
        TestDatabase::reset({u"grupo"_s, u"produto"_s});
        m_db = TestDatabase::connect();
        // The doubled quote stores group 3 as O'BRIEN, so the correction has to escape it again
        // when it writes the name into its update.
        m_db->execute(u"INSERT INTO grupo (CodigoGrupo, Descricao) VALUES (1, 'ARMACOES'), (2, 'LENTES'), "
                      "(3, 'O''BRIEN')"_s);
        // 1 and 5 lack their description; 2 has an empty one (not null); 3's group is gone; 4 has no group;
        // 6 already has one.
        m_db->execute(
            u"INSERT INTO produto (controle, CodigoProduto, Descricao, CodigoGrupo, Descricaogrupo) "
            "VALUES (1, 101, 'ARO', 1, NULL), (2, 102, 'LENTE', 2, ''), (3, 103, 'ESTOJO', 99, NULL), "
            "(4, 104, 'FLANELA', NULL, NULL), (5, 105, 'ARO SOL', 3, NULL), (6, 106, 'ARO FINO', 1, "
            "'ANTIGO')"_s);
    }

    // The products' group descriptions in the store, in order ("NULL" for none).
    QStringList groupDescriptions()
    {
        // COALESCE turns a null into the text NULL, so it stays distinct from the empty string,
        // which splits to an empty QString. Rows are joined in controle order, so after one
        // correction they read ARMACOES, empty, NULL, NULL, O'BRIEN, ANTIGO.
        return m_db
            ->selectValue(
                u"SELECT GROUP_CONCAT(COALESCE(Descricaogrupo, 'NULL') ORDER BY controle SEPARATOR '|') "
                "FROM produto"_s)
            .toString()
            .split(u'|');
    }

    // Members are built in declaration order and destroyed in reverse. The scripted messages are
    // therefore in place before the module opens and still exist while it closes.
    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
    test::TestModule m_module;
};

} // namespace

TEST_F(GroupCorrectionTest, FillsOnlyMissingDescriptionsAndSaysSoEachTime)
{
    ASSERT_TRUE(m_module.open());
    // The window gets the store connection and the CORRECAOGRUPOS section, which decides its own
    // connection.
    catalogue::TFrmCorrigir2 window(m_module.store, m_module.settings.CORRECAOGRUPOS);
    EXPECT_EQ(window.windowTitle(), app::companyCaption());
    EXPECT_EQ(test::child<QPushButton>(window, u"btnCorrigir"_s)->text(), u"Corrigir  Tabela"_s);
    QStringList titles;
    const QAbstractItemModel* products = test::child<QTableView>(window, u"gridProdutos"_s)->model();
    for (int s = 0; s < products->columnCount(); ++s)
        titles.append(products->headerData(s, Qt::Horizontal).toString());
    EXPECT_EQ(titles, (QStringList{u"Nº Controle"_s, u"Codigo"_s, u"Descrição do Produto"_s}));

    // Two logs, attached before the click, show which connection each statement used: local for
    // the window's own connection, store for the module's.
    test::StatementLog local(window.local());
    test::StatementLog store(m_module.store);
    const QString database = TestDatabase::database(TestDatabase::Kind::Store);
    test::child<QPushButton>(window, u"btnCorrigir"_s)->click();

    // Rows 1 and 5 are filled from groups 1 and 3. Row 2 keeps its empty text because only null
    // descriptions are selected. Row 3's group 99 does not exist, row 4 has no group code, and row
    // 6 is never selected.
    EXPECT_EQ(groupDescriptions(),
              (QStringList{u"ARMACOES"_s, QString(), u"NULL"_s, u"NULL"_s, u"O'BRIEN"_s, u"ANTIGO"_s}));
    // The products through the window's connection, the groups through the store's; a product without a
    // group code asks for no group.
    EXPECT_EQ(
        local,
        (QStringList{
            u"select controle,codigoproduto,descricao,codigogrupo,descricaogrupo from produto "
            "where (descricaogrupo is null)"_s,
            u"UPDATE `%1`.`produto` SET `Descricaogrupo` = 'ARMACOES' WHERE `controle` = 1"_s.arg(database),
            u"UPDATE `%1`.`produto` SET `Descricaogrupo` = 'O''BRIEN' WHERE `controle` = 5"_s.arg(
                database)}));
    // There is one group lookup per listed product that has a group code, in listing order: 1, 99,
    // 3. Product 4's null code sends none, and group 99 finds nothing, so no update follows it.
    EXPECT_EQ(store, (QStringList{u"select * from grupo  where codigogrupo =1"_s,
                                  u"select * from grupo  where codigogrupo =99"_s,
                                  u"select * from grupo  where codigogrupo =3"_s}));
    // The grid keeps the four products selected before the correction (1, 3, 4, 5), including the
    // two it could not fill.
    EXPECT_EQ(test::child<QTableView>(window, u"gridProdutos"_s)->model()->rowCount(), 4);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].text, u"Concluido com Sucesso !!!"_s);
    EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
    EXPECT_EQ(m_messages.shown()[0].buttons, QMessageBox::Ok);

    // Again: the corrected ones are no longer listed, nothing is written, the same message.
    local.clear();
    m_messages.clear();
    // Only products 3 and 4 are still null and neither can be filled, so two rows are listed,
    // nothing is written, and the success message still shows.
    test::child<QPushButton>(window, u"btnCorrigir"_s)->click();
    EXPECT_TRUE(local.writes().isEmpty());
    EXPECT_EQ(test::child<QTableView>(window, u"gridProdutos"_s)->model()->rowCount(), 2);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Concluido com Sucesso !!!"_s});
}

// The command by itself: what it listed and corrected, and the same store as through the window.
TEST_F(GroupCorrectionTest, TheCommandSaysWhatItListedAndCorrected)
{
    ASSERT_TRUE(m_module.open());
    // Both connections given to the command are the store, so its results match the window's.
    const catalogue::GroupCorrectionOutcome outcome =
        catalogue::GroupCorrection::run({m_module.store, m_module.store});
    QStringList listed;
    // Each listed row becomes code:description:S or N, where S marks a row this run filled.
    for (const catalogue::GroupCorrectionRow& row : outcome.listed)
        listed << u"%1:%2:%3"_s.arg(row.codigoProduto.toString(), row.descricao,
                                    row.corrected ? u"S"_s : u"N"_s);
    EXPECT_EQ(listed,
              (QStringList{u"101:ARO:S"_s, u"103:ESTOJO:N"_s, u"104:FLANELA:N"_s, u"105:ARO SOL:S"_s}));
    EXPECT_EQ(outcome.corrected, 2);
    EXPECT_EQ(groupDescriptions(),
              (QStringList{u"ARMACOES"_s, QString(), u"NULL"_s, u"NULL"_s, u"O'BRIEN"_s, u"ANTIGO"_s}));
    // The command alone shows no message; the message comes from the window.
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // Again: the products whose group is missing are listed again, and none is corrected.
    EXPECT_EQ(catalogue::GroupCorrection::run({m_module.store, m_module.store}).corrected, 0);
}

TEST_F(GroupCorrectionTest, ItsConnectionIsTheStoreOneUnlessConfigured)
{
    // Without the section: the store's server, database and account.
    {
        ASSERT_TRUE(m_module.open());
        catalogue::TFrmCorrigir2 window(m_module.store, m_module.settings.CORRECAOGRUPOS);
        // Without the section, every parameter of the window's connection is copied from LOCAL,
        // and the connection is already open when the constructor returns.
        const db::ConnectionParams& p = window.local().params();
        const app::ConnectionSection& store = m_module.settings.LOCAL;
        EXPECT_EQ(p.host, store.SERVIDOR);
        EXPECT_EQ(p.port, store.PORTA);
        EXPECT_EQ(p.database, store.BANCO);
        EXPECT_EQ(p.user, store.USUARIO);
        EXPECT_EQ(p.password, store.SENHA);
        EXPECT_TRUE(window.local().isConnected());
    }
    // Another database on the same server: the products corrected are that database's.
    const QString other = TestDatabase::database(TestDatabase::Kind::Store) + u"_correcao"_s;
    auto server = TestDatabase::connectServer();
    server->execute(u"DROP DATABASE IF EXISTS `%1`"_s.arg(other));
    server->execute(u"CREATE DATABASE `%1`"_s.arg(other));
    // The destructor drops the extra database when this scope ends, including when a failed ASSERT
    // returns early.
    struct Drop
    {
        db::Connection& server;
        QString name;
        ~Drop() { server.execute(u"DROP DATABASE IF EXISTS `%1`"_s.arg(name)); }
    } drop{*server, other};
    const QString store = TestDatabase::database(TestDatabase::Kind::Store);
    // Only the product table is copied, so product 9 can get its description only by reading
    // groups through the store connection.
    server->execute(u"CREATE TABLE `%1`.produto LIKE `%2`.produto"_s.arg(other, store));
    server->execute(
        u"INSERT INTO `%1`.produto (controle, CodigoProduto, CodigoGrupo) VALUES (9, 901, 2)"_s.arg(other));
    // The section sets only BANCO. The connection still reaches the same server, so the other
    // parameters come from the store's section.
    ASSERT_TRUE(m_module.open(u"[CORRECAOGRUPOS]\nBANCO=%1\n"_s.arg(other)));
    {
        // The window is scoped so that it is destroyed before the result is read.
        catalogue::TFrmCorrigir2 window(m_module.store, m_module.settings.CORRECAOGRUPOS);
        EXPECT_EQ(window.local().params().database, other);
        test::child<QPushButton>(window, u"btnCorrigir"_s)->click();
    }
    // LENTES is the store's group 2.
    EXPECT_EQ(server->selectValue(u"SELECT Descricaogrupo FROM `%1`.produto WHERE controle = 9"_s.arg(other))
                  .toString(),
              u"LENTES"_s);
    // Rows 1, 3, 4 and 5 of the store stay null.
    EXPECT_EQ(groupDescriptions().count(u"NULL"_s), 4); // the store's products untouched
}

TEST_F(GroupCorrectionTest, AnUnreachableServerIsTheOpeningsErrorAndNoWindowShows)
{
    const QString secret = u"s3nh4-n40-m0str4d4"_s;
    ASSERT_TRUE(m_module.open(u"[CORRECAOGRUPOS]\nSERVIDOR=127.0.0.1\nPORTA=1\nSENHA=%1\n"_s.arg(secret)));
    bool created = false;
    // runCommand reports failure and created stays false: the constructor fails before its body
    // finishes, and one critical message reports it.
    EXPECT_FALSE(ui::runCommand([&] {
        catalogue::TFrmCorrigir2 window(m_module.store, m_module.settings.CORRECAOGRUPOS);
        created = true;
    }));
    EXPECT_FALSE(created);
    ASSERT_EQ(m_messages.shown().size(), 1);
    const ui::Message& error = m_messages.shown()[0];
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    // Only the start is compared; the streamed text is printed if the check fails.
    EXPECT_TRUE(
        error.text.startsWith(u"Não foi possível conectar ao banco de dados da seção [CORRECAOGRUPOS] do "
                              "Admin.ini (servidor 127.0.0.1, porta 1)."_s))
        << error.text.toStdString();
    EXPECT_FALSE(error.text.contains(secret));
    // No product changes when the connection fails.
    EXPECT_EQ(groupDescriptions().count(u"NULL"_s), 4);
}
