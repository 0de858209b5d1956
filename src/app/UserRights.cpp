#include "UserRights.h"

#include "TDM.h"
#include "ui/Command.h"
#include "ui/Messages.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace ardeno::app {

namespace {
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

QString startupUserStatement(const QString& name)
{
    return u"select * from setup_i WHERE (setor =\"GERENCIAL\") and  usuario ="_s +
           dm().MyConnection1.quote(name.trimmed());
}

QString permissionStatement(GuardedOperation operation, const QString& name, bool controlledStockChanges)
{
    const QString quoted = dm().MyConnection1.quote(name);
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

void runStartupUserQuery()
{
    TDM& d = dm();
    d.tbsetup_i.close();
    d.tbsetup_i.setSql(startupUserStatement(loginName()));
    d.tbsetup_i.open();
}

void requireUserRight(GuardedOperation operation, QWidget* mainWindow)
{
    TDM& d = dm();
    d.tbsetup_i.close();
    d.tbsetup_i.setSql(
        permissionStatement(operation, loginName(), isYes(d.settings.CONTROLAALTERACAOESTOQUE)));
    d.tbsetup_i.open();
    if (!d.tbsetup_i.isEmpty())
        return;
    ui::showMessage(u"Você não tem autorização para este Modulo  !!!"_s, u"Quelvo, Atenção !!!"_s,
                    QMessageBox::Warning);
    if (mainWindow)
        mainWindow->close();
    throw ui::Abort();
}

QString userPermissionsStatement(const QString& column, const QString& name)
{
    return u"select "_s + column + u" from setup_i where usuario = "_s + dm().MyConnection1.quote(name);
}

QString userPermissions(const QString& column)
{
    return dm().MyConnection1.selectValue(userPermissionsStatement(column, loginName())).toString();
}

bool costsHiddenForUser()
{
    TDM& d = dm();
    d.tbsetup_i.close();
    d.tbsetup_i.setSql(
        u"select * from setup_i where (usuario =:Musuario) and (visualizarprecocusto =\"N\")"_s);
    d.tbsetup_i.setParam(u"Musuario"_s, loginName());
    d.tbsetup_i.open();
    return d.tbsetup_i.rowCount() == 1;
}

} // namespace ardeno::app
