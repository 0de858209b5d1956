#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

namespace ardeno::app {

// One running copy of the program per user. The copy that takes the lock file named after the
// executable's file name in upper case is the running one: it listens on a local socket of that name.
// A copy that finds the lock taken asks the running one, through the socket, to come to the front and
// ends. Taking the lock is atomic, so of copies started at the same moment exactly one runs; a lock
// left by a copy that crashed is taken over once its process is gone.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // key: normally the executable's file name (upper-cased here).
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another copy was running (and has been asked to come to the front).
    bool otherInstanceRunning() const { return m_otherRunning; }
    QString serverName() const { return m_name; }

signals:
    // Another copy asked this one to come to the front.
    void activationRequested();

private:
    void serve();
    bool askRunningCopy(int waitMs) const;
    void onNewConnection();

    QString m_name;
    bool m_otherRunning = false;
    // The lock outlives the server: a copy that finds the lock free finds no server either.
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

// Restores a minimised window to the state it had before (a maximised window comes back maximised) and
// brings it to the front.
void bringToFront(QWidget* window);

} // namespace ardeno::app
