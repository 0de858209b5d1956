#include "Application.h"

#include "TfrmProduto.h"
#include "app/SingleInstance.h"
#include "app/TfrmAguarde.h"
#include "app/datamodule/TDM.h"
#include "db/Unit.h"
#include "ui/Accelerators.h"
#include "ui/FieldBinder.h"
#include "ui/InputRules.h"
#include "ui/Messages.h"
#include "ui/ReadProgressWindow.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace ardeno::registry {

namespace {

// Fonts shipped in a "fonts" folder beside the program (the Windows installation carries the DejaVu
// fonts there, which Windows lacks); where the system has them already there is no such folder. The
// windows were laid out, and their captions checked whole, in the Linux desktop's default font (DejaVu
// Sans, 9 points): with the font beside the program the windows use it too, and look the same.
void loadFontsBesideProgram()
{
    const QDir folder(QDir(QApplication::applicationDirPath()).filePath(u"fonts"_s));
    bool dejaVuSans = false;
    for (const QString& name : folder.entryList({u"*.ttf"_s}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(folder.filePath(name));
        dejaVuSans = dejaVuSans || QFontDatabase::applicationFontFamilies(id).contains(u"DejaVu Sans"_s);
    }
    if (dejaVuSans)
        QApplication::setFont(QFont(u"DejaVu Sans"_s, 9));
}

} // namespace

int runArdeno(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Ardeno"_s);
    // The standard buttons and dialogs speak the program's language: "Sim" / "Não", not "Yes" / "No".
    ui::installPortugueseTranslations();
    loadFontsBesideProgram();
    // Alt+letter presses the first button carrying the letter, in every window.
    ui::installAcceleratorRule();
    // A date typed whole, separators included, lands as typed in every date edit.
    ui::installDateTypingRule();
    // A number a box cannot hold is refused with a message, never kept cut.
    ui::installNumberRangeRule();
    const QString exe = QFileInfo(QApplication::applicationFilePath()).fileName();
    app::SingleInstance guard(exe);
    if (guard.otherInstanceRunning())
        return 0;
    // A second copy started while this one is still starting (its login, its connections) asks for the
    // main window before it exists: the request is kept and honoured once the window is up.
    bool activationPending = false;
    const QMetaObject::Connection early =
        QObject::connect(&guard, &app::SingleInstance::activationRequested, &guard,
                         [&activationPending] { activationPending = true; });

    // Every long read of every dataset shows its progress and can be cancelled.
    ui::ReadProgressMonitor::install();
    app::TDM DM;
    // A stock command whose COMMIT no server could confirm (the link fell with it on its way and no
    // server answered) is checked when a session opens again, and every half minute while one waits: the
    // clerk reads then whether it was stored.
    db::setOutcomeNotifier([](const QString& message) {
        QTimer::singleShot(0, qApp, [message] { ui::showMessage(message, u"Atenção"_s); });
    });
    QTimer pendingOutcomes;
    QObject::connect(&pendingOutcomes, &QTimer::timeout, &pendingOutcomes, [&DM] {
        for (db::Connection* connection : {&DM.MyConnection1, &DM.MyLoja, &DM.MyGerenciamento})
            db::settlePendingOutcomes(*connection);
    });
    pendingOutcomes.start(30'000);
    DM.start(QDir(QApplication::applicationDirPath()).filePath(u"Admin.ini"_s));
    TfrmProduto frmProduto(DM.MyConnection1);
    if (!frmProduto.FormCreate(QApplication::arguments()))
        return 0;
    app::TfrmAguarde frmAguarde;
    QObject::connect(&guard, &app::SingleInstance::activationRequested, &frmProduto,
                     [&frmProduto] { app::bringToFront(&frmProduto); });
    frmProduto.showMaximized();
    QObject::disconnect(early);
    if (activationPending)
        app::bringToFront(&frmProduto);
    // An installation check: with ARDENO_VERIFICAR_INICIO set the program ends as soon as the main
    // window is up, after printing its caption (the configuration was read and every connection opened).
    if (qEnvironmentVariableIsSet("ARDENO_VERIFICAR_INICIO")) {
        QTimer::singleShot(0, &frmProduto, [&frmProduto] {
            std::printf("%s\n", frmProduto.windowTitle().toUtf8().constData());
            std::fflush(stdout);
            QApplication::quit();
        });
    }
    return QApplication::exec();
}

} // namespace ardeno::registry
