#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The program's seams with the operating system. Each function has one implementation per system
// (SystemLinux.cpp, SystemWindows.cpp); the rest of the program is the same everywhere.
namespace ardeno::platform {

// The account running the program, as the system names it ("maria", "LOJA01\caixa" is "caixa").
QString userName();

// Tells this user's running copies from another user's on the same machine: the numeric user id on
// Linux, the user name on Windows (where named pipes are shared by every session). Safe in a file or
// socket name.
QString userKey();

// The computer's name as the system gives it (on Windows the NetBIOS name, at most 15 characters);
// empty when unknown.
QString computerName();

// Hands the memory the program no longer uses back to the system (after a window closed).
void trimWorkingSet();

// Whether this user may read the file, by its access rules (on Windows its access list, which
// QFileInfo::isReadable does not consult).
bool readable(const QString& path);

// The local group whose members may read Admin.ini (it holds the database and mail passwords).
QString configurationGroup();

// The file names a sibling program of the suite, known by its Windows name ("Fendral.exe"), may have
// beside this one: that name, and on Linux also the name without ".exe".
QStringList programFileNames(const QString& windowsName);

// Sends bytes unchanged to the voucher printer named in Admin.ini: on Linux a device or file path, or
// "lp:QUEUE" for a spooler queue; on Windows a port ("LPT1", "COM2"), a printer installed on the
// computer (its name as Windows shows it, or "lp:NAME"), which receives them raw through the spooler,
// or else a file path. Throws std::runtime_error with a Portuguese text when the printer cannot take them.
void writeRaw(const QByteArray& bytes, const QString& printer);

// What a PKCS#12 (PFX) certificate file and its password give.
enum class CertificateCheck
{
    Opened,
    NotPkcs12,     // the bytes are not a PKCS#12 file
    WrongPassword, // the file's integrity check fails with this password
    Unsupported,   // the password is right but the contents cannot be read (an unknown cipher)
};
CertificateCheck checkCertificate(const QByteArray& der, const QByteArray& password);

// Once per process, before the first TLS connection that presents a client certificate: on Linux
// OpenSSL's legacy provider beside the default one (A1 certificates are often encrypted with RC2-40,
// which OpenSSL 3 refuses without it); nothing on Windows, whose own TLS reads them.
void prepareClientCertificates();

// A database session's TCP socket watched by the system: after `idleSeconds` of silence a probe every
// `intervalSeconds`, and `count` probes unanswered end it; data sent and not acknowledged for as long
// ends it too (where the system can say so). A peer that vanished (a server switched off, a cable pulled,
// a link down) is then found within idle + interval x count seconds, even while a long statement runs.
// A socket that is not TCP (a local one) is left as it is.
void keepAlive(qintptr socket, int idleSeconds, int intervalSeconds, int count);

// Gives up on a socket: every wait on it, in any thread, ends at once as a broken link. The descriptor
// stays its owner's to close.
void shutDown(qintptr socket);

} // namespace ardeno::platform
