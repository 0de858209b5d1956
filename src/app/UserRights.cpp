#include "UserRights.h"

#include "TDM.h"
#include "ui/Command.h"
#include "ui/Messages.h"

#include <QWidget>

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
    return QStringLiteral("select * from setup_i WHERE (setor =\"GERENCIAL\") and  usuario =") +
           dm().MyConnection1.quote(name.trimmed());
}

QString permissionStatement(GuardedOperation operation, const QString& name, bool controlledStockChanges)
{
    const QString quoted = dm().MyConnection1.quote(name);
    switch (operation) {
    case GuardedOperation::DeleteProduct:
        return QStringLiteral("select * from setup_i WHERE (setor=\"GERENCIAL\") and usuario=") + quoted;
    case GuardedOperation::ChangeStockQuantity:
        return (controlledStockChanges
                    ? QStringLiteral("select * from setup_i where (alteraestoque=\"S\") and usuario=")
                    : QStringLiteral("SELECT * FROM setup_i WHERE (alteraestoque=\"S\") and Usuario=")) +
               quoted;
    case GuardedOperation::QuickStockEntry:
        return (controlledStockChanges
                    ? QStringLiteral("select * from setup_i WHERE (alteraestoque=\"S\") and Usuario=")
                    : QStringLiteral("SELECT * FROM setup_i WHERE (alteraestoque=\"S\") and Usuario=")) +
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
    ui::showMessage(QStringLiteral("Você não tem autorização para este Modulo  !!!"),
                    QStringLiteral("Quelvo, Atenção !!!"), QMessageBox::Warning);
    if (mainWindow)
        mainWindow->close();
    throw ui::Abort();
}

bool costsHiddenForUser()
{
    TDM& d = dm();
    d.tbsetup_i.close();
    d.tbsetup_i.setSql(
        QStringLiteral("select * from setup_i where (usuario =:Musuario) and (visualizarprecocusto =\"N\")"));
    d.tbsetup_i.setParam(QStringLiteral("Musuario"), loginName());
    d.tbsetup_i.open();
    return d.tbsetup_i.rowCount() == 1;
}

} // namespace ardeno::app
