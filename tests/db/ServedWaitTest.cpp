// Statements run on a worker thread while the GUI thread keeps serving events and can stop them: the
// monitor of the windows (and of commands with long statements of their own) asks for this.
#include "db/Query.h"
#include "db/ReadMonitor.h"
#include "db/Unit.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

// Serves while waiting; stops once `stopAfterMs` have passed since the statement started (never when
// negative) and counts the events the GUI thread served meanwhile.
class ServingMonitor : public db::ReadMonitor
{
public:
    qint64 stopAfterMs = -1;
    bool everyStatement = false;
    int ticks = 0;
    int started_ = 0;
    int finished_ = 0;
    QElapsedTimer clock;

    void started(const QString& /*statement*/) override
    {
        ++started_;
        clock.start();
    }
    bool progress(qint64 /*rows*/) override
    {
        ++ticks;
        QCoreApplication::processEvents();
        return stopAfterMs < 0 || clock.elapsed() < stopAfterMs;
    }
    void finished() override { ++finished_; }
    bool servesWhileWaiting() const override { return true; }
    bool watchesEveryStatement() const override { return everyStatement; }
};

class ServedWaitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s});
        conn = TestDatabase::connect();
        conn->execute(u"DROP TABLE IF EXISTS espera"_s);
        conn->execute(u"CREATE TABLE espera (id INT NOT NULL PRIMARY KEY, nota VARCHAR(20))"_s);
        monitor = std::make_shared<ServingMonitor>();
        previous = db::installReadMonitor(monitor);
    }
    void TearDown() override
    {
        db::installReadMonitor(previous);
        if (conn && conn->isConnected())
            conn->execute(u"DROP TABLE IF EXISTS espera"_s);
    }
    // Nobody on the server is still running a statement for `thread`. A killed statement may still be
    // listed for a moment while the server cleans it up (under load, tens of milliseconds): looked at
    // again for up to two seconds, far less than the twenty the statement would have run.
    static bool idleOnServer(unsigned long thread)
    {
        auto admin = TestDatabase::connect(TestDatabase::Kind::Store, u"admin"_s);
        const QDeadlineTimer deadline(2000);
        for (;;) {
            const bool idle =
                admin
                    ->selectValue(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = "_s +
                                  QString::number(thread) + u" AND COMMAND = 'Query'"_s)
                    .toInt() == 0;
            if (idle || deadline.hasExpired())
                return idle;
            QThread::msleep(20);
        }
    }

    std::unique_ptr<db::Connection> conn;
    std::shared_ptr<ServingMonitor> monitor;
    std::shared_ptr<db::ReadMonitor> previous;
};

} // namespace

