#include "db/Connection.h"
#include "db/Query.h"
#include "db/Stock.h"
#include "support/TestDatabase.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({QStringLiteral("produto"), QStringLiteral("itenssaidatemp"),
                             QStringLiteral("nota"), QStringLiteral("itensnota")});
        conn = TestDatabase::connect();
        conn->setRecorder([this](const QString& s) { sent.append(s); });
        conn->execute(QStringLiteral("INSERT INTO produto (CodigoProduto, Descricao, Quantidade) VALUES "
                                     "(1, 'ARMACAO ACETATO', 10), (2, 'LENTE RESINA', 5), (3, 'ESTOJO', 0)"));
        sent.clear();
    }

    int count(const QString& where = QString())
    {
        return conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM produto") + where).toInt();
    }

    std::unique_ptr<db::Connection> conn;
    QStringList sent;
};

} // namespace

TEST_F(ConnectionTest, QuotedSearchTextCannotEscapeItsLiteral)
{
    // Doubling quotes is the whole escape because backslash is an ordinary character in this session.
    const QStringList attacks = {QStringLiteral("\\' OR 1=1 -- "), QStringLiteral("x' OR 'a'='a"),
                                 QStringLiteral("\\'; DELETE FROM produto; -- "),
                                 QStringLiteral("%' OR ''='")};
    for (const QString& typed : attacks) {
        db::Query q(conn.get());
        q.setSql(QStringLiteral("select * from produto where descricao like ") + conn->quote(typed + u'%'));
        q.open();
        EXPECT_EQ(q.rowCount(), 0) << typed.toStdString();
        // The same text as a parameter value.
        db::Query p(conn.get());
        p.setSql(QStringLiteral("select * from produto where descricao = :Texto"));
        p.setParam(QStringLiteral("Texto"), typed);
        p.open();
        EXPECT_EQ(p.rowCount(), 0);
    }
    EXPECT_EQ(count(), 3);
    // The text is stored and found back exactly as typed.
    conn->execute(QStringLiteral("INSERT INTO produto (Descricao) VALUES (") + conn->quote(attacks[0]) +
                  u')');
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT Descricao FROM produto WHERE Descricao = ") +
                                conn->quote(attacks[0]))
                  .toString(),
              attacks[0]);
}

TEST_F(ConnectionTest, RecordsStatementsExactlyAsSent)
{
    db::Query q(conn.get());
    q.setSql(QStringList{
        QStringLiteral("Select codigoproduto,produto,qt,preco,ncm, Sum(qt) as totalentrada from itensnota"),
        QStringLiteral("Where data >:DataCorte"), QStringLiteral("Group by codigoproduto"),
        QStringLiteral("Order by codigoproduto")});
    q.setParam(QStringLiteral("DataCorte"), QDate(2025, 1, 31));
    q.open();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0],
              QStringLiteral(
                  "Select codigoproduto,produto,qt,preco,ncm, Sum(qt) as totalentrada from "
                  "itensnota\nWhere data >'2025-01-31'\nGroup by codigoproduto\nOrder by codigoproduto"));
    conn->execute(QStringLiteral("TRUNCATE TABLE itenssaidatemp"));
    EXPECT_EQ(sent.last(), QStringLiteral("TRUNCATE TABLE itenssaidatemp"));
}

TEST_F(ConnectionTest, ServerErrorsCarryTheDriverMessage)
{
    try {
        conn->execute(QStringLiteral("select * from tabela_que_nao_existe"));
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 1146u);
        EXPECT_TRUE(e.message().contains(QStringLiteral("tabela_que_nao_existe")));
    }
    // Strict mode: the server refuses a text longer than its column instead of cutting it.
    EXPECT_THROW(
        conn->execute(QStringLiteral("INSERT INTO produto (codbar) VALUES ('12345678901234567890')")),
        db::Error);
    // A refused connection.
    db::Connection bad;
    db::ConnectionParams p = TestDatabase::serverParams();
    p.password = QStringLiteral("wrong");
    bad.setParams(p);
    try {
        bad.connect();
        FAIL() << "connected with a wrong password";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 1045u);
        EXPECT_FALSE(e.message().contains(QStringLiteral("wrong")));
    }
}

