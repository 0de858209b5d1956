/*
 * Runs the TLS test server through the dbserver script in bash and changes the certificate it
 * presents. start keeps the folder, stops whatever an earlier run left running there, copies the
 * certificate files into the folder's tls subfolder and starts the server. present copies new
 * files and tells the running server, over an admin session, to load them. params reads the
 * address and account from the client.ini in the folder, and admin uses them over the folder's
 * local socket. A failed script or copy throws std::runtime_error with the script's output or the
 * file's name.
 */
#include "TlsTestServer.h"

#include "app/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ardeno::test {

TlsTestServer::TlsTestServer() = default;

TlsTestServer::~TlsTestServer()
{
    if (m_folder.isEmpty())
        return;
    // An exception must not leave a destructor, so a failed stop is swallowed here.
    try {
        script(u"stop"_s);
    } catch (const std::exception&) {
        // the next run stops it before starting
    }
}

void TlsTestServer::script(const QString& command) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"ARDENO_DB_BUFFER_POOL"_s, u"64M"_s); // a few small databases only
    process.setProcessEnvironment(environment);
    process.start(u"bash"_s, {QStringLiteral(ARDENO_DBSERVER_SCRIPT), command, m_folder});
    // The script gets two minutes. A timeout, a crash or a non-zero exit throws with the merged
    // output, so the test shows the script's own message.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error("dbserver.sh " + command.toStdString() + ": " +
                                 process.readAll().toStdString());
}

void TlsTestServer::install(const TestCertificates::Issued& certificate, const QString& clientAuthority) const
{
    const QDir tls(QDir(m_folder).filePath(u"tls"_s));
    QDir().mkpath(tls.path());
    const std::pair<QString, QString> files[] = {{certificate.certFile, u"server-cert.pem"_s},
                                                 {certificate.keyFile, u"server-key.pem"_s},
                                                 {clientAuthority, u"ca.pem"_s}};
    for (const auto& [from, to] : files) {
        // QFile::copy does not overwrite an existing file, so the old one is removed first.
        // Otherwise every present after the first start would throw.
        QFile::remove(tls.filePath(to));
        if (!QFile::copy(from, tls.filePath(to)))
            throw std::runtime_error("cannot copy " + from.toStdString());
    }
}

void TlsTestServer::start(const QString& folder, const TestCertificates::Issued& certificate,
                          const QString& clientAuthority)
{
    m_folder = folder;
    script(u"stop"_s);
    install(certificate, clientAuthority);
    script(u"start"_s);
}

void TlsTestServer::present(const TestCertificates::Issued& certificate, const QString& clientAuthority)
{
    install(certificate, clientAuthority);
    // The files are already copied when FLUSH SSL runs, so the server loads the new ones.
    admin()->execute(u"FLUSH SSL"_s);
}

db::ConnectionParams TlsTestServer::params() const
{
    const app::IniFile ini = app::IniFile::load(QDir(m_folder).filePath(u"client.ini"_s));
    db::ConnectionParams p;
    p.host = ini.readString(u"SERVER"_s, u"SERVIDOR"_s);
    p.port = ini.readInteger(u"SERVER"_s, u"PORTA"_s);
    p.user = ini.readString(u"SERVER"_s, u"USUARIO"_s);
    p.password = ini.readString(u"SERVER"_s, u"SENHA"_s);
    p.connectTimeout = 20;
    return p;
}

std::unique_ptr<db::Connection> TlsTestServer::admin() const
{
    auto c = std::make_unique<db::Connection>(u"tls-admin"_s);
    db::ConnectionParams p = params();
    p.unixSocket = QDir(m_folder).filePath(u"mysqld.sock"_s);
    c->setParams(p);
    c->connect();
    return c;
}

} // namespace ardeno::test
