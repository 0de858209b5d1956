/*
 * Keeps the process-wide login name and builds the statements that question the user table setup_i
 * about it, quoting each name through the users connection. requireUserRight and
 * costsHiddenForUser count rows on a short-lived query of their own, while runStartupUserQuery
 * reruns the data module's shared query. Each reads loginName at the moment it is called.
 */
#include "UserRights.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "ui/Command.h"
#include "ui/Messages.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace ardeno::app {

namespace {
// Function-local static: empty until setLoginName runs, then shared by every caller in the
// process.
QString& login()
{
    static QString name;
    return name;
}
} // namespace

const QString& loginName()
{
    return login();
}

void setLoginName(const QString& name)
{
    login() = name;
}

QString startupUserStatement(const db::Connection& users, const QString& name)
{
    // The name is trimmed before quoting, so " ana " looks for "ana".
    return u"select * from setup_i WHERE (setor =\"GERENCIAL\") and  usuario ="_s +
           users.quote(name.trimmed());
}

QString permissionStatement(const db::Connection& users, GuardedOperation operation, const QString& name,
                            bool controlledStockChanges)
{
    // Unlike the start-up statement, the name is quoted untrimmed, so a login with a trailing
    // space matches only a row stored with that space.
    const QString quoted = users.quote(name);
    switch (operation) {
    case GuardedOperation::DeleteProduct:
        return u"select * from setup_i WHERE (setor=\"GERENCIAL\") and usuario="_s + quoted;
    case GuardedOperation::ChangeStockQuantity:
        return (controlledStockChanges
                    ? u"select * from setup_i where (alteraestoque=\"S\") and usuario="_s
                    : u"SELECT * FROM setup_i WHERE (alteraestoque=\"S\") and Usuario="_s) +
               quoted;
    case GuardedOperation::QuickStockEntry:
        return (controlledStockChanges
                    ? u"select * from setup_i WHERE (alteraestoque=\"S\") and Usuario="_s
                    : u"SELECT * FROM setup_i WHERE (alteraestoque=\"S\") and Usuario="_s) +
               quoted;
    }
    return {};
}

namespace {
// A question to the user table on a dataset of its own: how many rows it found.
int userRows(db::Connection& users, const QString& statement, const QString& login = {})
{
    db::Query setup(&users);
    setup.setSql(statement);
    // A default login is a null QString and binds nothing, for statements without :Musuario. An
    // empty string passed explicitly would still be bound.
    if (!login.isNull())
        setup.setParam(u"Musuario"_s, login);
    setup.open();
    // The row count is the whole answer; the dataset goes away on return.
    return setup.rowCount();
}
} // namespace

void runStartupUserQuery(db::Query& setup)
{
    // Closed before its SQL is replaced, then reopened on the connection it already had.
    setup.close();
    setup.setSql(startupUserStatement(*setup.connection(), loginName()));
    setup.open();
}

void requireUserRight(db::Connection& users, const Settings& settings, GuardedOperation operation,
                      QWidget* mainWindow)
{
    const QString statement =
        permissionStatement(users, operation, loginName(), isYes(settings.CONTROLAALTERACAOESTOQUE));
    // Any matching row at all grants the operation.
    if (userRows(users, statement) > 0)
        return;
    ui::showMessage(u"Você não tem autorização para este Modulo  !!!"_s, u"Quelvo, Atenção !!!"_s,
                    QMessageBox::Warning);
    // The main window is closed before the throw, and ui::Abort then unwinds the calling command.
    // With no window, only the message and the abort happen.
    if (mainWindow)
        mainWindow->close();
    throw ui::Abort();
}

QString userPermissionsStatement(const db::Connection& users, const QString& column, const QString& name)
{
    // Only the name is quoted; the column goes into the statement as written.
    return u"select "_s + column + u" from setup_i where usuario = "_s + users.quote(name);
}

QString userPermissions(db::Connection& users, const QString& column)
{
    return users.selectValue(userPermissionsStatement(users, column, loginName())).toString();
}

bool costsHiddenForUser(db::Connection& users)
{
    // Exactly one row hides the costs. Zero rows, or several for the same user, leave them
    // visible.
    return userRows(users,
                    u"select * from setup_i where (usuario =:Musuario) and (visualizarprecocusto =\"N\")"_s,
                    loginName()) == 1;
}

} // namespace ardeno::app
