#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace ardeno::app {

// One running copy of the program per user: the first copy listens on a local socket named after the
// executable's file name in upper case; a later copy finds it, asks it to come to the front and ends.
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
    void onNewConnection();

    QString m_name;
    bool m_otherRunning = false;
    std::unique_ptr<QLocalServer> m_server;
};

// Restores a minimised window or brings it to the front.
void bringToFront(QWidget* window);

} // namespace ardeno::app
