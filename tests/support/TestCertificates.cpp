/*
 * Builds throwaway certificates by running openssl as a child process. authority() writes a
 * self-signed CA certificate and key. issue() makes a key and signing request, writes an
 * extensions file holding the alternative names, and has the CA sign it. All files sit in one
 * folder, named after the name given, and any openssl failure becomes a std::runtime_error that
 * carries its output.
 */
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ardeno::test {

TestCertificates::TestCertificates(QString folder)
    : m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
}

QString TestCertificates::path(const QString& file) const
{
    return QDir(m_folder).filePath(file);
}

void TestCertificates::openssl(const QStringList& arguments) const
{
    QProcess process;
    // Channels are merged so the exception text holds both standard output and standard error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"openssl"_s, arguments);
    // A time-out, a crash and a non-zero exit code all throw.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(u' ').toStdString() + ": " +
                                 process.readAll().toStdString());
}

QString TestCertificates::authority(const QString& name)
{
    const QString cert = path(name + u".pem"_s);
    openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
             path(name + u"-key.pem"_s), u"-out"_s, cert, u"-days"_s, u"2"_s, u"-subj"_s,
             u"/O=Ardeno test/CN="_s + name, u"-addext"_s, u"basicConstraints=critical,CA:TRUE"_s,
             u"-addext"_s, u"keyUsage=critical,keyCertSign,cRLSign"_s});
    return cert;
}

TestCertificates::Issued TestCertificates::issue(const QString& name, const QString& authority,
                                                 const QStringList& altNames)
{
    const Issued issued{path(name + u"-cert.pem"_s), path(name + u"-key.pem"_s)};
    const QString request = path(name + u".csr"_s);
    openssl({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, issued.keyFile, u"-out"_s,
             request, u"-subj"_s, u"/O=Ardeno test/CN="_s + name});
    QFile extensions(path(name + u".ext"_s));
    if (!extensions.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + extensions.fileName().toStdString());
    extensions.write("basicConstraints=CA:FALSE\nsubjectAltName=" + altNames.join(u',').toUtf8() + '\n');
    extensions.close();
    QString authorityKey = authority;
    // Finds the CA key by swapping the path's last four characters, so .../root.pem becomes
    // .../root-key.pem. This matches authority()'s naming, so authority must be a path it
    // returned.
    authorityKey.replace(authorityKey.size() - 4, 4, u"-key.pem"_s);
    openssl({u"x509"_s, u"-req"_s, u"-in"_s, request, u"-CA"_s, authority, u"-CAkey"_s, authorityKey,
             u"-set_serial"_s, QString::number(qHash(name) & 0x7fffffff), u"-out"_s, issued.certFile,
             u"-days"_s, u"2"_s, u"-extfile"_s, extensions.fileName()});
    return issued;
}

} // namespace ardeno::test
