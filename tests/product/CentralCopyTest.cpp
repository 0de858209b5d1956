// The copy of saved products into the chain's management database, through the store's outbox, against
// a management server of the test's own that is stopped, started again and killed while copies go, and
// with workstations killed while they send (central_copy_station, built beside the test).
#include "product/CentralCopy.h"
#include "app/IniFile.h"
#include "db/Query.h"
#include "db/Unit.h"
#include "product/ProductEditor.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace ardeno;
using product::CentralCopy;
using product::CopyForwarder;
using product::ForwarderOptions;
using product::ProductEditor;
using test::TestDatabase;

namespace {

// A throwaway MariaDB server for the management database (scripts/dbserver.sh in a folder of the test):
// started, stopped, killed, and started again on the same port.
class ManagementServer
{
public:
    ManagementServer() { start(); }
    ~ManagementServer() { script(u"stop"_s); }
    ManagementServer(const ManagementServer&) = delete;
    ManagementServer& operator=(const ManagementServer&) = delete;

    void start() { script(u"start"_s); }
    void stop() { script(u"stop"_s); }
    // SIGKILL, as a crash or a power cut of the server would.
    void kill()
    {
        QFile pid(m_dir.filePath(u"mysqld.pid"_s));
        ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
        const QString id = QString::fromLatin1(pid.readAll()).trimmed();
        ASSERT_EQ(QProcess::execute(u"kill"_s, {u"-9"_s, id}), 0);
        // Gone before it is started again (the next start finds the pid of a dead process).
        ASSERT_EQ(
            QProcess::execute(u"timeout"_s, {u"30"_s, u"tail"_s, u"--pid="_s + id, u"-f"_s, u"/dev/null"_s}),
            0);
    }

    app::ConnectionSection section() const
    {
        const app::IniFile ini = app::IniFile::load(m_dir.filePath(u"client.ini"_s));
        app::ConnectionSection s;
        s.SERVIDOR = ini.readString(u"SERVER"_s, u"SERVIDOR"_s);
        s.PORTA = ini.readInteger(u"SERVER"_s, u"PORTA"_s);
        s.USUARIO = ini.readString(u"SERVER"_s, u"USUARIO"_s);
        s.SENHA = ini.readString(u"SERVER"_s, u"SENHA"_s);
        s.BANCO = u"gerencia"_s;
        return s;
    }

    std::unique_ptr<db::Connection> connect(bool toDatabase = true) const
    {
        const app::ConnectionSection s = section();
        auto c = std::make_unique<db::Connection>(u"gerencia (teste)"_s);
        c->setParams({s.SERVIDOR, s.PORTA, toDatabase ? s.BANCO : QString(), s.USUARIO, s.SENHA, {}, 10});
        c->connect();
        return c;
    }

private:
    void script(const QString& command)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ARDENO_DB_BUFFER_POOL"_s, u"64M"_s);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(u"bash"_s, {qEnvironmentVariable("ARDENO_DBSERVER"), command, m_dir.path()});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }

    QTemporaryDir m_dir;
};

// A workstation's forwarder in a process of its own (central_copy_station): it reads the Admin.ini given,
// prints "waiting N" after each round and, held, "sending" when it stopped for good at its first copy.
class Station
{
public:
    Station(const QString& adminIni, const QString& name, int claimSeconds, bool hold)
    {
        QStringList arguments{adminIni, name, QString::number(claimSeconds)};
        if (hold)
            arguments << u"hold"_s;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QDir(QCoreApplication::applicationDirPath()).filePath(u"central_copy_station"_s),
                        arguments);
    }
    ~Station() { kill(); }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Reads its lines until one is `line`: false when the deadline passed or the process ended first.
    bool waitForLine(const QString& line, int ms)
    {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            while (m_process.canReadLine())
                if (QString::fromLocal8Bit(m_process.readLine()).trimmed() == line)
                    return true;
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        }
    }

    // SIGKILL, as a crash or a power cut of the workstation would.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
};

// Stops a forwarder's thread at its first look-up of a bar code in the management database (the copy
// claimed, nothing of it written) until the test opens it.
class Gate
{
public:
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (std::exchange(m_passed, true))
            return;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool waitUntilHeld(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_passed; });
    }
    void open()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_passed = false;
    bool m_open = false;
};

