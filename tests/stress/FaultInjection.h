#pragma once

#include "app/datamodule/TDM.h"
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace ardeno::test {

// How the statement at the point is cut.
enum class Cut
{
    Session,   // its session killed from a second session just before it goes out (a network loss)
    NodeDown,  // on a cluster: the node under it killed (SIGKILL) and gone before it goes out
    NodeDying, // on a cluster: the node under it sent SIGKILL a moment after it went out, so that the
               // statement races the node's death (it may or may not be carried out, its answer is lost)
};

// Where one run of a command is cut: the connections it watches count every statement they send, and
// the one at the chosen index is cut (see Cut), as a server restart, a crash or a network loss would.
// The watched connections follow the program's lost-connection rule (the data module's own handler), so
// reads are re-executed after a reconnect and a write whose outcome is unknown raises.
class FaultPoint
{
public:
    // killAt < 0: only count.
    // `dyingAfter`: with Cut::NodeDying, how long after the statement went out the node is killed.
    explicit FaultPoint(int killAt = -1, Cut cut = Cut::Session,
                        std::chrono::microseconds dyingAfter = std::chrono::microseconds(0));
    ~FaultPoint();
    FaultPoint(const FaultPoint&) = delete;
    FaultPoint& operator=(const FaultPoint&) = delete;

    // The connection keeps what it needs of the point: it may outlive it (the point then only lets
    // its statements through).
    void watch(db::Connection& connection);
    int statements() const { return m_state->index; }
    bool killed() const { return m_state->killed; }
    const QString& killedStatement() const { return m_state->killedStatement; }
    const QStringList& sent() const { return m_state->sent; }
    // The cluster node (1-based) killed at the point; 0 when none.
    int killedNode() const { return m_state->killedNode; }

private:
    struct State
    {
        int killAt = -1;
        Cut cut = Cut::Session;
        std::chrono::microseconds dyingAfter{0};
        int killedNode = 0;
        std::thread killer; // Cut::NodeDying
        bool armed = true;
        int index = 0;
        bool killed = false;
        QString killedStatement;
        QStringList sent;
        std::unique_ptr<app::TDM> rule; // its loss handler is the program's retry rule
    };
    std::shared_ptr<State> m_state;
};

// What a look at the database found after a run.
struct Found
{
    int whole = 0; // documents stored whole (0: absent)
    QString half;  // what is half-written (empty: nothing)
};

// One multi-row command under fault injection.
struct CommandUnderFault
{
    QString name;
    std::function<void()> prepare;        // the fixture, fresh
    std::function<void(FaultPoint&)> run; // opens its connection(s), watches them, runs the command
    std::function<Found()> inspect;       // the document as stored
    bool repeatWhenStored = false;        // the command refuses a second run by itself (a closed half)
};

// What the harness found over every command and statement index.
struct FaultFigures
{
    int commands = 0;
    int runs = 0;         // commands × statement indexes
    int failedRuns = 0;   // runs that reported a failure to the user
    int storedRuns = 0;   // runs that ended with the document stored
    int halfWritten = 0;  // documents found half-written (or stored twice), after a run or its repeat
    QStringList findings; // one line per half-written document
};

// Runs each command once to count its statements, then once per statement index with the connection
// killed at that statement. After each run the document must be whole or absent, a run that reported
// success must have stored it, and nothing may be stored twice; then the user's repeat (a fresh
// connection, no kill) must leave it stored exactly once. Prints a line per command and the totals.
FaultFigures killAtEveryStatement(const QList<CommandUnderFault>& commands);

// On a cluster (ARDENO_GALERA, ARDENO_TEST_CLUSTER): each command run once per COMMIT it sends and per
// way of killing its node there (Cut::NodeDown, Cut::NodeDying), the node started again after the run.
// Every run must complete with its document stored exactly once: settled by its marker row on another
// node, or run again there. `settled` and `runAgain` count the two outcomes.
struct NodeKillFigures
{
    FaultFigures figures;
    int settled = 0;  // the COMMIT stood: found by the marker, the unit not run again
    int runAgain = 0; // the COMMIT was lost: the unit ran again on another node
};
NodeKillFigures killNodeAtEveryCommit(const QList<CommandUnderFault>& commands);

} // namespace ardeno::test
