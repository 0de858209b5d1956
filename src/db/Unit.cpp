#include "Unit.h"

#include "Dataset.h"
#include "ReadMonitor.h"
#include "SqlText.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::db {

namespace {

constexpr unsigned kDeadlock = 1213;
constexpr unsigned kLockWaitTimeout = 1205;
constexpr unsigned kNodeNotReady = 1047; // ER_UNKNOWN_COM_ERROR, which a cluster node not synced sends

// Half to all of the attempt's pause, so that two victims of one conflict do not meet again. On the
// windows' thread the windows keep painting meanwhile, and the clerk may stop waiting.
void pauseBeforeAttempt(const UnitPolicy& policy, int attempt, const QString& operation)
{
    int pause = policy.firstPauseMs;
    for (int i = 2; i < attempt && pause < policy.longestPauseMs; ++i)
        pause *= 2;
    pause = std::min(pause, policy.longestPauseMs);
    if (pause <= 0)
        return;
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> spread(pause / 2, pause);
    servedPause(spread(random),
                u"Outras estações estão alterando os mesmos registros; a operação será repetida em "
                "instantes..."_s,
                cancelledUnitMessage(operation));
}

// The windows' monitor for the time of a unit run on their thread: every statement of the unit runs
// while the windows keep painting (a row locked by another workstation can keep one waiting for long),
// and the wait window says what is awaited.
class UnitMonitor : public ReadMonitor
{
public:
    UnitMonitor(std::shared_ptr<ReadMonitor> windows, const QString& operation)
        : m_windows(std::move(windows))
        , m_text(u"Aguardando o servidor de banco de dados para %1..."_s.arg(operation))
    {
        m_windows->setWaitText(m_text);
    }
    ~UnitMonitor() override { m_windows->setWaitText(QString()); }
    UnitMonitor(const UnitMonitor&) = delete;
    UnitMonitor& operator=(const UnitMonitor&) = delete;

    void started(const QString& statement) override { m_windows->started(statement); }
    bool progress(qint64 rowsRead) override { return m_windows->progress(rowsRead); }
    void finished() override { m_windows->finished(); }
    bool servesWhileWaiting() const override { return true; }
    bool watchesEveryStatement() const override { return true; }
    void setWaitText(const QString& text) override { m_windows->setWaitText(text.isEmpty() ? m_text : text); }

private:
    std::shared_ptr<ReadMonitor> m_windows;
    QString m_text;
};

// The monitor a unit installs while it runs: a UnitMonitor when the windows' monitor serves them on this
// thread and does not watch every statement already; none otherwise.
std::shared_ptr<ReadMonitor> unitMonitor(const QString& operation)
{
    std::shared_ptr<ReadMonitor> windows = readMonitor();
    if (windows && !windows->watchesEveryStatement() && windows->servesHere())
        return std::make_shared<UnitMonitor>(std::move(windows), operation);
    return nullptr;
}

constexpr unsigned kDuplicateKey = 1062;
constexpr unsigned kUnknownThread = 1094;
constexpr qint64 kMarkerCleanupMs = 6LL * 60 * 60 * 1000; // old markers are removed this often at most

// A unit whose COMMIT was lost and whose outcome no server could tell yet.
struct PendingOutcome
{
    QString key;
    QString operation;
    QDateTime when;
    unsigned long threadId = 0; // the lost session, which must not commit after the check
    QString node;
    qint64 serverBoot = 0; // the run of its server: after a restart the id is another session's
};

std::function<void(const QString&)>& outcomeNotifier()
{
    static std::function<void(const QString&)> notifier;
    return notifier;
}

} // namespace

// The marker rows of one connection's units, and the outcomes still to settle.
struct Connection::UnitState
{
    enum class Table
    {
        Unknown,
        Ready,
        Unavailable,
    };
    Table table = Table::Unknown;
    // The marker table with its database: the database the connection was on when it was first needed,
    // so that a connection that moves between databases of one server (the cancellation does) always
    // writes its markers to the same table, in the unit's own transaction.
    QString qualified;
    QElapsedTimer sinceCleanup;
    QList<PendingOutcome> pending;
    bool settling = false;
};

