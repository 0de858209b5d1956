#pragma once

// What the connection's files share: the statements (Connection.cpp), opening a session
// (ConnectionSessions.cpp), the failures in the clerk's words (ConnectionFailures.cpp), the work tables
// (WorkTables.cpp) and the statement run on a worker thread while the windows' thread waits and may
// cancel it (WatchedRead.cpp). Only the database layer's own files include this.

#include "Connection.h"
#include "ReadMonitor.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct st_mysql;

namespace ardeno::db::detail {

// Raises a flag of the session for the life of the scope and puts back what it was.
struct FlagScope
{
    explicit FlagScope(bool& flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~FlagScope() { m_flag = m_was; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    bool& m_flag;
    bool m_was;
};

// A statement's time limit on its session's socket: when its answer has not come within limitMs (0: no
// limit), the socket is given up (platform::shutDown) and the statement fails as on a lost connection.
// giveUpNow() does the same at once (the clerk's "Cancelar"). end() (or the destructor) stops watching
// and says whether the socket was given up; call it before the session may be closed.
class SocketWatch
{
public:
    SocketWatch(qintptr socket, qint64 limitMs);
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;
    bool end();
    void giveUpNow();

private:
    quint64 m_ticket = 0;
    bool m_expired = false;
};

// CR_SSL_CONNECTION_ERROR: the client library's code of every TLS failure; the layer's own refusal of a
// session that came up in clear text carries it too.
inline constexpr unsigned kSecureConnectionRefused = 2026;
// The client library's text of the session's last error.
QString driverMessage(st_mysql* m);
// What did not match when a secure session was refused, in the clerk's words, from the client library's
// text; the error that says so; whether an error is that refusal.
QString secureRefusalReason(const QString& driverText, const QString& host,
                            const ConnectionParams::Wording& wording);
Error secureRefused(const QString& reason, const QString& detail);
bool isSecureRefusal(const Error& error);
// The statements that make a temporary table of the session stand in for the shared table of its name.
QStringList shadowStatements(const QString& table);

// The error of a read stopped on the server after `rows` rows.
ReadCancelledError readCancelled(qint64 rows);

} // namespace ardeno::db::detail
