#include "TestDatabase.h"

#include "app/IniFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <mutex>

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
    QString exe = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    if (exe.isEmpty())
        exe = QStringLiteral("test");
    exe.replace(u'-', u'_');
    return QStringLiteral("t_%1_%2").arg(exe.left(24).toLower()).arg(QCoreApplication::applicationPid());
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
    return "x";
}

QString schemaFile(TestDatabase::Kind kind)
{
    switch (kind) {
    case TestDatabase::Kind::Store:
        return QStringLiteral("store.sql");
    case TestDatabase::Kind::Closings:
        return QStringLiteral("closings.sql");
    case TestDatabase::Kind::Management:
        return QStringLiteral("management.sql");
    case TestDatabase::Kind::SiblingStock:
        return QStringLiteral("sibling_stock.sql");
    case TestDatabase::Kind::Cancellation:
        return QStringLiteral("cancellation.sql");
    }
    return {};
}

QString readSchema(const QString& file)
{
    QFile f(QStringLiteral(ARDENO_SCHEMA_DIR) + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("schema file %1 not readable").arg(f.fileName()));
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
        throw db::Error(
            QStringLiteral("ARDENO_TEST_SERVER is not set: run the tests through ctest, which starts "
                           "the test server"));
    const app::IniFile ini = app::IniFile::load(path);
    if (!ini.exists())
        throw db::Error(QStringLiteral("test server file %1 missing").arg(path));
    db::ConnectionParams p;
    p.host = ini.readString(QStringLiteral("SERVER"), QStringLiteral("SERVIDOR"));
    p.port = ini.readInteger(QStringLiteral("SERVER"), QStringLiteral("PORTA"));
    p.user = ini.readString(QStringLiteral("SERVER"), QStringLiteral("USUARIO"));
    p.password = ini.readString(QStringLiteral("SERVER"), QStringLiteral("SENHA"));
    p.connectTimeout = 120;
    return p;
}

std::unique_ptr<db::Connection> TestDatabase::connectServer(const QString& name)
{
    auto c = std::make_unique<db::Connection>(name.isEmpty() ? QStringLiteral("test") : name);
    c->setParams(serverParams());
    c->connect();
    return c;
}

QString TestDatabase::database(Kind kind)
{
    std::lock_guard guard(lock());
    const int key = static_cast<int>(kind);
    auto it = created().constFind(key);
    if (it != created().constEnd())
        return *it;
    QString name = prefix() + u'_' + QString::fromLatin1(suffix(kind));
    auto admin = connectServer(QStringLiteral("admin"));
    admin->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
    admin->execute(QStringLiteral("CREATE DATABASE ") + name +
                   QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"));
    admin->setDatabase(name);
    admin->executeBatch(readSchema(schemaFile(kind)));
    created().insert(key, name);
    return name;
}

std::unique_ptr<db::Connection> TestDatabase::connect(Kind kind, const QString& name)
{
    const QString database = TestDatabase::database(kind);
    auto c = std::make_unique<db::Connection>(name.isEmpty() ? QStringLiteral("test") : name);
    db::ConnectionParams p = serverParams();
    p.database = database;
    c->setParams(p);
    c->connect();
    return c;
}

void TestDatabase::reset(const QStringList& tables, Kind kind)
{
    auto c = connect(kind, QStringLiteral("reset"));
    for (const QString& t : tables)
        c->execute(QStringLiteral("TRUNCATE TABLE ") + t);
}

void TestDatabase::load(const QString& file, Kind kind)
{
    auto c = connect(kind, QStringLiteral("load"));
    c->executeBatch(readSchema(file));
}

void TestDatabase::dropAll()
{
    std::lock_guard guard(lock());
    if (created().isEmpty())
        return;
    try {
        auto admin = connectServer(QStringLiteral("admin"));
        for (const QString& name : std::as_const(created()))
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
    } catch (const db::Error&) {
        // the server may already be gone; the next run starts from fresh names anyway
    }
    created().clear();
}

void TestDatabase::writeAdminIni(const QString& path, const QString& extra)
{
    const db::ConnectionParams p = serverParams();
    QString text;
    const std::pair<const char*, Kind> sections[] = {{"LOCAL", Kind::Store},
                                                     {"LOJA", Kind::Closings},
                                                     {"GERENCIA", Kind::Management},
                                                     {"TARSIO", Kind::SiblingStock}};
    for (const auto& [name, kind] : sections)
        text += QStringLiteral("[%1]\nPORTA=%2\nSERVIDOR=%3\nBANCO=%4\nUSUARIO=%5\nSENHA=%6\n")
                    .arg(QString::fromLatin1(name))
                    .arg(p.port)
                    .arg(p.host, database(kind), p.user, p.password);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::Error(QStringLiteral("cannot write %1").arg(path));
    f.write((text + extra).toUtf8());
}

void TestDatabase::killSession(unsigned long threadId)
{
    auto admin = connectServer(QStringLiteral("killer"));
    admin->execute(QStringLiteral("KILL CONNECTION %1").arg(threadId));
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QVariant n = admin->selectValue(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1")
                .arg(threadId));
        if (n.toInt() == 0)
            return;
        QThread::msleep(10);
    }
    throw db::Error(QStringLiteral("session %1 still alive after KILL").arg(threadId));
}

} // namespace ardeno::test
