#pragma once

#include "app/TDM.h"
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace ardeno::test {

// Where one run of a command is cut: the connections it watches count every statement they send, and
// the one at the chosen index finds its session killed from a second session just before it goes out,
// as a server restart or a network loss would. The watched connections follow the program's
// lost-connection rule (the data module's own handler), so reads are re-executed after a reconnect and
// a write whose outcome is unknown raises.
class FaultPoint
{
public:
    // killAt < 0: only count.
    explicit FaultPoint(int killAt = -1);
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

private:
    struct State
    {
        int killAt = -1;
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

} // namespace ardeno::test
