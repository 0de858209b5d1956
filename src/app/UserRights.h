#pragma once

#include "Settings.h"

#include <QString>

class QWidget;

namespace ardeno::db {
class Connection;
class Query;
} // namespace ardeno::db

namespace ardeno::app {

// The login name of the current user: the second command-line argument, unchanged, for the whole run.
const QString& loginName();
void setLoginName(const QString& login);

// The operations of the main window that ask the user table again before they run.
enum class GuardedOperation
{
    DeleteProduct,       // through the deletion release window
    ChangeStockQuantity, // double-click on the quantity
    QuickStockEntry,
};

// Every question below is asked of the user table (setup_i) of the store's database, `users`, with that
// connection's quoting.

// The start-up user query: the login trimmed, quoted.
QString startupUserStatement(const db::Connection& users, const QString& login);
// The statement of a permission check: the login quoted but not trimmed.
QString permissionStatement(const db::Connection& users, GuardedOperation operation, const QString& login,
                            bool controlledStockChanges);

// Runs the start-up user query into the data module's user table `setup` (its result is not looked at).
void runStartupUserQuery(db::Query& setup);

// Asks the user table whether the current user may run the operation (`settings`: whether stock changes
// are controlled). When not, shows the refusal message, closes the main window (which ends the program)
// and aborts the calling command.
void requireUserRight(db::Connection& users, const Settings& settings, GuardedOperation operation,
                      QWidget* mainWindow);

// The current user's permission text of a module: one of the text columns of the user's row in the user
// table (GRU for the group window), one flag character per operation. Empty when the user has no row or
// the column is empty, which refuses every operation.
QString userPermissions(db::Connection& users, const QString& column);
// The statement that reads it (the column named by the program, the login quoted).
QString userPermissionsStatement(const db::Connection& users, const QString& column, const QString& login);

// True when exactly one user row hides cost figures from the current user.
bool costsHiddenForUser(db::Connection& users);

} // namespace ardeno::app
