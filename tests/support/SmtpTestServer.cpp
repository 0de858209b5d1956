/*
 * Runs the SMTP test server as a python3 child process inside a temporary folder, after first
 * making a key and certificate with openssl when none are given. It learns the server's three
 * ports from the first line the child prints. Delivered messages arrive as JSON files in the
 * folder's mail subfolder, which messages() polls and clear() deletes. The destructor kills the
 * child if it is still running.
 */
#include "SmtpTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace ardeno::test {

SmtpTestServer::SmtpTestServer() = default;

SmtpTestServer::~SmtpTestServer()
{
    // Kills the child rather than asking it to stop, then gives it up to five seconds to end.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString SmtpTestServer::caFile() const
{
    return m_dir.filePath(u"cert.pem"_s);
}

bool SmtpTestServer::start()
{
    const QString dir = m_dir.path();
    QDir().mkpath(dir + u"/mail"_s);
    QProcess openssl;
    openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
                                 dir + u"/key.pem"_s, u"-out"_s, caFile(), u"-days"_s, u"2"_s, u"-subj"_s,
                                 u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s});
    // A time-out and a non-zero exit both fail start(), with openssl's error output kept as the
    // reason.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        m_error = u"openssl: "_s + QString::fromUtf8(openssl.readAllStandardError());
        return false;
    }
    return start(caFile(), dir + u"/key.pem"_s);
}

bool SmtpTestServer::start(const QString& certFile, const QString& keyFile)
{
    const QString dir = m_dir.path();
    QDir().mkpath(dir + u"/mail"_s);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(u"/usr/bin/python3"_s,
                    {QStringLiteral(ARDENO_SMTP_SERVER_SCRIPT), dir + u"/mail"_s, certFile, keyFile,
                     QString::fromLatin1(account), QString::fromLatin1(password)});
    if (!m_process.waitForStarted(10000)) {
        m_error = u"python3 did not start"_s;
        return false;
    }
    QDeadlineTimer deadline(20000);
    QByteArray out;
    // Reads until one full line arrives, the 20-second deadline passes or the child exits; each
    // wait lasts 200 ms, so an exit is noticed quickly.
    while (!out.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
    }
    // Expects exactly four words. For example, "PORTS 40001 40002 40003" gives implicit TLS 40001,
    // STARTTLS 40002 and plain 40003, matching the order of the port accessors.
    const QList<QByteArray> words = out.trimmed().split(' ');
    if (words.size() != 4 || words[0] != "PORTS") {
        m_error = u"the SMTP server did not start: "_s + QString::fromUtf8(out);
        return false;
    }
    for (int i = 0; i < 3; ++i)
        m_ports[i] = words[i + 1].toInt();
    return true;
}

QList<QJsonObject> SmtpTestServer::messages(int count, int deadlineMs) const
{
    const QDir dir(m_dir.filePath(u"mail"_s));
    QDeadlineTimer deadline(deadlineMs);
    QStringList files;
    do {
        // Results come back in file-name order. With count 0 the first listing is enough and
        // nothing waits; otherwise it re-lists every 20 ms until the deadline and then returns
        // whatever is there, possibly fewer.
        files = dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name);
        if (files.size() >= count)
            break;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    QList<QJsonObject> out;
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        // A file that cannot be opened is skipped, so the list can be shorter than the number of
        // files.
        if (file.open(QIODevice::ReadOnly))
            out.append(QJsonDocument::fromJson(file.readAll()).object());
    }
    return out;
}

void SmtpTestServer::clear()
{
    const QDir dir(m_dir.filePath(u"mail"_s));
    for (const QString& f : dir.entryList({u"*.json"_s}, QDir::Files))
        QFile::remove(dir.filePath(f));
}

int closedPort()
{
    // Port 0 lets the system pick a free port, and closing the server leaves it unbound when its
    // number is returned.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const int port = server.serverPort();
    server.close();
    return port;
}

} // namespace ardeno::test