namespace {

Connection::UnitState& unitStateOf(Connection& connection)
{
    std::shared_ptr<Connection::UnitState>& state = connection.unitState();
    if (!state)
        state = std::make_shared<Connection::UnitState>();
    return *state;
}

QString markerCleanupStatement(const Connection::UnitState& state)
{
    return u"DELETE FROM "_s + state.qualified + u" WHERE gravada < NOW() - INTERVAL 1 DAY"_s;
}

// Makes the marker table when missing (once per connection) and removes markers older than a day now and
// then. A server or account that cannot have the table leaves the units without markers: a COMMIT lost on
// its way is then reported as of unknown outcome, as it always was.
bool markersReady(Connection& connection)
{
    Connection::UnitState& state = unitStateOf(connection);
    if (state.table == Connection::UnitState::Table::Unavailable)
        return false;
    const Connection::Unrecorded unrecorded(connection);
    // Both statements may run twice: a session found lost at them is opened again and they go again.
    const auto idempotent = [&connection](const QString& statement) {
        try {
            connection.execute(statement);
        } catch (const ConnectionLostError&) {
            if (!connection.isConnected())
                throw;
            connection.execute(statement);
        }
    };
    if (state.table == Connection::UnitState::Table::Unknown) {
        if (connection.database().isEmpty()) {
            state.table = Connection::UnitState::Table::Unavailable;
            return false;
        }
        state.qualified = sql::identifier(connection.database()) + u'.' + unitMarkerTable();
        try {
            idempotent(unitMarkerTableStatement(state.qualified));
            state.table = Connection::UnitState::Table::Ready;
        } catch (const ConnectionLostError&) {
            throw;
        } catch (const Error&) {
            state.table = Connection::UnitState::Table::Unavailable;
            return false;
        }
    }
    if (!state.sinceCleanup.isValid() || state.sinceCleanup.elapsed() >= kMarkerCleanupMs) {
        state.sinceCleanup.start();
        try {
            idempotent(markerCleanupStatement(state));
        } catch (const ConnectionLostError&) {
            throw;
        } catch (const Error&) {
            // Old markers only take room: they are removed another time.
        }
    }
    return true;
}

QString markerInsert(Connection& connection, const QString& key, const QString& operation)
{
    return u"INSERT INTO "_s + unitStateOf(connection).qualified +
           u" (chave, gravada, estacao, operacao) VALUES ("_s + connection.quote(key) + u", NOW(), "_s +
           connection.quote(QSysInfo::machineHostName().left(64)) + u", "_s +
           connection.quote(operation.left(120)) + u')';
}

bool isMarkerDuplicate(const Error& error, const QString& key)
{
    return error.code() == kDuplicateKey && error.message().contains(key);
}

enum class Outcome
{
    Stored,
    Absent,
};

// Whether the unit of the lost session stored its marker, on the session now open. First the lost
// session is made unable to commit: killed by its id if its server still lists it (a session whose
// link went silent may still be waiting with the COMMIT in its buffer). On its own server the session
// now open has done so as it opened (Connection::killOrphans); on another node of a cluster it is
// killed from here. Then a locking read of the
// marker's key waits for a COMMIT still under way on the server, so that it is never taken for an
// absent marker; on a cluster node the read first waits until the node applied what the cluster holds
// (the session's wsrep_sync_wait).
Outcome settleOutcome(Connection& connection, const PendingOutcome& unit)
{
    const Connection::Unrecorded unrecorded(connection);
    if (unit.threadId != 0 && !unit.node.isEmpty() && unit.node != connection.currentNode()) {
        try {
            connection.killSession(unit.threadId, unit.node, unit.serverBoot);
        } catch (const ConnectionLostError&) {
            throw;
        } catch (const Error& e) {
            // Gone already (1094), or its node unreachable: a node cut off from the cluster cannot commit.
            if (e.code() != kUnknownThread && dynamic_cast<const ServerError*>(&e) != nullptr)
                throw;
        }
    }
    const QVariant found =
        connection.selectValue(u"SELECT chave FROM "_s + unitStateOf(connection).qualified +
                               u" WHERE chave = "_s + connection.quote(unit.key) + u" FOR UPDATE"_s);
    return found.isNull() ? Outcome::Absent : Outcome::Stored;
}

QString settledMessage(const PendingOutcome& unit, Outcome outcome)
{
    const QString head =
        u"A operação \"%1\" de %2, cuja confirmação não pôde ser conferida quando a conexão "
        "com o servidor caiu, "_s.arg(unit.operation, QLocale().toString(unit.when, QLocale::ShortFormat));
    if (outcome == Outcome::Stored)
        return head + u"foi gravada. Não é preciso repeti-la."_s;
    return head + u"não foi gravada: nada dela ficou no banco de dados. Repita a operação."_s;
}

// Settles what this connection could not settle before, on the session just opened; each outcome is
// told to the clerk through the notifier. An outcome still unknown (the check failed) waits for the next
// session.
void settlePending(Connection& connection)
{
    Connection::UnitState& state = unitStateOf(connection);
    if (state.pending.isEmpty() || state.settling)
        return;
    state.settling = true;
    try {
        while (!state.pending.isEmpty()) {
            const PendingOutcome unit = state.pending.front();
            const Outcome outcome = settleOutcome(connection, unit);
            state.pending.removeFirst();
            if (outcomeNotifier())
                outcomeNotifier()(settledMessage(unit, outcome));
        }
    } catch (const Error&) {
        // Checked again when the next session opens.
    }
    state.settling = false;
}

} // namespace

