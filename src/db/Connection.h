#pragma once

#include "Error.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct st_mysql;
struct st_mysql_res;
struct st_mysql_field;

namespace ardeno::db {

class ReadMonitor;
namespace detail {
class SocketWatch;
}

struct ConnectionParams
{
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
    QString unixSocket;     // used instead of host/port when not empty
    int connectTimeout = 0; // seconds; 0 leaves the client library's default
    int readTimeout = 0;    // seconds a statement's answer may keep the session waiting; 0: no limit
    int writeTimeout = 0;   // seconds a statement may take to be sent; 0: no limit
    bool pooling = false;   // kept for the configuration; one connection is one session here
    // Seconds a statement's answer is awaited before the link is taken for dead: the socket is given up
    // and the session counts as lost (a unit of work then settles its outcome by its marker row). Inside a
    // unit of work, where every statement is short but may wait for another workstation's row lock (the
    // server's innodb_lock_wait_timeout, 50 s unless the administrator changed it), and elsewhere (a
    // search, a work table built for a report). 0: no limit. Reads streamed row by row (selectRows) have
    // none: the clerk may stop them, and keepalive finds a server that vanished.
    int unitStatementLimit = 90;
    int statementLimit = 600;
    // TCP keepalive of every session (see platform::keepAlive): a silent peer is probed after keepAliveIdle
    // seconds, every keepAliveInterval, and given up after keepAliveCount unanswered probes. 0: off.
    int keepAliveIdle = 20;
    int keepAliveInterval = 5;
    int keepAliveCount = 4;
    // Encryption of the session. With `required` every session is TLS with the server's certificate
    // verified against `caFile` (empty: the system's authorities) and its name against the host
    // connected to; a server that cannot be verified, or offers no TLS, is refused, never used in clear
    // text. `certFile` and `keyFile`: the client's own certificate, for a server that asks for one.
    struct Tls
    {
        bool required = false;
        QString caFile;
        QString certFile;
        QString keyFile;
    } tls{}; // braced: parameters written as a list of their first members stay whole
    // How the clerk's messages name the settings behind a failure that configuration must mend. The
    // layer knows no configuration file: whoever fills the parameters from one says where each setting
    // lives (app::connectionParams names the Admin.ini keys); left empty, the messages speak of "this
    // connection" only.
    struct Wording
    {
        // The server offers no TLS: "o servidor não oferece conexão segura (TLS), <tlsRequired>".
        QString tlsRequired = QStringLiteral("que a conexão exige");
        // Said after "o certificado do servidor não é de uma autoridade confiável".
        QString tlsAuthority;
        // The certificate files could not be used.
        QString tlsFiles = QStringLiteral("os arquivos de certificado da conexão não puderam ser usados");
        // What to check, after "Nada foi gravado por esta operação: ", when the account is refused, the
        // server has no such database, or the secure session is refused.
        QString accountAdvice =
            QStringLiteral("confira com o administrador a conta (usuário e senha) desta conexão.");
        QString databaseAdvice = QStringLiteral("confira com o administrador o nome do banco desta conexão.");
        QString secureAdvice = QStringLiteral("confira com o administrador a conexão segura desta conexão.");
    } wording{};
};

// What the lost-connection hook decides.
enum class RetryAction
{
    Raise,            // fail the statement with the driver's error
    Reconnect,        // reconnect, then fail the statement
    ReconnectExecute, // reconnect and execute the statement again
};

// Why a session could not be opened.
enum class ConnectFailure
{
    Unreachable,    // no answer: the server is down, away, or the address is wrong
    AccountRefused, // the server answered and refused the account (user or password)
    NoDatabase,     // the server has no database of that name
    SecureRefused,  // TLS was required and the server could not be verified, or offers no TLS
};
ConnectFailure connectFailure(unsigned code);
// The same in the clerk's words ("o servidor recusou a conta (usuário ou senha)").
QString connectFailureReason(unsigned code);
// The same for one failure: a refused secure connection says what did not match ("conexão segura
// recusada: o certificado do servidor não é de uma autoridade confiável (TLSCA)").
QString connectFailureReason(const Error& error);
// The driver's own text of a failure to connect, without the reason the layer put before it.
QString connectFailureDetail(const Error& error);

// What the hook is told about the loss.
struct ConnectionLoss
{
    QString statement;
    unsigned errorCode = 0;
    QString errorMessage;
    // True when executing the statement again cannot store anything twice: it only reads, or the loss
    // was found before the statement was sent. A write whose outcome is unknown is never repeated,
    // whatever the hook answers: the layer reconnects and raises a clear error instead.
    bool safeToRepeat = false;
};

// Owns the rows of one stored result (mysql_store_result).
struct ResultDeleter
{
    void operator()(st_mysql_res* res) const noexcept;
};
using ResultPtr = std::unique_ptr<st_mysql_res, ResultDeleter>;
// The rows of a stored result as texts, column by column (a NULL is a null QString).
QList<QStringList> resultRows(const ResultPtr& result);

// Receives the rows of a statement read one by one (Connection::selectRows) or only its columns
// (Connection::describeRows). begin() may be called again when the read starts over after a lost
// connection: everything received before is then to be dropped.
class RowSink
{
public:
    RowSink() = default;
    RowSink(const RowSink&) = delete;
    RowSink& operator=(const RowSink&) = delete;
    virtual ~RowSink() = default;
    virtual void begin(const st_mysql_field* fields, unsigned count) = 0;
    virtual void row(const char* const* values, const unsigned long* lengths) = 0;
};

// One MariaDB/MySQL session. Every session runs with NO_BACKSLASH_ESCAPES added to its sql_mode and
// utf8mb4 as its character set, so text quoted by doubling single quotes is always safe.
class Connection
{
public:
    using LostHandler = std::function<void(Connection&, const ConnectionLoss&, RetryAction&)>;
    using Recorder = std::function<void(const QString& statement)>;

