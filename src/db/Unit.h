#pragma once

#include "Connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace ardeno::db {

class Dataset;

// How a unit of work runs.
enum class UnitKind
{
    // One transaction: every read it depends on, its writes and the COMMIT; all or nothing.
    Transaction,
    // Work whose statements each stand on their own, and which starts over by itself: one statement.
    // Runs without a transaction and, when the server picks it as a conflict's victim, runs again.
    Restartable,
    // Work that builds this session's work tables (Connection::useLocalWorkTable) from its first
    // statement, emptying them with TRUNCATE (which the server commits at once), and reads them back.
    // Runs without a transaction. A lost session takes the rows with it, even when the layer found the
    // loss at a read and repeated the read on the new session by itself: the runner then runs the whole
    // unit again from its first statement, once.
    RebuildsWorkTables,
};

// Rows of this session's work tables that units read but do not put there themselves: a list the clerk
// fills row by row before the command that stores it, a table filled by earlier runs and kept. They go
// with a lost session. A unit given them (runUnit's `kept`) checks them before each run and before its
// COMMIT and raises SessionRowsLostError instead of going on over the new session's empty table.
class SessionRows
{
public:
    // lostMessage: what the clerk reads when the rows went with a lost session.
    SessionRows(Connection& connection, QString lostMessage);

    // Rows were written to the work tables in the session now open.
    void filled();
    // The work tables were emptied: nothing of the clerk's is in them.
    void emptied() { m_held = false; }
    // Rows were written in a session that is gone.
    bool lost() const { return m_held && m_connection.session() != m_session; }
    // Raises SessionRowsLostError when lost(); the rows are forgotten then (the list starts over).
    void check();
    const QString& lostMessage() const { return m_lostMessage; }

private:
    Connection& m_connection;
    QString m_lostMessage;
    quint64 m_session = 0;
    bool m_held = false;
};

// Rows a unit depends on went with a lost session: nothing was stored, and the clerk starts them over.
class SessionRowsLostError : public Error
{
public:
    using Error::Error;
};

// How often and how patiently a unit runs again (the tests shorten the pauses).
struct UnitPolicy
{
    int attempts = 24;         // runs of the whole unit when the server keeps picking it as the victim
    int firstPauseMs = 15;     // pause before the second run; doubled before each next one
    int longestPauseMs = 1000; // each pause is spread at random over half to all of its length
};
UnitPolicy& unitPolicy();

// Server errors after which nothing of the transaction stands (or it must be rolled back) and running
// the same unit again may succeed: a deadlock victim (1213, also how a cluster reports a write
// conflict found at COMMIT), a lock-wait timeout (1205, after which the server keeps the transaction
// open until it is rolled back), a cluster node that is not ready for clients (1047, "WSREP ...").
bool isConflict(const Error& error);

// The message of a unit whose wait for the server (a row locked by another workstation, a pause before
// running it again) the clerk stopped: nothing was stored.
QString cancelledUnitMessage(const QString& operation);

// The message of a unit the server refused for another reason than a conflict (a value it does not take,
// a trigger, a missing table): the operation, that nothing was stored and what to do, then the server's
// own text.
QString refusedUnitMessage(const QString& operation, const Error& refusal);

// The message of a unit that the server kept refusing: the operation, that nothing was stored and to
// try again, then the server's own text.
QString exhaustedMessage(const QString& operation, const Error& last);

// What a unit of RebuildsWorkTables raises when its session was lost again while it ran the second time.
QString workTablesLostMessage(const QString& operation);

// The table of the units' marker rows ("unidadegravada", in the connection's database) and the statement
// that makes it when missing: each unit of work writes one row of a unique key in its own transaction,
// by which a COMMIT lost on its way is settled. Rows older than a day are removed now and then.
QString unitMarkerTable();
QString unitMarkerTableStatement(const QString& table = unitMarkerTable());

// Where the clerk hears how a unit of unknown outcome was settled once a server answered again (the
// program shows it in a message box). Called on the thread that opened the session.
void setOutcomeNotifier(std::function<void(const QString& message)> notifier);
// Units of this connection whose outcome is still to be settled (no server answered).
qsizetype pendingOutcomes(Connection& connection);
// Tries to open a session, which settles them; nothing happens while no server answers.
void settlePendingOutcomes(Connection& connection);

// Which run of a unit the server holds.
enum class UnitEnd
{
    ThisRun, // the last run of the work committed
    LostRun, // a run whose COMMIT was lost committed after all; the run after it was rolled back
};

// `lostRun` is called when a run's COMMIT was lost, before the unit runs again: the work's result of that
// run is the one to keep should runUnitWork return LostRun.
UnitEnd runUnitWork(Connection& connection, const QString& operation, UnitKind kind,
                    const std::function<void()>& work, SessionRows* kept = nullptr,
                    const std::function<void()>& lostRun = {});

// Runs `work` as one unit of work on the connection and returns what it returns. Conflicts (above) are
// rolled back and the whole of `work` runs again after a short random pause, a few times, then an
// Error with exhaustedMessage(). A connection lost before the COMMIT was sent: reconnect by the
// connection's lost-connection rule and run it again, once. Lost while committing: the unit's marker
// row tells on a new session whether the COMMIT stood (the unit ends as stored) or not (it runs again,
// once); only when no server answers, CommitOutcomeUnknownError::checkedLater. `work` reads everything it
// depends on inside, and keeps nothing from an attempt that failed; e-mail, printing and window updates come
// after runUnit returns. A unit started while the connection is already in one joins it (the outer unit
// retries). `kept`: rows of the session's work tables the unit reads but does not write first (see
// SessionRows).
template <typename Work>
auto runUnit(Connection& connection, const QString& operation, Work&& work,
             UnitKind kind = UnitKind::Transaction, SessionRows* kept = nullptr)
    -> std::invoke_result_t<Work&>
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        runUnitWork(connection, operation, kind, std::function<void()>(std::ref(work)), kept);
    } else {
        std::optional<Result> result;
        std::optional<Result> lost;
        const UnitEnd end = runUnitWork(
            connection, operation, kind, [&] { result.emplace(work()); }, kept, [&] { lost = result; });
        return std::move(end == UnitEnd::LostRun && lost ? *lost : *result);
    }
}

// runUnit for a unit that posts or removes rows through datasets a window shows: every attempt starts
// from the datasets as they stood before the unit (so a retry posts the same edit once), and a unit that
// fails for good leaves them so (an edit still in edit, with what was typed, ready to save again). After
// a COMMIT of unknown outcome they stay as posted: the caller reads them again.
void runUnitKeeping(Connection& connection, const QString& operation, const QList<Dataset*>& datasets,
                    const std::function<void()>& work);

} // namespace ardeno::db
