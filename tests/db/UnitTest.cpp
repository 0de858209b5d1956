#include "db/Unit.h"
#include "db/Error.h"
#include "db/Query.h"
#include "support/SmtpTestServer.h"
#include "support/TestDatabase.h"

#include <QDeadlineTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

// A stock change as the stock commands make one: a unit of its own (part of the caller's when it runs in
// one) of one UPDATE; a code without a product raises.
void addStock(db::Connection& c, double code, double delta)
{
    db::runUnit(c, u"alterar o estoque"_s, [&] {
        if (c.execute(
                u"UPDATE produto SET Quantidade = COALESCE(Quantidade, 0) + %1 WHERE CodigoProduto = %2"_s
                    .arg(delta)
                    .arg(code)) == 0)
            throw db::Error(u"Produto %1 não encontrado; o estoque não foi alterado."_s.arg(code));
    });
}

class UnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"nota"_s});
        conn = TestDatabase::connect();
        conn->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade) VALUES "
                      "(1, 'ARMACAO ACETATO', 10), (2, 'LENTE RESINA', 5)"_s);
        saved = db::unitPolicy();
        db::unitPolicy().firstPauseMs = 5;
    }
    void TearDown() override { db::unitPolicy() = saved; }

    double stock(double code)
    {
        return conn->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = %1"_s.arg(code))
            .toDouble();
    }
    int notes(const QString& mark)
    {
        return conn->selectValue(u"SELECT COUNT(*) FROM nota WHERE Notafiscal = '%1'"_s.arg(mark)).toInt();
    }

    // The program's rule: reconnect and go on, counted.
    static void reconnecting(db::Connection& connection, int& losses)
    {
        connection.setLostHandler([&losses](db::Connection&, const db::ConnectionLoss&, db::RetryAction& a) {
            ++losses;
            a = db::RetryAction::ReconnectExecute;
        });
    }

    // Waits (a few seconds at most) until `flag` is set by the other thread.
    static void waitFor(const std::atomic<bool>& flag)
    {
        const QDeadlineTimer deadline(5000);
        while (!flag.load() && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    std::unique_ptr<db::Connection> conn;
    db::UnitPolicy saved;
};

} // namespace

// Two workstations each hold one product's row and want the other's: the server picks one as the victim,
// which runs its whole unit again once the other is done. Both documents are stored once, the stock
// is exact.
TEST_F(UnitTest, DeadlockVictimRunsItsWholeUnitAgain)
{
    auto a = TestDatabase::connect(TestDatabase::Kind::Store, u"a"_s);
    auto b = TestDatabase::connect(TestDatabase::Kind::Store, u"b"_s);
    std::atomic<bool> aHolds{false};
    std::atomic<bool> bHolds{false};
    std::atomic<int> runs{0};
    const auto workstation = [&](db::Connection& c, double first, double second, const QString& mark,
                                 std::atomic<bool>& mine, std::atomic<bool>& theirs) {
        bool firstAttempt = true;
        db::runUnit(c, u"lançar a nota"_s, [&] {
            ++runs;
            c.execute(u"INSERT INTO nota (Notafiscal) VALUES ('%1')"_s.arg(mark));
            addStock(c, first, 1);
            if (std::exchange(firstAttempt, false)) {
                mine = true;
                waitFor(theirs); // both hold their first row: the next update closes the cycle
            }
            addStock(c, second, 1);
        });
    };
    std::exception_ptr failure;
    std::thread other([&] {
        try {
            workstation(*b, 2, 1, u"B"_s, bHolds, aHolds);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    workstation(*a, 1, 2, u"A"_s, aHolds, bHolds);
    other.join();
    ASSERT_FALSE(failure);

    EXPECT_EQ(runs.load(), 3); // two units, one of them run twice
    EXPECT_EQ(a->unitRetries() + b->unitRetries(), 1U);
    EXPECT_EQ(stock(1), 12);
    EXPECT_EQ(stock(2), 7);
    EXPECT_EQ(notes(u"A"_s), 1);
    EXPECT_EQ(notes(u"B"_s), 1);
}

// A lock-wait timeout leaves the transaction open on the server: the unit rolls it back (its first
// write goes too) and runs again once the other workstation lets the row go. When the row stays held,
// the clerk reads one Portuguese message naming the operation, then the server's text; nothing stored.
TEST_F(UnitTest, LockWaitTimeoutRollsBackAndRunsAgainThenGivesUp)
{
    auto holder = TestDatabase::connect(TestDatabase::Kind::Store, u"holder"_s);
    conn->execute(u"SET SESSION innodb_lock_wait_timeout = 1"_s);
    const auto entry = [&](const QString& mark) {
        db::runUnit(*conn, u"lançar a entrada"_s, [&] {
            conn->execute(u"INSERT INTO nota (Notafiscal) VALUES ('%1')"_s.arg(mark));
            addStock(*conn, 1, 5);
        });
    };

    {
        db::Connection::Transaction held(*holder);
        holder->execute(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 1 FOR UPDATE"_s);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            held.commit();
        });
        entry(u"ESPERA"_s);
        release.join();
    }
    EXPECT_GE(conn->unitRetries(), 1U);
    EXPECT_EQ(notes(u"ESPERA"_s), 1);
    EXPECT_EQ(stock(1), 15);

    db::unitPolicy().attempts = 2;
    db::Connection::Transaction held(*holder);
    holder->execute(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 1 FOR UPDATE"_s);
    try {
        entry(u"DESISTE"_s);
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 1205U);
        EXPECT_TRUE(e.message().startsWith(u"Não foi possível lançar a entrada: "_s))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"Nada foi gravado; tente novamente."_s));
        EXPECT_TRUE(e.message().contains(u"Lock wait timeout"_s));
    }
    EXPECT_FALSE(conn->inTransaction());
    held.commit();
    EXPECT_EQ(notes(u"DESISTE"_s), 0);
    EXPECT_EQ(stock(1), 15);
}

