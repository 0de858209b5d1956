/*
 * Builds and sends the e-mail notices of stock quantity changes and product deletions.
 * buildStockMail lays out an HTML table from the values according to the kind, smtpConfig reads
 * the relay settings, and sendMail delivers the message through libcurl within one overall time
 * limit, turning every failure into a MailError with a reason the clerk can read. sendStockMail
 * ties them together: it skips a kind whose setting is off and runs the send as a background job.
 * It then shows a failure in a message box or, once the clerk stops waiting, reports the outcome
 * in the status bar.
 */
#include "stock/mail/StockMail.h"

#include "app/Routines.h"
#include "db/Field.h"
#include "platform/TlsFailure.h"
#include "ui/BackgroundWork.h"
#include "ui/Messages.h"
#include "ui/StatusNotes.h"

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QLocale>
#include <QUuid>
#include <algorithm>
#include <cstdlib>
#include <curl/curl.h>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

const QString crlf = u"\r\n"_s;
const QString grey = u"#D3D3D3"_s;
const QString white = u"#FFFFFF"_s;

enum class Align
{
    Right,
    Left,
};

struct Row
{
    // A reference: rows are built only from the file-level colour constants, which outlive every
    // Row.
    const QString& colour;
    QString label;
    QString value; // already escaped
    Align align = Align::Right;
};

// The label goes in unescaped, so only constant labels are passed; the value cell is aligned by
// the row's Align.
void addRow(QStringList& lines, const Row& row)
{
    lines << u"<tr style='background-color:"_s + row.colour + u";'>"_s << u"<th align='left'>"_s << row.label
          << u"</th>"_s << u"<td align='"_s + (row.align == Align::Right ? u"Right"_s : u"left"_s) + u"'>"_s
          << row.value << u"</td>"_s << u"</tr>"_s;
}

// Quantities go through this as well as prices, so they too show two decimals with the system
// locale's separators.
QString money(double value)
{
    return db::formatNumber(value, u"#,##0.00"_s, QLocale());
}

struct KindDef
{
    QString senderName;
    QString subject;
    QString heading;
};

// Both quantity-change kinds share one sender name, subject and heading; a value outside the enum
// gives empty texts.
KindDef defOf(StockMailKind kind)
{
    switch (kind) {
    case StockMailKind::QuantityChangeWithReason:
    case StockMailKind::QuantityChange:
        return {u"ALTERAÇÃO DE QUANTIDADE"_s, u"Alteração de Quantidade"_s, u"Alteração de Quantidade"_s};
    case StockMailKind::QuickEntry:
        return {u"ENTRADA RAPIDA DE QUANTIDADE"_s, u"Entrada Rapida de Quantidade"_s,
                u"Alteração de Quantidade"_s};
    case StockMailKind::ProductDeletion:
        return {u"EXCLUSÃO DE REGISTRO"_s, u"Exclusão do Registro"_s, u"Exclusão de Registro"_s};
    }
    return {};
}

