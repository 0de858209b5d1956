// Opening a session: the nodes SERVIDOR lists tried in turn (failover), the session's state put back on
// a new one after a loss, the orphans of lost sessions killed, a lost session given up.
#include "Connection.h"

#include "ConnectionDetail.h"
#include "ReadMonitor.h"
#include "SqlText.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <errmsg.h>
#include <mutex>
#include <mysql.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace ardeno::db {

using detail::driverMessage;
using detail::isSecureRefusal;
using detail::kSecureConnectionRefused;
using detail::secureRefusalReason;
using detail::secureRefused;
using detail::shadowStatements;

namespace {

// A session being opened on a worker thread while the windows' thread keeps them painting. The caller
// may stop waiting: the thread then closes the session it opens, if it opens one.
struct PendingConnect
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;
    bool connected = false;
    MYSQL* mysql = nullptr;
};

} // namespace

QList<Connection::Endpoint> Connection::endpoints() const
{
    QList<Endpoint> out;
    if (!m_params.unixSocket.isEmpty()) {
        out.append({QStringLiteral("localhost"), m_params.port});
        return out;
    }
    // "host", "host:port" or a list of them, separated by commas; a node without a port takes PORTA.
    for (const QString& item : m_params.host.split(u',')) {
        const QString node = item.trimmed();
        if (node.isEmpty())
            continue;
        const qsizetype colon = node.lastIndexOf(u':');
        bool isPort = false;
        const int port = colon > 0 && node.count(u':') == 1 ? node.mid(colon + 1).toInt(&isPort) : 0;
        if (isPort)
            out.append({node.left(colon), port});
        else
            out.append({node, m_params.port});
    }
    if (out.isEmpty())
        out.append({QString(), m_params.port});
    return out;
}

QString Connection::Endpoint::text() const
{
    return port > 0 ? host + u':' + QString::number(port) : host;
}

QString Connection::currentNode() const
{
    const QList<Endpoint> nodes = endpoints();
    return m_node < 0 || m_node >= nodes.size() ? QString() : nodes[m_node].text();
}

void Connection::openSession()
{
    // The first node that answers and is ready; after a lost session, the nodes after the lost one first
    // and the lost one last.
    const QList<Endpoint> nodes = endpoints();
    const auto count = static_cast<int>(nodes.size());
    const int first = m_moveOn && m_node >= 0 ? (m_node + 1) % count : 0;
    m_moveOn = false;
    QStringList refused;
    Error last(QString(), 0);
    for (int i = 0; i < count; ++i) {
        const int node = (first + i) % count;
        try {
            openSessionOn(nodes[node]);
        } catch (const ReadCancelledError&) {
            throw; // the clerk stopped waiting: no other node is tried
        } catch (const Error& e) {
            last = e;
            refused << nodes[node].text();
            continue;
        }
        if (m_node >= 0 && node != m_node)
            ++m_failovers;
        m_node = node;
        return;
    }
    if (count == 1)
        throw last;
    if (isSecureRefusal(last)) {
        const QString& text = last.message();
        const qsizetype end = text.indexOf(u'\n');
        throw Error(
            text.left(end) +
                u"; nenhum dos servidores (%1) aceitou a conexão %2"_s.arg(refused.join(u", "_s), m_name) +
                text.mid(end),
            last.code());
    }
    throw Error(u"Nenhum dos servidores (%1) aceitou a conexão %2.\n(%3)"_s.arg(refused.join(u", "_s), m_name,
                                                                                last.message()),
                last.code());
}

