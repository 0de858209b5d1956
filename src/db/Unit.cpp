#include "Unit.h"

#include "Dataset.h"
#include "SqlText.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::db {

namespace {

constexpr unsigned kDeadlock = 1213;
constexpr unsigned kLockWaitTimeout = 1205;
constexpr unsigned kNodeNotReady = 1047; // ER_UNKNOWN_COM_ERROR, which a cluster node not synced sends

// Half to all of the attempt's pause, so that two victims of one conflict do not meet again.
void pauseBeforeAttempt(const UnitPolicy& policy, int attempt)
{
    int pause = policy.firstPauseMs;
    for (int i = 2; i < attempt && pause < policy.longestPauseMs; ++i)
        pause *= 2;
    pause = std::min(pause, policy.longestPauseMs);
    if (pause <= 0)
        return;
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> spread(pause / 2, pause);
    std::this_thread::sleep_for(std::chrono::milliseconds(spread(random)));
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

QString exhaustedMessage(const QString& operation, const Error& last)
{
    return u"Não foi possível %1: outras estações estavam alterando os mesmos registros e o servidor "
           "recusou a operação várias vezes seguidas. Nada foi gravado; tente novamente.\n(%2)"_s.arg(
               operation, last.message());
}

void runUnitWork(Connection& connection, const QString& operation, UnitKind kind,
                 const std::function<void()>& work, SessionRows* kept)
{
    // A unit inside another one is part of it: the outer unit runs it again with everything else.
    if (connection.inTransaction()) {
        work();
        return;
    }
    const UnitPolicy policy = unitPolicy();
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
                return;
            }
            Connection::Transaction transaction(connection);
            work();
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
        } catch (const Error& error) {
            // The transaction's destructor has rolled back what the server had not already.
            if (!isConflict(error))
                throw;
            if (attempt >= policy.attempts)
                throw Error(exhaustedMessage(operation, error), error.code());
            connection.countUnitRetry();
            pauseBeforeAttempt(policy, attempt + 1);
        }
    }
}

void runUnitKeeping(Connection& connection, const QString& operation, const QList<Dataset*>& datasets,
                    const std::function<void()>& work)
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

{
    std::vector<Dataset::Snapshot> before;
    before.reserve(static_cast<size_t>(datasets.size()));
    for (const Dataset* dataset : datasets)
        before.push_back(dataset->snapshot());
    const auto restore = [&] {
        if (kept)
            kept->check();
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
        throw;
    } catch (...) {
        restore();
        throw;
            // Found lost only now (a read repeated on a new session): the rows the work read were not the
            // clerk's. Rolled back by the transaction's destructor.
            if (kept)
                kept->check();
    }
}

void lockProducts(Connection& connection, QList<double> codes)
{
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    // One statement per product: each takes its row lock through the product-code index, so the order
    // is the order of the statements whatever plan the server would choose for a list.
    for (const double code : std::as_const(codes))
        connection.execute(u"SELECT CodigoProduto FROM produto WHERE CodigoProduto = "_s +
                           sql::literal(code) + u" FOR UPDATE"_s);
}

} // namespace ardeno::db