// Each kind lists its rows in a fixed order and colour pattern; only the deletion rows set the
// alignment, the others keep Right. Texts are escaped and numbers formatted here, so addRow
// inserts the values unchanged.
QList<Row> rowsOf(StockMailKind kind, const StockMailValues& v)
{
    const auto e = htmlEscaped;
    switch (kind) {
    case StockMailKind::QuantityChangeWithReason:
        return {{grey, u"Funcionario : "_s, e(v.user)},
                {white, u"Codigo do Produto : "_s, e(v.code)},
                {white, u"Descrição Produto : "_s, e(v.description)},
                {white, u"Data de Alteração : "_s, e(v.date)},
                {grey, u"Hora de Alteração : "_s, e(v.time)},
                {white, u"Quantidade Antiga : "_s, money(v.previousQuantity)},
                {white, u"Quantidade Nova : "_s, money(v.newQuantity)},
                {white, u"Motivo : "_s, e(v.reason)}};
    case StockMailKind::QuantityChange:
        return {{white, u"Codigo do Produto : "_s, e(v.code)},
                {white, u"Descrição Produto : "_s, e(v.description)},
                {grey, u"Funcionario : "_s, e(v.user)},
                {white, u"Descrição Pc : "_s, e(v.computer)},
                {white, u"Data de Alteração : "_s, e(v.date)},
                {grey, u"Hora de Alteração : "_s, e(v.time)},
                {white, u"Quantidade Antiga : "_s, money(v.previousQuantity)},
                {white, u"Quantidade Nova : "_s, money(v.newQuantity)},
                {white, u"Motivo : "_s, e(v.reason)}};
    case StockMailKind::QuickEntry:
        return {{white, u"Codigo do Produto : "_s, e(v.code)},
                {white, u"Descrição Produto : "_s, e(v.description)},
                {grey, u"Funcionario : "_s, e(v.user)},
                {white, u"Data de Entrada : "_s, e(v.date)},
                {grey, u"Hora de Entrada : "_s, e(v.time)},
                {white, u"Quantidade Antiga : "_s, money(v.previousQuantity)},
                {white, u"Quantidade Nova : "_s, money(v.newQuantity)}};
    case StockMailKind::ProductDeletion:
        return {{grey, u"Codigo do Produto : "_s, e(v.code), Align::Left},
                {white, u"Descrição Produto : "_s, e(v.description), Align::Right},
                {grey, u"Funcionario : "_s, e(v.user), Align::Left},
                {white, u"Descrição Pc : "_s, e(v.computer), Align::Left},
                {grey, u"Data da Exclusão : "_s, e(v.date), Align::Left},
                {white, u"Hora da Exclusão : "_s, e(v.time), Align::Left},
                {grey, u"Quantidade : "_s, money(v.quantity), Align::Left},
                {white, u"Preço Custo : "_s, money(v.cost), Align::Left},
                {grey, u"Preço Venda : "_s, money(v.price), Align::Left}};
    }
    return {};
}

// A header word in RFC 2047 form when it is not plain ASCII.
QByteArray headerText(const QString& text)
{
    bool ascii = true;
    // Control characters count as non-ASCII too. "Alteração de Quantidade" holds ç and ã, so it
    // goes as =?UTF-8?B? followed by its UTF-8 in Base64 and ?=.
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii)
        return text.toUtf8();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// The body in the encoding its HTML declares (ISO-8859-1): every reader, whether it follows the message's
// header or the page's own declaration, shows the same text. A character ISO-8859-1 has not (an euro sign
// typed in a reason) goes as an HTML character reference, which every reader shows as typed.
QByteArray latin1Html(const QString& html)
{
    QByteArray out;
    out.reserve(html.size());
    // Working on UCS-4 code points turns a character beyond the BMP into one reference rather than
    // two surrogates; a euro sign becomes &#8364;.
    for (const char32_t c : html.toUcs4()) {
        if (c <= 0xFF)
            out += static_cast<char>(static_cast<unsigned char>(c));
        else
            out += "&#" + QByteArray::number(static_cast<uint>(c)) + ';';
    }
    return out;
}

// A message's own identity, unique to it, at the sending mailbox's domain.
QByteArray messageId(const QString& senderAddress)
{
    // Uses the text after the last "@"; an address without one, or ending in it, falls back to
    // ardeno. The UUID gives each call a new identity.
    const qsizetype at = senderAddress.lastIndexOf(u'@');
    const QString domain = at >= 0 && at + 1 < senderAddress.size() ? senderAddress.mid(at + 1) : u"ardeno"_s;
    return "<" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain.toUtf8() + ">";
}

QByteArray mailbox(const QString& name, const QString& address)
{
    if (name.isEmpty())
        return "<" + address.toUtf8() + ">";
    QString quoted = name;
    // Backslashes and quotes are escaped for a quoted name; a name that needs encoding goes as a
    // bare encoded word, since an encoded word may not sit inside quotes.
    quoted.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    const QByteArray display = headerText(quoted);
    return (display.startsWith("=?") ? display : "\"" + display + "\"") + " <" + address.toUtf8() + ">";
}

