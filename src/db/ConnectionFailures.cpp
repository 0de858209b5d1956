// What the clerk reads when a connection fails: why a session was refused or lost, in the clerk's words,
// and what became of the operation.
#include "Connection.h"

#include "ConnectionDetail.h"
#include "platform/System.h"
#include "platform/TlsFailure.h"

#include <errmsg.h>

using namespace Qt::StringLiterals;

namespace ardeno::db {

namespace {

// This prefix, together with the code kSecureConnectionRefused, marks a message built by
// secureRefused. isSecureRefusal requires both, so a driver error that carries that code without
// this head is read as an ordinary failure.
const QString kSecureRefusedHead = u"conexão segura recusada: "_s;

// true means the operation wrote nothing and can simply be repeated. false means the write may or
// may not have happened, so the clerk is told to check the data before repeating.
QString outcomeOfLoss(bool nothingStored)
{
    return nothingStored
               ? u"Nada foi gravado por esta operação: repita-a quando o servidor voltar a responder."_s
               : u"Não é possível saber se a gravação foi feita: confira os dados antes de repetir a "
                 "operação."_s;
}

} // namespace

namespace detail {

// What did not match when a secure session was refused, in the clerk's words, from the client library's
// text (OpenSSL's words on Linux, Schannel's on Windows); a text it does not know gives the general case.
QString secureRefusalReason(const QString& driverText, const QString& host,
                            const ConnectionParams::Wording& wording)
{
    // Every test below matches words in the client library's text through platform::mentions, so
    // the tests depend only on that text and not on the error code.
    const auto says = [&driverText](std::initializer_list<QStringView> words) {
        return platform::mentions(driverText, words);
    };
    // A server that offers no TLS is tested first, so this case wins over the certificate
    // classification below. Its reason carries wording.tlsRequired appended.
    if (says({u"does not support", u"not support ssl", u"not support tls"}))
        return u"o servidor não oferece conexão segura (TLS), "_s + wording.tlsRequired;
    switch (platform::tlsFailure(driverText)) {
    case platform::TlsFailure::HostName:
        return u"o nome do servidor (%1) não confere com o do certificado que ele apresentou"_s.arg(host);
    case platform::TlsFailure::Expired:
        return u"o certificado do servidor está vencido ou ainda não está valendo"_s;
    case platform::TlsFailure::Untrusted:
        return u"o certificado do servidor não é de uma autoridade confiável"_s + wording.tlsAuthority;
    // An unclassified failure falls through to the local-file checks and then to the general
    // sentence.
    case platform::TlsFailure::Other:
        break;
    }
    // Problems with the client's own certificate, key or authority files give wording.tlsFiles on
    // its own, without a leading sentence.
    if (says({u"key values mismatch", u"no certificate", u"certificate or crl", u"not found", u"PEM"}))
        return wording.tlsFiles;
    return u"a conexão segura não pôde ser estabelecida"_s;
}

// Message layout: head + reason, a newline, then the detail in parentheses. For example, reason
// "x" and detail "y" give "conexão segura recusada: x\n(y)". connectFailureReason and
// connectFailureDetail split the message at that first newline.
Error secureRefused(const QString& reason, const QString& detail)
{
    return Error(kSecureRefusedHead + reason + u"\n("_s + detail + u')', kSecureConnectionRefused);
}

bool isSecureRefusal(const Error& error)
{
    return error.code() == kSecureConnectionRefused && error.message().startsWith(kSecureRefusedHead);
}

} // namespace detail

using detail::isSecureRefusal;
using detail::kSecureConnectionRefused;

// Any code not listed here, 0 included, counts as Unreachable.
ConnectFailure connectFailure(unsigned code)
{
    switch (code) {
    case 1044: // ER_DBACCESS_DENIED_ERROR
    case 1045: // ER_ACCESS_DENIED_ERROR
    case 1698: // ER_ACCESS_DENIED_NO_PASSWORD_ERROR
    case 1251: // ER_NOT_SUPPORTED_AUTH_MODE
    case 2059: // CR_AUTH_PLUGIN_CANNOT_LOAD
        return ConnectFailure::AccountRefused;
    case 1049: // ER_BAD_DB_ERROR
        return ConnectFailure::NoDatabase;
    case kSecureConnectionRefused:
        return ConnectFailure::SecureRefused;
    default:
        return ConnectFailure::Unreachable;
    }
}

// This gives a short reason from the code alone. A secure refusal gets only the general sentence,
// because the code carries no detail.
QString connectFailureReason(unsigned code)
{
    switch (connectFailure(code)) {
    case ConnectFailure::AccountRefused:
        return u"o servidor recusou a conta (usuário ou senha)"_s;
    case ConnectFailure::NoDatabase:
        return u"o servidor não tem esse banco de dados"_s;
    case ConnectFailure::SecureRefused:
        return u"a conexão segura foi recusada"_s;
    case ConnectFailure::Unreachable:
        break;
    }
    return u"o servidor não respondeu"_s;
}

// For a message built by secureRefused, the first line (head plus reason) is the reason. Any other
// error falls back to the code-based text.
QString connectFailureReason(const Error& error)
{
    if (!isSecureRefusal(error))
        return connectFailureReason(error.code());
    return error.message().section(u'\n', 0, 0);
}

// This is the counterpart of connectFailureReason. A secure refusal gives everything after the
// first newline, without its parentheses: "(cert vencido)" becomes "cert vencido". Any other error
// gives its whole message.
QString connectFailureDetail(const Error& error)
{
    if (!isSecureRefusal(error))
        return error.message();
    QString detail = error.message().section(u'\n', 1);
    if (detail.startsWith(u'(') && detail.endsWith(u')'))
        detail = detail.mid(1, detail.size() - 2);
    return detail;
}

// With no description set, the connection's name stands in, inside a generic phrase.
QString Connection::describedDatabase() const
{
    return m_description.isEmpty() ? u"servidor de banco de dados (conexão %1)"_s.arg(m_name) : m_description;
}

// Each message has the layout headline, newline, outcome, blank line, then the driver's text in
// parentheses. When nothing was stored, the account, database and TLS cases join nothingStoredHead
// to the advice from wording. Otherwise they use the uncertain outcome.
QString Connection::unreachable(const QString& driverMessage, unsigned code, bool nothingStored) const
{
    const QString nothingStoredHead = u"Nada foi gravado por esta operação: "_s;
    switch (connectFailure(code)) {
    case ConnectFailure::AccountRefused:
        return u"O servidor do %1 recusou a conta (usuário ou senha).\n%2\n\n(%3)"_s.arg(
            describedDatabase(),
            nothingStored ? nothingStoredHead + m_params.wording.accountAdvice : outcomeOfLoss(false),
            driverMessage);
    case ConnectFailure::NoDatabase:
        return u"O servidor do %1 não tem esse banco de dados.\n%2\n\n(%3)"_s.arg(
            describedDatabase(),
            nothingStored ? nothingStoredHead + m_params.wording.databaseAdvice : outcomeOfLoss(false),
            driverMessage);
    case ConnectFailure::SecureRefused:
        // The driver message is wrapped in an Error with its code. When secureRefused built it,
        // reason and detail are split apart; otherwise the general reason is used and the detail
        // is the whole message.
        return u"O %1 não pôde ser aberto: %2.\n%3\n\n(%4)"_s.arg(
            describedDatabase(), connectFailureReason(Error(driverMessage, code)),
            nothingStored ? nothingStoredHead + m_params.wording.secureAdvice : outcomeOfLoss(false),
            connectFailureDetail(Error(driverMessage, code)));
    case ConnectFailure::Unreachable:
        break;
    }
    return u"Sem comunicação com o %1.\n%2\n\n(%3)"_s.arg(describedDatabase(), outcomeOfLoss(nothingStored),
                                                          driverMessage);
}

// This has the same layout as unreachable, but the outcome depends only on nothingStored.
QString Connection::lostConnection(const QString& driverMessage, bool nothingStored) const
{
    // The session fell and is not opened again here (the run's silent reconnects are spent): the server
    // may well be answering, and the next operation opens a new session.
    return u"A conexão com o %1 caiu.\n%2\n\n(%3)"_s.arg(describedDatabase(), outcomeOfLoss(nothingStored),
                                                         driverMessage);
}

} // namespace ardeno::db
