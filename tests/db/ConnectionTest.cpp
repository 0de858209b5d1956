#include "db/Connection.h"
#include "db/Query.h"
#include "support/StartedDataModule.h"
#include "support/TestDatabase.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"itenssaidatemp"_s, u"nota"_s, u"itensnota"_s});
        conn = TestDatabase::connect();
        sent.attach(*conn);
        conn->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade) VALUES "
                      "(1, 'ARMACAO ACETATO', 10), (2, 'LENTE RESINA', 5), (3, 'ESTOJO', 0)"_s);
        sent.clear();
    }

    int count(const QString& where = QString())
    {
        return conn->selectValue(u"SELECT COUNT(*) FROM produto"_s + where).toInt();
    }

    std::unique_ptr<db::Connection> conn;
    test::StatementLog sent;
};

} // namespace

TEST_F(ConnectionTest, QuotedSearchTextCannotEscapeItsLiteral)
{
    // Doubling quotes is the whole escape because backslash is an ordinary character in this session.
    const QStringList attacks = {u"\\' OR 1=1 -- "_s, u"x' OR 'a'='a"_s, u"\\'; DELETE FROM produto; -- "_s,
                                 u"%' OR ''='"_s};
    for (const QString& typed : attacks) {
        db::Query q(conn.get());
        q.setSql(u"select * from produto where descricao like "_s + conn->quote(typed + u'%'));
        q.open();
        EXPECT_EQ(q.rowCount(), 0) << typed.toStdString();
        // The same text as a parameter value.
        db::Query p(conn.get());
        p.setSql(u"select * from produto where descricao = :Texto"_s);
        p.setParam(u"Texto"_s, typed);
        p.open();
        EXPECT_EQ(p.rowCount(), 0);
    }
    EXPECT_EQ(count(), 3);
    // The text is stored and found back exactly as typed.
    conn->execute(u"INSERT INTO produto (Descricao) VALUES ("_s + conn->quote(attacks[0]) + u')');
    EXPECT_EQ(
        conn->selectValue(u"SELECT Descricao FROM produto WHERE Descricao = "_s + conn->quote(attacks[0]))
            .toString(),
        attacks[0]);
}

TEST_F(ConnectionTest, RecordsStatementsExactlyAsSent)
{
    db::Query q(conn.get());
    q.setSql(
        QStringList{u"Select codigoproduto,produto,qt,preco,ncm, Sum(qt) as totalentrada from itensnota"_s,
                    u"Where data >:DataCorte"_s, u"Group by codigoproduto"_s, u"Order by codigoproduto"_s});
    q.setParam(u"DataCorte"_s, QDate(2025, 1, 31));
    q.open();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0],
              u"Select codigoproduto,produto,qt,preco,ncm, Sum(qt) as totalentrada from "
              "itensnota\nWhere data >'2025-01-31'\nGroup by codigoproduto\nOrder by codigoproduto"_s);
    conn->execute(u"TRUNCATE TABLE itenssaidatemp"_s);
    EXPECT_EQ(sent.last(), u"TRUNCATE TABLE itenssaidatemp"_s);
}

TEST_F(ConnectionTest, ServerErrorsCarryTheDriverMessage)
{
    try {
        conn->execute(u"select * from tabela_que_nao_existe"_s);
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 1146u);
        EXPECT_TRUE(e.message().contains(u"tabela_que_nao_existe"_s));
    }
    // Strict mode: the server refuses a text longer than its column instead of cutting it.
    EXPECT_THROW(conn->execute(u"INSERT INTO produto (codbar) VALUES ('12345678901234567890')"_s), db::Error);
    // A refused connection.
    db::Connection bad;
    db::ConnectionParams p = TestDatabase::serverParams();
    p.password = u"wrong"_s;
    bad.setParams(p);
    try {
        bad.connect();
        FAIL() << "connected with a wrong password";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 1045u);
        EXPECT_FALSE(e.message().contains(u"wrong"_s));
    }
}

TEST_F(ConnectionTest, ChangesDatabaseWhileConnected)
{
    const QString closings = TestDatabase::database(TestDatabase::Kind::Closings);
    const QString store = conn->database();
    conn->setDatabase(closings);
    EXPECT_EQ(conn->selectValue(u"SELECT DATABASE()"_s).toString(), closings);
    conn->setDatabase(store);
    EXPECT_EQ(count(), 3);

    // A session found lost when the database is chosen follows the lost-connection rule like a read: the
    // handler is asked, and the new session is on the database chosen; told to raise, it says the
    // connection fell, in the program's words.
    for (const db::RetryAction action : {db::RetryAction::ReconnectExecute, db::RetryAction::Raise}) {
        int calls = 0;
        conn->setLostHandler([&](db::Connection&, const db::ConnectionLoss&, db::RetryAction& chosen) {
            ++calls;
            chosen = action;
        });
        TestDatabase::killSession(conn->threadId());
        if (action == db::RetryAction::ReconnectExecute) {
            conn->setDatabase(closings);
            EXPECT_EQ(conn->selectValue(u"SELECT DATABASE()"_s).toString(), closings);
        } else {
            EXPECT_THROW(conn->setDatabase(store), db::ConnectionLostError);
        }
        EXPECT_EQ(calls, 1);
    }
    conn->setLostHandler({});
    conn->setDatabase(store);
    EXPECT_EQ(count(), 3);
}

