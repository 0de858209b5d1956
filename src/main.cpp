#include "app/IniFile.h"
#include "db/Connection.h"
#include "registry/StandInWindow.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    using namespace ardeno;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ardeno"));

    const QStringList args = QApplication::arguments();
    const QString login = args.value(2);

    db::Connection store(QStringLiteral("MyConnection1"));
    try {
        const app::IniFile ini = app::IniFile::load(
            QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("Admin.ini")));
        db::ConnectionParams p;
        p.host = ini.readString(QStringLiteral("LOCAL"), QStringLiteral("SERVIDOR"));
        p.port = ini.readInteger(QStringLiteral("LOCAL"), QStringLiteral("PORTA"));
        p.database = ini.readString(QStringLiteral("LOCAL"), QStringLiteral("BANCO"));
        p.user = ini.readString(QStringLiteral("LOCAL"), QStringLiteral("USUARIO"));
        p.password = ini.readString(QStringLiteral("LOCAL"), QStringLiteral("SENHA"));
        p.connectTimeout = 120;
        store.setParams(p);
        store.connect();
    } catch (const db::Error& e) {
        ui::showError(e.message());
    } catch (const std::exception& e) {
        ui::showError(QString::fromUtf8(e.what()));
    }

    registry::StandInWindow window(&store, login);
    window.show();
    return QApplication::exec();
}
