/*
 * Implements the wait window and the monitor that drives it. The monitor counts nested
 * started/finished pairs, so only the outermost read starts the clock and clears the cancellation.
 * Each progress call pumps the event loop and, once showAfterMs has passed, creates the window
 * over the active window. A click on Cancelar only marks the window; the next progress call copies
 * that mark into the monitor and returns false, and the outermost finished destroys the window.
 */
#include "ReadProgressWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

ReadProgressWindow::ReadProgressWindow(QWidget* parent)
    : QDialog(parent)
    , m_title(new QLabel(u"Lendo os registros..."_s, this))
    , m_rows(new QLabel(this))
    , m_cancel(new QPushButton(u"Cancelar"_s, this))
{
    setObjectName(u"ReadProgressWindow"_s);
    setWindowTitle(u"Aguarde"_s);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_rows);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // Shows "0 registros lidos" until the first count arrives.
    setRows(0);
    connect(m_cancel, &QPushButton::clicked, this, &ReadProgressWindow::reject);
    setMinimumWidth(280);
}

void ReadProgressWindow::setRows(qint64 rows)
{
    m_rows->setText(u"%1 registros lidos"_s.arg(QLocale().toString(rows)));
}

void ReadProgressWindow::setWaitText(const QString& text)
{
    m_title->setText(text.isEmpty() ? u"Lendo os registros..."_s : text);
    m_rows->setVisible(text.isEmpty());
}

// Does not call QDialog::reject, so the window stays open until the monitor drops it; the disabled
// button makes a second click do nothing.
void ReadProgressWindow::reject()
{
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_rows->setText(m_rows->text() + u" — cancelando..."_s);
}

ReadProgressMonitor::ReadProgressMonitor(int showAfterMs)
    : m_showAfterMs(showAfterMs)
{}

ReadProgressMonitor::~ReadProgressMonitor() = default;

void ReadProgressMonitor::started(const QString& /*statement*/)
{
    if (m_depth++ > 0)
        return;
    m_cancelled = false;
    m_clock.start();
}

bool ReadProgressMonitor::progress(qint64 rowsRead)
{
    // Outside any read there is no clock to consult, so the last cancellation is reported and no
    // events are pumped.
    if (m_depth == 0)
        return !m_cancelled;
    if (!m_window && m_clock.elapsed() >= m_showAfterMs) {
        m_window = std::make_unique<ReadProgressWindow>(QApplication::activeWindow());
        m_window->setWaitText(m_waitText);
        m_window->setRows(rowsRead);
        m_window->show();
    } else if (m_window && !m_window->cancelled()) {
        m_window->setRows(rowsRead);
    }
    // Painting and timers from the first moment; the clerk's keys and clicks only once the window is
    // up (modal: they reach it alone), so that nothing typed meanwhile starts another command.
    QApplication::processEvents(m_window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (m_window && m_window->cancelled())
        m_cancelled = true;
    return !m_cancelled;
}

void ReadProgressMonitor::finished()
{
    // An unmatched finished is ignored rather than taking the depth below zero.
    if (m_depth == 0 || --m_depth > 0)
        return;
    m_window.reset();
}

void ReadProgressMonitor::setWaitText(const QString& text)
{
    m_waitText = text;
    if (m_window)
        m_window->setWaitText(text);
}

void ReadProgressMonitor::install()
{
    db::installReadMonitor(std::make_shared<ReadProgressMonitor>());
}

} // namespace ardeno::ui
