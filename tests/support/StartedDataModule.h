#pragma once

#include "app/TDM.h"
#include "db/Connection.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace ardeno::test {

// The program's data module started over this test binary's databases: it writes an Admin.ini of its
// own (plus any extra keys and sections) in a temporary folder and runs the start-up sequence.
class StartedDataModule : public app::TDM
{
    Q_OBJECT
public:
    StartedDataModule();
    ~StartedDataModule() override;

    // Writes the Admin.ini and starts; false (with the error box shown) when a step failed.
    bool startOnTestDatabases(const QString& extraIni = QString());
    QString iniPath() const;

private:
    QTemporaryDir m_dir;
};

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
