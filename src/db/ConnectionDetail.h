#pragma once

// What the connection's two halves share: the session and its statements (Connection.cpp), and the
// statement run on a worker thread while the windows' thread waits and may cancel it (WatchedRead.cpp).
// Only the database layer's own files include this.

#include "ReadMonitor.h"

#include <QtGlobal>

namespace ardeno::db::detail {

// Raises a flag of the session for the life of the scope and puts back what it was.
struct FlagScope
{
    explicit FlagScope(bool& flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~FlagScope() { m_flag = m_was; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    bool& m_flag;
    bool m_was;
};

// The error of a read stopped on the server after `rows` rows.
ReadCancelledError readCancelled(qint64 rows);

} // namespace ardeno::db::detail
