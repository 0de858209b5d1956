#pragma once

#include <QString>

class QWidget;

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

// The start-up user query: the login trimmed, quoted.
QString startupUserStatement(const QString& login);
// The statement of a permission check: the login quoted but not trimmed.
QString permissionStatement(GuardedOperation operation, const QString& login, bool controlledStockChanges);

// Runs the start-up user query on the data module's user table (its result is not looked at).
void runStartupUserQuery();

// Asks the user table whether the current user may run the operation. When not, shows the refusal
// message, closes the main window (which ends the program) and aborts the calling command.
void requireUserRight(GuardedOperation operation, QWidget* mainWindow);

// The current user's permission text of a module: one of the text columns of the user's row in the user
// table (GRU for the group window), one flag character per operation. Empty when the user has no row or
// the column is empty, which refuses every operation.
QString userPermissions(const QString& column);
// The statement that reads it (the column named by the program, the login quoted).
QString userPermissionsStatement(const QString& column, const QString& login);

// True when exactly one user row hides cost figures from the current user.
bool costsHiddenForUser();

} // namespace ardeno::app