// Lets unique_ptr release each libcurl handle with its own free function.
struct CurlDeleter
{
    void operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const noexcept { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const noexcept { curl_mime_free(m); }
};

// Watches a send: the deadline of its whole time limit, and the program's request to give up.
struct SendWatch
{
    QDeadlineTimer deadline;
    const std::atomic<bool>* stop = nullptr;
    bool stopped = false;

    // libcurl calls this during the transfer; returning non-zero aborts it with
    // CURLE_ABORTED_BY_CALLBACK. stopped tells failureReason that the abort was the program's
    // request, not the deadline.
    static int callback(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* watch = static_cast<SendWatch*>(data);
        if (watch->stop && watch->stop->load()) {
            watch->stopped = true;
            return 1;
        }
        return watch->deadline.hasExpired() ? 1 : 0;
    }
};

// A zero or negative setting falls back to SmtpConfig's default; connectLimitSeconds below does
// the same for connecting.
int totalLimitSeconds(const SmtpConfig& config)
{
    return config.totalTimeoutSeconds > 0 ? config.totalTimeoutSeconds : SmtpConfig().totalTimeoutSeconds;
}

int connectLimitSeconds(const SmtpConfig& config)
{
    return config.connectTimeoutSeconds > 0 ? config.connectTimeoutSeconds
                                            : SmtpConfig().connectTimeoutSeconds;
}

QString timedOut(const SmtpConfig& config)
{
    return u" não respondeu a tempo (limites de %1 s para conectar e %2 s para o envio, TEMPOCONEXAO e "
           "TEMPOTOTAL da seção [SMTP] do Admin.ini)"_s.arg(connectLimitSeconds(config))
               .arg(totalLimitSeconds(config));
}

// What did not match when the relay's TLS failed, from the mail library's code and text (OpenSSL's words
// on Linux, Schannel's on Windows).
QString secureRefusal(CURLcode code, const QString& text, const SmtpConfig& config)
{
    const auto says = [&text](std::initializer_list<QStringView> words) {
        return platform::mentions(text, words);
    };
    if (code == CURLE_USE_SSL_FAILED)
        return u"o servidor não oferece STARTTLS, que TLS=1 da seção [GERAL] do Admin.ini exige"_s;
    if (code == CURLE_SSL_CACERT_BADFILE)
        return u"o arquivo de autoridades %1 (CERTIFICADOS da seção [SMTP] do Admin.ini) não pôde ser lido"_s
            .arg(config.caFile);
    // The checks go from specific to general: a name mismatch or an expired certificate is
    // reported before the generic untrusted case.
    const platform::TlsFailure failure = platform::tlsFailure(text);
    if (failure == platform::TlsFailure::HostName)
        return u"o nome do servidor (%1, SERVIDOR da seção [SMTP] do Admin.ini) não confere com o do "
               "certificado que ele apresentou"_s.arg(config.host);
    if (failure == platform::TlsFailure::Expired)
        return u"o certificado do servidor está vencido ou ainda não está valendo"_s;
    if (code == CURLE_PEER_FAILED_VERIFICATION || failure == platform::TlsFailure::Untrusted)
        return u"o certificado do servidor não é de uma autoridade confiável (CERTIFICADOS da seção [SMTP] "
               u"do "
               "Admin.ini; vazio: as autoridades do sistema)"_s;
    // These texts are looked for only with ssl set, where the connection starts in TLS and a reply
    // that is not TLS ends in them.
    if (config.ssl && says({u"wrong version number", u"packet length too long", u"unexpected eof"}))
        return u"o servidor não respondeu com conexão segura nessa porta (SSL=1 e PORTA da seção [GERAL] do "
               "Admin.ini: TLS implícito)"_s;
    return u"a conexão segura não pôde ser estabelecida"_s;
}

// Why a send failed, in the clerk's words.
QString failureReason(CURLcode code, const QString& text, const SmtpConfig& config, bool stopped)
{
    // Every reason names the relay by host and port so the clerk can check them against Admin.ini.
    const QString relay = u"o servidor de e-mail (%1, porta %2)"_s.arg(config.host, config.port);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return u"o endereço do servidor de e-mail (%1) não foi encontrado"_s.arg(config.host);
    case CURLE_COULDNT_CONNECT:
        return relay + u" não aceitou a conexão"_s;
    case CURLE_OPERATION_TIMEDOUT:
        return relay + timedOut(config);
    case CURLE_ABORTED_BY_CALLBACK:
        // An abort is the program's stop request only when the callback flagged it; otherwise it
        // was the deadline and reads as a time-out.
        return stopped ? u"o envio foi interrompido ao fechar o programa"_s : relay + timedOut(config);
    case CURLE_LOGIN_DENIED:
        return relay + u" recusou a conta (usuário ou senha)"_s;
    case CURLE_USE_SSL_FAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return u"a conexão segura com "_s + relay + u" foi recusada: "_s + secureRefusal(code, text, config);
    default:
        break;
    }
    // Codes not listed above are told apart by the error text; RCPT is tested before MAIL, so a
    // recipient refusal is not reported as the sender's.
    if (text.contains(u"RCPT"_s))
        return relay + u" recusou um dos destinatários (EMAIL1, EMAIL2, EMAIL3)"_s;
    if (text.contains(u"MAIL"_s))
        return relay + u" recusou o remetente"_s;
    if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING)
        return u"a conexão com "_s + relay + u" caiu durante o envio"_s;
    return u"o envio a "_s + relay + u" falhou"_s;
}

