#include "db/Error.h"
#include "db/ReadMonitor.h"
#include "db/Unit.h"
#include "support/LinkRelay.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::LinkRelay;
using ardeno::test::TestDatabase;

// A link between the program and its server that goes silent (a relay that stops passing bytes on
// without closing anything), at each step of a unit of work: the unit ends within the sessions' limits,
// with its document stored once or not at all, and says which.

namespace {

constexpr int kLimitSeconds = 2;
// What "within the bound" means here: the statement's limit, a new session and the check, with room for a
// loaded machine; a link nobody watched would keep the unit waiting for good.
constexpr qint64 kBoundMs = 30'000;

// "Cancelar" pressed once the link went silent: the monitor of the windows' thread says stop.
class CancellingMonitor : public db::ReadMonitor
{
public:
    explicit CancellingMonitor(const std::atomic<bool>& silent)
        : m_silent(silent)
    {}
    void started(const QString&) override {}
    bool progress(qint64) override
    {
        if (!m_silent.load())
            return true;
        if (!m_since.isValid())
            m_since.start();
        // Pressed once: the waits that follow (a new session, the check of the COMMIT) go on.
        if (m_pressed || m_since.elapsed() < 300)
            return true;
        m_pressed = true;
        return false;
    }
    void finished() override {}
    bool servesWhileWaiting() const override { return true; }
    bool watchesEveryStatement() const override { return true; }

private:
    const std::atomic<bool>& m_silent;
    QElapsedTimer m_since;
    bool m_pressed = false;
};

class SilentLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"nota"_s});
        m_db = TestDatabase::connect();
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade) VALUES (1, 'ARMACAO', 10)"_s);
        const db::ConnectionParams server = TestDatabase::serverParams();
        m_relay = std::make_unique<LinkRelay>(server.host, server.port);
        db::ConnectionParams p = server;
        p.host = u"127.0.0.1"_s;
        p.port = m_relay->port();
        p.database = TestDatabase::database(TestDatabase::Kind::Store);
        p.connectTimeout = 3;
        p.unitStatementLimit = kLimitSeconds;
        p.statementLimit = kLimitSeconds;
        m_conn = std::make_unique<db::Connection>(u"loja"_s);
        m_conn->setParams(p);
        // The program's rule: reconnect and go on.
        m_conn->setLostHandler([](db::Connection&, const db::ConnectionLoss&, db::RetryAction& a) {
            a = db::RetryAction::ReconnectExecute;
        });
        m_conn->connect();
        m_saved = db::unitPolicy();
        db::unitPolicy().firstPauseMs = 5;
    }
    void TearDown() override
    {
        m_conn.reset();
        m_relay.reset();
        db::unitPolicy() = m_saved;
        db::setOutcomeNotifier({});
    }

    // A note and its stock change, as the stock commands make them.
    void sell(const QString& mark)
    {
        db::runUnit(*m_conn, u"lançar a nota"_s, [&] {
            ++m_runs;
            m_conn->execute(u"INSERT INTO nota (Notafiscal) VALUES ('%1')"_s.arg(mark));
            m_conn->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 1 FOR UPDATE"_s);
            m_conn->queueWrite(u"UPDATE produto SET Quantidade = Quantidade - 1 WHERE CodigoProduto = 1"_s);
        });
    }
    int notes(const QString& mark)
    {
        return m_db->selectValue(u"SELECT COUNT(*) FROM nota WHERE Notafiscal = '%1'"_s.arg(mark)).toInt();
    }
    double stock()
    {
        return m_db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 1"_s).toDouble();
    }

    std::unique_ptr<db::Connection> m_db;
    std::unique_ptr<LinkRelay> m_relay;
    std::unique_ptr<db::Connection> m_conn;
    db::UnitPolicy m_saved;
    int m_runs = 0;
};

} // namespace

// Silent before the COMMIT (the unit's statement gets no answer), with the COMMIT on its way (the server
// commits, its answer never comes) and after it (the next read gets no answer): each ends within the
// bound, the document stored once and the stock changed once. The silent session still held its locks on
// the server: the new session kills it, so the unit's second run does not wait for them.
TEST_F(SilentLinkTest, ASilenceAtEachStepEndsWithinTheBoundStoredOnce)
{
    struct Case
    {
        const char* step;
        const char16_t* at; // the statement the link goes silent at (empty: after the unit)
        LinkRelay::Silence silence;
        int runs;
    };
    const Case cases[] = {
        // The trip that opens the transaction goes again whole on a new session: nothing came before it.
        {"no primeiro envio", u"INSERT INTO nota", LinkRelay::Silence::Both, 1},
        {"antes do COMMIT", u"SELECT Quantidade", LinkRelay::Silence::Both, 2},
        // The COMMIT never reaches the server: the marker is not there, the unit runs again.
        {"COMMIT retido", u"COMMIT", LinkRelay::Silence::Both, 2},
        // The server commits and its answer never comes: the marker is there.
        {"COMMIT a caminho", u"COMMIT", LinkRelay::Silence::Answers, 1},
        {"depois do COMMIT", u"", LinkRelay::Silence::Both, 1},
    };
    double expected = stock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        m_relay->heal();
        m_runs = 0;
        const QString mark = QString::fromLatin1(c.step).toUpper();
        const QString at = QString::fromUtf16(c.at);
        bool silenced = false;
        m_conn->setRecorder([&](const QString& statement) {
            if (!at.isEmpty() && !silenced && statement.startsWith(at)) {
                silenced = true;
                m_relay->silence(c.silence);
            }
        });
        QElapsedTimer took;
        took.start();
        EXPECT_NO_THROW(sell(mark));
        if (at.isEmpty()) {
            m_relay->silence(c.silence);
            EXPECT_EQ(
                m_conn->selectValue(u"SELECT COUNT(*) FROM nota WHERE Notafiscal = '%1'"_s.arg(mark)).toInt(),
                1);
        }
        EXPECT_LT(took.elapsed(), kBoundMs);
        m_conn->setRecorder(nullptr);
        EXPECT_EQ(m_runs, c.runs);
        EXPECT_EQ(notes(mark), 1);
        expected -= 1;
        EXPECT_EQ(stock(), expected);
        // No session of the unit is left on the server holding its locks. The killed session rolls back
        // on its own thread of the server, after KILL has answered: its transaction is gone within a
        // generous deadline, not necessarily at once.
        const auto openTransactions = [this] {
            return m_db
                ->selectValue(u"SELECT COUNT(*) FROM information_schema.INNODB_TRX t JOIN "
                              "information_schema.PROCESSLIST p ON p.ID = t.trx_mysql_thread_id WHERE "
                              "p.DB = DATABASE() AND p.ID <> CONNECTION_ID()"_s)
                .toInt();
        };
        QElapsedTimer rollback;
        rollback.start();
        while (openTransactions() != 0 && rollback.elapsed() < 10000)
            QThread::msleep(50);
        EXPECT_EQ(openTransactions(), 0);
    }
}

