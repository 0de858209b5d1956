#pragma once

#include "QtPrinters.h"
#include "db/Connection.h"

#include <QStringList>
#include <memory>

namespace ardeno::test {

// The throwaway server of this test run (scripts/dbserver.sh) and this test binary's own databases.
// Each binary gets fresh databases named after it and its process, loaded from schema/ once; tests
// empty only the tables they touch.
class TestDatabase
{
public:
    enum class Kind
    {
        Store,        // schema/store.sql (+ fiscal_codes.sql when asked)
        Closings,     // schema/closings.sql
        Management,   // schema/management.sql
        SiblingStock, // schema/sibling_stock.sql
        Cancellation, // schema/cancellation.sql
    };

    // Connection data of the server (host, port, account) from $ARDENO_TEST_SERVER; raises when unset.
    static db::ConnectionParams serverParams();
    static bool available();

    // Creates (once per process) the database of that kind and returns its name.
    static QString database(Kind kind);
    // A new connection to that database, with the connect time-out of the program.
    static std::unique_ptr<db::Connection> connect(Kind kind = Kind::Store, const QString& name = QString());
    // A connection to the server without a current database.
    static std::unique_ptr<db::Connection> connectServer(const QString& name = QString());
    // Empties the tables (TRUNCATE) of that database.
    static void reset(const QStringList& tables, Kind kind = Kind::Store);
    // The text of a schema or data file from schema/.
    static QString schema(const QString& file);
    // Runs a schema or data file from schema/ into that database.
    static void load(const QString& file, Kind kind = Kind::Store);
    // Loads the demo's products and data (schema/demo_products.sql, then demo.sql) into the store.
    static void loadDemo();
    // Drops this process's databases (called at exit by the test main).
    static void dropAll();
    // Writes an Admin.ini at path whose four connection sections point at this process's databases,
    // followed by the extra text (more keys and sections).
    static void writeAdminIni(const QString& path, const QString& extra = QString());
    // Kills another session from a separate admin connection, as a server restart or a network loss
    // would, and waits until the server has ended it.
    static void killSession(unsigned long threadId);
    // scripts/galera.sh on this run's cluster ($ARDENO_GALERA, $ARDENO_TEST_CLUSTER): the command, the
    // cluster's folder, then the other arguments. Returns what it printed; raises when it fails.
    static QString galera(const QStringList& arguments);
};

} // namespace ardeno::test
