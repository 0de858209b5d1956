#pragma once

#include "db/Connection.h"

#include <QStringList>
#include <memory>

namespace ardeno::test {

// The statements one connection sends, in order, from attach() on. The log is the list itself; it may
// outlive the connection or die before it.
class StatementLog : public QStringList
{
public:
    StatementLog() = default;
    explicit StatementLog(db::Connection& connection) { attach(connection); }
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // Records what the connection sends from now on (replacing its recorder).
    void attach(db::Connection& connection);
    // The statements that write: INSERT, UPDATE, DELETE and REPLACE.
    QStringList writes() const;

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace ardeno::test
