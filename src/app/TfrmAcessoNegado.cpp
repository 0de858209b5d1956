#include "TfrmAcessoNegado.h"

#include "Branding.h"
#include "ui_TfrmAcessoNegado.h"

#include <QPushButton>
#include <QStyle>

namespace ardeno::app {

TfrmAcessoNegado::TfrmAcessoNegado(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmAcessoNegado>())
{
    m_ui->setupUi(this);
    // Title bar with the close button only: no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(companyCaption());
    m_ui->iconLabel->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmAcessoNegado::~TfrmAcessoNegado() = default;

} // namespace ardeno::app
