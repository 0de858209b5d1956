/*
 * Sorts a TLS library's failure text into one TlsFailure by case-insensitive keyword search;
 * tlsFailure tries the host-name words, then expiry, then trust, so the first group that matches
 * wins.
 */
#include "TlsFailure.h"

#include <algorithm>

namespace ardeno::platform {

bool mentions(const QString& libraryText, std::initializer_list<QStringView> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](QStringView w) { return libraryText.contains(w, Qt::CaseInsensitive); });
}

TlsFailure tlsFailure(const QString& libraryText)
{
    const auto says = [&libraryText](std::initializer_list<QStringView> words) {
        return mentions(libraryText, words);
    };
    // Checked first, so a text such as "hostname mismatch, certificate expired" counts as
    // HostName, not Expired.
    if (says({u"Validation of SSL server certificate", u"host name", u"hostname", u"subject name",
              u"does not match", u"CN_NO_MATCH", u"WRONG_PRINCIPAL"}))
        return TlsFailure::HostName;
    if (says({u"expired", u"not yet valid", u"CERT_E_EXPIRED"}))
        return TlsFailure::Expired;
    if (says({u"self-signed", u"self signed", u"issuer", u"verify failed", u"untrusted", u"UNTRUSTED_ROOT",
              u"CERT_E_CHAINING", u"unknown ca", u"certificate chain"}))
        return TlsFailure::Untrusted;
    // Text that matches no group, an empty one included.
    return TlsFailure::Other;
}

} // namespace ardeno::platform
