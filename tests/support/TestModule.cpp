#include "TestModule.h"

#include "TestDatabase.h"

#include "app/ConnectionSections.h"
#include "app/IniFile.h"
#include "app/StockMovementQueries.h"

#include <iostream>

using namespace Qt::StringLiterals;

namespace ardeno::test {

// Sets up four datasets on the store connection, defining the stock-movement queries and store
// tables at construction. Each of the three connections gets a retry handler that counts its own
// losses. open() writes an Admin.ini pointing at this process's databases and reads settings from
// it. It then configures the connections, opening store and closings at once.
TestModule::TestModule()
    : tbEntrada(&store)
    , tbSaida(&store)
    , m_tbFilial(&store)
    , m_tbConfiguracao(&store)
{
    app::defineStockMovementQueries(tbEntrada, tbSaida);
    app::defineStoreTables(m_tbFilial, m_tbConfiguracao);
    int index = 0;
    for (db::Connection* c : {&store, &closings, &siblingStock}) {
        // Each handler captures a reference into m_losses, one counter per connection, so the
        // counts persist across losses for the object's lifetime.
        int& losses = m_losses[index++];
        c->setLostHandler([&losses](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
            app::applyRetryRule(losses, action);
        });
    }
}

TestModule::~TestModule()
{
    for (db::Dataset* d :
         std::initializer_list<db::Dataset*>{&tbEntrada, &tbSaida, &m_tbFilial, &m_tbConfiguracao})
        d->close();
}

bool TestModule::open(const QString& extraIni)
{
    const QString path = m_dir.filePath(u"Admin.ini"_s);
    TestDatabase::writeAdminIni(path, extraIni);
    settings = app::Settings::read(app::IniFile::load(path));
    if (!settings.invalidValues.isEmpty()) {
        std::cerr << settings.invalidValues.join(u"\n"_s).toStdString() << '\n';
        return false;
    }
    // Closed first, so a repeated open() leaves none of them running on the previous
    // configuration.
    for (db::Dataset* d :
         std::initializer_list<db::Dataset*>{&tbEntrada, &tbSaida, &m_tbFilial, &m_tbConfiguracao})
        d->close();
    const struct
    {
        db::Connection* connection;
        const app::ConnectionSection* section;
        QString name;
        bool pooling;
        bool openNow;
    } sections[] = {{&store, &settings.LOCAL, u"LOCAL"_s, true, true},
                    {&closings, &settings.LOJA, u"LOJA"_s, false, true},
                    {&siblingStock, &settings.TARSIO, u"TARSIO"_s, false, false}};
    try {
        // Only LOCAL uses pooling; TARSIO is configured but not connected here.
        for (const auto& s : sections) {
            app::configureConnection(*s.connection, s.name, *s.section, s.pooling);
            if (s.openNow)
                s.connection->connect();
        }
    } catch (const db::Error& e) {
        // Any configuration or connect failure is printed and becomes false; connections set up
        // before it keep their new configuration.
        std::cerr << e.message().toStdString() << '\n';
        return false;
    }
    return true;
}

app::StoreIdentity TestModule::storeIdentity()
{
    return app::readStoreIdentity(m_tbFilial, m_tbConfiguracao);
}

} // namespace ardeno::test
