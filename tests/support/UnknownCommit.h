#pragma once

#include "db/Connection.h"
#include "db/ReadMonitor.h"
#include "db/Unit.h"
#include "support/SmtpTestServer.h"
#include "support/TestDatabase.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace ardeno::test {

// A COMMIT whose outcome no server can tell, for the windows that read again what they show. While it
// lives, the connection's first COMMIT finds its session killed and no server answering (the connection
// points at a port where nothing listens): the unit cannot look for its marker row and ends with
// db::CommitOutcomeUnknownError::checkedLater. The server answers again when the window reads what it
// shows (the first read whose statement contains `readAgain`): that read opens the next session, which
// settles the outcome first and tells it through db::setOutcomeNotifier (kept in settled()).
class UnknownCommit
{
public:
    UnknownCommit(db::Connection& connection, const QString& readAgain)
        : m_state(std::make_shared<State>(connection, readAgain))
        , m_monitor(std::make_shared<Monitor>(m_state, db::readMonitor()))
    {
        connection.setRecorder([state = m_state](const QString& statement) {
            state->sent << statement;
            if (statement != u"COMMIT" || state->committed)
                return;
            state->committed = true;
            TestDatabase::killSession(state->connection.threadId());
            db::ConnectionParams& params = state->connection.params();
            params.unixSocket.clear();
            params.host = QStringLiteral("127.0.0.1");
            params.port = closedPort();
            state->away = true;
        });
        db::setOutcomeNotifier([state = m_state](const QString& message) { state->settled << message; });
    }
    ~UnknownCommit()
    {
        m_state->connection.setRecorder(nullptr);
        m_state->serverBack();
        db::setOutcomeNotifier({});
    }
    UnknownCommit(const UnknownCommit&) = delete;
    UnknownCommit& operator=(const UnknownCommit&) = delete;

    // What the connection sent, the statements of the window's read again included.
    const QStringList& sent() const { return m_state->sent; }
    // How the outcome was settled, in the clerk's words.
    const QStringList& settled() const { return m_state->settled; }

private:
    struct State
    {
        State(db::Connection& c, QString read)
            : connection(c)
            , readAgain(std::move(read))
            , params(c.params())
        {}
        void serverBack()
        {
            if (std::exchange(away, false))
                connection.setParams(params);
        }
        db::Connection& connection;
        QString readAgain;
        db::ConnectionParams params;
        QStringList sent;
        QStringList settled;
        bool committed = false;
        bool away = false;
    };

    // The installed monitor, told first of every read; the window's read again brings the server back
    // before its session is opened.
    class Monitor : public db::ReadMonitor
    {
    public:
        Monitor(std::shared_ptr<State> state, std::shared_ptr<db::ReadMonitor> next)
            : m_state(std::move(state))
            , m_next(std::move(next))
        {}
        void started(const QString& statement) override
        {
            if (statement.contains(m_state->readAgain, Qt::CaseInsensitive))
                m_state->serverBack();
            if (m_next)
                m_next->started(statement);
        }
        bool progress(qint64 rowsRead) override { return !m_next || m_next->progress(rowsRead); }
        void finished() override
        {
            if (m_next)
                m_next->finished();
        }
        bool servesWhileWaiting() const override { return m_next && m_next->servesWhileWaiting(); }
        bool watchesEveryStatement() const override { return m_next && m_next->watchesEveryStatement(); }
        void setWaitText(const QString& text) override
        {
            if (m_next)
                m_next->setWaitText(text);
        }

    private:
        std::shared_ptr<State> m_state;
        std::shared_ptr<db::ReadMonitor> m_next;
    };

    std::shared_ptr<State> m_state;
    db::ScopedReadMonitor m_monitor;
};

} // namespace ardeno::test
