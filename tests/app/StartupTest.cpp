/*
 * Tests the data module's start-up and the login-driven checks against a live test database
 * server, with one more test for single-instance hand-over. The suite fixture seeds the
 * configuration and user-rights tables once. Each test then starts a TDM from an Admin.ini written
 * into its own temporary directory. ScriptedMessages collects the message boxes instead of showing
 * them, and StatementLog records the SQL a connection sends, so the tests compare exact statements
 * and texts. The areas covered are start order, failure wording per Admin.ini section, quoting of
 * the login, permission statements, refusal shutdown and the counting of lost connections.
 */
#include "app/SingleInstance.h"
#include "app/UserRights.h"
#include "app/datamodule/TDM.h"
#include "registry/TfrmProduto.h"
#include "support/ScriptedMessages.h"
#include "support/StartedDataModule.h"
#include "support/TestDatabase.h"
#include "ui/Command.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

class StartupTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so every test reads these same rows; per-test
    // state lives only in the fixture object that gtest builds for each test.
    static void SetUpTestSuite()
    {
        // The configuration row matters twice: the window title reads its name, and the loss test
        // expects COUNT(*) on configuracao to be exactly 1.
        TestDatabase::reset({u"setup_i"_s, u"configuracao"_s});
        auto c = TestDatabase::connect();
        c->execute(u"INSERT INTO configuracao (Nome) VALUES ('ÓTICA DEMONSTRAÇÃO')"_s);
        // GERENTE may change stock and see costs, BALCAO may do neither, the apostrophe login may
        // change stock but not see costs, and the accented login appears twice (once GERENCIAL,
        // once VENDAS), so a query by login alone finds two rows. The doubled quote is SQL's own
        // escape inside a literal.
        c->execute(u"INSERT INTO setup_i (USUARIO, setor, alteraestoque, visualizarprecocusto) VALUES "
                   "('GERENTE', 'GERENCIAL', 'S', 'S'), ('BALCAO', 'VENDAS', 'N', 'N'), ('O''BRIEN', "
                   "'GERENCIAL', 'S', 'N'),"
                   "('JOSÉ', 'GERENCIAL', 'N', 'N'), ('JOSÉ', 'VENDAS', 'N', 'N')"_s);
        // Dropping the table makes the first start in this run create it, which is the third
        // statement the first test expects.
        c->execute(u"DROP TABLE IF EXISTS produtosexcluidos"_s);
    }

    // An Admin.ini for the test databases.
    QString writeAdminIni(const QString& extra = QString())
    {
        // Each test's fixture has its own QTemporaryDir, so an Admin.ini written here never leaks
        // into another test.
        QString path = m_dir.filePath(u"Admin.ini"_s);
        TestDatabase::writeAdminIni(path, extra);
        return path;
    }

    QTemporaryDir m_dir;
};

// The argument list as the program receives it; the third item is the login that FormCreate reads,
// and leaving it out is the empty-login case.
QStringList args(const QString& login)
{
    return {u"Ardeno"_s, u"ARDENO"_s, login};
}

} // namespace

