#include "System.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <malloc.h>
#include <stdexcept>
#include <string>
// winsock2.h before windows.h (which would bring the old winsock), windows.h before the other system
// headers: they need its types.
#include <winsock2.h>

#include <windows.h>

#include <mstcpip.h>

#include <lmcons.h>
#include <wincrypt.h>
#include <winspool.h>

using namespace Qt::StringLiterals;

// Qt's switch for reading access lists in QFileInfo's permission checks.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;

namespace ardeno::platform {

namespace {

// The system's text for the last error, in the language of the computer's Windows.
QString lastErrorText()
{
    const DWORD code = ::GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString result = length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed()
                                : u"erro %1 do Windows"_s.arg(code);
    ::LocalFree(text);
    return result;
}

[[noreturn]] void fail(const QString& printer, const QString& what)
{
    throw std::runtime_error(u"Impressora %1: %2"_s.arg(printer, what).toStdString());
}

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

// A port of the computer: the parallel and serial ports, as Windows names its devices.
bool isPort(const QString& name)
{
    static const QRegularExpression port(u"^(LPT[1-9]|COM[1-9]|PRN)$"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    return port.match(name).hasMatch();
}

bool isInstalledPrinter(const QString& name)
{
    std::wstring printer = wide(name);
    HANDLE handle = nullptr;
    if (::OpenPrinterW(printer.data(), &handle, nullptr) == 0)
        return false;
    ::ClosePrinter(handle);
    return true;
}

void writeToPort(const QByteArray& bytes, const QString& printer)
{
    const std::wstring device = wide(u"\\\\.\\"_s + printer.toUpper());
    HANDLE handle = ::CreateFileW(device.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        fail(printer, lastErrorText());
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (::WriteFile(handle, bytes.constData() + done, static_cast<DWORD>(bytes.size() - done), &written,
                        nullptr) == 0 ||
            written == 0) {
            const QString why = lastErrorText();
            ::CloseHandle(handle);
            fail(printer, why);
        }
        done += written;
    }
    ::CloseHandle(handle);
}

// Through the spooler as a RAW document: the printer's driver passes the bytes on untouched.
void spool(const QByteArray& bytes, const QString& printer)
{
    std::wstring name = wide(printer);
    HANDLE handle = nullptr;
    if (::OpenPrinterW(name.data(), &handle, nullptr) == 0)
        fail(printer, lastErrorText());
    std::wstring document = L"Vale de Mercadoria";
    std::wstring datatype = L"RAW";
    DOC_INFO_1W info{document.data(), nullptr, datatype.data()};
    bool ok = ::StartDocPrinterW(handle, 1, reinterpret_cast<LPBYTE>(&info)) != 0;
    QString why;
    if (ok) {
        ok = ::StartPagePrinter(handle) != 0;
        DWORD written = 0;
        ok = ok &&
             ::WritePrinter(handle, const_cast<char*>(bytes.constData()), static_cast<DWORD>(bytes.size()),
                            &written) != 0 &&
             written == static_cast<DWORD>(bytes.size());
        if (!ok)
            why = lastErrorText();
        ::EndPagePrinter(handle);
        ::EndDocPrinter(handle);
    } else {
        why = lastErrorText();
    }
    ::ClosePrinter(handle);
    if (!ok)
        fail(printer, why);
}

} // namespace

QString userName()
{
    wchar_t name[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    if (::GetUserNameW(name, &size) == 0 || size == 0)
        return {};
    return QString::fromWCharArray(name, static_cast<qsizetype>(size) - 1);
}

QString userKey()
{
    QString key = userName();
    static const QRegularExpression unsafe(u"[^A-Za-z0-9_.-]"_s);
    key.replace(unsafe, u"_"_s);
    return key.isEmpty() ? u"0"_s : key;
}

QString computerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (::GetComputerNameW(name, &size) == 0)
        return {};
    return QString::fromWCharArray(name, static_cast<qsizetype>(size));
}

void trimWorkingSet()
{
    _heapmin();
    ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

bool readable(const QString& path)
{
    // Qt reads a file's access list only while this counter is above zero.
    ++qt_ntfs_permission_lookup;
    const bool result = QFileInfo(path).isReadable();
    --qt_ntfs_permission_lookup;
    return result;
}

QString configurationGroup()
{
    return u"Ardeno"_s;
}

QStringList programFileNames(const QString& windowsName)
{
    return {windowsName};
}

void writeRaw(const QByteArray& bytes, const QString& printer)
{
    if (printer.startsWith(u"lp:"_s)) {
        spool(bytes, printer.mid(3));
        return;
    }
    if (isPort(printer)) {
        writeToPort(bytes, printer);
        return;
    }
    if (isInstalledPrinter(printer)) {
        spool(bytes, printer);
        return;
    }
    QFile file(printer);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size())
        fail(printer, file.errorString());
}

CertificateCheck checkCertificate(const QByteArray& der, const QByteArray& password)
{
#ifndef PKCS12_NO_PERSIST_KEY
    constexpr DWORD PKCS12_NO_PERSIST_KEY = 0x00008000;
#endif
    QByteArray data = der;
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(data.size()), reinterpret_cast<BYTE*>(data.data())};
    if (data.isEmpty() || ::PFXIsPFXBlob(&blob) == 0)
        return CertificateCheck::NotPkcs12;
    // Opening it is the check: Windows says which of the password and the contents failed. An empty
    // password may have been written as none at all, which Windows tells apart.
    const std::wstring secret = QString::fromUtf8(password).toStdWString();
    HCERTSTORE store = ::PFXImportCertStore(&blob, secret.c_str(), PKCS12_NO_PERSIST_KEY);
    if (store == nullptr && secret.empty())
        store = ::PFXImportCertStore(&blob, nullptr, PKCS12_NO_PERSIST_KEY);
    if (store != nullptr) {
        ::CertCloseStore(store, 0);
        return CertificateCheck::Opened;
    }
    if (::GetLastError() == ERROR_INVALID_PASSWORD)
        return CertificateCheck::WrongPassword;
    // Not opened for another reason: the password may still be the culprit, which the file's integrity
    // check tells.
    const bool passwordRight = ::PFXVerifyPassword(&blob, secret.c_str(), 0) != 0 ||
                               (secret.empty() && ::PFXVerifyPassword(&blob, nullptr, 0) != 0);
    return passwordRight ? CertificateCheck::Unsupported : CertificateCheck::WrongPassword;
}

void prepareClientCertificates() {}

void keepAlive(qintptr socket, int idleSeconds, int intervalSeconds, int count)
{
    // Windows sends 10 probes (count is its own); the idle time and the interval are the caller's.
    (void)count;
    tcp_keepalive settings{};
    settings.onoff = 1;
    settings.keepalivetime = static_cast<ULONG>(idleSeconds) * 1000U;
    settings.keepaliveinterval = static_cast<ULONG>(intervalSeconds) * 1000U;
    DWORD returned = 0;
    WSAIoctl(static_cast<SOCKET>(socket), SIO_KEEPALIVE_VALS, &settings, sizeof settings, nullptr, 0,
             &returned, nullptr, nullptr);
}

void shutDown(qintptr socket)
{
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
}

} // namespace ardeno::platform