// The status bar's subject of the e-mails that go on after the clerk stopped waiting.
QString mailNote()
{
    return u"email"_s;
}

// The status bar's text once such an e-mail ended.
QString backgroundOutcome(StockMailKind kind, const QString& subject, const QString& started,
                          const std::exception_ptr& failure)
{
    // A null failure means the job ended without an exception.
    if (!failure)
        return u"E-mail de aviso \"%1\" de %2 enviado."_s.arg(subject, started);
    QString reason = u"o envio falhou"_s;
    // Only a MailError carries a reason in the clerk's words; any other exception keeps the
    // generic one.
    try {
        std::rethrow_exception(failure);
    } catch (const MailError& e) {
        reason = e.reason();
    } catch (...) {
    }
    return u"E-mail de aviso \"%1\" de %2 NÃO enviado: %3. %4"_s.arg(
        subject, started, reason,
        kind == StockMailKind::ProductDeletion ? u"A exclusão do produto foi gravada."_s
                                               : u"A alteração de estoque foi gravada."_s);
}

void initialiseCurl()
{
    // The function-local static makes curl_global_init run once per process, on the first send; a
    // failed result is kept, so every later send throws again.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
        throw MailError(QString::fromUtf8(curl_easy_strerror(initialised)));
}

} // namespace

QString MailMessage::body() const
{
    // Joining with CRLF gives the line endings mail expects.
    return bodyLines.join(crlf);
}

// Escapes the five characters special in HTML; everything else, accents included, passes unchanged
// and is made Latin-1 later by latin1Html.
QString htmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;"_s;
            break;
        case u'<':
            out += u"&lt;"_s;
            break;
        case u'>':
            out += u"&gt;"_s;
            break;
        case u'"':
            out += u"&quot;"_s;
            break;
        case u'\'':
            out += u"&#39;"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool stockMailEnabled(StockMailKind kind, const app::Settings& settings)
{
    // Only the kind with a reason reads ALTERAESTOQUE; every other kind reads EMAILALTERAESTOQUE.
    return app::isYes(kind == StockMailKind::QuantityChangeWithReason ? settings.ALTERAESTOQUE
                                                                      : settings.EMAILALTERAESTOQUE);
}

