/*
 * Kills database work at chosen points and checks that each multi-row command leaves its document
 * whole or absent. A FaultPoint hooks a connection's statement recorder to count and record every
 * statement. It cuts the one at a chosen index by killing the session, killing a cluster node
 * before the statement goes out, or scheduling SIGKILL for the node after it goes out. The point
 * also gives the connection the data module's lost-connection handler. killAtEveryStatement and
 * killNodeAtEveryCommit first run a command with a counting point, then rerun it once per cut
 * point from a fresh fixture, judge what was stored, and print per-command lines and totals. The
 * point's state is shared with the connection's callbacks, so a connection may outlive its point.
 */
#include "FaultInjection.h"

#include "support/TestDatabase.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace ardeno::test {

namespace {

// The harness's own work on a cluster just after a node was killed: a write of the killed session that
// the others had certified may still be being applied, and the harness's statement that meets it is
// rolled back with a deadlock (1213), as the program's units would be and run again.
template <typename Work> auto pastConflicts(const Work& work)
{
    // Only deadlocks (1213) are retried, at most five tries in all: tries 1 to 4 that deadlock run
    // the work again, a fifth deadlock is rethrown, and any other error is rethrown at once.
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const db::Error& e) {
            if (e.code() != 1213 || attempt == 5)
                throw;
        }
    }
}

// The node (1-based, in the order SERVIDOR lists them) the connection's session is on.
int nodeOf(const db::Connection& connection)
{
    // The session's node must match one comma-separated host entry exactly, or this throws. For
    // example, hosts "a,b,c" with the session on "b" give index 1, so node 2.
    const QStringList nodes = TestDatabase::serverParams().host.split(u',');
    const auto at = nodes.indexOf(connection.currentNode());
    if (at < 0)
        throw db::Error(u"session on %1, not a node of %2"_s.arg(connection.currentNode(), nodes.join(u',')));
    return static_cast<int>(at) + 1;
}

} // namespace

// The state is held by a shared_ptr so the lambdas installed by watch keep it alive after the
// point is destroyed.
FaultPoint::FaultPoint(int killAt, Cut cut, std::chrono::microseconds dyingAfter)
    : m_state(std::make_shared<State>())
{
    m_state->killAt = killAt;
    m_state->cut = cut;
    m_state->dyingAfter = dyingAfter;
    // Each point has its own data module instance, whose loss handler decides the RetryAction for
    // every connection the point watches.
    m_state->rule = std::make_unique<app::TDM>();
}

FaultPoint::~FaultPoint()
{
    // Disarming first makes any later statement on a connection that outlives the point pass
    // through uncounted. Joining waits until a NodeDying SIGKILL has been sent before the run is
    // judged; a still-joinable std::thread would terminate the program when State is destroyed.
    m_state->armed = false;
    if (m_state->killer.joinable())
        m_state->killer.join();
}

void FaultPoint::watch(db::Connection& connection)
{
    // The lambdas capture this shared_ptr copy, never the point itself.
    const std::shared_ptr<State> state = m_state;
    connection.setLostHandler(
        [state](db::Connection& c, const db::ConnectionLoss& loss, db::RetryAction& action) {
            state->rule->MyConnection1ConnectionLost(c, loss, action);
        });
    // The recorder belongs to the connection, so the reference to it stays good as long as it is called.
    connection.setRecorder([state, &connection](const QString& statement) {
        if (!state->armed)
            return;
        state->sent.append(statement);
        // The index is compared before it is incremented, so killAt 0 cuts the first statement and
        // killAt -1 never matches. The cut happens at most once per point, while statements
        // replayed after a reconnect keep being counted and appended to sent.
        if (state->index++ == state->killAt) {
            state->killed = true;
            state->killedStatement = statement;
            switch (state->cut) {
            case Cut::Session:
                // The recorder sees the statement before it goes out, so the session is gone when
                // it is sent.
                TestDatabase::killSession(connection.threadId());
                break;
            case Cut::NodeDown:
                // The node is recorded before the kill so killedNode reports it even if the kill
                // then throws.
                state->killedNode = nodeOf(connection);
                TestDatabase::galera({u"kill"_s, QString::number(state->killedNode)});
                break;
            case Cut::NodeDying: {
                state->killedNode = nodeOf(connection);
                const auto pid = static_cast<pid_t>(
                    TestDatabase::galera({u"pid"_s, QString::number(state->killedNode)}).toLongLong());
                // The statement goes out now; the node dies while it is carried out.
                state->killer = std::thread([pid, after = state->dyingAfter] {
                    std::this_thread::sleep_for(after);
                    ::kill(pid, SIGKILL);
                });
                break;
            }
            }
        }
    });
}

