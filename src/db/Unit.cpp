#include "Unit.h"

#include "Dataset.h"
#include "ReadMonitor.h"
#include "SqlText.h"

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

} // namespace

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

void runUnitWork(Connection& connection, const QString& operation, UnitKind kind,
                 const std::function<void()>& work, SessionRows* kept)
{
    // A unit inside another one is part of it: the outer unit runs it again with everything else.
    if (connection.inTransaction()) {
        work();
        if (kept)
            kept->check();
        return;
    }
    const UnitPolicy policy = unitPolicy();
    std::optional<ScopedReadMonitor> watch;
    if (std::shared_ptr<ReadMonitor> monitor = unitMonitor(operation))
        watch.emplace(std::move(monitor));
    bool rerunAfterLoss = false;
    for (int attempt = 1;; ++attempt) {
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
                return;
            }
            Connection::Transaction transaction(connection);
            work();
            // Found lost only now (a read repeated on a new session): the rows the work read were not the
            // clerk's. Rolled back by the transaction's destructor.
            if (kept)
                kept->check();
            transaction.commit();
            return;
        } catch (const CommitOutcomeUnknownError&) {
            throw; // never sent again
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
