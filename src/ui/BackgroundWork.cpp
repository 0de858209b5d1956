#include "BackgroundWork.h"

#include "Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

namespace {

constexpr int kTickMs = 20;

// The jobs started and not yet ended, kept alive until they end (the clerk may have stopped waiting for
// them). Touched on the windows' thread only.
std::vector<std::shared_ptr<BackgroundJob>>& registry()
{
    static std::vector<std::shared_ptr<BackgroundJob>> jobs;
    return jobs;
}

// The registry's own reference to a job, while it holds one.
std::shared_ptr<BackgroundJob> registered(const BackgroundJob* job)
{
    for (const auto& held : registry())
        if (held.get() == job)
            return held;
    return {};
}

} // namespace

BackgroundJob::BackgroundJob(QString description)
    : m_description(std::move(description))
{}

std::shared_ptr<BackgroundJob> BackgroundJob::start(const QString& description, Work work)
{
    std::shared_ptr<BackgroundJob> job(new BackgroundJob(description));
    registry().push_back(job);
    job->whenFinished(QCoreApplication::instance(), [raw = job.get()] {
        auto& jobs = registry();
        for (auto it = jobs.begin(); it != jobs.end(); ++it) {
            if (it->get() == raw) {
                jobs.erase(it);
                break;
            }
        }
    });
    job->m_thread = std::thread([raw = job.get(), work = std::move(work)] { raw->run(work); });
    return job;
}

BackgroundJob::~BackgroundJob()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach(); // the last owner let go on the job's own thread, which is ending
    else
        m_thread.join();
}

void BackgroundJob::run(const Work& work)
{
    std::exception_ptr failure;
    try {
        work(m_stop);
    } catch (...) {
        failure = std::current_exception();
    }
    QList<std::pair<QPointer<QObject>, std::function<void()>>> then;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = failure;
        m_finished = true;
        then.swap(m_then);
    }
    m_ended.notify_all();
    if (QCoreApplication* application = QCoreApplication::instance(); application && !then.isEmpty())
        QMetaObject::invokeMethod(
            application,
            [this, then = std::move(then)] {
                // The first call takes the job off the registry, which may hold its last reference:
                // the job lives until every call has run (the later ones read its outcome).
                const std::shared_ptr<BackgroundJob> alive = registered(this);
                for (const auto& [context, call] : then)
                    if (context)
                        call();
            },
            Qt::QueuedConnection);
}

bool BackgroundJob::finished() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

bool BackgroundJob::wait(int ms) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_finished; });
}

std::exception_ptr BackgroundJob::failure() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

void BackgroundJob::whenFinished(QObject* context, std::function<void()> then)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_finished) {
            m_then.append({QPointer<QObject>(context), std::move(then)});
            return;
        }
    }
    if (context)
        then();
}

WaitWindow::WaitWindow(const QString& text, const QString& buttonText, QWidget* parent)
    : QDialog(parent)
    , m_label(new QLabel(text, this))
    , m_button(new QPushButton(buttonText, this))
{
    setObjectName(u"WaitWindow"_s);
    setWindowTitle(u"Aguarde"_s);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    connect(m_button, &QPushButton::clicked, this, [this] { m_pressed = true; });
}

void WaitWindow::setText(const QString& text)
{
    m_label->setText(text);
}

void WaitWindow::reject()
{
    m_pressed = true;
}

bool waitServed(BackgroundJob& job, const QString& text, const QString& stopText, int showAfterMs)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<WaitWindow> window;
    while (!job.wait(kTickMs)) {
        if (!window && clock.elapsed() >= showAfterMs) {
            window = std::make_unique<WaitWindow>(text, stopText, QApplication::activeWindow());
            window->show();
        }
        // Painting and timers all along; the clerk's keys and clicks once the window is up (modal: only it
        // takes them), so that nothing typed meanwhile starts another command.
        QApplication::processEvents(window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (window && window->pressed())
            return job.finished();
    }
    return true;
}

QList<std::shared_ptr<BackgroundJob>> runningJobs()
{
    QList<std::shared_ptr<BackgroundJob>> out;
    for (const std::shared_ptr<BackgroundJob>& job : registry())
        if (!job->finished())
            out.append(job);
    return out;
}

void finishRunningJobs(QWidget* parent)
{
    const auto description = [](const QList<std::shared_ptr<BackgroundJob>>& jobs) {
        QStringList names;
        for (const auto& job : jobs)
            names.append(job->description());
        names.removeDuplicates();
        return names.join(u", "_s);
    };
    QList<std::shared_ptr<BackgroundJob>> jobs;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<WaitWindow> window;
    while (!(jobs = runningJobs()).isEmpty()) {
        const QString what = description(jobs);
        jobs.first()->wait(kTickMs);
        if (!window && clock.elapsed() >= 300) {
            window = std::make_unique<WaitWindow>(QString(), u"Fechar sem esperar"_s, parent);
            window->show();
        }
        if (window)
            window->setText(u"Aguardando o fim do envio antes de fechar o programa: %1…"_s.arg(what));
        // The wait's own loop: the window paints and takes "Fechar sem esperar" once it is up.
        QApplication::processEvents(window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (!window || !window->pressed())
            continue;
        window->reset();
        if (!ask(
                u"Ainda não terminou o envio: %1. Fechar o programa assim mesmo? O envio será interrompido e "
                "não será feito."_s.arg(what),
                u"Atenção"_s, QMessageBox::Warning))
            continue;
        window->setText(u"Interrompendo o envio: %1…"_s.arg(what));
        window->button()->setEnabled(false);
        for (const auto& job : runningJobs())
            job->requestStop();
        // Each job gives up within a second or so; the close waits for that, painted, and no longer.
        QElapsedTimer stopping;
        stopping.start();
        while (!runningJobs().isEmpty() && stopping.elapsed() < 5000) {
            runningJobs().first()->wait(kTickMs);
            // The closing main window stays painted while it waits; nothing typed starts a command.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return;
    }
}

} // namespace ardeno::ui
