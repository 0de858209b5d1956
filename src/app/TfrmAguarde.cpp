#include "TfrmAguarde.h"

#include "ui_TfrmAguarde.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QStyle>

namespace ardeno::app {

TfrmAguarde::TfrmAguarde(QWidget* parent, std::chrono::milliseconds tick)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::TfrmAguarde>())
{
    m_ui->setupUi(this);
    // Its closing by the timer must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_ui->pictureLabel->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    connect(&m_progressTimer, &QTimer::timeout, this, &TfrmAguarde::progressTick);
    m_progressTimer.start(tick);
}

TfrmAguarde::~TfrmAguarde() = default;

int TfrmAguarde::progress() const
{
    return m_ui->progressBar->value();
}

void TfrmAguarde::progressTick()
{
    m_ui->progressBar->setValue(m_ui->progressBar->value() + 1);
    if (m_ui->progressBar->value() >= m_ui->progressBar->maximum()) {
        m_progressTimer.stop();
        close();
    }
}

void TfrmAguarde::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TfrmAguarde::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // "Aguarde" is shown right before work that holds this thread: it paints once it is active, or
    // the clerk would look at an empty frame for the length of the work.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QCoreApplication::processEvents();
}

// Closing is always allowed, and leaves the arrow: every busy cursor set so far is undone.
void TfrmAguarde::closeEvent(QCloseEvent* event)
{
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    event->accept();
}

} // namespace ardeno::app
