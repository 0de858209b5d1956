#include "Connection.h"

#include "ConnectionDetail.h"
#include "ReadMonitor.h"
#include "SqlText.h"
#include "platform/System.h"
#include "platform/TlsFailure.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <errmsg.h>
#include <exception>
#include <mutex>
#include <mysql.h>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

namespace ardeno::db {

using detail::FlagScope;
using detail::readCancelled;

namespace {

constexpr unsigned kMariaDbConnectionKilled = 1927;
constexpr unsigned kMySqlClientInactivity = 4031; // MySQL >= 8.0.24 only
constexpr unsigned long kMySqlInactivityVersion = 80024;

// Takes in the answers a single statement may still have after its own (a procedure's status), so that
// the session is free for the next one. False on an error among them.
bool drainResults(MYSQL* m)
{
    while (mysql_more_results(m)) {
        if (mysql_next_result(m) > 0)
            return false;
        ResultPtr discard(mysql_store_result(m));
        if (!discard && mysql_field_count(m) > 0 && mysql_errno(m) != 0)
            return false;
    }
    return true;
}

bool isRepeatable(const QString& statement)
{
    if (sql::isReadOnlyStatement(statement))
        return true;
    const QString head = statement.trimmed().left(17).toUpper();
    return head.startsWith(u"START TRANSACTION"_s) || head.startsWith(u"BEGIN"_s);
}

struct StatementDeleter
{
    void operator()(MYSQL_STMT* stmt) const noexcept
    {
        if (stmt)
            mysql_stmt_close(stmt);
    }
};

} // namespace

namespace detail {

QString driverMessage(MYSQL* m)
{
    return QString::fromUtf8(mysql_error(m));
}

} // namespace detail

using detail::driverMessage;
using detail::kSecureConnectionRefused;

QList<QStringList> resultRows(const ResultPtr& result)
{
    QList<QStringList> rows;
    if (!result)
        return rows;
    const unsigned columns = mysql_num_fields(result.get());
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        QStringList values;
        values.reserve(columns);
        for (unsigned i = 0; i < columns; ++i)
            values.append(row[i] ? QString::fromUtf8(row[i], static_cast<qsizetype>(lengths[i])) : QString());
        rows.append(values);
    }
    return rows;
}

void ResultDeleter::operator()(st_mysql_res* res) const noexcept
{
    if (res)
        mysql_free_result(res);
}

Connection::Connection(QString name)
    : m_name(std::move(name))
{}

Connection::~Connection()
{
    disconnect();
}

void Connection::connect()
{
    disconnect();
    openSession();
}

void Connection::disconnect()
{
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
    m_inTransaction = false;
    m_transactionSent = false;
    m_queued.clear();
}

void Connection::setDatabase(const QString& database)
{
    m_params.database = database;
    if (!m_mysql)
        return;
    const QByteArray name = database.toUtf8();
    if (mysql_select_db(m_mysql, name.constData()) == 0)
        return;
    const unsigned code = mysql_errno(m_mysql);
    const QString message = driverMessage(m_mysql);
    if (!isLostError(code))
        throw ServerError(message, code);
    // A session found lost when the database is chosen follows the lost-connection rule like any
    // statement: the new session opens on the database asked for, which is all this had to do.
    if (m_inTransaction)
        lostInTransaction(code, message);
    bool repeat = false;
    lost(u"USE "_s + database, code, message, true, repeat);
}

bool Connection::isLostError(unsigned code) const
{
    if (code == CR_SERVER_LOST || code == CR_SERVER_GONE_ERROR || code == kMariaDbConnectionKilled)
        return true;
    // On an open TLS session the client library reports a link that broke (the server gone, the session
    // killed) as a TLS error ("unexpected eof while reading"), not as a lost server.
    if (code == kSecureConnectionRefused && m_params.tls.required)
        return true;
#ifdef CR_SERVER_LOST_EXTENDED
    if (code == CR_SERVER_LOST_EXTENDED)
        return true;
#endif
    return code == kMySqlClientInactivity && m_serverIsMySql && m_serverVersion >= kMySqlInactivityVersion;
}

