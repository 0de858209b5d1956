#include "TfrmProduto.h"

#include "app/SingleInstance.h"
#include "app/TDM.h"
#include "app/TfrmAguarde.h"
#include "app/UserRights.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QVBoxLayout>

namespace ardeno::registry {

TfrmProduto::TfrmProduto(QWidget* parent)
    : QMainWindow(parent)
    , QRY1(&app::dm().MyConnection1)
{
    setObjectName(QStringLiteral("frmProduto"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    lblUsuario = new QLabel(central);
    lblUsuario->setVisible(false);
    m_pages = new QTabWidget(central);
    m_list = new QTableView(m_pages);
    auto* model = new ui::DatasetModel(&QRY1, this);
    model->setColumns({{QStringLiteral("CodigoProduto"), QStringLiteral("Código")},
                       {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                       {QStringLiteral("Referencia"), QStringLiteral("Referência")},
                       {QStringLiteral("Preco"), QStringLiteral("Pr. Vista")},
                       {QStringLiteral("PrecoVenda"), QStringLiteral("Pr. Venda")},
                       {QStringLiteral("Quantidade"), QStringLiteral("Estoque")}});
    m_list->setModel(model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(1, 420);
    m_pages->addTab(m_list, QStringLiteral("Listagem"));
    layout->addWidget(lblUsuario);
    layout->addWidget(m_pages);
    setCentralWidget(central);
}

TfrmProduto::~TfrmProduto() = default;

QString TfrmProduto::captionFor(const QString& login, const QString& storeName, const QString& database)
{
    return QStringLiteral("Versão Data 05-04-2025 / 19:30 - Nome do Usuario : ") + login +
           QStringLiteral(" - ") + storeName + QStringLiteral(" - ") + database;
}

bool TfrmProduto::FormCreate(const QStringList& arguments)
{
    const QString login = arguments.value(2);
    if (login.isEmpty()) {
        ui::showMessage(
            QStringLiteral("Este sistema só pode ser executado através dos aplicativos da QUELVO."),
            QStringLiteral("Erro de Inicialização"), QMessageBox::Warning);
        return false;
    }
    app::setLoginName(login);
    ui::runCommand([this, &login] {
        app::TDM& dm = app::dm();
        app::runStartupUserQuery();
        m_pages->setCurrentIndex(0);
        setWindowTitle(captionFor(login,
                                  dm.tbConfiguracao.isActive()
                                      ? dm.tbConfiguracao.field(QStringLiteral("Nome")).asString()
                                      : QString(),
                                  dm.settings.LOCAL.BANCO));
    });
    return true;
}

void TfrmProduto::FormShow()
{
    lblUsuario->setText(app::loginName());
}

void TfrmProduto::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TfrmProduto::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    QRY1.close();
    if (app::hasDm())
        app::dm().disconnectAll();
}

void TfrmProduto::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
    QApplication::quit();
}

int runArdeno(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ardeno"));
    const QString exe = QFileInfo(QApplication::applicationFilePath()).fileName();
    app::SingleInstance guard(exe);
    if (guard.otherInstanceRunning())
        return 0;

    app::TDM DM;
    DM.start(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("Admin.ini")));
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