TEST_F(ConnectionTest, ChangesDatabaseWhileConnected)
{
    const QString closings = TestDatabase::database(TestDatabase::Kind::Closings);
    const QString store = conn->database();
    conn->setDatabase(closings);
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT DATABASE()")).toString(), closings);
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
        q.setSql(QStringLiteral("select * from produto order by CodigoProduto"));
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
        EXPECT_EQ(seen.statement, QStringLiteral("select * from produto order by CodigoProduto"));
        // The session works again afterwards (reconnected now or at the next statement), with its state.
        EXPECT_EQ(count(), 3);
        EXPECT_TRUE(conn->selectValue(QStringLiteral("SELECT @@sql_mode"))
                        .toString()
                        .contains(QStringLiteral("NO_BACKSLASH_ESCAPES")));
    }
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
        conn->execute(QStringLiteral("INSERT INTO produto (CodigoProduto, Descricao) VALUES (4, 'NOVO')"));
        FAIL() << "no error";
    } catch (const db::ConnectionLostError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não é possível saber")));
    }
    EXPECT_EQ(calls, 1);
    EXPECT_LE(count(QStringLiteral(" WHERE CodigoProduto = 4")), 1);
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
    conn->execute(QStringLiteral("INSERT INTO produto (CodigoProduto, Descricao) VALUES (4, 'NOVO')"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(count(QStringLiteral(" WHERE CodigoProduto = 4")), 1);
}

TEST_F(ConnectionTest, TransactionIsAllOrNothing)
{
    // An error in the middle rolls back what the command wrote before it.
    try {
        db::Connection::Transaction t(*conn);
        conn->execute(QStringLiteral("INSERT INTO nota (Notafiscal) VALUES ('T1')"));
        conn->execute(
            QStringLiteral("INSERT INTO itensnota (Codigonota, codigoproduto, qt) VALUES (1, 1, 2)"));
        conn->execute(QStringLiteral("INSERT INTO itensnota (coluna_errada) VALUES (1)"));
        t.commit();
        FAIL() << "no error";
    } catch (const db::Error&) {
    }
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM nota")).toInt(), 0);
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM itensnota")).toInt(), 0);
    EXPECT_FALSE(conn->inTransaction());

    // A lost connection inside it fails the command; nothing is repeated on the new session.
    int calls = 0;
    conn->setLostHandler([&](db::Connection&, const db::ConnectionLoss&, db::RetryAction& a) {
        ++calls;
        a = db::RetryAction::ReconnectExecute;
    });
    try {
        db::Connection::Transaction t(*conn);
        conn->execute(QStringLiteral("INSERT INTO nota (Notafiscal) VALUES ('T2')"));
        TestDatabase::killSession(conn->threadId());
        conn->execute(
            QStringLiteral("INSERT INTO itensnota (Codigonota, codigoproduto, qt) VALUES (1, 1, 2)"));
        t.commit();
        FAIL() << "no error";
    } catch (const db::ConnectionLostError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nada dela foi gravado")));
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM nota")).toInt(), 0);
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM itensnota")).toInt(), 0);

    // And a committed one stays.
    {
        db::Connection::Transaction t(*conn);
        conn->execute(QStringLiteral("INSERT INTO nota (Notafiscal) VALUES ('T3')"));
        t.commit();
    }
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM nota")).toInt(), 1);
}

TEST_F(ConnectionTest, AtomicStockChangesFromTwoWorkstationsAddUp)
{
    constexpr int kChanges = 200;
    auto worker = [](double delta) {
        auto c = TestDatabase::connect(TestDatabase::Kind::Store, QStringLiteral("ws"));
        for (int i = 0; i < kChanges; ++i)
            db::adjustStock(*c, 1, delta);
    };
    std::thread a(worker, 1.0);
    std::thread b(worker, -0.5);
    a.join();
    b.join();
    EXPECT_DOUBLE_EQ(
        conn->selectValue(QStringLiteral("SELECT Quantidade FROM produto WHERE CodigoProduto = 1"))
            .toDouble(),
        10 + kChanges * 1.0 - kChanges * 0.5);
    EXPECT_DOUBLE_EQ(db::adjustStock(*conn, 2, 2.5), 7.5);
    EXPECT_DOUBLE_EQ(db::adjustStock(*conn, 3, -1), -1);
    EXPECT_THROW(db::adjustStock(*conn, 99, 1), db::Error);
    // Two rows with one code: nothing changes.
    conn->execute(QStringLiteral("INSERT INTO produto (CodigoProduto, Quantidade) VALUES (2, 1)"));
    EXPECT_THROW(db::adjustStock(*conn, 2, 1), db::Error);
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT SUM(Quantidade) FROM produto WHERE CodigoProduto = 2"))
                  .toDouble(),
              8.5);
}

TEST_F(ConnectionTest, LocalWorkTableShadowsTheSharedOneAndSurvivesReconnect)
{
    auto other = TestDatabase::connect(TestDatabase::Kind::Store, QStringLiteral("other"));
    other->execute(QStringLiteral("INSERT INTO itenssaidatemp (Produto) VALUES ('OUTRA ESTACAO')"));
    conn->useLocalWorkTable(QStringLiteral("itenssaidatemp"));
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM itenssaidatemp");
    EXPECT_EQ(conn->selectValue(countSql).toInt(), 0);
    conn->execute(QStringLiteral("INSERT INTO itenssaidatemp (Produto) VALUES ('MINHA')"));
    conn->execute(QStringLiteral("TRUNCATE TABLE itenssaidatemp"));
    conn->execute(QStringLiteral("INSERT INTO itenssaidatemp (Produto) VALUES ('MINHA')"));
    EXPECT_EQ(conn->selectValue(countSql).toInt(), 1);
    EXPECT_EQ(other->selectValue(countSql).toInt(), 1); // the other workstation's row survived the TRUNCATE
    EXPECT_EQ(other->selectValue(QStringLiteral("SELECT Produto FROM itenssaidatemp")).toString(),
              QStringLiteral("OUTRA ESTACAO"));

    conn->setLostHandler([](db::Connection&, const db::ConnectionLoss&, db::RetryAction& a) {
        a = db::RetryAction::ReconnectExecute;
    });
    TestDatabase::killSession(conn->threadId());
    // After the reconnect the shadow exists again (empty), so nothing lands in the shared table.
    EXPECT_EQ(conn->selectValue(countSql).toInt(), 0);
    conn->execute(QStringLiteral("INSERT INTO itenssaidatemp (Produto) VALUES ('DEPOIS')"));
    EXPECT_EQ(other->selectValue(countSql).toInt(), 1);
    conn->dropLocalWorkTable(QStringLiteral("itenssaidatemp"));
    EXPECT_EQ(conn->selectValue(countSql).toInt(), 1);
}