// The saves, each product's bar code and description in turn.
const QList<std::pair<QString, QString>> saves{
    {u"7891000100103"_s, u"ARMACAO V1"_s}, {u"7891000100110"_s, u"LENTE V1"_s},
    {u"7891000100103"_s, u"ARMACAO V2"_s}, {u"7891000100127"_s, u"ESTOJO V1"_s},
    {u"7891000100110"_s, u"LENTE V2"_s},   {u"7891000100103"_s, u"ARMACAO V3"_s},
};

double codeOf(const QString& barcode)
{
    return barcode.right(3).toDouble();
}

QStringList expectedArrivals(int rounds = 1)
{
    QStringList out;
    for (int i = 0; i < rounds; ++i)
        for (const auto& [barcode, description] : saves)
            out << barcode + u'=' + description + (rounds > 1 ? u" #"_s + QString::number(i) : QString());
    return out;
}

class CentralCopyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new ManagementServer;
        auto admin = s_server->connect(false);
        admin->execute(u"CREATE DATABASE IF NOT EXISTS gerencia"_s);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"copiacadastrogeral"_s});
        m_store = TestDatabase::connect();
        // The management database as schema/management.sql makes it, and a log of every row that reaches
        // it, in the order it arrived (each arrival takes a moment, as a distant server's would).
        auto m = s_server->connect();
        QFile ddl(qEnvironmentVariable("ARDENO_SCHEMA") + u"/management.sql"_s);
        ASSERT_TRUE(ddl.open(QIODevice::ReadOnly));
        m->executeBatch(QString::fromUtf8(ddl.readAll()));
        m->execute(u"DROP TABLE IF EXISTS chegadas"_s);
        m->execute(u"CREATE TABLE chegadas (n INT NOT NULL AUTO_INCREMENT PRIMARY KEY, codbarra VARCHAR(15), "
                   "descricao VARCHAR(100)) ENGINE=InnoDB"_s);
        for (const QString& when : {u"INSERT"_s, u"UPDATE"_s})
            m->execute(u"CREATE TRIGGER chegada_%1 AFTER %1 ON produto FOR EACH ROW BEGIN "
                       "INSERT INTO chegadas (codbarra, descricao) VALUES (NEW.codbarra, NEW.Descricao); "
                       "SET @pausa = SLEEP(0.03); END"_s.arg(when));
        m_settings.LOCAL = {TestDatabase::serverParams().port, TestDatabase::serverParams().host,
                            TestDatabase::database(TestDatabase::Kind::Store),
                            TestDatabase::serverParams().user, TestDatabase::serverParams().password};
        m_settings.GERENCIA = s_server->section();
    }

    // A product of the store, saved as the product form saves it: the row and its copy request in one
    // unit of work. Returns how long the save took.
    qint64 save(double code, const QString& barcode, const QString& description,
                const QString& ncm = u"90031100"_s)
    {
        QElapsedTimer took;
        took.start();
        db::runUnit(*m_store, u"gravar o produto"_s, [&] {
            m_store->execute(
                u"REPLACE INTO produto (controle, CodigoProduto, Descricao, UN, codigoquelvo, codigofilial, "
                "filial, ncm, codbarra) VALUES (%1, %1, '%2', 'UN', '7', 7, 'LOJA SETE', '%3', '%4')"_s
                    .arg(code)
                    .arg(description, ncm, barcode));
            db::Query product(m_store.get());
            product.setSql(u"select * from produto where CodigoProduto = "_s + QString::number(code));
            product.open();
            EXPECT_EQ(CentralCopy::queue(*m_store, ProductEditor::copiedProduct(product), u"Loja Teste"_s),
                      CentralCopy::Queued::Yes);
        });
        if (CopyForwarder* forwarder = CopyForwarder::current())
            forwarder->sendNow();
        return took.elapsed();
    }

    // Rounds of the forwarder until nothing waits (or the deadline).
    static CopyForwarder::Status forwarded(CopyForwarder& forwarder, int deadlineMs = 60000)
    {
        const QDeadlineTimer deadline(deadlineMs);
        CopyForwarder::Status status;
        do {
            EXPECT_TRUE(forwarder.waitForRound(deadlineMs));
            status = forwarder.status();
        } while ((status.waiting > 0 || !status.checked) && !deadline.hasExpired());
        return status;
    }

    // What reached the management database, in order, each arrival once: "barcode=description".
    static QStringList arrivals()
    {
        auto m = s_server->connect();
        db::Query q(m.get());
        q.setSql(u"SELECT CONCAT(codbarra, '=', descricao) FROM chegadas ORDER BY n"_s);
        q.open();
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r)
            out << q.value(r, 0).toString();
        return out;
    }

    static QStringList managementRows()
    {
        auto m = s_server->connect();
        db::Query q(m.get());
        q.setSql(u"SELECT CONCAT(codbarra, '=', Descricao) FROM produto ORDER BY codbarra, controle"_s);
        q.open();
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r)
            out << q.value(r, 0).toString();
        return out;
    }

    int outbox() { return m_store->selectValue(u"SELECT COUNT(*) FROM copiacadastrogeral"_s).toInt(); }

    // Who holds the oldest copy of the outbox (empty: nobody).
    QString firstClaim()
    {
        return m_store->selectValue(u"SELECT estacao FROM copiacadastrogeral ORDER BY id LIMIT 1"_s)
            .toString();
    }

    // An Admin.ini for the workstations started as processes: this test's store and management databases.
    QString adminIni()
    {
        const QString path = m_dir.filePath(u"Admin.ini"_s);
        QFile ini(path);
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const auto& [name, section] :
             {std::pair<QString, app::ConnectionSection>{u"LOCAL"_s, m_settings.LOCAL},
              {u"GERENCIA"_s, m_settings.GERENCIA}})
            ini.write(
                u"[%1]\nSERVIDOR=%2\nPORTA=%3\nBANCO=%4\nUSUARIO=%5\nSENHA=%6\n"_s.arg(name, section.SERVIDOR)
                    .arg(section.PORTA)
                    .arg(section.BANCO, section.USUARIO, section.SENHA)
                    .toUtf8());
        return path;
    }

    void saveAll()
    {
        for (const auto& [barcode, description] : saves)
            save(codeOf(barcode), barcode, description);
    }

    // Every save of the table made while the workstation `station` forwards, which is killed (SIGKILL)
    // holding the first copy: claimed, nothing of it sent.
    void killedWhileSending(const QString& station)
    {
        Station killed(adminIni(), station, ForwarderOptions::kClaimSeconds, true);
        ASSERT_TRUE(killed.waitForLine(u"waiting 0"_s, 60000)); // its first round is over
        saveAll();
        ASSERT_TRUE(killed.waitForLine(u"sending"_s, 60000));
        killed.kill();
        EXPECT_TRUE(firstClaim().startsWith(station + u':')) << firstClaim().toStdString();
        EXPECT_EQ(outbox(), static_cast<int>(saves.size()));
    }

    static inline ManagementServer* s_server = nullptr;
    std::unique_ptr<db::Connection> m_store;
    app::Settings m_settings;
    QTemporaryDir m_dir;
};

} // namespace