// A read whose first row is seconds away: the GUI thread serves its events all along, and the answer
// "stop" ends the statement on the server at once, leaving the dataset closed and the session usable.
TEST_F(ServedWaitTest, AReadStoppedBeforeItsFirstRowEndsOnTheServer)
{
    bool timerFired = false;
    QTimer::singleShot(100, [&] { timerFired = true; });
    monitor->stopAfterMs = 300;
    const unsigned long thread = conn->threadId();
    db::Query q(conn.get());
    q.setSql(u"select sleep(20) as pausa"_s);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(q.open(), db::ReadCancelledError);
    EXPECT_LT(timer.elapsed(), 10'000);
    EXPECT_TRUE(timerFired);
    EXPECT_GT(monitor->ticks, 3);
    EXPECT_EQ(monitor->finished_, monitor->started_);
    EXPECT_FALSE(q.isActive());
    EXPECT_FALSE(conn->isBusy());
    EXPECT_TRUE(idleOnServer(thread));
    EXPECT_EQ(conn->threadId(), thread);
    EXPECT_EQ(conn->selectValue(u"SELECT 6 * 7"_s).toInt(), 42);
}

// Reads and writes that are let run come back whole, the same as without a monitor; a statement sent
// on the busy session from an event served meanwhile is refused, not interleaved.
TEST_F(ServedWaitTest, StatementsLetRunGiveTheirWholeResult)
{
    monitor->everyStatement = true;
    QString refused;
    QTimer::singleShot(50, [&] {
        try {
            conn->execute(u"DELETE FROM espera"_s);
            refused = u"(sent)"_s;
        } catch (const db::Error& e) {
            refused = e.message();
        }
    });
    EXPECT_EQ(conn->execute(u"INSERT INTO espera (id, nota) SELECT seq, 'x' FROM seq_1_to_3000 WHERE "
                            "sleep(0.0001) = 0"_s),
              3000u);
    db::Query q(conn.get());
    q.setSql(u"select a.id, sleep(0.3) as pausa from espera a where a.id <= 2 order by a.id"_s);
    q.open();
    ASSERT_EQ(q.rowCount(), 2);
    EXPECT_EQ(q.value(1, 0).toInt(), 2);
    EXPECT_TRUE(refused.contains(u"lendo"_s)) << refused.toStdString();
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM espera"_s).toInt(), 3000);
    EXPECT_GT(monitor->ticks, 0);
}

// A long write stopped inside a transaction stores nothing, and the error says it was cancelled.
TEST_F(ServedWaitTest, AStoppedWriteStoresNothing)
{
    monitor->everyStatement = true;
    monitor->stopAfterMs = 300;
    try {
        db::Connection::Transaction transaction(*conn);
        conn->execute(u"INSERT INTO espera (id, nota) VALUES (0, 'antes')"_s);
        conn->execute(u"INSERT INTO espera (id, nota) SELECT seq, 'x' FROM seq_1_to_100 WHERE "
                      "sleep(0.2) = 0"_s);
        transaction.commit();
        FAIL() << "the write was not stopped";
    } catch (const db::ReadCancelledError& e) {
        EXPECT_TRUE(e.message().contains(u"cancelada"_s)) << e.message().toStdString();
    }
    monitor->stopAfterMs = -1;
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM espera"_s).toInt(), 0);
}

namespace {

// The longest time the GUI thread's event loop did not run while the lateness meter lived, and how often
// it ran: a timer of 10 ms notes how late each of its ticks came.
class LatenessMeter
{
public:
    LatenessMeter()
    {
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.restart() - 10);
            ++m_ticks;
        });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestMs() const { return std::max(m_longest, m_sinceTick.elapsed() - 10); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

} // namespace

// A unit of work on the windows' thread: while a row it needs is locked by another workstation, and while
// it pauses before running again after a conflict, the thread keeps serving its events (here the other
// workstation's COMMIT comes from a timer of this very thread: a unit that blocked the thread would wait
// for it forever). The unit ends stored once; the wait is watched from its start to its end.
TEST_F(ServedWaitTest, AUnitServesTheWindowsWhileALockOrAPauseKeepsItWaiting)
{
    conn->execute(u"INSERT INTO espera (id, nota) VALUES (1, 'livre')"_s);
    auto other = TestDatabase::connect(TestDatabase::Kind::Store, u"outra estação"_s);
    other->execute(u"START TRANSACTION"_s);
    other->execute(u"SELECT nota FROM espera WHERE id = 1 FOR UPDATE"_s);
    QTimer::singleShot(1200, [&] { other->execute(u"COMMIT"_s); });
    {
        const LatenessMeter meter;
        QElapsedTimer took;
        took.start();
        db::runUnit(*conn, u"gravar a nota"_s,
                    [&] { conn->execute(u"UPDATE espera SET nota = 'gravada' WHERE id = 1"_s); });
        EXPECT_GE(took.elapsed(), 1100);
        // Served all along: a wait that held the thread would stand still for the whole 1.2 s. How short
        // the stand-stills are is bench_window_stall's figure ("row locked"), beside that floor.
        EXPECT_LT(meter.longestMs(), 600);
    }
    EXPECT_EQ(conn->selectValue(u"SELECT nota FROM espera WHERE id = 1"_s).toString(), u"gravada"_s);
    EXPECT_GT(monitor->ticks, 20);
    EXPECT_EQ(monitor->finished_, monitor->started_);

    // Three conflicts in a row: three pauses of 150 ms to 1 s, served all along: the meter's timer ticks
    // again and again in each of them (a pause that held the thread would let it tick once at most, when
    // the pause ended).
    const db::UnitPolicy before = db::unitPolicy();
    db::unitPolicy() = {5, 300, 1000};
    int runs = 0;
    std::vector<int> ticksAtRun;
    {
        const LatenessMeter meter;
        QElapsedTimer took;
        took.start();
        db::runUnit(*conn, u"gravar a nota"_s, [&] {
            ticksAtRun.push_back(meter.ticks());
            if (++runs <= 3)
                throw db::Error(u"Deadlock found when trying to get lock"_s, 1213);
            conn->execute(u"UPDATE espera SET nota = 'depois' WHERE id = 1"_s);
        });
        EXPECT_GE(took.elapsed(), 150 + 300 + 500);
    }
    db::unitPolicy() = before;
    EXPECT_EQ(runs, 4);
    ASSERT_EQ(ticksAtRun.size(), 4U);
    for (size_t pause = 1; pause < ticksAtRun.size(); ++pause)
        EXPECT_GE(ticksAtRun[pause] - ticksAtRun[pause - 1], 3) << "pause " << pause;
    EXPECT_EQ(conn->selectValue(u"SELECT nota FROM espera WHERE id = 1"_s).toString(), u"depois"_s);
}

// The clerk stops a unit's wait (the monitor's "Cancelar"): on a lock, and in a pause between attempts.
// Nothing of the unit is stored, the message says so, and the session goes on.
TEST_F(ServedWaitTest, AUnitWhoseWaitIsStoppedStoresNothing)
{
    conn->execute(u"INSERT INTO espera (id, nota) VALUES (1, 'livre')"_s);
    auto other = TestDatabase::connect(TestDatabase::Kind::Store, u"outra estação"_s);
    other->execute(u"START TRANSACTION"_s);
    other->execute(u"SELECT nota FROM espera WHERE id = 1 FOR UPDATE"_s);
    // Pauses of 3 to 6 s: one that ran its course instead of stopping could not pass for a stop.
    const db::UnitPolicy before = db::unitPolicy();
    db::unitPolicy() = {5, 6000, 6000};
    for (const bool onLock : {true, false}) {
        SCOPED_TRACE(onLock ? "on a lock" : "in a pause");
        monitor->stopAfterMs = 300;
        QElapsedTimer took;
        took.start();
        try {
            db::runUnit(*conn, u"gravar a nota"_s, [&] {
                conn->execute(u"INSERT INTO espera (id, nota) VALUES (2, 'nova')"_s);
                if (!onLock)
                    throw db::Error(u"Deadlock found when trying to get lock"_s, 1213);
                conn->execute(u"UPDATE espera SET nota = 'gravada' WHERE id = 1"_s);
            });
            ADD_FAILURE() << "the wait was not stopped";
        } catch (const db::ReadCancelledError& e) {
            EXPECT_EQ(e.message(), db::cancelledUnitMessage(u"gravar a nota"_s));
        }
        EXPECT_LT(took.elapsed(), 2500);
        monitor->stopAfterMs = -1;
        EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM espera WHERE id = 2"_s).toInt(), 0);
    }
    db::unitPolicy() = before;
    other->execute(u"ROLLBACK"_s);
    EXPECT_EQ(conn->selectValue(u"SELECT nota FROM espera WHERE id = 1"_s).toString(), u"livre"_s);
}
