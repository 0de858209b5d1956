#pragma once

#include "BenchCommon.h"
#include "db/Connection.h"

namespace bench {

// The program's connection settings for a benchmark server and database.
inline ardeno::db::ConnectionParams layerParams(const Server& s, const QString& database)
{
    ardeno::db::ConnectionParams p;
    p.host = s.host;
    p.port = s.port;
    p.user = s.user;
    p.password = s.password;
    p.database = database;
    return p;
}

} // namespace bench