// The outbox a forwarder creates in a store database from before it is the one of the schema's DDL.
TEST(CentralCopyOutbox, IsCreatedAsTheSchemaMakesIt)
{
    QFile ddl(qEnvironmentVariable("ARDENO_SCHEMA") + u"/store.sql"_s);
    ASSERT_TRUE(ddl.open(QIODevice::ReadOnly));
    const QString schema = QString::fromUtf8(ddl.readAll());
    const QString start = u"CREATE TABLE `%1` ("_s.arg(CentralCopy::table());
    const qsizetype from = schema.indexOf(start);
    ASSERT_GE(from, 0);
    // One line per column there; one line here.
    QStringList lines = schema.mid(from, schema.indexOf(u';', from) - from).split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    const QString expected = lines.join(u' ').replace(u"( "_s, u"("_s).replace(u" )"_s, u")"_s);
    EXPECT_EQ(QString(CentralCopy::createStatement()).replace(u"IF NOT EXISTS "_s, QString()), expected);
}

// The management server stopped: every save is stored at once and its copy waits, with why. Started
// again, every copy arrives once, in the order of the saves, and the outbox empties.
TEST_F(CentralCopyTest, CopiesWaitForAStoppedServerThenArriveOnceInOrder)
{
    s_server->stop();
    CopyForwarder forwarder(m_settings);
    forwarder.setRetryIntervalMs(100);
    for (const auto& [barcode, description] : saves)
        save(codeOf(barcode), barcode, description);
    ASSERT_TRUE(forwarder.waitForRound(30000));
    const CopyForwarder::Status waiting = forwarder.status();
    EXPECT_EQ(waiting.waiting, 6);
    EXPECT_EQ(waiting.refused, 0);
    EXPECT_TRUE(waiting.waitingReason.startsWith(u"o banco de dados da seção [GERENCIA] do Admin.ini"_s))
        << waiting.waitingReason.toStdString();
    EXPECT_TRUE(waiting.waitingReason.endsWith(u"não está disponível (o servidor não respondeu)"_s))
        << waiting.waitingReason.toStdString();
    EXPECT_TRUE(CopyForwarder::statusText(waiting).startsWith(
        u"Cadastro geral: 6 cópias de produtos aguardam envio (o banco de dados da seção [GERENCIA]"_s))
        << CopyForwarder::statusText(waiting).toStdString();
    EXPECT_EQ(outbox(), 6);

    s_server->start();
    const CopyForwarder::Status done = forwarded(forwarder);
    EXPECT_EQ(done.waiting, 0);
    EXPECT_TRUE(CopyForwarder::statusText(done).isEmpty());
    EXPECT_EQ(arrivals(), expectedArrivals());
    EXPECT_EQ(managementRows(), (QStringList{u"7891000100103=ARMACAO V3"_s, u"7891000100110=LENTE V2"_s,
                                             u"7891000100127=ESTOJO V1"_s}));
    EXPECT_EQ(outbox(), 0);
}

