#include "Application.h"

#include "TfrmProduto.h"
#include "app/SingleInstance.h"
#include "app/TDM.h"
#include "app/TfrmAguarde.h"
#include "ui/ReadProgressWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ardeno::registry {

int runArdeno(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Ardeno"_s);
    const QString exe = QFileInfo(QApplication::applicationFilePath()).fileName();
    app::SingleInstance guard(exe);
    if (guard.otherInstanceRunning())
        return 0;

    // Every long read of every dataset shows its progress and can be cancelled.
    ui::ReadProgressMonitor::install();
    app::TDM DM;
    DM.start(QDir(QApplication::applicationDirPath()).filePath(u"Admin.ini"_s));
    TfrmProduto frmProduto;
    if (!frmProduto.FormCreate(QApplication::arguments()))
        return 0;
    app::TfrmAguarde frmAguarde;
    QObject::connect(&guard, &app::SingleInstance::activationRequested, &frmProduto,
                     [&frmProduto] { app::bringToFront(&frmProduto); });
    frmProduto.showMaximized();
    return QApplication::exec();
}

} // namespace ardeno::registry
