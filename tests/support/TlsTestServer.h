#pragma once

#include "TestCertificates.h"
#include "db/Connection.h"

#include <QString>
#include <memory>

namespace ardeno::test {

// A second throwaway MariaDB server (scripts/dbserver.sh in a folder of its own, its own port) that offers
// TLS with the certificate it is given, for the tests of secure connections; the suite's shared server
// stays in clear text. Stopped when this object dies.
class TlsTestServer
{
public:
    TlsTestServer();
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    // Starts the server in `folder` presenting `certificate`, and trusting `clientAuthority` for the
    // certificates of clients; a server left running there by an earlier run is stopped first.
    void start(const QString& folder, const TestCertificates::Issued& certificate,
               const QString& clientAuthority);
    // Presents another certificate from the next connection on (FLUSH SSL).
    void present(const TestCertificates::Issued& certificate, const QString& clientAuthority);

    // Address and account on 127.0.0.1, without TLS settings.
    db::ConnectionParams params() const;
    // The account's session over the server's local socket (no TLS needed), for set-up.
    std::unique_ptr<db::Connection> admin() const;

private:
    void script(const QString& command) const;
    void install(const TestCertificates::Issued& certificate, const QString& clientAuthority) const;

    QString m_folder;
};

} // namespace ardeno::test
