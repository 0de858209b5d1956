#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace ardeno::test {

// A real SMTP server on 127.0.0.1 for the e-mail tests (aiosmtpd, started by tests/support/smtp_server.py):
// implicit TLS, STARTTLS and plain listeners with AUTH for one account, a throwaway certificate made by
// openssl or the one given. Each delivered message is read back as {from, to, data}.
class SmtpTestServer
{
public:
    static constexpr const char* account = "estoque@loja.test";
    static constexpr const char* password = "Segredo123ab";

    SmtpTestServer();
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    bool start(); // false (with the reason in error()) when it could not start
    // The same, its TLS listeners presenting the certificate and key given (signed by a test's authority).
    bool start(const QString& certFile, const QString& keyFile);
    const QString& error() const { return m_error; }

    int implicitTlsPort() const { return m_ports[0]; }
    int startTlsPort() const { return m_ports[1]; }
    int plainPort() const { return m_ports[2]; }
    QString caFile() const; // the self-signed certificate the client verifies against (start())

    // The messages delivered so far, in order; waits up to the deadline for at least `count`.
    QList<QJsonObject> messages(int count = 0, int deadlineMs = 10000) const;
    void clear();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_ports[3] = {0, 0, 0};
    QString m_error;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();

} // namespace ardeno::test