TEST_F(StartupTest, StartSequenceSendsItsStatementsInOrder)
{
    // Any box shown during start lands here, and a clean start must leave it empty.
    test::ScriptedMessages messages;
    app::TDM dm;
    test::StatementLog sent;
    // Attached before start so that the start's own statements are recorded from the first one.
    sent.attach(dm.MyConnection1);
    ASSERT_TRUE(dm.start(writeAdminIni()));
    // Start reads the configuration first, then the user-rights table, then creates the
    // deleted-products table only when it is missing.
    EXPECT_EQ(sent,
              (QStringList{
                  u"SELECT * FROM configuracao"_s, u"SELECT * FROM setup_i"_s,
                  u"CREATE TABLE if not exists `produtosexcluidos` ( `id` int(11) NOT NULL AUTO_INCREMENT, "
                  "`codigoproduto` float DEFAULT NULL, `produto` varchar(100) DEFAULT NULL, `precovenda` "
                  "decimal(10,2) DEFAULT NULL,`precocusto` decimal(10,2) DEFAULT NULL, `quantidade` "
                  "decimal(10,2) DEFAULT NULL, `computador` varchar(100) DEFAULT NULL, `funcionario` "
                  "varchar(100) DEFAULT NULL, `data` date DEFAULT NULL, `hora` time DEFAULT NULL, PRIMARY "
                  "KEY (`id`) ) COLLATE='latin1_swedish_ci' ENGINE=MyISAM ROW_FORMAT=REDUNDANT "
                  "AUTO_INCREMENT=0;"_s}));
    EXPECT_TRUE(messages.shown().isEmpty());
    // The store, closings, management and sibling-stock connections open at start; the
    // output-store connection stays closed until something needs it.
    for (db::Connection* c : {&dm.MyConnection1, &dm.MyLoja, &dm.MyGerenciamento, &dm.MyTarsioEstoque})
        EXPECT_TRUE(c->isConnected()) << c->name().toStdString();
    EXPECT_FALSE(dm.MyLojaSaida.isConnected());
    EXPECT_EQ(dm.MyLoja.database(), TestDatabase::database(TestDatabase::Kind::Closings));
    // A count of 0 confirms the table was just created empty by the start.
    EXPECT_EQ(dm.MyConnection1.selectValue(u"SELECT COUNT(*) FROM produtosexcluidos"_s).toInt(), 0);
    // A second start finds the table there.
    app::TDM again;
    // The table now exists, so the second start must succeed through the "if not exists" clause.
    EXPECT_TRUE(again.start(writeAdminIni()));

    // The shared datasets carry their statements.
    dm.tbEntrada.setParam(u"DataCorte"_s, QDate(2025, 1, 31));
    // Opening sends the statement with the parameter written in as a quoted date literal, as the
    // expected text shows.
    dm.tbEntrada.open();
    EXPECT_EQ(sent.last(), u"Select codigoproduto,produto,qt,preco,ncm, Sum(qt) as totalentrada from "
                           "itensnota\nWhere data >'2025-01-31'\nGroup by codigoproduto\nOrder by "
                           "codigoproduto"_s);
    dm.tbFilial.open();
    EXPECT_EQ(sent.last(), u"Select Codigofilial,Nomefilial from Filial"_s);
}