void Connection::openSessionOn(const Endpoint& node)
{
    MYSQL* m = mysql_init(nullptr);
    if (!m)
        throw Error(u"Memória insuficiente para abrir a conexão %1."_s.arg(m_name));
    if (m_params.connectTimeout > 0) {
        const unsigned timeout = static_cast<unsigned>(m_params.connectTimeout);
        mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    }
    if (m_params.readTimeout > 0) {
        const unsigned timeout = static_cast<unsigned>(m_params.readTimeout);
        mysql_optionsv(m, MYSQL_OPT_READ_TIMEOUT, &timeout);
    }
    if (m_params.writeTimeout > 0) {
        const unsigned timeout = static_cast<unsigned>(m_params.writeTimeout);
        mysql_optionsv(m, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
    }
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const unsigned noLocalInfile = 0;
    mysql_optionsv(m, MYSQL_OPT_LOCAL_INFILE, &noLocalInfile);
    const ConnectionParams::Tls& tls = m_params.tls;
    if (tls.required) {
        // TLS or nothing, the server's certificate checked against the authorities given (the system's
        // when none) and its name against the host connected to. The client library copies the texts.
        const my_bool on = 1;
        mysql_optionsv(m, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_optionsv(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        if (!tls.caFile.isEmpty())
            mysql_optionsv(m, MYSQL_OPT_SSL_CA, tls.caFile.toLocal8Bit().constData());
        if (!tls.certFile.isEmpty())
            mysql_optionsv(m, MYSQL_OPT_SSL_CERT, tls.certFile.toLocal8Bit().constData());
        if (!tls.keyFile.isEmpty())
            mysql_optionsv(m, MYSQL_OPT_SSL_KEY, tls.keyFile.toLocal8Bit().constData());
    }

    if (!realConnect(m, node)) {
        const QString message = driverMessage(m);
        const unsigned code = mysql_errno(m);
        mysql_close(m);
        if (tls.required && code == kSecureConnectionRefused)
            throw secureRefused(secureRefusalReason(message, node.host, m_params.wording), message);
        throw Error(message, code);
    }
    // Whatever the client library lets through (with its enforcement alone, and no verification, it takes
    // a server without TLS in clear text), a session that must be secure is never used unencrypted.
    if (tls.required && !mysql_get_ssl_cipher(m)) {
        mysql_close(m);
        throw secureRefused(secureRefusalReason(u"does not support TLS"_s, node.host, m_params.wording),
                            u"a sessão foi aberta sem cifra"_s);
    }
    m_mysql = m;
    if (m_params.keepAliveIdle > 0)
        platform::keepAlive(static_cast<qintptr>(mysql_get_socket(m)), m_params.keepAliveIdle,
                            std::max(1, m_params.keepAliveInterval), std::max(1, m_params.keepAliveCount));
    const char* info = mysql_get_server_info(m);
    m_serverIsMySql = info && !QString::fromUtf8(info).contains(u"MariaDB"_s, Qt::CaseInsensitive);
    m_serverVersion = mysql_get_server_version(m);
    try {
        checkClusterNode();
        readServerBoot();
        restoreSessionState();
        killOrphans();
    } catch (...) {
        disconnect();
        throw;
    }
    ++m_session;
    m_sinceLastTalk.start();
    if (m_sessionHook) {
        const Unrecorded quiet(*this);
        // The hook's statements go before the statement that opened the session, a read whose rows are
        // still to come included: the session is not busy with that read yet.
        const bool reading = std::exchange(m_busy, false);
        const auto readingAgain = qScopeGuard([this, reading] { m_busy = reading; });
        m_sessionHook(*this);
    }
}

bool Connection::realConnect(st_mysql* m, const Endpoint& node)
{
    const QByteArray host = node.host.toUtf8();
    const QByteArray user = m_params.user.toUtf8();
    const QByteArray password = m_params.password.toUtf8();
    const QByteArray database = m_params.database.toUtf8();
    const QByteArray socket = m_params.unixSocket.toUtf8();
    const auto connect = [=](MYSQL* session) {
        // CLIENT_FOUND_ROWS: an UPDATE reports the rows it matched, so "no row matched" can be told apart
        // from "nothing changed". CLIENT_MULTI_STATEMENTS: a unit's writes and its COMMIT go in one send;
        // run() refuses any other text that is more than one statement.
        return mysql_real_connect(session, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                                  password.constData(), database.isEmpty() ? nullptr : database.constData(),
                                  static_cast<unsigned>(node.port),
                                  socket.isEmpty() ? nullptr : socket.constData(),
                                  CLIENT_FOUND_ROWS | CLIENT_MULTI_STATEMENTS) != nullptr;
    };
    const std::shared_ptr<ReadMonitor> watcher = monitor();
    if (!watcher || !watcher->servesHere())
        return connect(m);
    // On the windows' thread: a server that does not answer keeps them painting for the whole connect
    // time-out, and the clerk may stop waiting.
    auto pending = std::make_shared<PendingConnect>();
    pending->mysql = m;
    std::thread([pending, connect] {
        const bool connected = connect(pending->mysql);
        const std::lock_guard<std::mutex> lock(pending->mutex);
        pending->connected = connected;
        pending->done = true;
        if (pending->abandoned)
            mysql_close(pending->mysql);
        pending->ended.notify_one();
    }).detach();
    const WaitText says(watcher, u"Conectando ao %1..."_s.arg(describedDatabase()));
    const WatchedRead watch(watcher, QString());
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(pending->mutex);
            if (pending->ended.wait_for(lock, std::chrono::milliseconds(kWaitTickMs),
                                        [&] { return pending->done; }))
                return pending->connected;
        }
        if (!watcher->progress(0)) {
            const std::lock_guard<std::mutex> lock(pending->mutex);
            if (!pending->done) {
                pending->abandoned = true;
                throw ReadCancelledError(
                    u"A conexão com o %1 foi interrompida antes de se completar. Nada "
                    "foi gravado; repita a operação quando quiser."_s.arg(describedDatabase()));
            }
        }
    }
}

void Connection::checkClusterNode()
{
    m_clusterNode = false;
    if (m_serverIsMySql)
        return;
    const auto value = [this](const char* statement) {
        if (mysql_query(m_mysql, statement) != 0)
            throw Error(driverMessage(m_mysql), mysql_errno(m_mysql));
        const ResultPtr result(mysql_store_result(m_mysql));
        MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
        const unsigned column = result && mysql_num_fields(result.get()) > 1 ? 1 : 0;
        return row && row[column] ? QString::fromUtf8(row[column]) : QString();
    };
    if (value("SELECT @@wsrep_on") != u"1"_s)
        return;
    // A cluster node that is not synced (joining, or cut off from the others) refuses clients' work.
    if (value("SHOW STATUS LIKE 'wsrep_ready'").compare(u"ON"_s, Qt::CaseInsensitive) != 0)
        throw Error(u"WSREP has not yet prepared node for application use"_s, 1047);
    m_clusterNode = true;
}

void Connection::restoreSessionState()
{
    auto raw = [this](const QString& statement) {
        const QByteArray text = statement.toUtf8();
        if (mysql_real_query(m_mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            throw Error(driverMessage(m_mysql), mysql_errno(m_mysql));
    };
    // Backslash is an ordinary character in literals: doubling single quotes is then a complete escape.
    raw(u"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"_s);
    // Texts and user variables of the session compare with the tables' own collation.
    raw(u"SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci"_s);
    // On a cluster node a read waits until the node has applied every write the cluster committed before
    // it: a stock checked before a command, or a list re-read after a save, sees what another workstation
    // just stored through another node.
    if (m_clusterNode)
        raw(u"SET SESSION wsrep_sync_wait = 1"_s);
    for (const QString& table : std::as_const(m_workTables))
        for (const QString& statement : shadowStatements(table))
            raw(statement);
    // The rows of the kept work tables, as the lost session held them (each generated key as it was).
    for (const KeptWrite& write : std::as_const(m_keptWrites)) {
        if (write.insertId > 0)
            raw(u"SET insert_id = "_s + QString::number(write.insertId));
        raw(write.statement);
    }
}

void Connection::reopenSession(bool nothingStored)
{
    try {
        openSession();
    } catch (const ReadCancelledError&) {
        throw;
    } catch (const Error& e) {
        throw ConnectionLostError(unreachable(e.message(), e.code(), nothingStored), e.code());
    }
}

void Connection::readServerBoot()
{
    m_serverBoot = 0;
    if (m_serverIsMySql)
        return;
    // Thread ids start again from one when a server restarts: a lost session is killed only on the very
    // server run that held it.
    if (mysql_query(m_mysql, "SELECT UNIX_TIMESTAMP() - VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                             "WHERE VARIABLE_NAME = 'UPTIME'") != 0)
        throw Error(driverMessage(m_mysql), mysql_errno(m_mysql));
    const ResultPtr result(mysql_store_result(m_mysql));
    MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
    if (row && row[0])
        m_serverBoot = QByteArray(row[0]).toLongLong();
}

void Connection::killOrphans()
{
    const QString node = currentNode();
    const QList<Orphan> orphans = std::exchange(m_orphans, {});
    for (const Orphan& orphan : orphans) {
        if (orphan.node != node || !sameServerRun(orphan.serverBoot, m_serverBoot)) {
            if (orphan.node != node)
                m_orphans.append(orphan); // for a session on its own server
            continue;
        }
        // Gone already (1094 Unknown thread id) is the usual answer.
        const QByteArray kill = "KILL " + QByteArray::number(static_cast<qulonglong>(orphan.threadId));
        mysql_real_query(m_mysql, kill.constData(), static_cast<unsigned long>(kill.size()));
    }
    // A list of nodes gives each its turn; orphans of a server not seen again are not kept for ever.
    while (m_orphans.size() > 16)
        m_orphans.removeFirst();
}

void Connection::dropLostSession()
{
    if (m_mysql)
        m_orphans.append({mysql_thread_id(m_mysql), currentNode(), m_serverBoot});
    mysql_close(m_mysql);
    m_mysql = nullptr;
    m_moveOn = true; // the next session starts at the next node of the list
}

bool Connection::reconnectAfterLoss(const ConnectionLostError& loss)
{
    RetryAction action = RetryAction::Raise;
    if (m_lostHandler)
        m_lostHandler(*this, ConnectionLoss{QString(), loss.code(), loss.message(), true}, action);
    if (action == RetryAction::Raise)
        return false;
    if (!m_mysql)
        reopenSession(true); // the server rolled the lost transaction back
    return action == RetryAction::ReconnectExecute;
}

} // namespace ardeno::db
