#include "ReadProgressWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

namespace {
constexpr qint64 kRepaintMs = 40;
}

ReadProgressWindow::ReadProgressWindow(QWidget* parent)
    : QDialog(parent)
    , m_rows(new QLabel(this))
    , m_cancel(new QPushButton(u"Cancelar"_s, this))
{
    setObjectName(u"ReadProgressWindow"_s);
    setWindowTitle(u"Aguarde"_s);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(u"Lendo os registros..."_s, this);
    layout->addWidget(title);
    layout->addWidget(m_rows);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    setRows(0);
    connect(m_cancel, &QPushButton::clicked, this, &ReadProgressWindow::reject);
    setMinimumWidth(280);
}

void ReadProgressWindow::setRows(qint64 rows)
{
    m_rows->setText(u"%1 registros lidos"_s.arg(QLocale().toString(rows)));
}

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
    m_sincePaint.start();
}

bool ReadProgressMonitor::progress(qint64 rowsRead)
{
    if (m_depth == 0 || m_clock.elapsed() < m_showAfterMs)
        return !m_cancelled;
    if (!m_window) {
        m_window = std::make_unique<ReadProgressWindow>(QApplication::activeWindow());
        m_window->setRows(rowsRead);
        m_window->show();
        QApplication::processEvents();
        m_sincePaint.start();
    } else if (m_sincePaint.elapsed() >= kRepaintMs) {
        if (!m_window->cancelled())
            m_window->setRows(rowsRead);
        QApplication::processEvents();
        m_sincePaint.start();
    }
    if (m_window && m_window->cancelled())
        m_cancelled = true;
    return !m_cancelled;
}

void ReadProgressMonitor::finished()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    m_window.reset();
}

void ReadProgressMonitor::install()
{
    db::installReadMonitor(std::make_shared<ReadProgressMonitor>());
}

} // namespace ardeno::ui