// The management server killed while the copies go: after it is started again nothing is lost (every
// product's last save is there) and nothing is doubled (one row per bar code); the copies arrived in the
// order of the saves, the one on its way when the server died perhaps twice in a row.
TEST_F(CentralCopyTest, AServerKilledWhileCopiesGoLosesAndDoublesNothing)
{
    CopyForwarder forwarder(m_settings);
    forwarder.setRetryIntervalMs(100);
    const int rounds = 5;
    QStringList expected;
    for (int i = 0; i < rounds; ++i)
        for (const auto& [barcode, description] : saves) {
            const QString text = description + u" #"_s + QString::number(i);
            save(codeOf(barcode), barcode, text);
            expected << barcode + u'=' + text;
        }
    // Some copies are there, more are on their way.
    auto m = s_server->connect();
    const QDeadlineTimer someArrived(30000);
    while (m->selectValue(u"SELECT COUNT(*) FROM chegadas"_s).toInt() < 6 && !someArrived.hasExpired())
        forwarder.sendNow();
    m.reset();
    s_server->kill();
    EXPECT_GT(outbox(), 0);
    s_server->start();
    const CopyForwarder::Status done = forwarded(forwarder);
    EXPECT_EQ(done.waiting, 0);
    EXPECT_EQ(outbox(), 0);

    QStringList arrived = arrivals();
    arrived.erase(std::unique(arrived.begin(), arrived.end()), arrived.end());
    EXPECT_EQ(arrived, expected);
    EXPECT_EQ(managementRows(), (QStringList{u"7891000100103=ARMACAO V3 #4"_s, u"7891000100110=LENTE V2 #4"_s,
                                             u"7891000100127=ESTOJO V1 #4"_s}));
}

// A copy the management database refuses for good (an NCM longer than its column) is kept aside with its
// reason and holds back none of the copies behind it; the product saved again with good data arrives and
// replaces the refused copy.
TEST_F(CentralCopyTest, ARefusedCopyIsShownAndHoldsNothingBack)
{
    CopyForwarder forwarder(m_settings);
    forwarder.setRetryIntervalMs(100);
    save(103, u"7891000100103"_s, u"ARMACAO"_s, u"900311009999"_s);
    save(110, u"7891000100110"_s, u"LENTE"_s);
    CopyForwarder::Status status = forwarded(forwarder);
    EXPECT_EQ(status.waiting, 0);
    EXPECT_EQ(status.refused, 1);
    ASSERT_EQ(status.refusals.size(), 1);
    EXPECT_TRUE(status.refusals[0].startsWith(
        u"produto 103 (7891000100103): o valor de ncm (\"900311009999\", 12 caracteres) é maior do que o "
        "cadastro geral aceita (8)"_s))
        << status.refusals[0].toStdString();
    EXPECT_TRUE(
        CopyForwarder::statusText(status).startsWith(u"Cadastro geral: 1 cópia recusada — produto 103"_s))
        << CopyForwarder::statusText(status).toStdString();
    EXPECT_EQ(managementRows(), QStringList{u"7891000100110=LENTE"_s});

    save(103, u"7891000100103"_s, u"ARMACAO"_s);
    status = forwarded(forwarder);
    EXPECT_EQ(status.refused, 0);
    EXPECT_EQ(managementRows(), (QStringList{u"7891000100103=ARMACAO"_s, u"7891000100110=LENTE"_s}));
    EXPECT_EQ(outbox(), 0);
}