SmtpConfig smtpConfig(StockMailKind kind, const app::Settings& settings)
{
    SmtpConfig c;
    c.host = settings.SMTP.SERVIDOR;
    c.port = settings.PORTA;
    c.ssl = settings.SSL;
    c.tls = settings.TLS;
    const QString sender = kind == StockMailKind::QuantityChangeWithReason ? settings.SMTP.REMETENTEALTERACAO
                                                                           : settings.SMTP.REMETENTE;
    // Without USUARIO the relay account is the sender address of the kind.
    c.account = settings.SMTP.USUARIO.isEmpty() ? sender : settings.SMTP.USUARIO;
    c.password = settings.SMTP.SENHA;
    c.caFile = settings.SMTP.CERTIFICADOS;
    c.connectTimeoutSeconds = settings.SMTP.TEMPOCONEXAO;
    c.totalTimeoutSeconds = settings.SMTP.TEMPOTOTAL;
    return c;
}

MailMessage buildStockMail(StockMailKind kind, const StockMailValues& values, const app::Settings& settings)
{
    const KindDef def = defOf(kind);
    MailMessage m;
    m.senderAddress = kind == StockMailKind::QuantityChangeWithReason ? settings.SMTP.REMETENTEALTERACAO
                                                                      : settings.SMTP.REMETENTE;
    m.senderName = def.senderName;
    m.subject = def.subject;
    // EMAIL1 is added as given; EMAIL2 and EMAIL3 only when set, each with its contact name.
    m.recipients.append({settings.EMAIL1, settings.CONTATO1});
    if (!settings.EMAIL2.isEmpty())
        m.recipients.append({settings.EMAIL2, settings.CONTATO2});
    if (!settings.EMAIL3.isEmpty())
        m.recipients.append({settings.EMAIL3, settings.CONTATO3});

    const QString store = htmlEscaped(values.storeName);
    QString head;
    // The head declares ISO-8859-1, matching the bytes latin1Html produces when sendMail sends the
    // body.
    for (const QString& piece :
         {u"<html>"_s, u"<head>"_s, QString(),
          u"  <meta http-equiv=\"content-type\" content=\"text/html; charset=ISO-8859-1\">"_s, u"</head>"_s,
          u"<body text=\"#000000\" bgcolor=\"#FFFFFF\">"_s})
        head += piece + crlf;
    QStringList& lines = m.bodyLines;
    // The store name, time and date are escaped; the heading is a constant of the kind.
    lines << head << u"<p><b>LOJA "_s + store + u"</b></p>"_s
          << u"<p style=\"color:#000000; background-color:#e2fd03;\"><b>"_s + def.heading + u" : "_s +
                 htmlEscaped(values.time) + u" - "_s + htmlEscaped(values.date) + u" - "_s + store +
                 u"</b></p>"_s
          << u"<table>"_s << u"<tr>"_s << u"<td colspan='2'>"_s << u"</td>"_s << u"</tr>"_s << u"</table>"_s
          << u"<br />"_s << u"<table>"_s;
    for (const Row& row : rowsOf(kind, values))
        addRow(lines, row);
    // The document ends after its rows (it once closed before them, leaving the table outside it).
    lines << u"</table>"_s << u"</body>"_s + crlf + u"</html>"_s + crlf;
    return m;
}

