/*
 * Runs a GTIN consultation through GtinClient off the UI thread and copies the answer into the
 * boxes. consult waits in a local event loop that keeps painting while a worker thread calls the
 * client. showEvent starts one automatic consultation, on the first show only. A failure in the
 * worker is carried back as an exception_ptr and rethrown on the UI thread before any box is
 * written.
 */
#include "TFrmGetin.h"

#include "app/Branding.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/TitleBand.h"
#include "ui_TFrmGetin.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <exception>

using namespace Qt::StringLiterals;

namespace ardeno::fiscal {

namespace {

// The busy cursor and the disabled window while a consultation runs.
class BusyWindow
{
public:
    // The cursor and the enabled state come back in the destructor, at the end of the scope, on
    // every way out of it.
    explicit BusyWindow(QWidget* window)
        : m_window(window)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_window->setEnabled(false);
    }
    ~BusyWindow()
    {
        m_window->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // No copies, so the override cursor is restored exactly once for each time it is set.
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    QWidget* m_window;
};

} // namespace

TFrmGetin::TFrmGetin(GtinSettings settings, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmGetin>())
    , m_client(std::move(settings))
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->pnlTopo);
    setWindowTitle(app::companyCaption());
    ui::upperCaseInput(m_ui->edtGetin);
    ui::onCommand(m_ui->btnPesquisar, &QPushButton::clicked, this, &TFrmGetin::consult);
    connect(m_ui->btnX, &QPushButton::clicked, this, &QDialog::close);
}

TFrmGetin::~TFrmGetin() = default;

void TFrmGetin::setGtin(const QString& gtin)
{
    m_ui->edtGetin->setText(gtin);
}

void TFrmGetin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window hidden and shown again does not consult a second time.
    if (m_shown)
        return;
    m_shown = true;
    // Deferred by a zero timer so the window is painted before the consultation blocks; the flag
    // is set once the attempt has ended.
    QTimer::singleShot(0, this, [this] {
        ui::runCommand([this] { consult(); });
        m_consultedOnShow = true;
    });
}

void TFrmGetin::consult()
{
    const QString gtin = m_ui->edtGetin->text();
    GtinAnswer answer;
    std::exception_ptr failure;
    {
        const BusyWindow busy(this);
        QEventLoop loop;
        // Captures by reference: gtin, answer and failure live on this frame, which outlives the
        // thread because wait below joins it.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                answer = m_client.consult(gtin);
            } catch (...) {
                failure = std::current_exception();
            }
        }));
        // Connected before start, so a thread that ends at once still quits the loop.
        connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        // Paint events keep running while clicks and keys are held back.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // finished can arrive before the thread has fully stopped; wait makes sure of it before
        // unique_ptr deletes the QThread.
        worker->wait();
    }
    // Rethrown after BusyWindow is gone, so the window is enabled again before the error box
    // shows, and the boxes keep their old text.
    if (failure)
        std::rethrow_exception(failure);
    m_ui->EdtDesc->setText(answer.xProd);
    m_ui->EdtNcm->setText(answer.ncm);
    m_ui->EdtCest->setText(answer.cest);
    m_ui->EdtRet->setText(answer.motivo());
}

} // namespace ardeno::fiscal