// Two workstations forward the same outbox at once: each copy is taken by one of them, and the copies of
// one product never overtake each other.
TEST_F(CentralCopyTest, TwoWorkstationsTakeTurnsCopyByCopy)
{
    CopyForwarder first(m_settings);
    CopyForwarder second(m_settings);
    first.setRetryIntervalMs(50);
    second.setRetryIntervalMs(50);
    const int rounds = 4;
    for (int i = 0; i < rounds; ++i)
        for (const auto& [barcode, description] : saves) {
            save(codeOf(barcode), barcode, description + u" #"_s + QString::number(i));
            first.sendNow();
        }
    forwarded(first);
    forwarded(second);
    EXPECT_EQ(outbox(), 0);
    const QStringList arrived = arrivals();
    for (const auto& barcode : {u"7891000100103"_s, u"7891000100110"_s, u"7891000100127"_s}) {
        SCOPED_TRACE(barcode.toStdString());
        QStringList mine;
        for (const QString& a : arrived)
            if (a.startsWith(barcode))
                mine << a;
        QStringList expected;
        for (const QString& e : expectedArrivals(rounds))
            if (e.startsWith(barcode))
                expected << e;
        EXPECT_EQ(mine, expected);
    }
    EXPECT_EQ(managementRows().size(), 3);
}

// Which claims of the outbox a workstation takes (CAIXA1 here, whose claims of others live 20 s): a free
// copy, its own station's from a run that stopped (another process id), and any claim not renewed for
// the claims' life, also one an older version of the program wrote; never a fresh claim of another
// station, of another forwarder of its own process, or of a station whose name only begins like its own.
TEST_F(CentralCopyTest, AWorkstationTakesFreeAndStoppedClaimsOnly)
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const struct
    {
        const char* what;
        QString estacao; // empty: NULL
        int secondsAgo;  // < 0: enviando NULL
        bool taken;
    } cases[] = {
        {"free", {}, -1, true},
        {"this station, a run that stopped", u"CAIXA1:999999999:1"_s, 0, true},
        {"this station, another forwarder of this process", u"CAIXA1:"_s + pid + u":999"_s, 0, false},
        {"another station, renewed now", u"CAIXA2:4711:1"_s, 0, false},
        {"another station, renewed 8 s ago", u"CAIXA2:4711:1"_s, 8, false},
        {"another station, silent for longer than a claim lives", u"CAIXA2:4711:1"_s, 25, true},
        {"a station whose name begins like this one's", u"CAIXA10:4711:1"_s, 0, false},
        {"an older version's claim, fresh", u"CAIXA2:4711:7f3a9c10"_s, 0, false},
        {"an older version's claim, silent", u"CAIXA2:4711:7f3a9c10"_s, 200, true},
        {"claimed with no time", u"CAIXA2:4711:1"_s, -1, true},
    };
    CopyForwarder forwarder(m_settings, {u"CAIXA1"_s, 20});
    forwarder.setRetryIntervalMs(60000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_store->execute(u"DELETE FROM copiacadastrogeral"_s);
        m_store->execute(
            u"INSERT INTO copiacadastrogeral (CodigoProduto, Descricao, un, ncm, codbarra, codigofilial, "
            "filial, datauniao, horauniao, gravado, estacao, enviando) VALUES (103, 'ARMACAO', 'UN', "
            "'90031100', '7891000100103', 7, 'LOJA SETE', CURDATE(), CURTIME(), NOW(), %1, %2)"_s.arg(
                c.estacao.isEmpty() ? u"NULL"_s : m_store->quote(c.estacao),
                c.secondsAgo < 0 ? u"NULL"_s : u"NOW() - INTERVAL %1 SECOND"_s.arg(c.secondsAgo)));
        ASSERT_TRUE(forwarder.waitForRound(30000));
        const CopyForwarder::Status status = forwarder.status();
        EXPECT_EQ(outbox(), c.taken ? 0 : 1)
            << status.outboxProblem.toStdString() << status.refusals.join(u' ').toStdString();
        EXPECT_EQ(firstClaim(), c.taken ? QString() : c.estacao);
    }
}