void sendMail(const MailMessage& message, const SmtpConfig& config, const std::atomic<bool>* stop)
{
    // Fails before touching libcurl when no server is set, with one text for the message box and
    // another as the reason.
    if (config.host.isEmpty())
        throw MailError(
            u"Servidor de e-mail não configurado (Admin.ini, seção SMTP, chave SERVIDOR)."_s,
            u"o servidor de e-mail não está configurado (Admin.ini, seção [SMTP], chave SERVIDOR)"_s);
    initialiseCurl();
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw MailError(u"Não foi possível iniciar o envio do e-mail."_s);
    CURL* c = curl.get();

    // ssl selects smtps, TLS from the first byte; otherwise plain smtp, which tls can require to
    // upgrade with STARTTLS below.
    const QByteArray url =
        ((config.ssl ? u"smtps://"_s : u"smtp://"_s) + config.host + u':' + config.port).toUtf8();
    const QByteArray from = "<" + message.senderAddress.toUtf8() + ">";
    const QByteArray account = config.account.toUtf8();
    const QByteArray password = config.password.toUtf8();
    const QByteArray caFile = config.caFile.toUtf8();
    // libcurl writes its detailed error text here; it is cleared before each attempt so no attempt
    // reports an earlier one's words.
    char errorText[CURL_ERROR_SIZE] = {};

    std::unique_ptr<curl_slist, CurlDeleter> recipients;
    QByteArray to;
    // Each address goes into the SMTP envelope bare in angle brackets and into the To header with
    // its name.
    for (const MailRecipient& r : message.recipients) {
        recipients.reset(
            curl_slist_append(recipients.release(), ("<" + r.address.toUtf8() + ">").constData()));
        to += (to.isEmpty() ? "" : ", ") + mailbox(r.name, r.address);
    }
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    // The zone is built by hand as ±hhmm: an offset of -10800 seconds gives 180 minutes and so
    // -0300.
    const QByteArray offset = [] {
        const int seconds = QDateTime::currentDateTime().offsetFromUtc();
        const int minutes = std::abs(seconds) / 60;
        return QByteArray(seconds < 0 ? "-" : "+") + QByteArray::number(minutes / 60).rightJustified(2, '0') +
               QByteArray::number(minutes % 60).rightJustified(2, '0');
    }();
    // The C locale keeps day and month names in English, as mail headers require.
    const QByteArray dateHeader =
        "Date: " +
        QLocale::c().toString(QDateTime::currentDateTime(), u"ddd, dd MMM yyyy HH:mm:ss"_s).toUtf8() + " " +
        offset;
    for (const QByteArray& h :
         {QByteArray("From: ") + mailbox(message.senderName, message.senderAddress), QByteArray("To: ") + to,
          QByteArray("Subject: ") + headerText(message.subject), dateHeader,
          QByteArray("Message-ID: ") + messageId(message.senderAddress)})
        headers.reset(curl_slist_append(headers.release(), h.constData()));

    // One HTML part; quoted-printable carries the Latin-1 bytes above 127 in 7-bit lines.
    const std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    curl_mimepart* part = curl_mime_addpart(mime.get());
    const QByteArray body = latin1Html(message.body());
    curl_mime_data(part, body.constData(), static_cast<size_t>(body.size()));
    curl_mime_type(part, "text/html; charset=ISO-8859-1");
    curl_mime_encoder(part, "quoted-printable");

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    // For a MIME send libcurl takes the message's own headers from this option, SMTP included.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for its time-outs, as the send runs on a background job's
    // thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // STARTTLS is required only on a plain connection; with ssl the connection is already
    // encrypted.
    if (!config.ssl && config.tls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // The relay's certificate is always verified, its name included: against CERTIFICADOS when given,
    // else the system's authorities. A relay that cannot be verified gets nothing, the account included.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!config.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    // Credentials are given only when at least one is set; otherwise the relay is used without
    // logging in.
    if (!config.account.isEmpty() || !config.password.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, account.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    // The limit holds for the whole send, whichever step the relay stops answering at: the library's own
    // time-out and response time-out, and the progress callback as a last word (it also gives up when the
    // program asks it to).
    SendWatch watch{QDeadlineTimer(static_cast<qint64>(totalLimitSeconds(config)) * 1000), stop};
    // The connection is closed as the transfer ends, inside the time limit: after a failure without taking
    // leave of the relay, after a message it took with a QUIT that waits no longer than the limit.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &SendWatch::callback);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);

    // Up to three attempts, but only while nothing reached the relay (a message is never sent twice) and
    // while time remains.
    CURLcode result = CURLE_OK;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt gets only the time left: with 60 s in all and 25 s spent, the transfer
        // limit is 35000 ms, the connect limit the smaller of that and TEMPOCONEXAO, and the
        // response limit (35000 + 999) / 1000 = 35 s.
        const qint64 left = watch.deadline.remainingTime();
        if (left <= 0) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        curl_easy_setopt(
            c, CURLOPT_CONNECTTIMEOUT_MS,
            static_cast<long>(std::min<qint64>(left, qint64(connectLimitSeconds(config)) * 1000)));
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((left + 999) / 1000));
        errorText[0] = '\0';
        result = curl_easy_perform(c);
        // Only failures before any connection are retried; any other result, success included,
        // ends the loop.
        if (result != CURLE_COULDNT_CONNECT && result != CURLE_COULDNT_RESOLVE_HOST)
            break;
    }
    if (result != CURLE_OK) {
        const QString detail = QString::fromUtf8(errorText).trimmed();
        // libcurl's detailed text is preferred; without it, its generic text for the code.
        const QString text = detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result)) : detail;
        throw MailError(text, failureReason(result, text, config, watch.stopped));
    }
}