namespace {

QString shortened(const QString& statement)
{
    // Anything longer than 90 characters becomes its first 87 plus "...", which is exactly 90.
    return statement.size() > 90 ? statement.left(87) + u"..."_s : statement;
}

} // namespace

FaultFigures killAtEveryStatement(const QList<CommandUnderFault>& commands)
{
    FaultFigures figures;
    for (const CommandUnderFault& command : commands) {
        ++figures.commands;
        command.prepare();
        int statements = 0;
        {
            // The scope destroys the probe before the first cut run, disarming it.
            FaultPoint probe;
            command.run(probe);
            statements = probe.statements();
        }
        int failed = 0;
        int half = 0;
        for (int at = 0; at < statements; ++at) {
            command.prepare();
            bool completed = true;
            QString error;
            QString statement;
            {
                // The point is destroyed, and so disarmed, before inspect and the repeat run on
                // their own connections.
                FaultPoint point(at);
                try {
                    command.run(point);
                } catch (const db::Error& e) {
                    completed = false;
                    error = e.message();
                }
                // This stays empty when the run sent fewer than at + 1 statements.
                statement = point.killedStatement();
            }
            ++figures.runs;
            if (!completed)
                ++failed;
            const auto report = [&](const QString& what) {
                ++half;
                figures.findings.append(u"%1, killed at statement %2 (%3): %4"_s.arg(command.name)
                                            .arg(at)
                                            .arg(shortened(statement), what));
            };
            Found found = command.inspect();
            // Checks run in this order: half-written first, then stored twice, then reported as
            // done with nothing stored. A run that failed and stored nothing is accepted; every
            // finding adds to half.
            if (!found.half.isEmpty())
                report(found.half);
            else if (found.whole > 1)
                report(u"stored %1 times"_s.arg(found.whole));
            else if (completed && found.whole == 0)
                report(u"reported as done, nothing stored"_s);
            if (found.whole == 1)
                ++figures.storedRuns;
            // The user's repeat.
            if (found.half.isEmpty() && (found.whole == 0 || command.repeatWhenStored)) {
                try {
                    FaultPoint none;
                    command.run(none);
                } catch (const db::Error& e) {
                    report(u"the repeat failed: "_s + e.message());
                    // A failed repeat skips the inspection after the repeat.
                    continue;
                }
                found = command.inspect();
                if (!found.half.isEmpty())
                    report(u"after the repeat: "_s + found.half);
                else if (found.whole != 1)
                    report(u"after the repeat stored %1 times"_s.arg(found.whole));
            }
        }
        figures.failedRuns += failed;
        figures.halfWritten += half;
        std::printf("%-40s %3d statements, %3d runs failed, %d half-written\n", qPrintable(command.name),
                    statements, failed, half);
    }
    std::printf("fault injection: %d commands, %d commands x statements tried, %d failed as reported, "
                "%d stored, %d half-written documents found\n",
                figures.commands, figures.runs, figures.failedRuns, figures.storedRuns, figures.halfWritten);
    for (const QString& f : std::as_const(figures.findings))
        std::printf("  %s\n", qPrintable(f));
    std::fflush(stdout);
    return figures;
}

