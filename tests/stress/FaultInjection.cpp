#include "FaultInjection.h"

#include "support/TestDatabase.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace ardeno::test {

FaultPoint::FaultPoint(int killAt)
    : m_state(std::make_shared<State>())
{
    m_state->killAt = killAt;
    m_state->rule = std::make_unique<app::TDM>();
}

FaultPoint::~FaultPoint()
{
    m_state->armed = false;
}

void FaultPoint::watch(db::Connection& connection)
{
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
        if (state->index++ == state->killAt) {
            state->killed = true;
            state->killedStatement = statement;
            TestDatabase::killSession(connection.threadId());
        }
    });
}

namespace {

QString shortened(const QString& statement)
{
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
                FaultPoint point(at);
                try {
                    command.run(point);
                } catch (const db::Error& e) {
                    completed = false;
                    error = e.message();
                }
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

} // namespace ardeno::test
