/*
 * Gives tests a shared database server, read from the ini file named by ARDENO_TEST_SERVER, plus
 * per-process databases, one per Kind. These are created lazily under a process-wide mutex and
 * remembered in a static map. connectServer() opens a session with no database, while connect()
 * opens one on a Kind's database, creating it first if needed. writeAdminIni points the program's
 * configuration at those databases, and dropAll removes them all at exit.
 */
#include "TestDatabase.h"

#include "app/IniFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QThread>
#include <mutex>

using namespace Qt::StringLiterals;

namespace ardeno::test {

namespace {

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

QHash<int, QString>& created()
{
    static QHash<int, QString> names;
    return names;
}

QString prefix()
{
    // For example, a binary named store-tests with pid 4242 gives t_store_tests_4242. The name is
    // cut to 24 characters and lower-cased, and the pid keeps simultaneous runs of the same binary
    // apart.
    QString exe = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    if (exe.isEmpty())
        exe = u"test"_s;
    exe.replace(u'-', u'_');
    return u"t_%1_%2"_s.arg(exe.left(24).toLower()).arg(QCoreApplication::applicationPid());
}

const char* suffix(TestDatabase::Kind kind)
{
    switch (kind) {
    case TestDatabase::Kind::Store:
        return "store";
    case TestDatabase::Kind::Closings:
        return "closings";
    case TestDatabase::Kind::Management:
        return "mgmt";
    case TestDatabase::Kind::SiblingStock:
        return "sibling";
    case TestDatabase::Kind::Cancellation:
        return "cancel";
    }
    // Reached only for a value outside the enumerators; schemaFile() below falls back to an empty
    // name the same way.
    return "x";
}

QString schemaFile(TestDatabase::Kind kind)
{
    switch (kind) {
    case TestDatabase::Kind::Store:
        return u"store.sql"_s;
    case TestDatabase::Kind::Closings:
        return u"closings.sql"_s;
    case TestDatabase::Kind::Management:
        return u"management.sql"_s;
    case TestDatabase::Kind::SiblingStock:
        return u"sibling_stock.sql"_s;
    case TestDatabase::Kind::Cancellation:
        return u"cancellation.sql"_s;
    }
    return {};
}

QString readSchema(const QString& file)
{
    // A missing or unreadable file throws db::Error rather than returning empty text.
    QFile f(QString::fromUtf8(ARDENO_SCHEMA_DIR) + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(u"schema file %1 not readable"_s.arg(f.fileName()));
    return QString::fromUtf8(f.readAll());
}

} // namespace

bool TestDatabase::available()
{
    return !qEnvironmentVariableIsEmpty("ARDENO_TEST_SERVER");
}

db::ConnectionParams TestDatabase::serverParams()
{
    const QString path = qEnvironmentVariable("ARDENO_TEST_SERVER");
    if (path.isEmpty())
        throw db::Error(u"ARDENO_TEST_SERVER is not set: run the tests through ctest, which starts "
                        "the test server"_s);
    const app::IniFile ini = app::IniFile::load(path);
    if (!ini.exists())
        throw db::Error(u"test server file %1 missing"_s.arg(path));
    db::ConnectionParams p;
    p.host = ini.readString(u"SERVER"_s, u"SERVIDOR"_s);
    p.port = ini.readInteger(u"SERVER"_s, u"PORTA"_s);
    p.user = ini.readString(u"SERVER"_s, u"USUARIO"_s);
    p.password = ini.readString(u"SERVER"_s, u"SENHA"_s);
    p.connectTimeout = 120;
    // A server that wants its sessions encrypted and verified (the throwaway cluster's nodes).
    p.tls.required = ini.readString(u"SERVER"_s, u"TLS"_s) == u"S";
    p.tls.caFile = ini.readString(u"SERVER"_s, u"TLSCA"_s);
    return p;
}

std::unique_ptr<db::Connection> TestDatabase::connectServer(const QString& name)
{
    auto c = std::make_unique<db::Connection>(name.isEmpty() ? u"test"_s : name);
    c->setParams(serverParams());
    c->connect();
    return c;
}

QString TestDatabase::database(Kind kind)
{
    // The lock is held through the whole creation, so a second thread asking for the same kind
    // waits, then gets the cached name.
    std::lock_guard guard(lock());
    const int key = static_cast<int>(kind);
    auto it = created().constFind(key);
    if (it != created().constEnd())
        return *it;
    QString name = prefix() + u'_' + QString::fromLatin1(suffix(kind));
    auto admin = connectServer(u"admin"_s);
    // Dropping first clears any database left by an earlier process that had the same pid.
    admin->execute(u"DROP DATABASE IF EXISTS "_s + name);
    admin->execute(u"CREATE DATABASE "_s + name + u" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"_s);
    admin->setDatabase(name);
    admin->executeBatch(readSchema(schemaFile(kind)));
    // Recorded only after the schema has loaded. If any step throws, the next call for that kind
    // starts again from the drop.
    created().insert(key, name);
    return name;
}

std::unique_ptr<db::Connection> TestDatabase::connect(Kind kind, const QString& name)
{
    const QString database = TestDatabase::database(kind);
    auto c = std::make_unique<db::Connection>(name.isEmpty() ? u"test"_s : name);
    db::ConnectionParams p = serverParams();
    p.database = database;
    c->setParams(p);
    c->connect();
    return c;
}

void TestDatabase::reset(const QStringList& tables, Kind kind)
{
    auto c = connect(kind, u"reset"_s);
    // Each table gets its own statement; the first failure throws and leaves the later tables
    // untouched.
    for (const QString& t : tables)
        c->execute(u"TRUNCATE TABLE "_s + t);
}

QString TestDatabase::schema(const QString& file)
{
    return readSchema(file);
}

void TestDatabase::load(const QString& file, Kind kind)
{
    auto c = connect(kind, u"load"_s);
    c->executeBatch(readSchema(file));
}

void TestDatabase::loadDemo()
{
    // One session: the product list leaves its work tables (temporary) for the demo data to read.
    auto c = connect(Kind::Store, u"load"_s);
    c->executeBatch(readSchema(u"demo_products.sql"_s) + u'\n' + readSchema(u"demo.sql"_s));
}

void TestDatabase::dropAll()
{
    std::lock_guard guard(lock());
    if (created().isEmpty())
        return;
    try {
        auto admin = connectServer(u"admin"_s);
        for (const QString& name : std::as_const(created()))
            admin->execute(u"DROP DATABASE IF EXISTS "_s + name);
    } catch (const db::Error&) {
        // the server may already be gone; the next run starts from fresh names anyway
    }
    // Cleared even when dropping failed, so a later database() call creates the database again.
    created().clear();
}

void TestDatabase::writeAdminIni(const QString& path, const QString& extra)
{
    const db::ConnectionParams p = serverParams();
    QString text;
    // Cancellation has no section here, so this call neither creates nor names its database.
    const std::pair<const char*, Kind> sections[] = {{"LOCAL", Kind::Store},
                                                     {"LOJA", Kind::Closings},
                                                     {"GERENCIA", Kind::Management},
                                                     {"TARSIO", Kind::SiblingStock}};
    for (const auto& [name, kind] : sections)
        text +=
            u"[%1]\nPORTA=%2\nSERVIDOR=%3\nBANCO=%4\nUSUARIO=%5\nSENHA=%6\n"_s.arg(QString::fromLatin1(name))
                .arg(p.port)
                .arg(p.host, database(kind), p.user, p.password);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::Error(u"cannot write %1"_s.arg(path));
    f.write((text + extra).toUtf8());
}

void TestDatabase::killSession(unsigned long threadId)
{
    auto admin = connectServer(u"killer"_s);
    admin->execute(u"KILL CONNECTION %1"_s.arg(threadId));
    // Polls the process list every 10 ms. A count of zero means the server no longer lists the
    // session; if it is still listed after ten seconds, the call throws.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QVariant n = admin->selectValue(
            u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1"_s.arg(threadId));
        if (n.toInt() == 0)
            return;
        QThread::msleep(10);
    }
    throw db::Error(u"session %1 still alive after KILL"_s.arg(threadId));
}

QString TestDatabase::galera(const QStringList& arguments)
{
    const QString script = qEnvironmentVariable("ARDENO_GALERA");
    const QString cluster = qEnvironmentVariable("ARDENO_TEST_CLUSTER");
    if (script.isEmpty() || cluster.isEmpty())
        throw db::Error(u"not on a cluster (ARDENO_GALERA, ARDENO_TEST_CLUSTER)"_s);
    QProcess p;
    // Needs at least one argument, the command, which goes before the cluster folder. For example,
    // {"stop", "2"} runs the script with stop, the cluster, then 2.
    p.start(u"bash"_s, QStringList{script, arguments.first(), cluster} + arguments.mid(1));
    // Waits up to three minutes; a time-out, a crash or a non-zero exit throws with the script's
    // error output.
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw db::Error(u"galera.sh %1: %2"_s.arg(arguments.join(u' '),
                                                  QString::fromLocal8Bit(p.readAllStandardError())));
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace ardeno::test
