#pragma once

#include "Error.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace ardeno::db {

// Watches the long reads of every connection: told when a read starts, every `kReadProgressRows` rows
// while the rows come in, and when it ends. A false answer from progress() stops the read: the layer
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
};

constexpr qint64 kReadProgressRows = 256;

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
