#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ardeno::test {

// An SMTP relay on 127.0.0.1 that takes the connection and then stops answering at a chosen step of the
// conversation, as a relay behind a broken link or an overloaded one does. It runs on a thread of its own,
// so a window thread that waited for it would be seen waiting. Plain SMTP, no AUTH offered.
class StallingSmtpRelay
{
public:
    enum class Stall
    {
        AfterConnect,  // never sends its greeting
        AfterGreeting, // greets, never answers EHLO
        AtMailFrom,    // never answers MAIL FROM
        AtData,        // never answers DATA
        AtFinalDot,    // takes the message, never answers the final dot
        Never,         // a relay that works
    };

    explicit StallingSmtpRelay(Stall stall);
    ~StallingSmtpRelay();
    StallingSmtpRelay(const StallingSmtpRelay&) = delete;
    StallingSmtpRelay& operator=(const StallingSmtpRelay&) = delete;

    int port() const { return m_port; }
    int connections() const { return m_connections; }
    // Messages the relay answered with 250 after their final dot.
    int delivered() const { return m_delivered; }

    static const char* name(Stall stall);

private:
    void serve();

    Stall m_stall;
    std::atomic<int> m_port{0};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_delivered{0};
    std::atomic<bool> m_stop{false};
    bool m_failed = false;
    std::mutex m_readyMutex;
    std::condition_variable m_ready;
    std::thread m_thread;
};

} // namespace ardeno::test