bool Connection::sendOnce(const QString& statement, Kind kind, ResultPtr& result, unsigned& err,
                          QString& message)
{
    const QByteArray text = statement.toUtf8();
    auto fail = [&] {
        err = mysql_errno(m_mysql);
        message = driverMessage(m_mysql);
        return false;
    };
    if (kind == Kind::Describe) {
        std::unique_ptr<MYSQL_STMT, StatementDeleter> stmt(mysql_stmt_init(m_mysql));
        if (!stmt)
            return fail();
        if (mysql_stmt_prepare(stmt.get(), text.constData(), static_cast<unsigned long>(text.size())) != 0) {
            err = mysql_stmt_errno(stmt.get());
            message = QString::fromUtf8(mysql_stmt_error(stmt.get()));
            return false;
        }
        ResultPtr meta(mysql_stmt_result_metadata(stmt.get()));
        if (!meta) {
            err = 0;
            message = u"A instrução não devolve registros: %1"_s.arg(statement.left(200));
            return false;
        }
        m_sink->begin(mysql_fetch_fields(meta.get()), mysql_num_fields(meta.get()));
        return true;
    }
    // Each send's answers start empty: a send repeated after a lost session must not keep the answers
    // the lost one had already read.
    m_batchAffected.clear();
    m_batchResults.clear();
    if (mysql_real_query(m_mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        return fail();
    switch (kind) {
    case Kind::Select:
        result.reset(mysql_store_result(m_mysql));
        if (!result && mysql_errno(m_mysql) != 0)
            return fail();
        m_lastAffected = mysql_affected_rows(m_mysql);
        if (!drainResults(m_mysql))
            return fail();
        break;
    case Kind::Stream: {
        // The answers of the writes sent before the read, in the same send.
        for (int i = 0; i < m_streamAfter; ++i) {
            ResultPtr answer(mysql_store_result(m_mysql));
            if (!answer && mysql_field_count(m_mysql) > 0 && mysql_errno(m_mysql) != 0)
                return fail();
            m_lastAffected = mysql_affected_rows(m_mysql);
            m_batchAffected.push_back(m_lastAffected);
            if (mysql_next_result(m_mysql) != 0)
                return fail();
        }
        ResultPtr rows(mysql_use_result(m_mysql));
        if (!rows) {
            if (mysql_errno(m_mysql) != 0)
                return fail();
            err = 0;
            message = u"A instrução não devolveu registros: %1"_s.arg(statement.left(200));
            return false;
        }
        m_sink->begin(mysql_fetch_fields(rows.get()), mysql_num_fields(rows.get()));
        const std::shared_ptr<ReadMonitor> monitor = this->monitor();
        qint64 count = 0;
        while (MYSQL_ROW row = mysql_fetch_row(rows.get())) {
            m_sink->row(row, mysql_fetch_lengths(rows.get()));
            ++count;
            if (m_watched) {
                // On a worker thread: the caller watches the count and stops the statement on the server.
                m_rowsRead.store(count, std::memory_order_relaxed);
                if (m_stopRequested.load()) {
                    while (mysql_fetch_row(rows.get())) {
                    }
                    err = 0;
                    message = u"Leitura cancelada."_s;
                    return false;
                }
                continue;
            }
            if (monitor && count % kReadProgressRows == 0 && !monitor->progress(count)) {
                // Stop the statement on the server, then take in what it had already sent, so that
                // the session is free again.
                try {
                    killRunningQuery();
                } catch (const Error&) {
                    // Without the second session the rest is simply read and dropped.
                }
                while (mysql_fetch_row(rows.get())) {
                }
                rows.reset();
                throw readCancelled(count);
            }
        }
        if (mysql_errno(m_mysql) != 0)
            return fail();
        break;
    }
    case Kind::Describe:
        break;
    case Kind::Execute:
        if (mysql_field_count(m_mysql) > 0) {
            ResultPtr discard(mysql_store_result(m_mysql));
            if (!discard && mysql_errno(m_mysql) != 0)
                return fail();
        }
        m_lastAffected = mysql_affected_rows(m_mysql);
        m_lastInsertId = mysql_insert_id(m_mysql);
        if (!drainResults(m_mysql))
            return fail();
        break;
    case Kind::Batch: {
        // Each statement's answer in turn: the rows it matched, and the rows of the last one that
        // returns any (a read sent after queued writes). An error stops the server at that statement.
        int status = 0;
        do {
            ResultPtr rows(mysql_store_result(m_mysql));
            if (!rows && mysql_field_count(m_mysql) > 0 && mysql_errno(m_mysql) != 0)
                break;
            m_lastAffected = mysql_affected_rows(m_mysql);
            m_batchAffected.push_back(rows ? mysql_num_rows(rows.get()) : m_lastAffected);
            m_lastInsertId = mysql_insert_id(m_mysql);
            if (rows && m_keepResults)
                m_batchResults.push_back(std::move(rows));
            else if (rows)
                result = std::move(rows);
        } while ((status = mysql_next_result(m_mysql)) == 0);
        if (status > 0 || mysql_errno(m_mysql) != 0)
            return fail();
        break;
    }
    }
    return true;
}

void Connection::lost(const QString& statement, unsigned code, const QString& message, bool safeToRepeat,
                      bool& repeat)
{
    repeat = false;
    RetryAction action = RetryAction::Raise;
    if (m_lostHandler)
        m_lostHandler(*this, ConnectionLoss{statement, code, message, safeToRepeat}, action);
    // The dead session is of no further use whatever the answer.
    dropLostSession();
    if (action == RetryAction::Raise)
        throw ConnectionLostError(lostConnection(message, safeToRepeat), code);
    reopenSession(safeToRepeat);
    if (action == RetryAction::Reconnect)
        throw ConnectionLostError(message, code);
    if (!safeToRepeat)
        throw ConnectionLostError(
            u"A conexão com o servidor caiu enquanto a gravação era enviada, e não é possível "
            "saber se ela foi gravada. A conexão foi restabelecida: confira os dados antes "
            "de repetir a operação.\n(%1)"_s.arg(message),
            code);
    repeat = true;
}

void Connection::requireOneStatement(const QString& statement) const
{
    if (!sql::isSingleStatement(statement))
        throw Error(
            u"A instrução enviada à conexão %1 contém mais de um comando e não foi executada: %2"_s.arg(
                m_name, statement.left(200)));
}

ResultPtr Connection::run(const QString& statement, Kind kind)
{
    // Sessions take several statements in one send: a text of the callers' that is more than one
    // statement would run them all, so only the layer's own batches may.
    if (kind != Kind::Batch && kind != Kind::Describe)
        requireOneStatement(statement);
    if (m_queued.isEmpty())
        return runParts({statement}, kind);
    if (kind == Kind::Describe)
        throw Error(u"Há gravações da conexão %1 ainda por enviar antes da leitura."_s.arg(m_name));
    // The queued writes go first, in the same trip; their checks run once all answered. A read streamed
    // row by row takes their answers first, then reads its own rows as they come.
    const QList<Queued> queued = std::exchange(m_queued, {});
    QStringList parts;
    parts.reserve(queued.size() + 1);
    for (const Queued& q : queued)
        parts.append(q.statement);
    parts.append(statement);
    ResultPtr result;
    if (kind == Kind::Stream) {
        m_streamAfter = static_cast<int>(queued.size());
        try {
            runParts(parts, Kind::Stream);
        } catch (...) {
            m_streamAfter = 0;
            throw;
        }
        m_streamAfter = 0;
    } else {
        result = runParts(parts, Kind::Batch);
    }
    for (qsizetype i = 0; i < queued.size(); ++i)
        if (queued[i].check)
            queued[i].check(m_batchAffected[static_cast<size_t>(i)]);
    if (kind == Kind::Select && !result)
        throw Error(u"A instrução não devolveu registros: %1"_s.arg(statement.left(200)));
    return result;
}

void Connection::queueWrite(const QString& statement, WriteCheck check)
{
    // A kept work table notes each write as it is answered (with its generated key). On a cluster node
    // every write goes on its own: a transaction that another node's write aborts between two statements
    // of one send is rolled back, and the send's later statements then run and are committed one by one,
    // outside it, all answered without an error (measured on MariaDB 10.11 with Galera 4). Only a
    // statement answered on its own is known to have run in the transaction; the one that follows an
    // abort is refused with a conflict, which runs the unit again.
    if (!m_inTransaction || m_clusterNode || (!m_keptTables.isEmpty() && !keptTable(statement).isEmpty())) {
        const quint64 matched = execute(statement);
        if (check)
            check(matched);
        return;
    }
    requireOneStatement(statement);
    m_queued.append({statement, std::move(check)});
}

void Connection::flushWrites()
{
    if (m_queued.isEmpty())
        return;
    // The last write goes as the trip's answered statement; the others are checked as run() does.
    Queued last = m_queued.takeLast();
    const quint64 matched = execute(last.statement);
    if (last.check)
        last.check(matched);
}

ResultPtr Connection::runParts(const QStringList& parts, Kind kind)
{
    const QString statement = parts.size() == 1 ? parts.front() : parts.join(u";\n"_s);
    // A statement sent while a read's rows are still arriving would be refused by the client library; it
    // can only come from a window or timer served while the read shows its progress.
    if (m_busy && kind != Kind::Stream)
        throw Error(u"A conexão %1 ainda está lendo os registros de outra consulta; aguarde o fim da "
                    "leitura."_s.arg(m_name));
    // Nothing of this statement went out yet.
    ensureSession();
    // On a cluster node only a transaction's START goes with another statement (queueWrite sends every
    // write on its own there): nothing can be aborted before it.
    // A write to a kept work table is repeatable: a new session holds its rows as they were before it.
    const QString kept = m_keptTables.isEmpty() || parts.size() > 1 ? QString() : keptTable(statement);
    // The trip that opens a transaction may go again whole on a new session: nothing came before it.
    const bool opensTransaction = m_inTransaction && !m_transactionSent && !m_committing;
    // A send of reads only (selectEach) is repeatable as a whole.
    const bool onlyReads =
        kind == Kind::Batch && parts.size() > 1 &&
        std::all_of(parts.cbegin(), parts.cend(), [](const QString& p) { return isRepeatable(p); });
    const bool repeatable = opensTransaction || onlyReads ||
                            (kind != Kind::Batch && (isRepeatable(statement) || !kept.isEmpty()));
    for (;;) {
        bool repeat = false;
        // A write after an idle spell: find a connection lost while idle before sending anything.
        if (!repeatable && !m_inTransaction && m_sinceLastTalk.isValid() &&
            m_sinceLastTalk.elapsed() >= m_idlePingMs && mysql_ping(m_mysql) != 0) {
            const unsigned code = mysql_errno(m_mysql);
            if (!isLostError(code))
                throw ServerError(driverMessage(m_mysql), code);
            lost(statement, code, driverMessage(m_mysql), true, repeat);
            continue;
        }
        if (m_recorder && m_quiet == 0)
            for (const QString& part : parts)
                m_recorder(part);
        ResultPtr result;
        unsigned code = 0;
        QString message;
        const std::shared_ptr<ReadMonitor> monitor = this->monitor();
        const bool watched = monitor && kind != Kind::Describe &&
                             (kind == Kind::Stream || monitor->watchesEveryStatement()) &&
                             monitor->servesHere();
        // The answer's time limit: past it the link is taken for dead and the socket given up.
        const int limit = kind == Kind::Stream ? 0
                          : m_inTransaction    ? m_params.unitStatementLimit
                                               : m_params.statementLimit;
        m_cancelledByClerk = false;
        bool sent = false;
        bool silent = false;
        {
            detail::SocketWatch limitWatch(static_cast<qintptr>(mysql_get_socket(m_mysql)),
                                           static_cast<qint64>(std::max(0, limit)) * 1000);
            m_socketWatch = &limitWatch;
            try {
                sent = watched ? sendWatched(statement, kind, result, code, message, *monitor)
                               : sendOnce(statement, kind, result, code, message);
            } catch (...) {
                m_socketWatch = nullptr;
                throw;
            }
            m_socketWatch = nullptr;
            silent = limitWatch.end() && !m_cancelledByClerk;
        }
        if (!sent && silent) {
            code = CR_SERVER_LOST;
            message =
                u"o servidor não respondeu em %1 s: a conexão parou de transmitir (%2)"_s.arg(limit).arg(
                    message);
        }
        if (!sent && m_cancelledByClerk)
            givenUpByClerk(code, message);
        if (sent) {
            m_sinceLastTalk.start();
            if (m_inTransaction)
                m_transactionSent = true;
            if (!kept.isEmpty())
                noteKeptWrite(kept, statement);
            return result;
        }
        if (!isLostError(code)) {
            // A trip that opened a transaction and was refused left it open on the server.
            if (m_inTransaction)
                m_transactionSent = true;
            if (code != 0)
                throw ServerError(message, code);
            throw Error(message, code);
        }
        if (m_inTransaction && !opensTransaction)
            lostInTransaction(code, message);
        lost(statement, code, message, repeatable, repeat);
    }
}

quint64 Connection::execute(const QString& statement)
{
    run(statement, Kind::Execute);
    return m_lastAffected;
}

ResultPtr Connection::select(const QString& statement)
{
    ResultPtr result = run(statement, Kind::Select);
    if (!result)
        throw Error(u"A instrução não devolveu registros: %1"_s.arg(statement.left(200)));
    return result;
}

void Connection::selectRows(const QString& statement, RowSink& sink)
{
    if (m_busy)
        throw Error(u"A conexão %1 ainda está lendo os registros de outra consulta."_s.arg(m_name));
    // The writes queued before the read go in its send (run()): it sees them.
    const FlagScope busy(m_busy);
    m_sink = &sink;
    const WatchedRead watch(monitor(), statement);
    try {
        run(statement, Kind::Stream);
    } catch (...) {
        m_sink = nullptr;
        throw;
    }
    m_sink = nullptr;
}

void Connection::describeRows(const QString& statement, RowSink& sink)
{
    if (m_busy)
        throw Error(u"A conexão %1 ainda está lendo os registros de outra consulta."_s.arg(m_name));
    flushWrites();
    m_sink = &sink;
    try {
        run(statement, Kind::Describe);
    } catch (...) {
        m_sink = nullptr;
        throw;
    }
    m_sink = nullptr;
}

QVariant Connection::selectValue(const QString& statement)
{
    ResultPtr result = select(statement);
    MYSQL_ROW row = mysql_fetch_row(result.get());
    if (!row || mysql_num_fields(result.get()) == 0 || !row[0])
        return {};
    const unsigned long* lengths = mysql_fetch_lengths(result.get());
    return QString::fromUtf8(row[0], static_cast<qsizetype>(lengths[0]));
}

std::vector<ResultPtr> Connection::selectEach(const QStringList& statements)
{
    for (const QString& statement : statements)
        requireOneStatement(statement);
    flushWrites();
    m_keepResults = true;
    try {
        runParts(statements, Kind::Batch);
    } catch (...) {
        m_keepResults = false;
        m_batchResults.clear();
        throw;
    }
    m_keepResults = false;
    std::vector<ResultPtr> results = std::move(m_batchResults);
    m_batchResults.clear();
    if (results.size() != static_cast<size_t>(statements.size()))
        throw Error(u"O servidor não devolveu os registros de todas as leituras enviadas juntas."_s);
    return results;
}

void Connection::executeBatch(const QString& statements)
{
    run(statements, Kind::Batch);
}

QString Connection::quote(const QString& text) const
{
    if (!m_mysql)
        return sql::quoteText(text);
    const QByteArray from = text.toUtf8();
    QByteArray to(from.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n = mysql_real_escape_string(m_mysql, to.data(), from.constData(),
                                                     static_cast<unsigned long>(from.size()));
    if (n == static_cast<unsigned long>(-1))
        return sql::quoteText(text);
    return u"'"_s + QString::fromUtf8(to.constData(), static_cast<qsizetype>(n)) + u"'"_s;
}

QString Connection::literal(const QVariant& value) const
{
    const int type = value.typeId();
    if (value.isValid() && !value.isNull() && (type == QMetaType::QString || type == QMetaType::QChar))
        return quote(value.toString());
    return sql::literal(value);
}

QString Connection::tlsCipher() const
{
    const char* cipher = m_mysql ? mysql_get_ssl_cipher(m_mysql) : nullptr;
    return cipher ? QString::fromLatin1(cipher) : QString();
}

unsigned long Connection::threadId() const
{
    return m_mysql ? mysql_thread_id(m_mysql) : 0;
}

void Connection::ensureSession()
{
    if (m_mysql)
        return;
    if (m_description.isEmpty())
        openSession();
    else
        reopenSession(true);
}

const QStringList& Connection::primaryKey(const QString& database, const QString& table)
{
    const QString cacheKey = (database + u"."_s + table).toLower();
    auto it = m_keys.constFind(cacheKey);
    if (it != m_keys.constEnd())
        return *it;
    ResultPtr result;
    {
        const Unrecorded quiet(*this);
        const QString schema = database.isEmpty() ? u"DATABASE()"_s : quote(database);
        result = select(u"SELECT t.TABLE_TYPE, s.COLUMN_NAME FROM information_schema.TABLES t "
                        "LEFT JOIN information_schema.STATISTICS s ON s.TABLE_SCHEMA = "
                        "t.TABLE_SCHEMA AND s.TABLE_NAME = t.TABLE_NAME AND s.INDEX_NAME = "
                        "'PRIMARY' WHERE t.TABLE_SCHEMA = "_s +
                        schema + u" AND t.TABLE_NAME = "_s + quote(table) + u" ORDER BY s.SEQ_IN_INDEX"_s);
    }
    QStringList columns;
    QString type;
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        type = QString::fromUtf8(row[0] ? row[0] : "");
        if (row[1])
            columns.append(QString::fromUtf8(row[1]));
    }
    if (type.isEmpty())
        throw Error(u"Tabela %1 não encontrada."_s.arg(table));
    if (type != u"BASE TABLE")
        throw Error(u"%1 não é uma tabela; seus registros não podem ser alterados."_s.arg(table));
    if (columns.isEmpty())
        throw Error(
            u"A tabela %1 não tem chave primária; seus registros não podem ser alterados."_s.arg(table));
    return *m_keys.insert(cacheKey, columns);
}

void Connection::givenUpByClerk(unsigned code, const QString& message)
{
    // The session is of no further use, and the server's side of it is killed by the next session.
    const bool committing = m_committing;
    const bool inTransaction = m_inTransaction;
    dropLostSession();
    if (inTransaction) {
        m_inTransaction = false;
        m_transactionSent = false;
        m_queued.clear();
        settleKeptWrites(false);
    }
    // With the COMMIT on its way, whether it stood is for the unit's marker to tell.
    if (committing)
        throw TransactionLostError(message, code);
    throw ReadCancelledError(u"Operação cancelada: a espera pelo servidor foi interrompida e a conexão "
                             "desfeita; nada desta operação foi gravado.\n(%1)"_s.arg(message));
}

void Connection::lostInTransaction(unsigned code, const QString& message)
{
    // The server rolled the whole transaction back when the session died; repeating one statement on a
    // new session would store only the rest of the command. The unit runs again whole instead.
    dropLostSession();
    m_inTransaction = false;
    m_transactionSent = false;
    m_queued.clear();
    settleKeptWrites(false);
    throw TransactionLostError(
        u"A conexão com o servidor caiu durante a operação. O servidor desfez a "
        "operação inteira e nada dela foi gravado; repita a operação.\n(%1)"_s.arg(message),
        code);
}

Connection::Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    if (connection.m_inTransaction)
        throw Error(u"Já existe uma transação aberta na conexão %1."_s.arg(connection.m_name));
    connection.m_inTransaction = true;
    connection.m_transactionSent = false;
    connection.m_queued.append({u"START TRANSACTION"_s, {}});
}

Connection::Transaction::~Transaction()
{
    if (m_done || !m_connection.m_inTransaction)
        return;
    m_connection.m_inTransaction = false;
    m_connection.m_committing = false;
    m_connection.m_queued.clear();
    m_connection.settleKeptWrites(false);
    // A transaction whose START TRANSACTION never went out has nothing on the server to undo.
    if (m_connection.m_mysql && std::exchange(m_connection.m_transactionSent, false)) {
        static const char rollback[] = "ROLLBACK";
        if (mysql_real_query(m_connection.m_mysql, rollback, sizeof(rollback) - 1) != 0)
            m_connection.disconnect(); // a session that cannot roll back is not reused
    }
}

void Connection::Transaction::commit(const QStringList& last)
{
    if (m_done)
        return;
    // A write whose check may still fail the unit is answered before the COMMIT goes out.
    if (std::any_of(m_connection.m_queued.cbegin(), m_connection.m_queued.cend(),
                    [](const Queued& q) { return bool(q.check); }))
        m_connection.flushWrites();
    for (const QString& statement : last)
        m_connection.queueWrite(statement);
    // The writes still queued, `last` and the COMMIT in one trip. A session lost before it went out rolled
    // everything back; lost on its way, the server may or may not have made it durable. A cluster node that
    // aborted the transaction for another node's conflicting write answers its next statement with 1213.
    const FlagScope committing(m_connection.m_committing);
    try {
        m_connection.execute(u"COMMIT"_s);
    } catch (const ConnectionLostError& e) {
        m_connection.settleKeptWrites(false);
        throw CommitOutcomeUnknownError(e.message(), e.code());
    }
    m_connection.m_inTransaction = false;
    m_connection.m_transactionSent = false;
    m_connection.settleKeptWrites(true);
    m_done = true;
}

} // namespace ardeno::db
