/*
 * Linux versions of the platform functions declared in System.h, built on POSIX calls, glibc,
 * OpenSSL and Qt. Each function stands on its own and keeps nothing between calls. The one
 * exception is prepareClientCertificates, which loads providers into OpenSSL's default library
 * context for the rest of the process.
 */
#include "System.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ardeno::platform {

QString userName()
{
    // getpwuid returns null for a uid with no passwd entry; the numeric uid is the name then.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::getuid());
}

QString userKey()
{
    // The numeric uid holds only digits, so it can be placed in a file or socket name as it is.
    return QString::number(::getuid());
}

QString computerName()
{
    return QSysInfo::machineHostName();
}

void trimWorkingSet()
{
    // Zero asks glibc to keep no padding when it hands free heap memory back.
    malloc_trim(0);
}

bool readable(const QString& path)
{
    // On Linux, the permission bits QFileInfo checks are the file's access rules.
    return QFileInfo(path).isReadable();
}

QString configurationGroup()
{
    return u"ardeno"_s;
}

QStringList programFileNames(const QString& windowsName)
{
    QStringList names{windowsName};
    // Example: "Fendral.exe" gives {"Fendral.exe", "Fendral"}. The suffix match ignores case, and
    // chopped(4) drops the four characters of the suffix.
    if (windowsName.endsWith(u".exe"_s, Qt::CaseInsensitive))
        names.append(windowsName.chopped(4));
    return names;
}

void writeRaw(const QByteArray& bytes, const QString& printer)
{
    if (printer.startsWith(u"lp:"_s)) {
        QProcess lp;
        // "lp:QUEUE" gives the queue after its three-character prefix; "-o raw" asks the spooler
        // to pass the bytes through unfiltered.
        lp.start(u"lp"_s, {u"-d"_s, printer.mid(3), u"-o"_s, u"raw"_s});
        if (!lp.waitForStarted(5000))
            throw std::runtime_error(
                u"Impressora %1: o spooler (lp) não pôde ser iniciado."_s.arg(printer).toStdString());
        lp.write(bytes);
        // Closing the write channel ends lp's input; without it lp would wait for more and the
        // 15-second wait would run out.
        lp.closeWriteChannel();
        // A time-out, a crash or a nonzero exit each fail, with lp's error output as the text.
        if (!lp.waitForFinished(15000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
            throw std::runtime_error(
                u"Impressora %1: %2"_s.arg(printer, QString::fromLocal8Bit(lp.readAllStandardError()))
                    .toStdString());
        return;
    }
    QFile device(printer);
    // A device or file path: a short write fails just as a failed open does.
    if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || device.write(bytes) != bytes.size())
        throw std::runtime_error(u"Impressora %1: %2"_s.arg(printer, device.errorString()).toStdString());
}

CertificateCheck checkCertificate(const QByteArray& der, const QByteArray& password)
{
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    // A null result means the bytes do not parse as DER PKCS#12.
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(der.size()));
    if (!p12)
        return CertificateCheck::NotPkcs12;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // The MAC is checked first, so a wrong password is told apart from contents that cannot be
    // decrypted; PKCS12_parse runs only when the MAC passes.
    const bool macOk = PKCS12_verify_mac(p12, password.constData(), static_cast<int>(password.size())) == 1;
    const bool opened = macOk && PKCS12_parse(p12, password.constData(), &key, &cert, nullptr) == 1;
    // These free functions accept null, so the frees run whatever the parse gave.
    EVP_PKEY_free(key);
    X509_free(cert);
    PKCS12_free(p12);
    if (!macOk)
        return CertificateCheck::WrongPassword;
    return opened ? CertificateCheck::Opened : CertificateCheck::Unsupported;
}

void prepareClientCertificates()
{
    // Loading a provider explicitly stops OpenSSL from loading the default one by itself, so the
    // default provider is loaded too.
    OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER_load(nullptr, "default");
}

void keepAlive(qintptr socket, int idleSeconds, int intervalSeconds, int count)
{
    const int fd = static_cast<int>(socket);
    const int on = 1;
    // When the socket refuses SO_KEEPALIVE, none of the other options are tried.
    if (::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0)
        return; // not a socket that takes it
    // Options a local socket refuses: nothing to watch there.
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSeconds, sizeof intervalSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    // Example: idle 60, interval 10, count 6 gives (60 + 10 × 6) × 1000 = 120000 ms, the same
    // bound the probes give.
    const unsigned int unacknowledgedMs =
        static_cast<unsigned int>(idleSeconds + intervalSeconds * count) * 1000U;
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledgedMs, sizeof unacknowledgedMs);
}

void shutDown(qintptr socket)
{
    ::shutdown(static_cast<int>(socket), SHUT_RDWR);
}

} // namespace ardeno::platform