QString unitMarkerTable()
{
    return u"unidadegravada"_s;
}

QString unitMarkerTableStatement(const QString& table)
{
    return u"CREATE TABLE IF NOT EXISTS "_s + table +
           u" ("
           "chave CHAR(38) CHARACTER SET ascii NOT NULL, "
           "gravada DATETIME NOT NULL, "
           "estacao VARCHAR(64) NULL, "
           "operacao VARCHAR(120) NULL, "
           "PRIMARY KEY (chave), "
           "KEY idx_unidadegravada_gravada (gravada)"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci"_s;
}

void setOutcomeNotifier(std::function<void(const QString&)> notifier)
{
    outcomeNotifier() = std::move(notifier);
}

qsizetype pendingOutcomes(Connection& connection)
{
    return unitStateOf(connection).pending.size();
}

void settlePendingOutcomes(Connection& connection)
{
    // Never inside another statement's wait (a timer served while a read goes on) or a unit.
    if (unitStateOf(connection).pending.isEmpty() || connection.isBusy() || connection.inTransaction())
        return;
    try {
        connection.ensureSession(); // the session hook settles them
    } catch (const Error&) {
        return; // no server yet
    }
    settlePending(connection);
}

UnitPolicy& unitPolicy()
{
    static UnitPolicy policy;
    return policy;
}

bool isConflict(const Error& error)
{
    switch (error.code()) {
    case kDeadlock:
    case kLockWaitTimeout:
        return true;
    case kNodeNotReady:
        return error.message().contains(u"WSREP"_s, Qt::CaseInsensitive);
    default:
        return false;
    }
}

QString cancelledUnitMessage(const QString& operation)
{
    return u"Não foi possível %1: a espera pelo servidor foi interrompida. Nada foi gravado; repita a "
           "operação quando quiser."_s.arg(operation);
}

QString refusedUnitMessage(const QString& operation, const Error& refusal)
{
    return u"Não foi possível %1: o servidor de banco de dados recusou a operação. Nada foi gravado; "
           u"confira o motivo abaixo e repita a operação (se o motivo não for claro, chame o "
           u"administrador).\n(%2)"_s.arg(operation, refusal.message());
}

QString exhaustedMessage(const QString& operation, const Error& last)
{
    return u"Não foi possível %1: outras estações estavam alterando os mesmos registros e o servidor "
           "recusou a operação várias vezes seguidas. Nada foi gravado; tente novamente.\n(%2)"_s.arg(
               operation, last.message());
}

