#pragma once

#include "Settings.h"
#include "db/Connection.h"

#include <QString>

namespace ardeno::app {

// The connection settings of an Admin.ini connection section, with the program's connect time-out.
db::ConnectionParams connectionParams(const ConnectionSection& section, bool pooling = false);
// The connect time-out of every connection of the program, in seconds.
inline constexpr int kConnectTimeout = 120;

// Closes the connection and gives it the section's parameters and the name the clerk knows it by (the
// section `name` of Admin.ini): the way the program sets up each of its connections.
void configureConnection(db::Connection& connection, const QString& name, const ConnectionSection& section,
                         bool pooling = false);

// "banco de dados da seção [LOJA] do Admin.ini (servidor 10.0.0.5, porta 3306)": how the clerk knows a
// connection section's database (never its account or password).
QString sectionDatabase(const QString& section, const ConnectionSection& settings);

// The text that comes before the driver's message when a connection of the start-up fails: the
// Admin.ini section, its server and its port (never the account or password).
QString connectionFailure(const QString& section, const ConnectionSection& settings);
// The whole message of a connection that failed: the section, why in the clerk's words (the server did
// not answer, refused the account, has no such database), then the driver's text.
QString connectionFailure(const QString& section, const ConnectionSection& settings, const db::Error& error);

// The lost-connection rule: the first five losses counted on a connection are retried silently
// (reconnect and execute again), the sixth raises and starts the count again.
void applyRetryRule(int& counter, db::RetryAction& action);

} // namespace ardeno::app
