#include "SingleInstance.h"

#include "platform/System.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace ardeno::app {

namespace {
// How long a copy waits for the running one to answer: it may have taken the lock an instant ago and
// not be listening yet.
constexpr int kWaitMs = 3000;
constexpr int kRetryMs = 20;
const QByteArray kActivate = QByteArrayLiteral("activate\n");
} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
    // One name per user of the machine, as a desktop session's named objects are.
    , m_name(key.toUpper() + u"-"_s + platform::userKey())
    , m_lock(std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(m_name + u".lock"_s)))
{
    // Only a lock whose process is gone is stale, never an old one: the running copy may run for days.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(kWaitMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            serve();
            return;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            // No lock file can be written here: the socket alone tells whether a copy runs.
            m_lock.reset();
            m_otherRunning = askRunningCopy(kWaitMs);
            if (!m_otherRunning)
                serve();
            return;
        }
        // The lock is taken: the running copy may still be starting (not listening yet) or be ending
        // (the lock about to be free), so the two are tried in turn.
        if (askRunningCopy(kRetryMs)) {
            m_otherRunning = true;
            return;
        }
        if (deadline.hasExpired()) {
            // A copy holds the lock but does not answer: it runs all the same, and this one ends.
            m_otherRunning = true;
            return;
        }
        QThread::msleep(kRetryMs);
    }
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::serve()
{
    // A socket left by a copy that crashed is stale.
    QLocalServer::removeServer(m_name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(m_name))
        connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

bool SingleInstance::askRunningCopy(int waitMs) const
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (!probe.waitForConnected(waitMs))
        return false;
    probe.write(kActivate);
    probe.waitForBytesWritten(kWaitMs);
    probe.disconnectFromServer();
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kActivate))
                emit activationRequested();
        });
        if (socket->bytesAvailable() > 0 && socket->readAll().contains(kActivate))
            emit activationRequested();
    }
}

void bringToFront(QWidget* window)
{
    if (!window)
        return;
    // Out of the minimised state only: a window maximised before it was minimised comes back maximised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

} // namespace ardeno::app