// A connection that fails at start-up is named before the driver's message: its Admin.ini section,
// server and port, and why in the clerk's words (a server that does not answer is not an account the
// server refused); the account's password never shows. Only the store's own database stops the start:
// a closings, management or sibling-stock server that is away is said once, in one box naming each
// section, without the driver's text, and the start goes on.
TEST_F(StartupTest, FailedConnectionNamesItsSectionServerAndPort)
{
    const db::ConnectionParams p = TestDatabase::serverParams();
    // Real credentials for every section except the one a case breaks, so only that section can
    // fail.
    const QString local =
        u"[LOCAL]\nSERVIDOR=%1\nPORTA=%2\nUSUARIO=%3\nSENHA=%4\nBANCO=%5\n"_s.arg(p.host).arg(p.port).arg(
            p.user, p.password, TestDatabase::database(TestDatabase::Kind::Store));
    const QString store = TestDatabase::database(TestDatabase::Kind::Store);
    // TARSIO and GERENCIA point at the store database itself; any reachable database is enough for
    // them to connect.
    const QString sibling =
        u"[TARSIO]\nSERVIDOR=%1\nPORTA=%2\nUSUARIO=%3\nSENHA=%4\nBANCO=%5\n"_s.arg(p.host).arg(p.port).arg(
            p.user, p.password, store);
    const QString management =
        u"[GERENCIA]\nSERVIDOR=%1\nPORTA=%2\nUSUARIO=%3\nSENHA=%4\nBANCO=%5\n"_s.arg(p.host).arg(p.port).arg(
            p.user, p.password, store);
    struct Case
    {
        const char* name;
        QString ini;
        bool started;
        QString head;   // the text before the driver's message
        QString driver; // part of the driver's message; empty: none may show
    };
    // The first three cases break LOCAL, so start returns false under a critical box. The last two
    // break only LOJA or GERENCIA, so start returns true and shows one warning that names the
    // section and what the clerk loses without it.
    const Case cases[] = {
        {"nothing listening", u"[LOCAL]\nSERVIDOR=127.0.0.1\nPORTA=1\n"_s, false,
         u"Não foi possível conectar ao banco de dados da seção [LOCAL] do Admin.ini (servidor 127.0.0.1, "
         "porta 1): o servidor não respondeu.\n\n"_s,
         u"Can't connect"_s},
        {"wrong password",
         u"[LOCAL]\nSERVIDOR=%1\nPORTA=%2\nUSUARIO=%3\nSENHA=segredo-errado\nBANCO=x\n"_s.arg(p.host)
             .arg(p.port)
             .arg(p.user),
         false,
         u"Não foi possível conectar ao banco de dados da seção [LOCAL] do Admin.ini (servidor %1, porta "
         u"%2): o "
         "servidor recusou a conta (usuário ou senha).\n\n"_s.arg(p.host)
             .arg(p.port),
         u"Access denied"_s},
        {"a port that is no number", u"[LOCAL]\nSERVIDOR=127.0.0.1\nPORTA=abc\n"_s, false,
         u"PORTA=abc na seção [LOCAL] do Admin.ini não é uma porta válida: informe um número de 1 a 65535, "
         u"ou "
         "deixe em branco para a porta padrão."_s,
         QString()},
        {"the closings database away after a good store database",
         local + management + sibling + u"[LOJA]\nSERVIDOR=127.0.0.1\nPORTA=1\n"_s, true,
         u"O programa foi aberto sem estes bancos de dados; cada um será tentado de novo quando uma janela "
         "precisar dele:\n\n• Banco de dados da seção [LOJA] do Admin.ini (servidor 127.0.0.1, porta 1): o "
         "servidor não respondeu. Sem ele não abrem a posição de estoque, a busca e o relatório de "
         "fechamentos de estoque e as transferências entre lojas."_s,
         QString()},
        {"the management database refusing the account",
         local + sibling +
             u"[GERENCIA]\nSERVIDOR=%1\nPORTA=%2\nUSUARIO=%3\nSENHA=segredo-errado\n"_s.arg(p.host)
                 .arg(p.port)
                 .arg(p.user) +
             u"[LOJA]\nSERVIDOR=%1\nPORTA=%2\nUSUARIO=%3\nSENHA=%4\nBANCO=%5\n"_s.arg(p.host).arg(p.port).arg(
                 p.user, p.password, TestDatabase::database(TestDatabase::Kind::Closings)),
         true,
         u"O programa foi aberto sem estes bancos de dados; cada um será tentado de novo quando uma janela "
         "precisar dele:\n\n• Banco de dados da seção [GERENCIA] do Admin.ini (servidor %1, porta %2): o "
         "servidor recusou a conta (usuário ou senha). Sem ele as cópias dos produtos gravados para o "
         "cadastro geral da rede ficam guardadas na loja e são enviadas quando ele voltar."_s.arg(p.host)
             .arg(p.port),
         QString()},
    };
    // Every case reuses one file path; Truncate keeps a longer earlier file from leaving text
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedMessages messages;
        app::TDM dm;
        const QString path = m_dir.filePath(u"failing.ini"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.ini.toUtf8());
        f.close();
        // Whether start went on must match the case.
        EXPECT_EQ(dm.start(path), c.started);
        // Exactly one box: a failure that does not stop the start is gathered into the single
        // summary.
        ASSERT_EQ(messages.shown().size(), 1);
        const ui::Message& shown = messages.shown()[0];
        EXPECT_EQ(shown.icon, c.started ? QMessageBox::Warning : QMessageBox::Critical);
        // Where no driver text may appear, the whole message must equal the head. The checks below
        // still pass in that case, because contains() with an empty string is true.
        if (c.driver.isEmpty()) {
            EXPECT_EQ(shown.text, c.head);
        }
        EXPECT_TRUE(shown.text.startsWith(c.head)) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.mid(c.head.size()).contains(c.driver)) << shown.text.toStdString();
        // The wrong password written in the ini must never be echoed back.
        EXPECT_FALSE(shown.text.contains(u"segredo-errado"_s));
        // An empty password would be "contained" in any text, so the check runs only when the
        // server account has one.
        if (!p.password.isEmpty()) {
            EXPECT_FALSE(shown.text.contains(p.password));
        }
        if (c.started) {
            // The store's own database and the shared tables are open; the absent one is opened when a
            // window needs it.
            EXPECT_TRUE(dm.MyConnection1.isConnected());
            EXPECT_TRUE(dm.tbConfiguracao.isActive());
            EXPECT_TRUE(dm.MyTarsioEstoque.isConnected());
        }
    }
}

