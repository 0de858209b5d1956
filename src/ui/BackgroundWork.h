#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QLabel;
class QPushButton;

namespace ardeno::ui {

// Work that waits on the network (an e-mail to the relay) run on a thread of its own, so that the windows
// never wait for it: they wait for the job instead (waitServed), keeping themselves painted, and the
// clerk may stop waiting while the job goes on. Every job started is known until it ends, so that the
// program's close can wait for it or ask (finishRunningJobs).
class BackgroundJob
{
public:
    // The work; `stop` turns true when the program asks it to give up (it ends as soon as it can).
    using Work = std::function<void(const std::atomic<bool>& stop)>;

    // Starts the work at once. `description`: what it is, in the clerk's words ("e-mail de aviso
    // \"Alteração de Quantidade\"").
    static std::shared_ptr<BackgroundJob> start(const QString& description, Work work);
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    const QString& description() const { return m_description; }
    bool finished() const;
    // Waits up to ms for the end (any thread); true when it ended.
    bool wait(int ms) const;
    // What the work raised; null when it ended well or still runs.
    std::exception_ptr failure() const;
    void requestStop() { m_stop = true; }

    // Runs `then` on the windows' thread once the work ended (at once when it already did), unless the
    // context object is gone by then.
    void whenFinished(QObject* context, std::function<void()> then);

private:
    explicit BackgroundJob(QString description);
    void run(const Work& work);

    QString m_description;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_ended;
    bool m_finished = false;
    std::exception_ptr m_failure;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_then;
    std::thread m_thread;
};

// Waits for the job while the windows keep painting: after showAfterMs a small modal window says `text`
// with a button `stopText`. Returns true when the job ended, false when the clerk stopped waiting (the
// job goes on by itself).
bool waitServed(BackgroundJob& job, const QString& text, const QString& stopText, int showAfterMs = 300);

// The jobs started and not yet ended.
QList<std::shared_ptr<BackgroundJob>> runningJobs();

// Before the program closes: while jobs still run, a small window says which, and returns once they
// end. Its button asks whether to close without them; Yes stops them (what they were doing is not done)
// and returns at once, No goes on waiting.
void finishRunningJobs(QWidget* parent = nullptr);

// The small window of a served wait: a text and one button; modal over every window, which keep
// painting. Esc and the title bar's close button press the button too.
class WaitWindow : public QDialog
{
    Q_OBJECT
public:
    WaitWindow(const QString& text, const QString& buttonText, QWidget* parent = nullptr);
    void setText(const QString& text);
    // The button was pressed (or the window closed) since the last reset.
    bool pressed() const { return m_pressed; }
    void reset() { m_pressed = false; }
    QPushButton* button() const { return m_button; }
    QLabel* label() const { return m_label; }

    void reject() override;

private:
    QLabel* m_label;
    QPushButton* m_button;
    bool m_pressed = false;
};

} // namespace ardeno::ui
