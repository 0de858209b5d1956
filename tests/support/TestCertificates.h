#pragma once

#include <QString>
#include <QStringList>

namespace ardeno::test {

// Certificate authorities and certificates made for one test, in a folder of its own, with the openssl
// command: each authority a self-signed CA, each certificate signed by one of them for the names given.
// Raises std::runtime_error when openssl fails.
class TestCertificates
{
public:
    struct Issued
    {
        QString certFile;
        QString keyFile;
    };

    explicit TestCertificates(QString folder);

    // A new authority; returns its certificate (PEM), the file a client trusts.
    QString authority(const QString& name);
    // A certificate signed by `authority` (as returned by authority()) for the subject alternative names
    // given ("IP:127.0.0.1", "DNS:localhost"); valid for two days from now.
    Issued issue(const QString& name, const QString& authority, const QStringList& altNames);

private:
    void openssl(const QStringList& arguments) const;
    QString path(const QString& file) const;

    QString m_folder;
};

} // namespace ardeno::test
