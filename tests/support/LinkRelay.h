#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ardeno::test {

// A TCP relay on 127.0.0.1 between the program and a server, which can go silent the way a router or a
// tunnel does: it stops passing bytes on, in one direction or both, without closing anything (both ends
// keep their connections open and hear nothing). Connections made after the silence are passed on as
// usual, or held unanswered too.
class LinkRelay
{
public:
    enum class Silence
    {
        None,    // passes everything on
        Both,    // passes nothing on
        Answers, // passes the program's bytes on to the server, none of the server's back
    };

    LinkRelay(const QString& host, int port);
    ~LinkRelay();
    LinkRelay(const LinkRelay&) = delete;
    LinkRelay& operator=(const LinkRelay&) = delete;

    int port() const { return m_port; }
    // The connections open now go silent so; `later` is what the ones made from now on do.
    void silence(Silence now, Silence later = Silence::None);
    // Everything passes again, on every connection (bytes held meanwhile go on).
    void heal();
    int connections() const { return m_connections; }

private:
    struct Link
    {
        int client = -1;
        int server = -1;
        std::atomic<Silence> silence{Silence::None};
        std::thread thread;
    };
    void accept();
    static void pass(Link& link, const std::atomic<bool>& stop);

    QString m_host;
    int m_upstreamPort = 0;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::atomic<Silence> m_later{Silence::None};
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Link>> m_links;
    std::thread m_acceptor;
};

} // namespace ardeno::test