TEST_F(ConnectionTest, LostConnectionHookDecidesAndReadsAreRepeated)
{
    struct Case
    {
        db::RetryAction action;
        bool expectRows;
    };
    for (const Case c : {Case{db::RetryAction::ReconnectExecute, true},
                         Case{db::RetryAction::Reconnect, false}, Case{db::RetryAction::Raise, false}}) {
        int calls = 0;
        db::ConnectionLoss seen;
        conn->setLostHandler([&](db::Connection&, const db::ConnectionLoss& loss, db::RetryAction& action) {
            ++calls;
            seen = loss;
            action = c.action;
        });
        const unsigned long before = conn->threadId();
        TestDatabase::killSession(before);
        sent.clear();
        db::Query q(conn.get());
        q.setSql(u"select * from produto order by CodigoProduto"_s);
        if (c.expectRows) {
            q.open();
            EXPECT_EQ(q.rowCount(), 3);
            EXPECT_EQ(sent.size(), 2); // sent, lost, sent again
            EXPECT_NE(conn->threadId(), before);
        } else {
            EXPECT_THROW(q.open(), db::ConnectionLostError);
        }
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(seen.safeToRepeat);
        EXPECT_EQ(seen.statement, u"select * from produto order by CodigoProduto"_s);
        // The session works again afterwards (reconnected now or at the next statement), with its state.
        EXPECT_EQ(count(), 3);
        EXPECT_TRUE(conn->selectValue(u"SELECT @@sql_mode"_s).toString().contains(u"NO_BACKSLASH_ESCAPES"_s));
    }
}

// Reads sent together, the session lost after the first answer came back: repeated on a new session,
// they give one answer per read, not the lost send's answer as well.
TEST_F(ConnectionTest, ReadsSentTogetherAndLostHalfwayAreRepeatedWhole)
{
    conn->setLostHandler([](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
        action = db::RetryAction::ReconnectExecute;
    });
    auto admin = TestDatabase::connectServer(u"killer"_s);
    const unsigned long victim = conn->threadId();
    std::thread killer([&admin, victim] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        admin->execute(u"KILL CONNECTION %1"_s.arg(victim));
    });
    std::vector<db::ResultPtr> answers;
    try {
        answers = conn->selectEach({u"SELECT 7"_s, u"SELECT SLEEP(1)"_s});
    } catch (const db::Error& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    killer.join();
    EXPECT_NE(conn->threadId(), victim);
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(db::resultRows(answers[0]).value(0).value(0), u"7"_s);
}

TEST_F(ConnectionTest, WriteWithUnknownOutcomeIsNeverRepeated)
{
    int calls = 0;
    conn->setLostHandler([&](db::Connection&, const db::ConnectionLoss& loss, db::RetryAction& action) {
        ++calls;
        EXPECT_FALSE(loss.safeToRepeat);
        action = db::RetryAction::ReconnectExecute;
    });
    conn->setIdlePingMs(qint64(1000) * 3600); // no ping before the write: the loss shows on the write itself
    TestDatabase::killSession(conn->threadId());
    try {
        conn->execute(u"INSERT INTO produto (CodigoProduto, Descricao) VALUES (4, 'NOVO')"_s);
        FAIL() << "no error";
    } catch (const db::ConnectionLostError& e) {
        EXPECT_TRUE(e.message().contains(u"não é possível saber"_s));
    }
    EXPECT_EQ(calls, 1);
    EXPECT_LE(count(u" WHERE CodigoProduto = 4"_s), 1);
}

TEST_F(ConnectionTest, WriteAfterIdleLossIsFoundBeforeSendingAndRepeated)
{
    int calls = 0;
    conn->setLostHandler([&](db::Connection&, const db::ConnectionLoss& loss, db::RetryAction& action) {
        ++calls;
        EXPECT_TRUE(loss.safeToRepeat);
        action = db::RetryAction::ReconnectExecute;
    });
    conn->setIdlePingMs(0);
    TestDatabase::killSession(conn->threadId());
    conn->execute(u"INSERT INTO produto (CodigoProduto, Descricao) VALUES (4, 'NOVO')"_s);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(count(u" WHERE CodigoProduto = 4"_s), 1);
}

