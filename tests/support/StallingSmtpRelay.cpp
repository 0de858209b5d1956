/*
 * Runs an SMTP responder on a worker thread, serving one connection at a time and answering each
 * step with a fixed reply until the configured stall point. From there it reads and discards input
 * without replying. The constructor blocks until the thread has bound a port or failed, and the
 * destructor raises the stop flag and joins. Every blocking wait is a short poll, so the flag is
 * seen within about one interval. The counters are atomics, read from the test thread.
 */
#include "StallingSmtpRelay.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <memory>

namespace ardeno::test {

namespace {

// The poll interval for every wait; it bounds how long the worker takes to notice m_stop or a
// departed client.
constexpr int kPollMs = 20;

// The socket's next line (CR LF removed), read while the client stays and the relay is not stopped;
// empty with `ok` false when it went.
QByteArray readLine(QTcpSocket& socket, const std::atomic<bool>& stop, bool& ok)
{
    while (!stop && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.canReadLine()) {
            ok = true;
            return socket.readLine().trimmed();
        }
        socket.waitForReadyRead(kPollMs);
    }
    ok = false;
    return {};
}

void send(QTcpSocket& socket, const QByteArray& line)
{
    socket.write(line + "\r\n");
    socket.waitForBytesWritten(1000);
}

// Keeps the connection open, answering nothing, until the client gives up or the relay stops.
void hold(QTcpSocket& socket, const std::atomic<bool>& stop)
{
    while (!stop && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(kPollMs);
        socket.readAll();
    }
}

} // namespace

StallingSmtpRelay::StallingSmtpRelay(Stall stall)
    : m_stall(stall)
{
    // The worker is started before waiting, and the predicate also catches a notify sent before
    // wait_for begins. After ten seconds the constructor returns anyway, with port() still 0.
    m_thread = std::thread([this] { serve(); });
    std::unique_lock<std::mutex> lock(m_readyMutex);
    m_ready.wait_for(lock, std::chrono::seconds(10), [this] { return m_port != 0 || m_failed; });
}

StallingSmtpRelay::~StallingSmtpRelay()
{
    m_stop = true;
    m_thread.join();
}

const char* StallingSmtpRelay::name(Stall stall)
{
    switch (stall) {
    case Stall::AfterConnect:
        return "after the connection";
    case Stall::AfterGreeting:
        return "after the greeting";
    case Stall::AtMailFrom:
        return "at MAIL FROM";
    case Stall::AtData:
        return "at DATA";
    case Stall::AtFinalDot:
        return "at the final dot";
    case Stall::Never:
        return "never";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

void StallingSmtpRelay::serve()
{
    QTcpServer server;
    {
        const std::lock_guard<std::mutex> lock(m_readyMutex);
        // Port 0 asks for any free port. Both outcomes are set under the mutex, so the
        // constructor's predicate sees them once notified.
        if (server.listen(QHostAddress::LocalHost, 0))
            m_port = server.serverPort();
        else
            m_failed = true;
    }
    m_ready.notify_all();
    if (m_failed)
        return;
    while (!m_stop) {
        if (!server.waitForNewConnection(kPollMs))
            continue;
        // The unique_ptr deletes each socket when its iteration ends, including after a hold, and
        // only then is the next connection accepted.
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        if (!socket)
            continue;
        // Counted before any stall, so AfterConnect still registers each attempt.
        ++m_connections;
        if (m_stall == Stall::AfterConnect) {
            hold(*socket, m_stop);
            continue;
        }
        send(*socket, "220 relay.test ESMTP");
        if (m_stall == Stall::AfterGreeting) {
            hold(*socket, m_stop);
            continue;
        }
        bool ok = true;
        while (ok) {
            const QByteArray line = readLine(*socket, m_stop, ok);
            if (!ok)
                break;
            // Only the first four characters pick the command, compared without case; for example
            // "mail FROM:<a@b>" becomes "MAIL".
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO" || verb == "HELO") {
                send(*socket, "250 relay.test");
            } else if (verb == "MAIL") {
                if (m_stall == Stall::AtMailFrom) {
                    hold(*socket, m_stop);
                    break;
                }
                send(*socket, "250 OK");
            } else if (verb == "DATA") {
                if (m_stall == Stall::AtData) {
                    hold(*socket, m_stop);
                    break;
                }
                send(*socket, "354 End data with <CR><LF>.<CR><LF>");
                bool more = true;
                // Swallows the message body line by line until a lone dot. more turns false if the
                // client leaves or the relay stops first.
                while (more && readLine(*socket, m_stop, more) != ".") {
                }
                if (!more)
                    break;
                if (m_stall == Stall::AtFinalDot) {
                    hold(*socket, m_stop);
                    break;
                }
                // Incremented only just before the 250 reply, so AtFinalDot never counts a
                // message.
                ++m_delivered;
                send(*socket, "250 queued");
            } else if (verb == "QUIT") {
                send(*socket, "221 bye");
                socket->disconnectFromHost();
                break;
            } else {
                send(*socket, "250 OK"); // RCPT TO and anything else
            }
        }
    }
}

} // namespace ardeno::test
