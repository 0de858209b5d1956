#include "Connection.h"
#include "ConnectionDetail.h"
#include "ReadMonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

// A statement run on a worker thread while the windows' thread keeps them painting and asks the read
// monitor whether to go on; a stop sends KILL QUERY from a second session. The monitor installed for the
// program (the wait window) is kept here.

namespace ardeno::db {

using detail::FlagScope;
using detail::readCancelled;

namespace {

constexpr qint64 kGiveUpAfterStopMs = 3000; // a stop that reached nobody gives the socket up after this
constexpr int kKillConnectSeconds = 3;

} // namespace

namespace detail {

ReadCancelledError readCancelled(qint64 rows)
{
    return ReadCancelledError(u"Leitura cancelada: a consulta foi interrompida no servidor depois de %1 "
                              "registros, e a tabela ficou fechada."_s.arg(rows));
}

} // namespace detail

namespace {

std::shared_ptr<ReadMonitor>& monitorSlot()
{
    static std::shared_ptr<ReadMonitor> monitor;
    return monitor;
}

} // namespace

std::shared_ptr<ReadMonitor> installReadMonitor(std::shared_ptr<ReadMonitor> monitor)
{
    std::swap(monitorSlot(), monitor);
    return monitor;
}

std::shared_ptr<ReadMonitor> readMonitor()
{
    return monitorSlot();
}

bool ReadMonitor::servesHere() const
{
    return servesWhileWaiting() && QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

ScopedReadMonitor::ScopedReadMonitor(std::shared_ptr<ReadMonitor> monitor)
    : m_previous(installReadMonitor(std::move(monitor)))
{}

ScopedReadMonitor::~ScopedReadMonitor()
{
    installReadMonitor(std::move(m_previous));
}

bool Connection::sendWatched(const QString& statement, Kind kind, ResultPtr& result, unsigned& err,
                             QString& message, ReadMonitor& monitor)
{
    // The session is the worker's until it ends: a window or timer served meanwhile that wants this
    // connection is refused (run) or waits (Dataset::isBusy).
    const FlagScope busy(m_busy);
    const FlagScope watched(m_watched);
    m_rowsRead = 0;
    m_stopRequested = false;
    const unsigned long id = threadId();
    if (kind != Kind::Stream)
        monitor.started(statement); // a read is announced by selectRows
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool ok = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            ok = sendOnce(statement, kind, result, err, message);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        ended.notify_one();
    });
    // A stop inside a unit of work gives the socket up at once: the server rolls back what was not
    // committed, and a COMMIT on its way is settled by the unit's marker. Elsewhere the statement is first
    // stopped on the server (KILL QUERY from a second session), which keeps the session; when that gets
    // no answer either (the link went silent), the socket is given up a moment later.
    QElapsedTimer sinceStop;
    const auto giveUp = [&] {
        m_cancelledByClerk = true;
        if (m_socketWatch)
            m_socketWatch->giveUpNow();
    };
    const auto stop = [&] {
        m_stopRequested = true;
        sinceStop.start();
        if (m_inTransaction) {
            giveUp();
            return;
        }
        try {
            killQuery(id);
        } catch (const Error&) {
            // No second session: the socket is given up below.
        }
    };
    try {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (ended.wait_for(lock, std::chrono::milliseconds(kWaitTickMs), [&] { return done; }))
                    break;
            }
            if (!m_stopRequested.load() && !monitor.progress(m_rowsRead.load(std::memory_order_relaxed)))
                stop();
            else if (m_stopRequested.load() && !m_cancelledByClerk &&
                     sinceStop.elapsed() >= kGiveUpAfterStopMs)
                giveUp();
        }
    } catch (...) {
        // The monitor failed: the worker still owns the session, so stop it and wait for it.
        if (!m_stopRequested.load())
            stop();
        worker.join();
        throw;
    }
    worker.join();
    if (kind != Kind::Stream)
        monitor.finished();
    if (failure)
        std::rethrow_exception(failure);
    // A statement that ended before the stop reached the server stands; one that was stopped did nothing.
    // One whose socket was given up is the caller's to settle (Connection::givenUpByClerk).
    if (!ok && m_cancelledByClerk && isLostError(err))
        return false;
    m_cancelledByClerk = false;
    if (!ok && m_stopRequested.load() && !isLostError(err)) {
        if (kind == Kind::Stream)
            throw readCancelled(m_rowsRead.load());
        throw ReadCancelledError(u"Operação cancelada: a instrução foi interrompida no servidor e nada "
                                 "dela foi gravado."_s);
    }
    return ok;
}

void Connection::killRunningQuery()
{
    killQuery(threadId());
}

void Connection::killQuery(unsigned long id) const
{
    kill(id, u"KILL QUERY "_s);
}

void Connection::killSession(unsigned long id, const QString& node, qint64 serverBoot) const
{
    kill(id, u"KILL "_s, node, serverBoot);
}

void Connection::kill(unsigned long id, const QString& what, const QString& node, qint64 serverBoot) const
{
    if (id == 0)
        return;
    Connection killer(m_name + u" (cancelamento)"_s);
    killer.m_unwatched = true; // sent at once, never itself waited on
    ConnectionParams params = m_params;
    // The clerk waits for it: a server that does not take a session at once is not waited for long.
    params.connectTimeout = params.connectTimeout <= 0 ? kKillConnectSeconds
                                                       : std::min(params.connectTimeout, kKillConnectSeconds);
    params.statementLimit = kKillConnectSeconds;
    // Session ids are a node's own: the KILL goes to the node this session is on.
    const QList<Endpoint> nodes = endpoints();
    for (qsizetype i = 0; i < nodes.size() && params.unixSocket.isEmpty(); ++i) {
        if (node.isEmpty() ? i == m_node : nodes[i].text() == node) {
            params.host = nodes[i].host;
            params.port = nodes[i].port;
            break;
        }
    }
    killer.setParams(params);
    killer.connect();
    if (serverBoot != 0 && !sameServerRun(serverBoot, killer.m_serverBoot))
        return; // the server started again since: the id is another session's now
    killer.execute(what + QString::number(id));
}

std::shared_ptr<ReadMonitor> Connection::monitor() const
{
    return m_unwatched ? nullptr : readMonitor();
}

} // namespace ardeno::db
