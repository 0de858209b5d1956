/*
 * Relays TCP between the program and a server through a port on the loopback interface, one
 * upstream connection per accepted client, and can hold bytes back per link without closing
 * anything. The constructor binds, then starts the acceptor thread. accept pairs each client with
 * a new server socket in a Link under the mutex and starts a pass thread on it. silence and heal
 * only change each link's atomic flag, which pass reads on every turn. The destructor raises the
 * stop flag, joins the acceptor and every link thread, and only then closes their sockets.
 */
#include "LinkRelay.h"

#include <arpa/inet.h>
#include <chrono>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace ardeno::test {

namespace {

int connectTo(const QString& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray name = host.isEmpty() ? QByteArray("127.0.0.1") : host.toUtf8();
    if (::getaddrinfo(name.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// Moves what one side has to the other; false when the side closed.
bool move(int from, int to)
{
    // One recv of up to 16 KiB, then send is looped because it may write only part of it;
    // MSG_NOSIGNAL turns a write to a closed peer into a failure instead of SIGPIPE.
    char buffer[16384];
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    ssize_t sent = 0;
    while (sent < n) {
        const ssize_t w = ::send(to, buffer + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        sent += w;
    }
    return true;
}

} // namespace

LinkRelay::LinkRelay(const QString& host, int port)
    : m_host(host)
    , m_upstreamPort(port)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back so port() can report
    // it.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the relay cannot listen");
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { accept(); });
}

LinkRelay::~LinkRelay()
{
    // Stopping first makes the acceptor and every pass loop end within their 50 and 20 ms poll
    // timeouts, so the joins below return.
    m_stop = true;
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    m_acceptor.join();
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& link : m_links) {
        link->thread.join();
        ::close(link->client);
        ::close(link->server);
    }
}

void LinkRelay::silence(Silence now, Silence later)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the mutex accept holds while creating a link, so each connection either is in
    // m_links and gets `now` or is made afterwards and gets `later`.
    m_later = later;
    for (const auto& link : m_links)
        link->silence = now;
}

void LinkRelay::heal()
{
    silence(Silence::None, Silence::None);
}

void LinkRelay::accept()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        // The timeout lets the loop see m_stop even when no client arrives.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        // A client whose server cannot be reached is closed at once and not counted.
        const int server = connectTo(m_host, m_upstreamPort);
        if (server < 0) {
            ::close(client);
            continue;
        }
        ++m_connections;
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto link = std::make_unique<Link>();
        link->client = client;
        link->server = server;
        link->silence = m_later.load();
        // The Link lives on the heap, so the thread's reference stays valid after the unique_ptr
        // moves into the vector, until the destructor joins it.
        Link& passing = *link;
        link->thread = std::thread([&passing, this] { pass(passing, m_stop); });
        m_links.push_back(std::move(link));
    }
}

void LinkRelay::pass(Link& link, const std::atomic<bool>& stop)
{
    // A silent direction is simply not read: its bytes wait in the system's buffers, unanswered, and a side
    // that closes meanwhile is not told to the other one either (a silent link passes nothing on).
    bool clientOpen = true;
    while (!stop) {
        const Silence silence = link.silence;
        // Once the client has closed, any silence keeps the link waiting, so the server is not
        // told of the close.
        if (silence == Silence::Both || (!clientOpen && silence != Silence::None)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (!clientOpen)
            break; // healed after the program had closed: the server hears it now
        pollfd sides[2] = {{link.client, POLLIN, 0},
                           {link.server, static_cast<short>(silence == Silence::None ? POLLIN : 0), 0}};
        if (::poll(sides, silence == Silence::None ? 2 : 1, 20) <= 0)
            continue;
        // Silenced while waiting: what arrived since is held.
        if (link.silence != silence)
            continue;
        if ((sides[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !move(link.client, link.server)) {
            clientOpen = false;
            continue;
        }
        // The server closing or failing ends the link; both sockets are then shut down so each end
        // sees it.
        if (silence == Silence::None && (sides[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
            !move(link.server, link.client))
            break;
    }
    ::shutdown(link.client, SHUT_RDWR);
    ::shutdown(link.server, SHUT_RDWR);
}

} // namespace ardeno::test
