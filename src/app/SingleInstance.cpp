#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ardeno::app {

namespace {
constexpr int kWaitMs = 2000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");
} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
    // One name per user of the machine, as a desktop session's named objects are.
    , m_name(key.toUpper() + u"-"_s + QString::number(::getuid()))
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(kWaitMs)) {
        m_otherRunning = true;
        probe.write(kActivate);
        probe.waitForBytesWritten(kWaitMs);
        probe.disconnectFromServer();
        return;
    }
    // Nobody answers: a socket left by a copy that crashed is stale.
    QLocalServer::removeServer(m_name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(m_name))
        connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance() = default;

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
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace ardeno::app
