/*
 * Keeps its Admin.ini in a temporary folder owned by the object, writes it through TestDatabase,
 * then runs the inherited start() on that path.
 */
#include "StartedDataModule.h"

#include "TestDatabase.h"

using namespace Qt::StringLiterals;

namespace ardeno::test {

StartedDataModule::StartedDataModule() = default;

StartedDataModule::~StartedDataModule() = default;

QString StartedDataModule::iniPath() const
{
    return m_dir.filePath(u"Admin.ini"_s);
}

bool StartedDataModule::startOnTestDatabases(const QString& extraIni)
{
    TestDatabase::writeAdminIni(iniPath(), extraIni);
    return start(iniPath());
}

} // namespace ardeno::test