// "Cancelar" pressed while the link is silent gives the socket up at once, without waiting for the limit:
// before the COMMIT nothing was stored, and the clerk is told so; with the COMMIT on its way, the marker
// read on a new session says it was stored, and the unit ends as stored.
TEST_F(SilentLinkTest, CancelGivesTheSocketUpAndTheMarkerSettlesTheCommit)
{
    db::ConnectionParams p = m_conn->params();
    p.unitStatementLimit = 600; // only the clerk ends the wait
    m_conn->setParams(p);
    struct Case
    {
        const char* step;
        const char16_t* at;
        LinkRelay::Silence silence;
        bool stored;
    };
    const Case cases[] = {
        {"CANCELADA", u"INSERT INTO nota", LinkRelay::Silence::Both, false},
        {"CANCELADA NO COMMIT", u"COMMIT", LinkRelay::Silence::Answers, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        m_relay->heal();
        const QString mark = QString::fromLatin1(c.step);
        const QString at = QString::fromUtf16(c.at);
        std::atomic<bool> silent{false};
        m_conn->setRecorder([&](const QString& statement) {
            if (!silent.load() && statement.startsWith(at)) {
                silent = true;
                m_relay->silence(c.silence);
            }
        });
        const double before = stock();
        QElapsedTimer took;
        took.start();
        {
            const db::ScopedReadMonitor cancelling(std::make_shared<CancellingMonitor>(silent));
            try {
                sell(mark);
                EXPECT_TRUE(c.stored) << "no error";
            } catch (const db::ReadCancelledError& e) {
                EXPECT_FALSE(c.stored) << e.message().toStdString();
                EXPECT_EQ(e.message(), db::cancelledUnitMessage(u"lançar a nota"_s));
            }
        }
        EXPECT_LT(took.elapsed(), kBoundMs);
        m_conn->setRecorder(nullptr);
        m_relay->heal();
        EXPECT_EQ(notes(mark), c.stored ? 1 : 0);
        EXPECT_EQ(stock(), before - (c.stored ? 1 : 0));
    }
}

// No server answers at all when the COMMIT's outcome is to be settled (the relay holds new connections
// too): the clerk hears that the program checks again when the server returns, and once it does, the
// program says whether the note was stored, and says the truth.
TEST_F(SilentLinkTest, WithNoServerTheOutcomeIsCheckedWhenOneAnswers)
{
    QStringList told;
    db::setOutcomeNotifier([&](const QString& message) { told << message; });
    bool silenced = false;
    m_conn->setRecorder([&](const QString& statement) {
        if (!silenced && statement == u"COMMIT"_s) {
            silenced = true;
            m_relay->silence(LinkRelay::Silence::Answers, LinkRelay::Silence::Both);
        }
    });
    try {
        sell(u"SEM SERVIDOR"_s);
        ADD_FAILURE() << "no error";
    } catch (const db::CommitOutcomeUnknownError& e) {
        EXPECT_TRUE(e.isCheckedLater());
        EXPECT_TRUE(
            e.message().contains(u"O programa confere sozinho assim que o servidor voltar a responder"_s))
            << e.message().toStdString();
    }
    m_conn->setRecorder(nullptr);
    EXPECT_EQ(db::pendingOutcomes(*m_conn), 1);
    EXPECT_TRUE(told.isEmpty());

    m_relay->heal();
    db::settlePendingOutcomes(*m_conn);
    EXPECT_EQ(db::pendingOutcomes(*m_conn), 0);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(u"\"lançar a nota\""_s)) << told[0].toStdString();
    // The server committed (the COMMIT went through before the silence of the answers).
    EXPECT_EQ(notes(u"SEM SERVIDOR"_s), 1);
    EXPECT_TRUE(told[0].endsWith(u"foi gravada. Não é preciso repeti-la."_s)) << told[0].toStdString();
}