TEST_F(ConnectionTest, TransactionIsAllOrNothing)
{
    // An error in the middle rolls back what the command wrote before it.
    try {
        db::Connection::Transaction t(*conn);
        conn->execute(u"INSERT INTO nota (Notafiscal) VALUES ('T1')"_s);
        conn->execute(u"INSERT INTO itensnota (Codigonota, codigoproduto, qt) VALUES (1, 1, 2)"_s);
        conn->execute(u"INSERT INTO itensnota (coluna_errada) VALUES (1)"_s);
        t.commit();
        FAIL() << "no error";
    } catch (const db::Error&) {
    }
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM nota"_s).toInt(), 0);
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM itensnota"_s).toInt(), 0);
    EXPECT_FALSE(conn->inTransaction());

    // A lost connection inside it fails the command; nothing is repeated on the new session.
    int calls = 0;
    conn->setLostHandler([&](db::Connection&, const db::ConnectionLoss&, db::RetryAction& a) {
        ++calls;
        a = db::RetryAction::ReconnectExecute;
    });
    try {
        db::Connection::Transaction t(*conn);
        conn->execute(u"INSERT INTO nota (Notafiscal) VALUES ('T2')"_s);
        TestDatabase::killSession(conn->threadId());
        conn->execute(u"INSERT INTO itensnota (Codigonota, codigoproduto, qt) VALUES (1, 1, 2)"_s);
        t.commit();
        FAIL() << "no error";
    } catch (const db::ConnectionLostError& e) {
        EXPECT_TRUE(e.message().contains(u"nada dela foi gravado"_s));
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM nota"_s).toInt(), 0);
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM itensnota"_s).toInt(), 0);

    // And a committed one stays.
    {
        db::Connection::Transaction t(*conn);
        conn->execute(u"INSERT INTO nota (Notafiscal) VALUES ('T3')"_s);
        t.commit();
    }
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM nota"_s).toInt(), 1);
}

TEST_F(ConnectionTest, LocalWorkTableShadowsTheSharedOneAndSurvivesReconnect)
{
    auto other = TestDatabase::connect(TestDatabase::Kind::Store, u"other"_s);
    other->execute(u"INSERT INTO itenssaidatemp (Produto) VALUES ('OUTRA ESTACAO')"_s);
    conn->useLocalWorkTable(u"itenssaidatemp"_s);
    const QString countSql = u"SELECT COUNT(*) FROM itenssaidatemp"_s;
    EXPECT_EQ(conn->selectValue(countSql).toInt(), 0);
    conn->execute(u"INSERT INTO itenssaidatemp (Produto) VALUES ('MINHA')"_s);
    conn->execute(u"TRUNCATE TABLE itenssaidatemp"_s);
    conn->execute(u"INSERT INTO itenssaidatemp (Produto) VALUES ('MINHA')"_s);
    EXPECT_EQ(conn->selectValue(countSql).toInt(), 1);
    EXPECT_EQ(other->selectValue(countSql).toInt(), 1); // the other workstation's row survived the TRUNCATE
    EXPECT_EQ(other->selectValue(u"SELECT Produto FROM itenssaidatemp"_s).toString(), u"OUTRA ESTACAO"_s);

    conn->setLostHandler([](db::Connection&, const db::ConnectionLoss&, db::RetryAction& a) {
        a = db::RetryAction::ReconnectExecute;
    });
    TestDatabase::killSession(conn->threadId());
    // After the reconnect the shadow exists again (empty), so nothing lands in the shared table.
    EXPECT_EQ(conn->selectValue(countSql).toInt(), 0);
    conn->execute(u"INSERT INTO itenssaidatemp (Produto) VALUES ('DEPOIS')"_s);
    EXPECT_EQ(other->selectValue(countSql).toInt(), 1);
    conn->dropLocalWorkTable(u"itenssaidatemp"_s);
    EXPECT_EQ(conn->selectValue(countSql).toInt(), 1);
}

// SERVIDOR may list several servers (the nodes of a cluster): the connection opens the first that
// answers, and a lost session moves on to the next one. One server, as always, stays valid.
TEST_F(ConnectionTest, OpensTheFirstServerOfTheListThatAnswers)
{
    const db::ConnectionParams server = TestDatabase::serverParams();
    const QString live = u"127.0.0.1:%1"_s.arg(server.port);
    db::Connection c(u"lista"_s);
    db::ConnectionParams p = conn->params();
    p.unixSocket.clear();
    p.connectTimeout = 5;
    p.host = u"127.0.0.1:1, "_s + live; // nothing listens on port 1
    c.setParams(p);
    c.connect();
    EXPECT_EQ(c.currentNode(), live);
    EXPECT_EQ(c.selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 3);

    // Lost: the next server of the list is tried first, then the others; here only one answers.
    int losses = 0;
    c.setLostHandler([&](db::Connection&, const db::ConnectionLoss&, db::RetryAction& a) {
        ++losses;
        a = db::RetryAction::ReconnectExecute;
    });
    TestDatabase::killSession(c.threadId());
    EXPECT_EQ(c.selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 3);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(c.currentNode(), live);
    EXPECT_EQ(c.failovers(), 0U);
    EXPECT_FALSE(c.isClusterNode());

    // None answers: one message naming every server tried.
    db::Connection none(u"nenhum"_s);
    p.host = u"127.0.0.1:1,127.0.0.1:2"_s;
    none.setParams(p);
    try {
        none.connect();
        FAIL() << "connected";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(
            u"Nenhum dos servidores (127.0.0.1:1, 127.0.0.1:2) aceitou a conexão nenhum."_s))
            << e.message().toStdString();
    }
}
