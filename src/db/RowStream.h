#pragma once

#include "Connection.h"
#include "Field.h"
#include "RowStore.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ardeno::db {

// Reads the rows of one statement on a worker thread, over a session of its own opened with the data
// of a given connection (which stays free for other statements meanwhile), and hands them over in
// batches as they arrive: the first few at once, so that whoever shows them can start, the rest in
// larger batches. Destroying it stops a read still under way (the session is killed on the server).
// The statement sees only what another session would: no temporary tables of the given connection.
class RowStream
{
public:
    using Describe = FieldDef (*)(const st_mysql_field& field, int column);

    RowStream(const Connection& source, QString statement, Describe describe);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Waits until the columns and the first rows are in (or the read ended), serving the windows through
    // the installed ReadMonitor meanwhile when it asks for it; raises the read's error, or
    // ReadCancelledError when the monitor cancels (the read is then stopped).
    std::vector<FieldDef> columns();
    // Moves the rows that arrived since the last call after the rows of `store` (laid out for the
    // columns). With `wait`, waits for some when none is there yet. Returns false when the read has
    // ended and nothing was left to move; raises the read's error.
    bool take(RowStore& store, bool wait);
    // Every row has arrived (or the read failed).
    bool ended() const;

    static constexpr int kFirstRows = 64;
    static constexpr int kBatchRows = 2048;

private:
    class Sink;
    void run();
    void stop();
    // Waits on the lock until `ready` holds, asking the monitor every tick; false when it cancels.
    bool waitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);

    ConnectionParams m_params;
    QString m_name;
    QString m_statement;
    Describe m_describe;

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<FieldDef> m_columns;
    bool m_ended = false;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::deque<RowStore> m_batches;
    qint64 m_rowsRead = 0;
    unsigned long m_threadId = 0;
    std::thread m_worker;
};

} // namespace ardeno::db