    explicit Connection(QString name = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return m_name; }
    // How the clerk knows this connection's database ("banco de dados da seção [LOCAL] do Admin.ini
    // (servidor …, porta …)"), named first when the server cannot be reached during work.
    void setDescription(const QString& description) { m_description = description; }
    const ConnectionParams& params() const { return m_params; }
    void setParams(const ConnectionParams& params) { m_params = params; }
    ConnectionParams& params() { return m_params; }

    void connect();
    void disconnect();
    bool isConnected() const { return m_mysql != nullptr; }

    // Changes the current database while connected (or the one used at the next connect).
    void setDatabase(const QString& database);
    QString database() const { return m_params.database; }

    // Runs a statement that returns no rows; returns the number of affected (matched) rows.
    quint64 execute(const QString& statement);
    // Runs a statement and keeps all its rows in the client library's memory.
    ResultPtr select(const QString& statement);
    // Runs a statement and hands its rows to `sink` one by one as they arrive, without the client
    // library keeping them (unbuffered). The installed ReadMonitor watches the read and may cancel it:
    // the statement is then stopped on the server and ReadCancelledError raised. The session is free
    // for the next statement when this returns or raises.
    void selectRows(const QString& statement, RowSink& sink);
    // The columns the statement would return, from the server's metadata of the prepared statement:
    // nothing is executed and no row is read.
    void describeRows(const QString& statement, RowSink& sink);
    // Stops the statement this session is running (KILL QUERY from a second, short-lived session with
    // the same connection data).
    void killRunningQuery();
    // KILL QUERY for the session `threadId` of this connection's server, from a short-lived session.
    void killQuery(unsigned long threadId) const;
    // KILL (the whole session) `threadId` of this connection's server, from a short-lived session; on
    // `node` ("host:port", as currentNode() gave it) when given, else on the session's node.
    // `serverBoot` (serverBoot() of the session's own connection then): the KILL is sent only to that
    // very run of the server, never to a session that took the id after a restart.
    void killSession(unsigned long threadId, const QString& node = {}, qint64 serverBoot = 0) const;
    // A read of this session is under way (its rows are still arriving).
    bool isBusy() const { return m_busy; }
    // First column of the first row, or a null QVariant when there is no row.
    QVariant selectValue(const QString& statement);
    // Runs several statements separated by ';' as one batch; stops at the first error.
    void executeBatch(const QString& statements);
    // Several reads in one round trip, each statement's text as given: their rows, in order.
    std::vector<ResultPtr> selectEach(const QStringList& statements);