TEST_F(StartupTest, FailingStepShowsTheDriverMessageAndStops)
{
    struct Case
    {
        QString ini;
        QString expectedText; // part of the message
    };
    db::ConnectionParams p = TestDatabase::serverParams();
    const Case cases[] = {
        // no Admin.ini: host and database empty; nothing answers on port 0 of the local socket
        {QString(), QString()},
        {u"[LOCAL]\nSERVIDOR=127.0.0.1\nPORTA=1\n"_s, u"127.0.0.1"_s},
        {u"[LOCAL]\nSERVIDOR=%1\nPORTA=%2\nUSUARIO=%3\nSENHA=segredo-errado\nBANCO=x\n"_s.arg(p.host)
             .arg(p.port)
             .arg(p.user),
         u"Access denied"_s},
    };
    for (const Case& c : cases) {
        test::ScriptedMessages messages;
        app::TDM dm;
        const QString path = m_dir.filePath(u"bad.ini"_s);
        // Removed so that the first case really has no file; the others rewrite it.
        QFile::remove(path);
        if (!c.ini.isEmpty()) {
            // f closes when this block ends, so the content is flushed before start reads it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.ini.toUtf8());
        }
        EXPECT_FALSE(dm.start(path));
        ASSERT_EQ(messages.shown().size(), 1) << c.ini.toStdString();
        EXPECT_EQ(messages.shown()[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(messages.shown()[0].text.contains(c.expectedText))
            << messages.shown()[0].text.toStdString();
        EXPECT_FALSE(messages.shown()[0].text.contains(u"segredo-errado"_s));
        // The configuration table is not opened after a failed start.
        EXPECT_FALSE(dm.tbConfiguracao.isActive());
        // The main window is still created; its queries fail the same way, shown, without a crash.
        registry::TfrmProduto frm(dm.MyConnection1);
        EXPECT_TRUE(frm.FormCreate(args(u"GERENTE"_s)));
        EXPECT_EQ(messages.shown().size(), 2);
    }
}

TEST_F(StartupTest, LoginNameReachesTheStatementsQuoted)
{
    test::ScriptedMessages messages;
    app::TDM dm;
    // Started before the log is attached, so only the window's and the check's statements are
    // recorded.
    ASSERT_TRUE(dm.start(writeAdminIni()));
    test::StatementLog sent;
    sent.attach(dm.MyConnection1);
    struct Case
    {
        QString login;
        QString startupStatement;
        int startupRows;
        bool mayChangeStock; // the check does not trim
    };
    // Padding is trimmed in the start query (one row found) but not in the rights check (refused).
    // Quotes are doubled. A login carrying quotes and an OR clause stays one literal and matches
    // no row. The accented login has one GERENCIAL row, but its stock right is 'N'.
    const Case cases[] = {
        {u"GERENTE"_s, u"select * from setup_i WHERE (setor =\"GERENCIAL\") and  usuario ='GERENTE'"_s, 1,
         true},
        {u"  GERENTE "_s, u"select * from setup_i WHERE (setor =\"GERENCIAL\") and  usuario ='GERENTE'"_s, 1,
         false},
        {u"O'BRIEN"_s, u"select * from setup_i WHERE (setor =\"GERENCIAL\") and  usuario ='O''BRIEN'"_s, 1,
         true},
        {u"x' or '1'='1"_s,
         u"select * from setup_i WHERE (setor =\"GERENCIAL\") and  usuario ='x'' or ''1''=''1'"_s, 0, false},
        {u"JOSÉ"_s, u"select * from setup_i WHERE (setor =\"GERENCIAL\") and  usuario ='JOSÉ'"_s, 1, false},
    };
    for (const Case& c : cases) {
        // Cleared per case so that sent[0] is this window's first statement.
        sent.clear();
        registry::TfrmProduto frm(dm.MyConnection1);
        ASSERT_TRUE(frm.FormCreate(args(c.login)));
        // The stored login keeps the raw argument, spaces included; only the start query trims it.
        EXPECT_EQ(app::loginName(), c.login); // unchanged
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent[0], c.startupStatement);
        EXPECT_EQ(dm.tbsetup_i.rowCount(), c.startupRows) << c.login.toStdString();
        // The title joins a fixed prefix, the raw login, the configuration name and the store
        // database name.
        EXPECT_EQ(frm.windowTitle(), u"Versão Data 05-04-2025 / 19:30 - Nome do Usuario : "_s + c.login +
                                         u" - ÓTICA DEMONSTRAÇÃO - "_s +
                                         TestDatabase::database(TestDatabase::Kind::Store));
        sent.clear();
        // runCommand returns false when the wrapped call is ended by a refusal; no parent window
        // is given here.
        const bool passed = ui::runCommand([&] {
            app::requireUserRight(dm.MyConnection1, dm.settings, app::GuardedOperation::ChangeStockQuantity,
                                  nullptr);
        });
        EXPECT_EQ(passed, c.mayChangeStock) << c.login.toStdString();
        // value(0) yields an empty string when nothing was sent, so a missing statement shows as a
        // mismatch and not as a crash.
        EXPECT_EQ(sent.value(0), u"SELECT * FROM setup_i WHERE (alteraestoque=\"S\") and Usuario="_s +
                                     dm.MyConnection1.quote(c.login));
    }
    // The three refusals are the padded login, the OR-clause login and the accented login.
    EXPECT_EQ(messages.shown().size(), 3); // the three refusals
}

TEST_F(StartupTest, PermissionStatementsFollowTheReleaseSetting)
{
    test::ScriptedMessages messages;
    app::TDM dm;
    ASSERT_TRUE(dm.start(writeAdminIni()));
    const QString login = u"O'BRIEN"_s;
    // The statement text depends on the operation and the release setting, including letter case
    // and spacing. Product deletion checks the GERENCIAL sector instead of the stock right.
    const struct
    {
        app::GuardedOperation op;
        bool controlled;
        QString prefix;
    } cases[] = {
        {app::GuardedOperation::DeleteProduct, false,
         u"select * from setup_i WHERE (setor=\"GERENCIAL\") and usuario="_s},
        {app::GuardedOperation::ChangeStockQuantity, false,
         u"SELECT * FROM setup_i WHERE (alteraestoque=\"S\") and Usuario="_s},
        {app::GuardedOperation::ChangeStockQuantity, true,
         u"select * from setup_i where (alteraestoque=\"S\") and usuario="_s},
        {app::GuardedOperation::QuickStockEntry, false,
         u"SELECT * FROM setup_i WHERE (alteraestoque=\"S\") and Usuario="_s},
        {app::GuardedOperation::QuickStockEntry, true,
         u"select * from setup_i WHERE (alteraestoque=\"S\") and Usuario="_s},
    };
    // Only the built statement is compared; nothing is sent to the server.
    for (const auto& c : cases)
        EXPECT_EQ(app::permissionStatement(dm.MyConnection1, c.op, login, c.controlled),
                  c.prefix + u"'O''BRIEN'"_s);
}

TEST_F(StartupTest, RefusalShowsTheMessageAndEndsTheProgram)
{
    test::ScriptedMessages messages;
    app::TDM dm;
    ASSERT_TRUE(dm.start(writeAdminIni()));
    registry::TfrmProduto frm(dm.MyConnection1);
    // BALCAO has alteraestoque 'N', so the stock check below must refuse.
    ASSERT_TRUE(frm.FormCreate(args(u"BALCAO"_s)));
    frm.show();
    bool reachedTheWindow = false;
    // A refusal with a window given ends the program: the code after the check never runs, the
    // window hides and the store, closings and management connections close.
    const bool ran = ui::runCommand([&] {
        app::requireUserRight(dm.MyConnection1, dm.settings, app::GuardedOperation::ChangeStockQuantity,
                              &frm);
        reachedTheWindow = true;
    });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(reachedTheWindow);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, u"Você não tem autorização para este Modulo  !!!"_s);
    EXPECT_EQ(messages.shown()[0].title, u"Quelvo, Atenção !!!"_s);
    EXPECT_EQ(messages.shown()[0].icon, QMessageBox::Warning);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_FALSE(dm.MyConnection1.isConnected());
    EXPECT_FALSE(dm.MyLoja.isConnected());
    EXPECT_FALSE(dm.MyGerenciamento.isConnected());
}

