#pragma once

#include "Error.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <utility>

namespace ardeno::db {

// Watches the long reads of every connection: told when a read starts, while the rows come in (see
// servesWhileWaiting), and when it ends. A false answer from progress() stops the read: the layer
// stops the statement on the server (KILL QUERY from a second session), reads what was already sent,
// and raises ReadCancelledError; the connection stays usable. The windows install one at start-up to
// show the rows read so far with a button to cancel; without one, reads run to the end unwatched.
class ReadMonitor
{
public:
    ReadMonitor() = default;
    ReadMonitor(const ReadMonitor&) = delete;
    ReadMonitor& operator=(const ReadMonitor&) = delete;
    virtual ~ReadMonitor() = default;

    virtual void started(const QString& statement) = 0;
    virtual bool progress(qint64 rowsRead) = 0; // false: cancel the read
    virtual void finished() = 0;
    // On the GUI thread, run the statement on a worker thread and ask progress() every kWaitTickMs from
    // the GUI thread (the wait for the first row included), so that a monitor that serves the windows
    // keeps them painting and can stop a statement that has not sent anything yet. Otherwise progress()
    // is asked every kReadProgressRows rows on the reading thread.
    virtual bool servesWhileWaiting() const { return false; }
    // servesWhileWaiting() and the calling thread is the GUI thread: a wait here serves the windows.
    bool servesHere() const;
    // Also watch statements that return no rows to read (writes, single values) when serving while
    // waiting: a command that runs long statements of its own installs such a monitor for their time.
    virtual bool watchesEveryStatement() const { return false; }
    // What the wait that follows is for, in the clerk's words, when it is not a read: a unit of work
    // waiting for the server ("Aguardando o servidor para gravar a troca..."), a pause before running it
    // again, a connection being opened. Empty: a read again. A monitor that shows a window says so there
    // instead of the rows read.
    virtual void setWaitText(const QString& text) { Q_UNUSED(text) }
};

// Says what the monitor's next waits are for while the scope lives, then what it said before.
class WaitText
{
public:
    WaitText(std::shared_ptr<ReadMonitor> monitor, const QString& text, const QString& before = QString())
        : m_monitor(std::move(monitor))
        , m_before(before)
    {
        if (m_monitor)
            m_monitor->setWaitText(text);
    }
    ~WaitText()
    {
        if (m_monitor)
            m_monitor->setWaitText(m_before);
    }
    WaitText(const WaitText&) = delete;
    WaitText& operator=(const WaitText&) = delete;

private:
    std::shared_ptr<ReadMonitor> m_monitor;
    QString m_before;
};

// Waits `ms` on this thread. When the installed monitor serves the windows here, they keep painting all
// along (asked every kWaitTickMs) and its "Cancelar" ends the wait with ReadCancelledError(`cancelled`);
// otherwise the thread sleeps.
void servedPause(int ms, const QString& text, const QString& cancelled);

// Installs a monitor for the life of the scope and puts the previous one back.
class ScopedReadMonitor
{
public:
    explicit ScopedReadMonitor(std::shared_ptr<ReadMonitor> monitor);
    ~ScopedReadMonitor();
    ScopedReadMonitor(const ScopedReadMonitor&) = delete;
    ScopedReadMonitor& operator=(const ScopedReadMonitor&) = delete;

private:
    std::shared_ptr<ReadMonitor> m_previous;
};

// Tells a monitor (when there is one) that a read starts, and that it ended when the scope ends.
class WatchedRead
{
public:
    WatchedRead(std::shared_ptr<ReadMonitor> monitor, const QString& statement)
        : m_monitor(std::move(monitor))
    {
        if (m_monitor)
            m_monitor->started(statement);
    }
    ~WatchedRead()
    {
        if (m_monitor)
            m_monitor->finished();
    }
    WatchedRead(const WatchedRead&) = delete;
    WatchedRead& operator=(const WatchedRead&) = delete;

private:
    std::shared_ptr<ReadMonitor> m_monitor;
};

constexpr qint64 kReadProgressRows = 256;
constexpr int kWaitTickMs = 20;

// The monitor of every read of the process (nullptr: none). Returns the one it replaces.
std::shared_ptr<ReadMonitor> installReadMonitor(std::shared_ptr<ReadMonitor> monitor);
std::shared_ptr<ReadMonitor> readMonitor();

// A read stopped by the user; the dataset that was reading is left closed.
class ReadCancelledError : public Error
{
public:
    using Error::Error;
};

} // namespace ardeno::db