// A workstation killed while it sends holds its copy; nothing overtakes it meanwhile, not even at
// another workstation. Started again under its name, it takes its copy back at once (the claims of
// others live an hour here): every copy arrives once, the held one first, in the order of the saves.
TEST_F(CentralCopyTest, AWorkstationKilledWhileSendingTakesItsCopyBackFirstWhenStartedAgain)
{
    ASSERT_NO_FATAL_FAILURE(killedWhileSending(u"CAIXA1"_s));
    CopyForwarder other(m_settings, {u"CAIXA2"_s, 3600});
    other.setRetryIntervalMs(100);
    ASSERT_TRUE(other.waitForRound(30000));
    const CopyForwarder::Status held = other.status();
    EXPECT_TRUE(held.outboxProblem.isEmpty()) << held.outboxProblem.toStdString();
    EXPECT_EQ(held.waiting, static_cast<int>(saves.size()));
    EXPECT_EQ(arrivals(), QStringList());

    Station again(adminIni(), u"CAIXA1"_s, 3600, false);
    ASSERT_TRUE(again.waitForLine(u"waiting 0"_s, 60000));
    EXPECT_EQ(arrivals(), expectedArrivals());
    EXPECT_EQ(outbox(), 0);
}

// A workstation killed while it sends and never started again: another one takes its copy over once the
// claim went unrenewed for the claims' life (2 s here, 20 s in the program), within a minute, and sends
// every copy once in the order of the saves.
TEST_F(CentralCopyTest, AWorkstationGoneForGoodHasItsCopyTakenOverWithinAMinute)
{
    ASSERT_NO_FATAL_FAILURE(killedWhileSending(u"CAIXA1"_s));
    CopyForwarder other(m_settings, {u"CAIXA2"_s, 2});
    other.setRetryIntervalMs(100);
    const CopyForwarder::Status done = forwarded(other, 60000);
    EXPECT_EQ(done.waiting, 0);
    EXPECT_EQ(arrivals(), expectedArrivals());
    EXPECT_EQ(outbox(), 0);
}

// A workstation stopped in the middle of sending its copy (alive, silent): while its claim lives no copy
// goes before it, a later copy of the same product included. Once the claim lapsed another workstation
// sends everything in order; the first one's write, coming after all that, is rolled back instead of
// putting the product's first version back over its last.
TEST_F(CentralCopyTest, ALaterCopyNeverOvertakesAClaimedOne)
{
    const auto gate = std::make_shared<Gate>();
    CopyForwarder slow(m_settings, {u"CAIXA1"_s, 3600});
    slow.setRetryIntervalMs(100);
    slow.setManagementRecorder([gate](const QString& statement) {
        if (statement.contains(u"where codbarra"_s))
            gate->pass();
    });
    saveAll(); // after the recorder is in place
    ASSERT_TRUE(gate->waitUntilHeld(30000));
    {
        CopyForwarder patient(m_settings, {u"CAIXA2"_s, 3600});
        patient.setRetryIntervalMs(100);
        ASSERT_TRUE(patient.waitForRound(30000));
        EXPECT_EQ(patient.status().waiting, static_cast<int>(saves.size()));
        EXPECT_EQ(arrivals(), QStringList());
        EXPECT_TRUE(firstClaim().startsWith(u"CAIXA1:"_s)) << firstClaim().toStdString();
    }
    {
        CopyForwarder other(m_settings, {u"CAIXA2"_s, 2});
        other.setRetryIntervalMs(100);
        EXPECT_EQ(forwarded(other, 60000).waiting, 0);
    }
    gate->open();
    ASSERT_TRUE(slow.waitForRound(30000));
    EXPECT_EQ(arrivals(), expectedArrivals());
    EXPECT_EQ(managementRows(), (QStringList{u"7891000100103=ARMACAO V3"_s, u"7891000100110=LENTE V2"_s,
                                             u"7891000100127=ESTOJO V1"_s}));
    EXPECT_EQ(outbox(), 0);
}