TEST_F(StartupTest, EmptyLoginEndsWithTheStartMessage)
{
    test::ScriptedMessages messages;
    app::TDM dm;
    ASSERT_TRUE(dm.start(writeAdminIni()));
    test::StatementLog sent;
    sent.attach(dm.MyConnection1);
    registry::TfrmProduto frm(dm.MyConnection1);
    // Two arguments mean no login: the start message appears and no statement is sent.
    EXPECT_FALSE(frm.FormCreate({u"Ardeno"_s, u"ARDENO"_s}));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text,
              u"Este sistema só pode ser executado através dos aplicativos da QUELVO."_s);
    EXPECT_EQ(messages.shown()[0].title, u"Erro de Inicialização"_s);
    EXPECT_EQ(messages.shown()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(StartupTest, CostBlackoutNeedsExactlyOneRow)
{
    test::ScriptedMessages messages;
    app::TDM dm;
    ASSERT_TRUE(dm.start(writeAdminIni()));
    // Costs are hidden only when the login has exactly one row and that row denies cost viewing.
    // BALCAO and the apostrophe login each have one 'N' row and get hidden. GERENTE has one 'S'
    // row. The accented login has two 'N' rows, and NINGUEM has none; neither is hidden.
    const std::pair<QString, bool> cases[] = {{u"GERENTE"_s, false},
                                              {u"BALCAO"_s, true},
                                              {u"O'BRIEN"_s, true},
                                              {u"JOSÉ"_s, false}, // two rows
                                              {u"NINGUEM"_s, false}};
    for (const auto& [login, hidden] : cases) {
        // costsHiddenForUser takes the login from this global setting, not from an argument.
        app::setLoginName(login);
        EXPECT_EQ(app::costsHiddenForUser(dm.MyConnection1), hidden) << login.toStdString();
    }
}

TEST_F(StartupTest, LostConnectionRuleCountsOverTheWholeRun)
{
    test::ScriptedMessages messages;
    app::TDM dm;
    ASSERT_TRUE(dm.start(writeAdminIni()));
    // Seven losses: five repeated silently, the sixth raised, the seventh repeated again.
    const bool expectSuccess[] = {true, true, true, true, true, false, true};
    // The counter climbs 1 to 5 while losses are retried silently, drops to 0 when the sixth is
    // raised, then counts 1 again for the seventh.
    const int expectCount[] = {1, 2, 3, 4, 5, 0, 1};
    for (int i = 0; i < 7; ++i) {
        // After the raised loss the connection may be left closed, so it reconnects to have a
        // session to kill.
        if (!dm.MyConnection1.isConnected())
            dm.MyConnection1.connect();
        // Killing the session on the server side makes the next statement meet a lost connection.
        TestDatabase::killSession(dm.MyConnection1.threadId());
        bool ok = true;
        try {
            EXPECT_EQ(dm.MyConnection1.selectValue(u"SELECT COUNT(*) FROM configuracao"_s).toInt(), 1);
        } catch (const db::ConnectionLostError&) {
            ok = false;
        }
        EXPECT_EQ(ok, expectSuccess[i]) << "loss " << i + 1;
        EXPECT_EQ(dm.lossCount(dm.MyConnection1), expectCount[i]) << "loss " << i + 1;
    }
    // Each connection counts its own losses.
    EXPECT_EQ(dm.lossCount(dm.MyLoja), 0);
    TestDatabase::killSession(dm.MyLoja.threadId());
    dm.MyLoja.selectValue(u"SELECT 1"_s);
    EXPECT_EQ(dm.lossCount(dm.MyLoja), 1);
    // A write whose outcome is unknown is not repeated even while retries remain: clear error instead.
    dm.MyConnection1.setIdlePingMs(qint64(1000) * 3600);
    TestDatabase::killSession(dm.MyConnection1.threadId());
    // The UPDATE might have run before the loss, so it is raised rather than repeated.
    EXPECT_THROW(dm.MyConnection1.execute(u"UPDATE configuracao SET Tel1 = '1'"_s), db::ConnectionLostError);
    EXPECT_TRUE(dm.MyConnection1.isConnected()); // reconnected for the next command
}

// The server gone during work (its session lost, and no server taking a new one): the clerk reads which
// database, and that nothing was stored, before the driver's own words.
TEST_F(StartupTest, ServerGoneDuringWorkIsSaidInTheClerksWords)
{
    test::ScriptedMessages messages;
    app::TDM dm;
    ASSERT_TRUE(dm.start(writeAdminIni()));
    const db::ConnectionParams p = TestDatabase::serverParams();
    // A copy of the working parameters, with the port moved to one where nothing listens and the
    // socket cleared so the reconnect must use that port.
    db::ConnectionParams gone = p;
    gone.port = 1; // nothing listens there: as the server stopped
    gone.unixSocket.clear();
    gone.database = TestDatabase::database(TestDatabase::Kind::Store);
    dm.MyConnection1.setParams(gone);
    // The next command finds its session gone and must reconnect through the unreachable
    // parameters.
    TestDatabase::killSession(dm.MyConnection1.threadId());
    // The expected head names the host and port from the working parameters, states that nothing
    // was stored and opens a parenthesis for the driver's text.
    const QString head =
        u"Sem comunicação com o banco de dados da seção [LOCAL] do Admin.ini (servidor %1, porta "
        "%2).\nNada foi gravado por esta operação: repita-a quando o servidor voltar a responder."
        "\n\n("_s.arg(p.host)
            .arg(p.port);
    // Both attempts must fail with the same wording: the first one after losing its session, the
    // second with no session at all.
    for (int attempt = 0; attempt < 2; ++attempt) { // the lost session, then a command after it
        try {
            dm.MyConnection1.selectValue(u"SELECT COUNT(*) FROM configuracao"_s);
            ADD_FAILURE() << "no server, and yet an answer";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().startsWith(head)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u"Can't connect"_s)) << e.message().toStdString();
        }
    }
    // The server back: the next command works.
    gone.port = p.port;
    gone.unixSocket = p.unixSocket;
    dm.MyConnection1.setParams(gone);
    EXPECT_EQ(dm.MyConnection1.selectValue(u"SELECT COUNT(*) FROM configuracao"_s).toInt(), 1);
}

TEST(SingleInstanceTest, SecondCopyHandsOverToTheFirst)
{
    // The process id makes the key unique to this test run.
    const QString key = u"ArdenoTest%1"_s.arg(QCoreApplication::applicationPid());
    app::SingleInstance first(key);
    EXPECT_FALSE(first.otherInstanceRunning());
    QSignalSpy activated(&first, &app::SingleInstance::activationRequested);
    // A lower-cased key still finds the first instance, so the key comparison ignores case.
    app::SingleInstance second(key.toLower()); // the key is the upper-cased executable name
    EXPECT_TRUE(second.otherInstanceRunning());
    // wait() returns false if the signal came before waiting began, so the count covers a
    // hand-over that was already delivered.
    EXPECT_TRUE(activated.wait(5000) || activated.count() > 0);
}
