/*
 * Runs one statement on a worker thread over a session opened with a copy of the source's
 * connection data, and passes the rows to the caller as RowStore batches in a deque guarded by
 * m_mutex. The worker's Sink sets the columns, then publishes a first batch of kFirstRows and
 * later ones of kBatchRows, waking m_arrived each time; columns() and take() wait there and move
 * the batches out. stop() sets m_stop and kills the worker's session from a second one, and the
 * destructor joins the worker.
 */
#include "RowStream.h"

#include "ReadMonitor.h"

#include <chrono>
#include <mysql.h>

using namespace Qt::StringLiterals;

namespace ardeno::db {

// Runs on the worker: lays out the columns, gathers the rows in batches and publishes each batch.
class RowStream::Sink : public RowSink
{
public:
    explicit Sink(RowStream& stream)
        : m_stream(stream)
    {}
    void begin(const st_mysql_field* fields, unsigned count) override
    {
        std::vector<FieldDef> columns;
        columns.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            columns.push_back(m_stream.m_describe(fields[i], static_cast<int>(i)));
        m_batch.reset(static_cast<int>(count));
        m_limit = kFirstRows;
        const std::lock_guard lock(m_stream.m_mutex);
        m_stream.m_columns = std::move(columns);
    }
    void row(const char* const* values, const unsigned long* lengths) override
    {
        if (m_stopping) // stopped: what is still on its way is dropped until the session is killed
            return;
        m_batch.append(values, lengths);
        if (m_batch.rowCount() >= m_limit) {
            m_limit = kBatchRows;
            publish();
        }
    }
    void publish()
    {
        const std::lock_guard lock(m_stream.m_mutex);
        m_stopping = m_stream.m_stop;
        if (m_batch.rowCount() > 0 && !m_stopping) {
            m_batch.finish();
            m_stream.m_rowsRead += m_batch.rowCount();
            m_stream.m_batches.push_back(std::move(m_batch));
            m_batch.reset(static_cast<int>(m_stream.m_columns.size()));
        }
        m_stream.m_arrived.notify_all();
    }

private:
    RowStream& m_stream;
    RowStore m_batch;
    int m_limit = kFirstRows;
    bool m_stopping = false;
};

RowStream::RowStream(const Connection& source, QString statement, Describe describe)
    : m_params(source.params())
    , m_name(source.name() + u" (leitura)"_s)
    , m_statement(std::move(statement))
    , m_describe(describe)
{
    // Recorded here, on the caller's thread, like every statement of the connection.
    if (source.recorder())
        source.recorder()(m_statement);
    // The thread starts last, in the body, once every member run() uses is set; the destructor
    // joins it before those members go away.
    m_worker = std::thread([this] { run(); });
}

RowStream::~RowStream()
{
    stop();
    m_worker.join();
}

void RowStream::run()
{
    try {
        Connection session(m_name);
        session.setParams(m_params);
        session.setMonitored(false);
        session.connect();
        {
            const std::lock_guard lock(m_mutex);
            // Checked under the same lock stop() takes to read m_threadId: either stop() sees the
            // id and kills the session, or the worker sees m_stop here and never runs the
            // statement.
            if (m_stop)
                throw Error(u"Leitura interrompida."_s);
            m_threadId = session.threadId();
        }
        Sink sink(*this);
        session.selectRows(m_statement, sink);
        // Hands over the rows left below the batch limit.
        sink.publish();
    } catch (...) {
        const std::lock_guard lock(m_mutex);
        // A stopped read fails because its session is killed, so that error is not kept.
        if (!m_stop)
            m_error = std::current_exception();
    }
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    m_threadId = 0;
    m_arrived.notify_all();
}

void RowStream::stop()
{
    unsigned long id = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_ended)
            return;
        m_stop = true;
        id = m_threadId;
    }
    // The worker may be waiting for the server (sorting, say) or taking in rows: killing its session
    // ends either at once. Before it had a session, it sees m_stop and does not start.
    try {
        Connection control(m_name);
        control.setParams(m_params);
        control.killSession(id);
    } catch (const Error&) {
        // Without a second session the worker reads to the end and drops the rows.
    }
}

bool RowStream::waitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready)
{
    const std::shared_ptr<ReadMonitor> monitor = readMonitor();
    if (!monitor || !monitor->servesHere()) {
        m_arrived.wait(lock, ready);
        return true;
    }
    // Waits in kWaitTickMs slices; each time the rows are not ready, the lock is released while
    // the monitor runs, so the worker can keep publishing, and retaken before the condition is
    // checked again.
    while (!m_arrived.wait_for(lock, std::chrono::milliseconds(kWaitTickMs), ready)) {
        const qint64 rows = m_rowsRead;
        lock.unlock();
        const bool goOn = monitor->progress(rows);
        lock.lock();
        if (!goOn)
            return false;
    }
    return true;
}

std::vector<FieldDef> RowStream::columns()
{
    const WatchedRead watch(readMonitor(), m_statement);
    std::unique_lock lock(m_mutex);
    if (!waitFor(lock, [this] { return m_ended || !m_batches.empty(); })) {
        // stop() takes m_mutex itself, so calling it with the lock still held would deadlock.
        lock.unlock();
        stop();
        throw ReadCancelledError(u"Leitura cancelada: a consulta foi interrompida no servidor, e a tabela "
                                 "ficou fechada."_s);
    }
    if (m_error)
        std::rethrow_exception(m_error);
    return m_columns;
}

bool RowStream::take(RowStore& store, bool wait)
{
    std::unique_lock lock(m_mutex);
    if (wait)
        m_arrived.wait(lock, [this] { return m_ended || !m_batches.empty(); });
    if (m_error)
        std::rethrow_exception(m_error);
    // With wait false this also returns false while the read is still going and nothing has
    // arrived yet; ended() tells the two apart.
    if (m_batches.empty())
        return false;
    while (!m_batches.empty()) {
        // appendRows throws when the store's column count differs from the batch's.
        store.appendRows(std::move(m_batches.front()));
        m_batches.pop_front();
    }
    return true;
}

bool RowStream::ended() const
{
    const std::lock_guard lock(m_mutex);
    // True only once the worker is done and every batch has been taken.
    return m_ended && m_batches.empty();
}

} // namespace ardeno::db