    // --- Writes that travel together
    // Inside a transaction, a write whose only answer is the number of rows it matched waits in the
    // session's queue and goes with the next statement that must be answered (a read, an execute(), the
    // COMMIT): the queue and that statement reach the server in one round trip, as one multi-statement
    // send, in the order they were given. An error of any of them stops the rest, as a single statement's
    // would. `check` (optional) gets the rows the write matched and raises an Error to fail the unit; a
    // COMMIT never goes in the same trip as a write still to be checked. Outside a transaction, for a
    // write to a kept work table, and on a cluster node (see queueWrite in Connection.cpp), the write is
    // executed at once (and checked).
    using WriteCheck = std::function<void(quint64 matched)>;
    void queueWrite(const QString& statement, WriteCheck check = {});
    // Sends the queued writes now (one round trip), if there are any.
    void flushWrites();
    qsizetype queuedWrites() const { return m_queued.size(); }

    quint64 lastInsertId() const { return m_lastInsertId; }

    // Quoted text literal ('...'), escaped by the client library for this session's sql_mode.
    QString quote(const QString& text) const;
    // Literal for any value: numbers, dates and NULL as such, text quoted.
    QString literal(const QVariant& value) const;

    void setLostHandler(LostHandler handler) { m_lostHandler = std::move(handler); }
    // Records every statement text exactly as it is sent (for the tests).
    void setRecorder(Recorder recorder) { m_recorder = std::move(recorder); }
    const Recorder& recorder() const { return m_recorder; }
    // false: the process's ReadMonitor is not told of this session's reads (a session read on a worker
    // thread, whose caller watches the read itself).
    void setMonitored(bool monitored) { m_unwatched = !monitored; }
    // A statement that writes after the session sat idle this long is preceded by a ping, so that a
    // connection lost while idle is found before anything is sent (and the write can be repeated).
    void setIdlePingMs(qint64 ms) { m_idlePingMs = ms; }

    // All-or-nothing scope of one unit of work (see Unit.h, which runs every command's unit in one).
    // Rolled back on destruction unless commit() ran. A connection lost inside it raises
    // TransactionLostError (nothing stored); lost while committing, CommitOutcomeUnknownError.
    class Transaction
    {
    public:
        // The START TRANSACTION waits in the queue for the unit's first statement: both go in one trip.
        explicit Transaction(Connection& connection);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // The queued writes, then `last` (statements of the unit that close it, such as its marker row),
        // then the COMMIT, in one round trip (two when a queued write is still to be checked).
        void commit(const QStringList& last = {});

    private:
        Connection& m_connection;
        bool m_done = false;
    };
    bool inTransaction() const { return m_inTransaction; }

    // After a TransactionLostError: asks the lost-connection hook, as for any lost statement, whether to
    // reconnect and go on. True when the session is open again and the unit may run again.
    bool reconnectAfterLoss(const ConnectionLostError& loss);
    // Units of work run again on this connection after the server picked them as a conflict's victim
    // or lost them before their COMMIT (for the stress run's figures).
    quint64 unitRetries() const { return m_unitRetries; }
    void countUnitRetry() { ++m_unitRetries; }

    // Shadows a shared work table with a temporary table of the same name and layout for this session
    // only; statements naming the table then see this session's rows. Re-created after a reconnect.
    void useLocalWorkTable(const QString& table);
    void dropLocalWorkTable(const QString& table);
    // Keeps the rows of such a work table across sessions: its writes (INSERT, UPDATE, DELETE, each
    // INSERT with the key the server generated) are noted, TRUNCATE forgets them, and a new session (a
    // reconnect, another node of a cluster) replays them into the re-created table before anything else
    // runs. A write to it is then always repeated on a new session after a loss: nothing of it stood.
    void keepWorkTableRows(const QString& table);

    // Primary-key columns of a base table, in key order (cached). Raises an Error for a view, a
    // missing table or a table without a primary key.
    const QStringList& primaryKey(const QString& database, const QString& table);