// A session lost inside the unit, before its COMMIT went out (at a statement, or idle just before the
// COMMIT): the server kept nothing; the unit runs again once on a new session, by the lost-connection
// rule, and its document is stored once. Lost again in that run, the clerk is told nothing was stored.
TEST_F(UnitTest, LostBeforeCommitRunsAgainOnce)
{
    int losses = 0;
    reconnecting(*conn, losses);
    struct Case
    {
        const char* mark;
        bool killBeforeLastStatement; // else killed after the last statement, before the COMMIT
    };
    for (const Case& c : {Case{"NUM COMANDO", true}, Case{"ANTES DO COMMIT", false}}) {
        SCOPED_TRACE(c.mark);
        losses = 0;
        int runs = 0;
        const QString mark = QString::fromLatin1(c.mark);
        db::runUnit(*conn, u"lançar a nota"_s, [&] {
            ++runs;
            conn->execute(u"INSERT INTO nota (Notafiscal) VALUES ('%1')"_s.arg(mark));
            if (runs == 1 && c.killBeforeLastStatement)
                TestDatabase::killSession(conn->threadId());
            addStock(*conn, 2, 1);
            if (runs == 1 && !c.killBeforeLastStatement)
                TestDatabase::killSession(conn->threadId());
        });
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(losses, 1);
        EXPECT_EQ(notes(mark), 1);
    }
    EXPECT_EQ(stock(2), 7);

    try {
        db::runUnit(*conn, u"lançar a nota"_s, [&] {
            conn->execute(u"INSERT INTO nota (Notafiscal) VALUES ('DUAS VEZES')"_s);
            TestDatabase::killSession(conn->threadId());
            addStock(*conn, 2, 1);
        });
        FAIL() << "no error";
    } catch (const db::TransactionLostError& e) {
        EXPECT_TRUE(e.message().contains(u"nada dela foi gravado"_s));
    }
    EXPECT_EQ(notes(u"DUAS VEZES"_s), 0);
    EXPECT_EQ(stock(2), 7);
}

// Lost with the COMMIT on its way: the unit's marker row, looked for on a new session, says that nothing
// was stored, and the unit runs again once; its document is stored once and the clerk hears nothing of
// the loss. The marker's key is the same in both runs.
TEST_F(UnitTest, LostAtTheCommitIsSettledByTheMarker)
{
    int losses = 0;
    reconnecting(*conn, losses);
    int runs = 0;
    int commits = 0;
    QStringList markers;
    conn->setRecorder([&](const QString& statement) {
        if (statement.startsWith(u"INSERT INTO"_s) && statement.contains(u"unidadegravada"_s))
            markers << statement.section(u'\'', 1, 1);
        if (statement == u"COMMIT"_s && ++commits == 1)
            TestDatabase::killSession(conn->threadId());
    });
    db::runUnit(*conn, u"lançar a nota"_s, [&] {
        ++runs;
        conn->execute(u"INSERT INTO nota (Notafiscal) VALUES ('INCERTA')"_s);
    });
    conn->setRecorder(nullptr);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(notes(u"INCERTA"_s), 1);
    ASSERT_EQ(markers.size(), 2);
    EXPECT_EQ(markers[0], markers[1]);
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM unidadegravada WHERE chave = '%1'"_s.arg(markers[0]))
                  .toInt(),
              1);
    EXPECT_FALSE(conn->inTransaction());
}