QString mailFailureMessage(StockMailKind kind, const MailError& error)
{
    // The clerk is told the change itself is already stored, so it is not repeated because the
    // notice failed.
    const QString stored =
        kind == StockMailKind::ProductDeletion
            ? u"A exclusão do produto foi gravada e registrada; não é preciso excluí-lo de novo."_s
            : u"A alteração de estoque foi gravada; não é preciso repeti-la."_s;
    const QString text = u"O e-mail de aviso não foi enviado: %1. %2"_s.arg(error.reason(), stored);
    // The library's own text is appended only when it differs from the reason, so the same words
    // never show twice.
    return error.text() == error.reason() ? text : text + u"\n\n("_s + error.text() + u')';
}

bool sendStockMail(StockMailKind kind, const StockMailValues& values, const app::Settings& settings,
                   bool* sent)
{
    // sent starts false, so it stays false on every path that does not finish a send.
    if (sent)
        *sent = false;
    // A disabled kind counts as success without sending anything.
    if (!stockMailEnabled(kind, settings))
        return true;
    const MailMessage message = buildStockMail(kind, values, settings);
    const SmtpConfig config = smtpConfig(kind, settings);
    const QString subject = message.subject;
    const QString started = app::TimeText();
    // The job holds its own copies of the message and the settings, since the send can go on after
    // this call returns.
    auto job = ui::BackgroundJob::start(
        u"e-mail de aviso \"%1\""_s.arg(subject),
        [message, config](const std::atomic<bool>& stop) { sendMail(message, config, &stop); });
    // A false result means the clerk stopped waiting while the send still runs.
    if (!ui::waitServed(*job, u"Enviando e-mail…"_s, u"Parar de esperar"_s)) {
        // The clerk goes on; the e-mail too, and the status bar says how it ended.
        ui::StatusNotes& notes = ui::StatusNotes::instance();
        notes.set(mailNote(), u"Enviando o e-mail de aviso \"%1\" de %2…"_s.arg(subject, started));
        // The finished handler replaces the "sending" note under the same status-bar subject with
        // the outcome.
        job->whenFinished(&notes, [kind, subject, started, raw = job.get()] {
            ui::StatusNotes::instance().set(mailNote(),
                                            backgroundOutcome(kind, subject, started, raw->failure()));
        });
        return true;
    }
    // false is returned only for a failure seen while the clerk waited; a std::exception that is
    // not a MailError is shown with a generic reason.
    if (const std::exception_ptr failure = job->failure()) {
        try {
            std::rethrow_exception(failure);
        } catch (const MailError& e) {
            ui::showMessage(mailFailureMessage(kind, e), u"Atenção"_s, QMessageBox::Warning);
        } catch (const std::exception& e) {
            ui::showMessage(
                mailFailureMessage(kind, MailError(QString::fromUtf8(e.what()), u"o envio falhou"_s)),
                u"Atenção"_s, QMessageBox::Warning);
        }
        return false;
    }
    // sent becomes true only after the relay accepted the message while the clerk waited.
    if (sent)
        *sent = true;
    return true;
}

} // namespace ardeno::stock
