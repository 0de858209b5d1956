#include "ConnectionDetail.h"
#include "platform/System.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

// The statements' time limits: one thread for the whole program waits for the earliest deadline of the
// statements under way and gives up on the socket of a statement still unanswered then. A link that went
// silent (a relay or a router that stops forwarding without closing anything) is then found lost within
// the limit, as a broken one is at once.

namespace ardeno::db::detail {

namespace {

using Clock = std::chrono::steady_clock;

class Watchdog
{
public:
    Watchdog()
        : m_thread([this] { watch(); })
    {}
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    quint64 arm(qintptr socket, qint64 limitMs)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const quint64 ticket = ++m_last;
        m_watched.emplace(ticket, Entry{Clock::now() + std::chrono::milliseconds(limitMs), socket, false});
        m_changed.notify_one();
        return ticket;
    }

    bool disarm(quint64 ticket)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_watched.find(ticket);
        if (found == m_watched.end())
            return false;
        const bool fired = found->second.fired;
        m_watched.erase(found);
        return fired;
    }

    void giveUp(quint64 ticket)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_watched.find(ticket);
        if (found != m_watched.end() && !found->second.fired) {
            found->second.fired = true;
            platform::shutDown(found->second.socket);
        }
    }

private:
    struct Entry
    {
        Clock::time_point deadline;
        qintptr socket;
        bool fired;
    };

    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            for (auto& [ticket, entry] : m_watched) {
                if (entry.fired)
                    continue;
                // The socket is shut while the statement's thread still waits on it (it disarms under the
                // same lock before its owner may close it), so the descriptor is still the session's.
                if (entry.deadline <= now) {
                    entry.fired = true;
                    platform::shutDown(entry.socket);
                } else {
                    next = std::min(next, entry.deadline);
                }
            }
            if (next == Clock::time_point::max())
                m_changed.wait(lock);
            else
                m_changed.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<quint64, Entry> m_watched;
    quint64 m_last = 0;
    bool m_stop = false;
    std::thread m_thread;
};

Watchdog& watchdog()
{
    static Watchdog instance;
    return instance;
}

} // namespace

SocketWatch::SocketWatch(qintptr socket, qint64 limitMs)
    : m_ticket(limitMs > 0 ? watchdog().arm(socket, limitMs) : 0)
{}

SocketWatch::~SocketWatch()
{
    end();
}

bool SocketWatch::end()
{
    if (m_ticket != 0)
        m_expired = watchdog().disarm(std::exchange(m_ticket, 0)) || m_expired;
    return m_expired;
}

void SocketWatch::giveUpNow()
{
    if (m_ticket != 0)
        watchdog().giveUp(m_ticket);
}

} // namespace ardeno::db::detail