// Lost at the COMMIT with no server answering: the clerk hears that the program checks by itself, and
// the next session settles the outcome and says it, whichever statement opens that session (a single
// value, or a dataset's rows, as a window reads again what it shows).
TEST_F(UnitTest, AnOutcomeNoServerCouldTellIsSettledByTheNextSession)
{
    const db::ConnectionParams server = conn->params();
    QStringList settled;
    db::setOutcomeNotifier([&settled](const QString& message) { settled << message; });
    const struct
    {
        const char* name;
        std::function<void()> firstStatement;
    } cases[] = {
        {"a single value", [this] { conn->selectValue(u"SELECT 1"_s); }},
        {"a dataset's rows",
         [this] {
             db::Query notes(conn.get());
             notes.setSql(u"SELECT * FROM nota"_s);
             notes.open();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settled.clear();
        bool committed = false;
        conn->setRecorder([&](const QString& statement) {
            if (statement != u"COMMIT"_s || std::exchange(committed, true))
                return;
            TestDatabase::killSession(conn->threadId());
            conn->params().unixSocket.clear();
            conn->params().host = u"127.0.0.1"_s;
            conn->params().port = test::closedPort();
        });
        try {
            db::runUnit(*conn, u"lançar a nota"_s,
                        [&] { conn->queueWrite(u"INSERT INTO nota (Notafiscal) VALUES ('INCERTA')"_s); });
            ADD_FAILURE() << "no error";
        } catch (const db::CommitOutcomeUnknownError& e) {
            EXPECT_TRUE(e.isCheckedLater());
        }
        conn->setRecorder(nullptr);
        EXPECT_EQ(db::pendingOutcomes(*conn), 1);
        conn->setParams(server);
        c.firstStatement();
        EXPECT_EQ(db::pendingOutcomes(*conn), 0);
        ASSERT_EQ(settled.size(), 1);
        EXPECT_TRUE(settled[0].contains(u"não foi gravada"_s)) << settled[0].toStdString();
        EXPECT_EQ(notes(u"INCERTA"_s), 0);
    }
    db::setOutcomeNotifier({});
}

// A unit that posts through a dataset the window shows: a rolled-back attempt is posted again once, and
// a unit that fails for good leaves the edit as it was, values typed included, ready to save again.
TEST_F(UnitTest, DatasetPostsOfARolledBackAttemptArePostedOnce)
{
    db::Query notas(conn.get());
    notas.setSql(u"SELECT * FROM nota"_s);
    notas.open();
    notas.append();
    notas.field(u"Notafiscal").setValue(u"POSTADA"_s);

    int runs = 0;
    db::runUnitKeeping(*conn, u"gravar a nota"_s, {&notas}, [&] {
        notas.post();
        notas.edit();
        notas.field(u"Valor").setValue(10.5);
        notas.post();
        if (++runs == 1)
            throw db::Error(u"Deadlock found when trying to get lock"_s, 1213);
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(notas.rowCount(), 1);
    EXPECT_EQ(notas.state(), db::DatasetState::Browse);
    EXPECT_EQ(notes(u"POSTADA"_s), 1);

    notas.append();
    notas.field(u"Notafiscal").setValue(u"RECUSADA"_s);
    EXPECT_THROW(db::runUnitKeeping(*conn, u"gravar a nota"_s, {&notas},
                                    [&] {
                                        notas.post();
                                        conn->execute(u"INSERT INTO nota (coluna_errada) VALUES (1)"_s);
                                    }),
                 db::Error);
    EXPECT_EQ(notas.state(), db::DatasetState::Insert);
    EXPECT_EQ(notas.field(u"Notafiscal").asString(), u"RECUSADA"_s);
    EXPECT_EQ(notas.rowCount(), 1);
    EXPECT_EQ(notes(u"RECUSADA"_s), 0);
    notas.post(); // saved once the cause is gone
    EXPECT_EQ(notes(u"RECUSADA"_s), 1);
}

// A unit inside another is part of it: a failure of the inner rolls back the outer's writes too.
TEST_F(UnitTest, InnerUnitJoinsTheOuterOne)
{
    EXPECT_THROW(db::runUnit(*conn, u"lançar a nota"_s,
                             [&] {
                                 conn->execute(u"INSERT INTO nota (Notafiscal) VALUES ('FORA')"_s);
                                 addStock(*conn, 99, 1); // no such product
                             }),
                 db::Error);
    EXPECT_EQ(notes(u"FORA"_s), 0);
    EXPECT_FALSE(conn->inTransaction());
}

// A unit that builds this session's work table and reads it back, its session killed before each of its
// statements in turn under the program's rule (a read found lost is repeated on the new session, a write
// raises): it runs again whole from its emptying, so what it reads back is every row, never only the rows
// written after the loss. Lost again in that second run, it says so instead of giving part of the rows.
TEST_F(UnitTest, AUnitBuildingWorkTablesRunsAgainWholeAfterALostSession)
{
    int losses = 0;
    reconnecting(*conn, losses);
    conn->useLocalWorkTable(u"produtotemp"_s);
    int runs = 0;
    const auto copy = [&] {
        ++runs;
        conn->execute(u"TRUNCATE TABLE produtotemp"_s);
        conn->execute(u"INSERT INTO produtotemp (codigoproduto) VALUES (1)"_s);
        conn->selectValue(u"SELECT COUNT(*) FROM produtotemp"_s);
        conn->execute(u"INSERT INTO produtotemp (codigoproduto) VALUES (2)"_s);
        return conn
            ->selectValue(u"SELECT GROUP_CONCAT(codigoproduto ORDER BY codigoproduto) FROM produtotemp"_s)
            .toString();
    };
    for (int at = 0; at < 5; ++at) {
        SCOPED_TRACE(at);
        runs = 0;
        losses = 0;
        int index = 0;
        conn->setRecorder([&](const QString&) {
            if (index++ == at)
                TestDatabase::killSession(conn->threadId());
        });
        EXPECT_EQ(db::runUnit(*conn, u"copiar os produtos"_s, copy, db::UnitKind::RebuildsWorkTables),
                  u"1,2"_s);
        conn->setRecorder(nullptr);
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(losses, 1);
    }

    runs = 0;
    int killedInRun = 0; // each run loses its session once, at its read in the middle
    conn->setRecorder([&](const QString& statement) {
        if (statement.startsWith(u"SELECT COUNT"_s) && killedInRun != runs) {
            killedInRun = runs;
            TestDatabase::killSession(conn->threadId());
        }
    });
    try {
        db::runUnit(*conn, u"copiar os produtos"_s, copy, db::UnitKind::RebuildsWorkTables);
        ADD_FAILURE() << "part of the rows given as the whole";
    } catch (const db::ConnectionLostError& e) {
        EXPECT_EQ(e.message(), db::workTablesLostMessage(u"copiar os produtos"_s));
    }
    conn->setRecorder(nullptr);
    EXPECT_EQ(runs, 2);
}

// Rows put in the session's work table before a unit (a list filled row by row) go with a lost session:
// a unit that reads them says so and stores nothing, whether the session was lost before it started or
// inside it; the list then starts over.
TEST_F(UnitTest, RowsKeptInALostSessionStopTheUnitThatReadsThem)
{
    int losses = 0;
    reconnecting(*conn, losses);
    conn->useLocalWorkTable(u"itenssaidatemp"_s);
    db::SessionRows list(*conn, u"A lista se perdeu."_s);
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside);
        conn->execute(u"INSERT INTO itenssaidatemp (Codigoproduto, Qt) VALUES (1, 2)"_s);
        list.filled();
        if (!inside)
            TestDatabase::killSession(conn->threadId());
        try {
            db::runUnit(
                *conn, u"lançar a nota"_s,
                [&] {
                    if (inside && losses == 0)
                        TestDatabase::killSession(conn->threadId());
                    const int rows = conn->selectValue(u"SELECT COUNT(*) FROM itenssaidatemp"_s).toInt();
                    conn->execute(
                        u"INSERT INTO nota (Notafiscal, Valor) VALUES ('DA LISTA', %1)"_s.arg(rows));
                },
                db::UnitKind::Transaction, &list);
            ADD_FAILURE() << "went on over the new session's empty list";
        } catch (const db::SessionRowsLostError& e) {
            EXPECT_EQ(e.message(), u"A lista se perdeu."_s);
        }
        EXPECT_EQ(notes(u"DA LISTA"_s), 0);
        EXPECT_FALSE(list.lost());
        losses = 0;
    }
    // A list filled in the session that is open is read whole.
    conn->execute(u"INSERT INTO itenssaidatemp (Codigoproduto, Qt) VALUES (1, 2)"_s);
    list.filled();
    db::runUnit(
        *conn, u"lançar a nota"_s,
        [&] { conn->execute(u"INSERT INTO nota (Notafiscal) VALUES ('DA LISTA')"_s); },
        db::UnitKind::Transaction, &list);
    EXPECT_EQ(notes(u"DA LISTA"_s), 1);
}