    // The node the session is on ("host:port"), from the list SERVIDOR may give: the first that answers
    // and is ready; after a lost session, the next one. Empty before the first session.
    QString currentNode() const;
    // Sessions opened on another node than the one before (after a node was lost).
    quint64 failovers() const { return m_failovers; }
    // The session is on a cluster node (Galera), which runs its reads with causal reads on.
    bool isClusterNode() const { return m_clusterNode; }

    // While one lives, the connection's statements are the layer's own and are not recorded.
    class Unrecorded
    {
    public:
        explicit Unrecorded(Connection& connection)
            : m_connection(connection)
        {
            ++m_connection.m_quiet;
        }
        ~Unrecorded() { --m_connection.m_quiet; }
        Unrecorded(const Unrecorded&) = delete;
        Unrecorded& operator=(const Unrecorded&) = delete;

    private:
        Connection& m_connection;
    };

    // What the unit runner keeps for this connection (defined in Unit.cpp): whether its marker table is
    // there, the outcomes it still has to settle.
    struct UnitState;
    std::shared_ptr<UnitState>& unitState() { return m_unitState; }
    // Called each time a session opens, after its state is restored (the unit runner settles there the
    // outcomes it could not settle while no server answered). Its statements are the layer's own.
    void setSessionHook(std::function<void(Connection&)> hook) { m_sessionHook = std::move(hook); }

    // When the server of the open session started (seconds since the epoch, to a second or so); 0 unknown.
    qint64 serverBoot() const { return m_serverBoot; }
    // Whether two such starts are the same run of a server.
    static bool sameServerRun(qint64 a, qint64 b) { return a != 0 && b != 0 && (a > b ? a - b : b - a) <= 2; }
    // The last lost session was given up by the clerk's "Cancelar" (the socket shut), not by the link.
    bool cancelledByClerk() const { return m_cancelledByClerk; }

    // Server thread id of the session (for KILL in tests and diagnostics).
    unsigned long threadId() const;
    // The session now open, numbered in the order this connection opened them (a reconnect opens the
    // next one, which starts with empty work tables); 0 when none is open.
    quint64 session() const { return m_mysql ? m_session : 0; }
    // Opens a session when none is open (as the next statement would), so that its number can be taken.
    void ensureSession();
    bool isMySqlServer() const { return m_serverIsMySql; }
    // The cipher of the session's TLS, as the client library negotiated it; empty in clear text.
    QString tlsCipher() const;

private:
    enum class Kind
    {
        Execute,
        Select,
        Batch,
        Stream,
        Describe,
    };
    ResultPtr run(const QString& statement, Kind kind);
    // Sessions take several statements in one send: a caller's text goes only when it is one statement
    // (the layer's own batches are joined from such texts).
    void requireOneStatement(const QString& statement) const;
    // One round trip: `parts` joined into one multi-statement send when there are several.
    ResultPtr runParts(const QStringList& parts, Kind kind);
    // sendOnce on a worker thread while the calling (GUI) thread asks `monitor` every kWaitTickMs whether
    // to go on, serving the windows meanwhile; a "no" stops the statement on the server.
    bool sendWatched(const QString& statement, Kind kind, ResultPtr& result, unsigned& err, QString& message,
                     ReadMonitor& monitor);
    bool sendOnce(const QString& statement, Kind kind, ResultPtr& result, unsigned& err, QString& message);
    std::shared_ptr<ReadMonitor> monitor() const;
    void kill(unsigned long threadId, const QString& what, const QString& node = {},
              qint64 serverBoot = 0) const;
    bool isLostError(unsigned code) const;
    struct Endpoint
    {
        QString host;
        int port = 0;
        QString text() const; // "host:port", or the host alone with the default port
    };
    QList<Endpoint> endpoints() const;
    void openSession();
    void openSessionOn(const Endpoint& node);
    // mysql_real_connect; on the windows' thread on a worker thread while they keep painting.
    bool realConnect(st_mysql* m, const Endpoint& node);
    // The kept work table a statement writes; empty when it writes none.
    QString keptTable(const QString& statement) const;
    void noteKeptWrite(const QString& table, const QString& statement);
    // A transaction ended: its kept writes stand (committed) or are dropped.
    void settleKeptWrites(bool committed);
    void checkClusterNode();
    void restoreSessionState();
    void lost(const QString& statement, unsigned code, const QString& message, bool safeToRepeat,
              bool& repeat);
    // Closes a session found lost; the next one is opened on the next node of the list.
    void dropLostSession();
    // A session opened again during work; when no server takes it, the failure is said in the clerk's
    // words first: which database, and whether anything of the operation was stored.
    void reopenSession(bool nothingStored);
    QString unreachable(const QString& driverMessage, unsigned code, bool nothingStored) const;
    QString lostConnection(const QString& driverMessage, bool nothingStored) const;
    QString describedDatabase() const;
    // Closes a session lost inside a transaction and raises TransactionLostError.
    [[noreturn]] void lostInTransaction(unsigned code, const QString& message);

