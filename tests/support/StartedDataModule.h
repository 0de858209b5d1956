#pragma once

#include "StatementLog.h"
#include "app/datamodule/TDM.h"

#include <QStringList>
#include <QTemporaryDir>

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

} // namespace ardeno::test