SessionRows::SessionRows(Connection& connection, QString lostMessage)
    : m_connection(connection)
    , m_lostMessage(std::move(lostMessage))
{}

void SessionRows::filled()
{
    // Rows added to a new session's table after the earlier ones were lost do not make a whole list.
    check();
    m_session = m_connection.session();
    m_held = m_session != 0;
}

void SessionRows::check()
{
    if (!lost())
        return;
    m_held = false;
    throw SessionRowsLostError(m_lostMessage);
}

QString workTablesLostMessage(const QString& operation)
{
    return u"Não foi possível %1: a conexão com o servidor caiu duas vezes durante a operação e as linhas "
           "já calculadas se perderam com ela. Nada do que a tela mostra foi alterado; repita a operação."_s
               .arg(operation);
}

UnitEnd runUnitWork(Connection& connection, const QString& operation, UnitKind kind,
                    const std::function<void()>& work, SessionRows* kept,
                    const std::function<void()>& lostRun)
{
    // A unit inside another one is part of it: the outer unit runs it again with everything else.
    if (connection.inTransaction()) {
        work();
        if (kept)
            kept->check();
        return UnitEnd::ThisRun;
    }
    const UnitPolicy policy = unitPolicy();
    std::optional<ScopedReadMonitor> watch;
    if (std::shared_ptr<ReadMonitor> monitor = unitMonitor(operation))
        watch.emplace(std::move(monitor));
    bool rerunAfterLoss = false;
    // The unit's marker: one row of a unique key written in its transaction, the same key in every run of
    // it, so that a COMMIT lost on its way is settled by looking for it and can never store the unit twice.
    const bool marked = kind == UnitKind::Transaction && markersReady(connection);
    const QString key = marked ? QUuid::createUuid().toString(QUuid::WithBraces) : QString();
    bool commitLost = false; // a run's COMMIT was lost and the marker was not found: this is the rerun
    for (int attempt = 1;; ++attempt) {
        PendingOutcome committing;
        try {
            // The session the unit starts on, open before anything is sent: its number tells whether the
            // work ran on one session from its first statement to its last.
            connection.ensureSession();
            if (kept)
                kept->check();
            if (kind != UnitKind::Transaction) {
                const quint64 session = connection.session();
                work();
                if (kind == UnitKind::RebuildsWorkTables && connection.session() != session) {
                    // Lost on the way and a read repeated on the new session: the rows written before the
                    // loss are gone, so the rows read back would be only part of them.
                    if (rerunAfterLoss)
                        throw ConnectionLostError(workTablesLostMessage(operation));
                    rerunAfterLoss = true;
                    connection.countUnitRetry();
                    continue;
                }
                if (kept)
                    kept->check();
                return UnitEnd::ThisRun;
            }
            Connection::Transaction transaction(connection);
            work();
            // Found lost only now (a read repeated on a new session): the rows the work read were not the
            // clerk's. Rolled back by the transaction's destructor.
            if (kept)
                kept->check();
            committing = {key,
                          operation,
                          QDateTime::currentDateTime(),
                          connection.threadId(),
                          connection.currentNode(),
                          connection.serverBoot()};
            transaction.commit(marked ? QStringList{markerInsert(connection, key, operation)}
                                      : QStringList{});
            return UnitEnd::ThisRun;
        } catch (const CommitOutcomeUnknownError& unknown) {
            if (!marked)
                throw; // never sent again
            // Settled on a new session, whatever the lost-connection rule says of running the unit again:
            // the rule is asked as for any loss, and only its yes runs the unit again. A COMMIT the clerk
            // stopped waiting for is settled the same way, and never runs again.
            const bool cancelled = connection.cancelledByClerk();
            Outcome outcome = Outcome::Absent;
            bool mayRunAgain = false;
            try {
                try {
                    mayRunAgain = connection.reconnectAfterLoss(unknown);
                } catch (const ConnectionLostError&) {
                    // No session now: tried once more below.
                }
                connection.ensureSession();
                outcome = settleOutcome(connection, committing);
            } catch (const ReadCancelledError&) {
                unitStateOf(connection).pending.append(committing);
                connection.setSessionHook(settlePending);
                throw CommitOutcomeUnknownError::checkedLater(unknown.detail(), unknown.code());
            } catch (const Error&) {
                // No server answers: checked when a session opens again.
                unitStateOf(connection).pending.append(committing);
                connection.setSessionHook(settlePending);
                throw CommitOutcomeUnknownError::checkedLater(unknown.detail(), unknown.code());
            }
            if (outcome == Outcome::Stored)
                return UnitEnd::ThisRun; // what the run computed is what the server holds
            if (cancelled)
                throw ReadCancelledError(cancelledUnitMessage(operation));
            // Nothing of it was stored: it runs again whole, once, by the lost-session rule.
            if (rerunAfterLoss)
                throw TransactionLostError(
                    u"A conexão com o servidor caiu duas vezes durante a operação. Nada dela foi gravado; "
                    "repita a operação.\n(%1)"_s.arg(unknown.detail()),
                    unknown.code());
            if (!mayRunAgain)
                throw TransactionLostError(
                    u"A conexão com o servidor caiu durante a confirmação da operação, e o servidor não a "
                    "gravou. Nada dela foi gravado; repita a operação.\n(%1)"_s.arg(unknown.detail()),
                    unknown.code());
            rerunAfterLoss = true;
            commitLost = true;
            if (lostRun)
                lostRun();
            connection.countUnitRetry();
        } catch (const TransactionLostError& loss) {
            // The server rolled the transaction back with the session: nothing of it is stored.
            if (rerunAfterLoss || !connection.reconnectAfterLoss(loss))
                throw;
            rerunAfterLoss = true;
            connection.countUnitRetry();
        } catch (const ConnectionLostError&) {
            // A write whose fate is unknown outside a transaction: a restartable unit's own work tables
            // went with the session, and it starts over by emptying them.
            if (kind == UnitKind::Transaction || rerunAfterLoss || !connection.isConnected())
                throw;
            rerunAfterLoss = true;
            connection.countUnitRetry();
        } catch (const ReadCancelledError&) {
            // The clerk stopped a wait of the unit: its transaction is rolled back whole.
            throw ReadCancelledError(cancelledUnitMessage(operation));
        } catch (const Error& error) {
            // The lost run's COMMIT reached the server after all, later than the check (a node that was
            // cut off): its marker is there, and the unit is stored once.
            if (commitLost && isMarkerDuplicate(error, key))
                return UnitEnd::LostRun;
            // The transaction's destructor has rolled back what the server had not already.
            if (!isConflict(error)) {
                // A server's refusal the work did not put into words itself: the clerk reads first what
                // failed and that nothing of it is stored.
                if (dynamic_cast<const ServerError*>(&error) != nullptr)
                    throw Error(refusedUnitMessage(operation, error), error.code());
                throw;
            }
            if (attempt >= policy.attempts)
                throw Error(exhaustedMessage(operation, error), error.code());
            connection.countUnitRetry();
            pauseBeforeAttempt(policy, attempt + 1, operation);
        }
    }
}

void runUnitKeeping(Connection& connection, const QString& operation, const QList<Dataset*>& datasets,
                    const std::function<void()>& work)
{
    std::vector<Dataset::Snapshot> before;
    before.reserve(static_cast<size_t>(datasets.size()));
    for (const Dataset* dataset : datasets)
        before.push_back(dataset->snapshot());
    const auto restore = [&] {
        for (qsizetype i = 0; i < datasets.size(); ++i)
            datasets[i]->restore(before[static_cast<size_t>(i)]);
    };
    bool first = true;
    try {
        runUnit(connection, operation, [&] {
            if (!std::exchange(first, false))
                restore();
            work();
        });
    } catch (const CommitOutcomeUnknownError&) {
        throw;
    } catch (...) {
        restore();
        throw;
    }
}

} // namespace ardeno::db