    // Sessions found lost whose server may still hold them (a link that went silent leaves the server's
    // side waiting, its transaction's locks held): killed by the next session on the same server.
    struct Orphan
    {
        unsigned long threadId = 0;
        QString node;
        qint64 serverBoot = 0; // the server's start (seconds since the epoch, to a second or so)
    };
    void killOrphans();
    // A send the clerk gave up on (its socket shut): raises what the caller is to hear.
    [[noreturn]] void givenUpByClerk(unsigned code, const QString& message);
    void readServerBoot();

    // Wider members first: the class is laid out without padding.
    st_mysql* m_mysql = nullptr;
    qint64 m_serverBoot = 0;
    QList<Orphan> m_orphans;
    // The limit of the send under way: "Cancelar" gives its socket up.
    detail::SocketWatch* m_socketWatch = nullptr;
    unsigned long m_serverVersion = 0;
    quint64 m_lastInsertId = 0;
    quint64 m_unitRetries = 0;
    quint64 m_failovers = 0;
    quint64 m_session = 0; // the number of the last session opened
    qint64 m_idlePingMs = 1000;
    QHash<QString, QStringList> m_keys;
    RowSink* m_sink = nullptr; // receives the rows of a Stream or the columns of a Describe
    std::atomic<qint64> m_rowsRead{0};
    QElapsedTimer m_sinceLastTalk;
    QString m_name;
    QString m_description;
    QStringList m_workTables;
    struct Queued
    {
        QString statement;
        WriteCheck check;
    };
    QList<Queued> m_queued;
    // Rows matched by each statement of the last multi-statement send, in order.
    std::vector<quint64> m_batchAffected;
    quint64 m_lastAffected = 0;
    int m_streamAfter = 0;      // statements sent before a streamed read in its send
    bool m_keepResults = false; // a send keeps every statement's rows (selectEach)
    std::vector<ResultPtr> m_batchResults;
    struct KeptWrite
    {
        QString table;
        QString statement;
        quint64 insertId = 0;
        bool inTransaction = false; // dropped if its transaction is rolled back
    };
    QStringList m_keptTables; // lower case, without database
    QList<KeptWrite> m_keptWrites;
    LostHandler m_lostHandler;
    std::function<void(Connection&)> m_sessionHook;
    std::shared_ptr<UnitState> m_unitState;
    Recorder m_recorder;
    ConnectionParams m_params;
    int m_node = -1; // index in endpoints() of the session's node
    int m_quiet = 0; // > 0: the layer's own look-ups are not recorded
    bool m_serverIsMySql = false;
    bool m_inTransaction = false;
    bool m_moveOn = false; // the last session was lost: the next one starts at the next node
    bool m_clusterNode = false;
    bool m_busy = false;
    bool m_transactionSent = false; // the open transaction's START TRANSACTION has gone out
    bool m_committing = false;      // the trip under way carries the COMMIT
    bool m_cancelledByClerk = false;
    // While sendWatched runs: the worker publishes the rows read, the caller asks it to stop.
    bool m_watched = false;
    // No monitor watches this session's statements: the short-lived session that stops another's
    // statement, a session read on a worker thread, a COMMIT under way.
    bool m_unwatched = false;
    std::atomic<bool> m_stopRequested{false};
};

} // namespace ardeno::db