NodeKillFigures killNodeAtEveryCommit(const QList<CommandUnderFault>& commands)
{
    NodeKillFigures all;
    FaultFigures& figures = all.figures;
    for (const CommandUnderFault& command : commands) {
        ++figures.commands;
        // A cluster may still be applying the previous run's writes, so preparing and inspecting
        // retry past deadlocks. The probe run is not retried.
        pastConflicts(command.prepare);
        QStringList sent;
        {
            FaultPoint probe;
            command.run(probe);
            sent = probe.sent();
        }
        int failed = 0;
        int half = 0;
        int settled = 0;
        int again = 0;
        for (int at = 0; at < sent.size(); ++at) {
            // Only statements whose whole text is "COMMIT" are cut points.
            if (sent[at] != u"COMMIT"_s)
                continue;
            // Down before it goes out, then killed 1 and 3 ms after: a COMMIT that never reaches the
            // node, then ones it may be certifying with the others or may have carried out.
            for (const int after : {-1, 1000, 3000}) {
                // -1 becomes NodeDown with a zero delay through max; 1000 and 3000 become
                // NodeDying after that many microseconds.
                const Cut cut = after < 0 ? Cut::NodeDown : Cut::NodeDying;
                const QString how =
                    after < 0 ? u"node down before"_s : u"node killed %1 us after"_s.arg(after);
                pastConflicts(command.prepare);
                QString error;
                int commits = 0;
                int node = 0;
                {
                    FaultPoint point(at, cut, std::chrono::microseconds(std::max(after, 0)));
                    try {
                        command.run(point);
                    } catch (const db::Error& e) {
                        error = e.message();
                    }
                    // This count includes any COMMIT sent again after the unit ran again on
                    // another node.
                    commits = static_cast<int>(point.sent().count(u"COMMIT"_s));
                    node = point.killedNode();
                }
                if (node > 0) {
                    // Gone for certain (a dying node's pid file goes with it), then started again; a
                    // start that the throwaway cluster fails (its state transfer) is tried once more.
                    for (int attempt = 1;; ++attempt) {
                        try {
                            TestDatabase::galera({u"kill"_s, QString::number(node)});
                            TestDatabase::galera({u"restart"_s, QString::number(node)});
                            break;
                        } catch (const db::Error&) {
                            if (attempt == 2)
                                throw;
                        }
                    }
                }
                ++figures.runs;
                const auto report = [&](const QString& what) {
                    ++half;
                    figures.findings.append(
                        u"%1, COMMIT at statement %2, %3: %4"_s.arg(command.name).arg(at).arg(how, what));
                };
                // A run where no node was killed proves nothing, so it is a finding and is not
                // judged further.
                if (node == 0) {
                    report(u"no node was killed"_s);
                    continue;
                }
                // In this mode any error reaching the caller is a finding; runs must complete.
                if (!error.isEmpty()) {
                    ++failed;
                    report(u"the clerk saw: "_s + error);
                }
                const Found found = pastConflicts(command.inspect);
                if (!found.half.isEmpty())
                    report(found.half);
                else if (found.whole != 1)
                    report(u"stored %1 times"_s.arg(found.whole));
                else
                    ++figures.storedRuns;
                // One COMMIT more than the command sends when its unit ran again.
                if (commits > sent.count(u"COMMIT"_s))
                    ++again;
                else
                    ++settled;
            }
        }
        figures.failedRuns += failed;
        figures.halfWritten += half;
        all.settled += settled;
        all.runAgain += again;
        std::printf("%-40s %d COMMITs, %d runs failed, %d settled as stored, %d run again, %d wrong\n",
                    qPrintable(command.name), static_cast<int>(sent.count(u"COMMIT"_s)), failed, settled,
                    again, half);
    }
    std::printf("node killed at the COMMIT: %d commands, %d runs, %d failed as reported, %d stored once "
                "(%d settled by the marker, %d run again), %d wrong\n",
                figures.commands, figures.runs, figures.failedRuns, figures.storedRuns, all.settled,
                all.runAgain, figures.halfWritten);
    for (const QString& f : std::as_const(figures.findings))
        std::printf("  %s\n", qPrintable(f));
    std::fflush(stdout);
    return all;
}

} // namespace ardeno::test
