#pragma once

#include "StatementLog.h"

#include "app/Settings.h"
#include "app/StoreIdentity.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QTemporaryDir>

namespace ardeno::test {

// What a module's windows and commands are built on in a test, without the data module: the settings of
// an Admin.ini written for this binary's databases, the connections a module works on (opened from those
// settings as the program opens them, with the lost-connection rule), the store's identity read as the
// program reads it, and the shared entry and exit datasets.
class TestModule
{
public:
    TestModule();
    ~TestModule();
    TestModule(const TestModule&) = delete;
    TestModule& operator=(const TestModule&) = delete;

    // Writes the Admin.ini (plus any extra keys and sections), reads it and opens the store's and the
    // closings' connections (the sibling stock's is opened by the window that needs it). False, with the
    // reason printed, when the configuration is refused or a connection cannot be opened. May be called
    // again with other keys.
    bool open(const QString& extraIni = QString());

    app::StoreIdentity storeIdentity();

    app::Settings settings;
    db::Connection store{QStringLiteral("MyConnection1")};
    db::Connection closings{QStringLiteral("MyLoja")};
    db::Connection siblingStock{QStringLiteral("MyTarsioEstoque")};
    db::Query tbEntrada;
    db::Query tbSaida;

private:
    QTemporaryDir m_dir;
    db::Query m_tbFilial;
    db::Table m_tbConfiguracao;
    int m_losses[3] = {0, 0, 0};
};

} // namespace ardeno::test
