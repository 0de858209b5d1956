#pragma once

#include <QString>
#include <QStringView>
#include <initializer_list>

namespace ardeno::platform {

// Which check a TLS handshake failed, read from the TLS library's own text (OpenSSL's words on Linux,
// Schannel's on Windows), for the database client and the mail client alike.
enum class TlsFailure
{
    HostName,  // the certificate is not for the name connected to
    Expired,   // the certificate is expired or not yet valid
    Untrusted, // the certificate is not from a trusted authority
    Other,     // a text this does not know
};
TlsFailure tlsFailure(const QString& libraryText);

// Whether the library's text holds one of the words, in any case.
bool mentions(const QString& libraryText, std::initializer_list<QStringView> words);

} // namespace ardeno::platform
