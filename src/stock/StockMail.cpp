/*
 * Builds the HTML notices of stock changes and product deletions and sends them over SMTP with
 * libcurl. buildStockMail takes the kind's sender name, subject and heading from defOf and its
 * table rows from rowsOf, escapes every typed text, and keeps the body as lines that
 * MailMessage::body joins with CR LF. sendMail turns that message and an SmtpConfig into one
 * libcurl transfer: envelope, headers, a single quoted-printable HTML part and the connection
 * options. It retries only while the relay cannot be reached. sendStockMail checks the settings,
 * builds, sends under a wait cursor, and shows any MailError instead of raising it.
 */
#include "StockMail.h"

#include "app/TDM.h"
#include "db/Field.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <cstdlib>
#include <curl/curl.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

// Separator of the body lines; each piece of the head block also ends with it.
const QString crlf = u"\r\n"_s;
// Row background colours, picked row by row in rowsOf.
const QString grey = u"#D3D3D3"_s;
const QString white = u"#FFFFFF"_s;

enum class Align
{
    Right,
    Left,
};

// One table row of a notice. colour is a reference, so it must name a string that outlives the
// Row, as grey and white do. label is a constant text and is written unescaped.
struct Row
{
    const QString& colour;
    QString label;
    QString value; // already escaped
    Align align = Align::Right;
};

// Appends eight list entries per row: the opening tr with the colour, th, label, closing th, td
// with the alignment, value, closing td and closing tr. Once body joins them with CR LF, each sits
// on its own line. Align::Right writes "Right" and Align::Left writes "left".
void addRow(QStringList& lines, const Row& row)
{
    lines << u"<tr style='background-color:"_s + row.colour + u";'>"_s << u"<th align='left'>"_s << row.label
          << u"</th>"_s << u"<td align='"_s + (row.align == Align::Right ? u"Right"_s : u"left"_s) + u"'>"_s
          << row.value << u"</td>"_s << u"</tr>"_s;
}

// Quantities and prices go through this instead of htmlEscaped, formatted with the pattern
// "#,##0.00" in the default QLocale.
QString money(double value)
{
    return db::formatNumber(value, u"#,##0.00"_s, QLocale());
}

// The fixed texts of one kind: the From display name, the Subject header and the heading paragraph
// of the body.
struct KindDef
{
    QString senderName;
    QString subject;
    QString heading;
};

// Both quantity-change kinds share one set of texts. The quick entry has its own sender and
// subject but the same heading. The return after the switch is reached only for a value outside
// the enum and gives empty texts.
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

// Row order, colours and labels per kind; typed texts go through htmlEscaped and numbers through
// money. Only ProductDeletion sets alignments, mostly Left; the other kinds keep the default
// Right. The kind with a reason has no computer row, and the quick entry has no reason row. An
// out-of-range kind gives no rows.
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
    // Any character outside printable ASCII (below 0x20 or from 0x7f up, tabs included) switches
    // the whole text to one base64 encoded word. Plain text goes out as it is.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii)
        return text.toUtf8();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Builds a "name <address>" mailbox; with no name only "<address>" is written. Backslashes and
// double quotes are escaped first. An encoded word cannot sit inside quotes, so an encoded name is
// used bare and a plain one is quoted: the name Loja 2 gives "Loja 2" <address>.
QByteArray mailbox(const QString& name, const QString& address)
{
    if (name.isEmpty())
        return "<" + address.toUtf8() + ">";
    QString quoted = name;
    quoted.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    const QByteArray display = headerText(quoted);
    return (display.startsWith("=?") ? display : "\"" + display + "\"") + " <" + address.toUtf8() + ">";
}

// One deleter type for the three libcurl handles; the overload chosen by the pointer type calls
// the matching free function.
struct CurlDeleter
{
    void operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const noexcept { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const noexcept { curl_mime_free(m); }
};

// The function-local static makes curl_global_init run once per process, on the first send, with
// thread-safe initialisation. Its result is kept, so a failed initialisation raises on that send
// and on every later one without trying again.
void initialiseCurl()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
        throw MailError(QString::fromUtf8(curl_easy_strerror(initialised)));
}

} // namespace

// Each entry of bodyLines becomes one line separated by CR LF; no separator follows the last.
QString MailMessage::body() const
{
    return bodyLines.join(crlf);
}

// One pass, each character handled once, so an entity the user typed is escaped again and shows as
// typed. a<b & "c" becomes a&lt;b &amp; &quot;c&quot;, and a typed &lt; becomes &amp;lt;. reserve
// gives the unchanged length as a lower bound.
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

// The kind with a reason answers to ALTERAESTOQUE; the other three kinds share EMAILALTERAESTOQUE.
bool stockMailEnabled(StockMailKind kind, const app::Settings& settings)
{
    return app::isYes(kind == StockMailKind::QuantityChangeWithReason ? settings.ALTERAESTOQUE
                                                                      : settings.EMAILALTERAESTOQUE);
}

// Copies the relay settings into an SmtpConfig. The port stays text and is pasted into the URL by
// sendMail. The sending mailbox follows the same kind rule as in buildStockMail, so the fallback
// login matches the From address.
SmtpConfig smtpConfig(StockMailKind kind, const app::Settings& settings)
{
    SmtpConfig c;
    c.host = settings.SMTP.SERVIDOR;
    c.port = settings.PORTA;
    c.ssl = settings.SSL;
    c.tls = settings.TLS;
    const QString sender = kind == StockMailKind::QuantityChangeWithReason ? settings.SMTP.REMETENTEALTERACAO
                                                                           : settings.SMTP.REMETENTE;
    c.account = settings.SMTP.USUARIO.isEmpty() ? sender : settings.SMTP.USUARIO;
    c.password = settings.SMTP.SENHA;
    c.caFile = settings.SMTP.CERTIFICADOS;
    c.connectTimeoutSeconds = settings.SMTP.TEMPOCONEXAO;
    c.totalTimeoutSeconds = settings.SMTP.TEMPOTOTAL;
    return c;
}

// The sender address depends on the kind exactly as in smtpConfig. EMAIL1 is appended whatever its
// content, and each recipient's name comes from the matching CONTATO setting.
MailMessage buildStockMail(StockMailKind kind, const StockMailValues& values, const app::Settings& settings)
{
    const KindDef def = defOf(kind);
    MailMessage m;
    m.senderAddress = kind == StockMailKind::QuantityChangeWithReason ? settings.SMTP.REMETENTEALTERACAO
                                                                      : settings.SMTP.REMETENTE;
    m.senderName = def.senderName;
    m.subject = def.subject;
    m.recipients.append({settings.EMAIL1, settings.CONTATO1});
    if (!settings.EMAIL2.isEmpty())
        m.recipients.append({settings.EMAIL2, settings.CONTATO2});
    if (!settings.EMAIL3.isEmpty())
        m.recipients.append({settings.EMAIL3, settings.CONTATO3});

    // Escaped once and used in both the store paragraph and the heading.
    const QString store = htmlEscaped(values.storeName);
    // The head pieces go into one list entry, each followed by CR LF; the empty piece yields a
    // blank line.
    QString head;
    for (const QString& piece :
         {u"<html>"_s, u"<head>"_s, QString(),
          u"  <meta http-equiv=\"content-type\" content=\"text/html; charset=ISO-8859-1\">"_s, u"</head>"_s,
          u"<body text=\"#000000\" bgcolor=\"#FFFFFF\">"_s})
        head += piece + crlf;
    QStringList& lines = m.bodyLines;
    // Body order as written: the head, the store paragraph, the coloured heading with time, date
    // and store, a short heading table, the closing body and html tags, and last a new table tag
    // that the rows below follow.
    lines << head << u"<p><b>LOJA "_s + store + u"</b></p>"_s
          << u"<p style=\"color:#000000; background-color:#e2fd03;\"><b>"_s + def.heading + u" : "_s +
                 htmlEscaped(values.time) + u" - "_s + htmlEscaped(values.date) + u" - "_s + store +
                 u"</b></p>"_s
          << u"<table>"_s << u"<tr>"_s << u"<td colspan='2'>"_s << u"</table>"_s << u"<br />"_s
          << u"</body>"_s + crlf + u"</html>"_s + crlf << u"<table>"_s;
    // Rows are appended after everything else, in rowsOf's order.
    for (const Row& row : rowsOf(kind, values))
        addRow(lines, row);
    return m;
}

void sendMail(const MailMessage& message, const SmtpConfig& config)
{
    // Checked before libcurl is touched, so a missing host gives this text rather than a library
    // error.
    if (config.host.isEmpty())
        throw MailError(u"Servidor de e-mail não configurado (Admin.ini, seção SMTP, chave SERVIDOR)."_s);
    initialiseCurl();
    // CurlDeleter frees the easy handle on every exit, normal or raised. The slists and mime below
    // are declared after it and so are freed before it.
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw MailError(u"Não foi possível iniciar o envio do e-mail."_s);
    CURL* c = curl.get();

    const QByteArray url =
        ((config.ssl ? u"smtps://"_s : u"smtp://"_s) + config.host + u':' + config.port).toUtf8();
    const QByteArray from = "<" + message.senderAddress.toUtf8() + ">";
    const QByteArray account = config.account.toUtf8();
    const QByteArray password = config.password.toUtf8();
    const QByteArray caFile = config.caFile.toUtf8();
    // libcurl writes its detailed failure text here during curl_easy_perform, so the buffer is
    // declared for the whole function.
    char errorText[CURL_ERROR_SIZE] = {};

    std::unique_ptr<curl_slist, CurlDeleter> recipients;
    QByteArray to;
    // Each address joins the envelope list in angle brackets and the To header as a full mailbox,
    // separated by ", ". The list is released to curl_slist_append and its returned head taken
    // back.
    for (const MailRecipient& r : message.recipients) {
        recipients.reset(
            curl_slist_append(recipients.release(), ("<" + r.address.toUtf8() + ">").constData()));
        to += (to.isEmpty() ? "" : ", ") + mailbox(r.name, r.address);
    }
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    // The local UTC offset as +HHMM or -HHMM: -10800 seconds gives 180 minutes, hence -0300.
    const QByteArray offset = [] {
        const int seconds = QDateTime::currentDateTime().offsetFromUtc();
        const int minutes = std::abs(seconds) / 60;
        return QByteArray(seconds < 0 ? "-" : "+") + QByteArray::number(minutes / 60).rightJustified(2, '0') +
               QByteArray::number(minutes % 60).rightJustified(2, '0');
    }();
    // The C locale keeps day and month names in English whatever the user's locale.
    const QByteArray dateHeader =
        "Date: " +
        QLocale::c().toString(QDateTime::currentDateTime(), u"ddd, dd MMM yyyy HH:mm:ss"_s).toUtf8() + " " +
        offset;
    // With a MIME post, libcurl sends this list as the message headers: From, To, Subject and
    // Date.
    for (const QByteArray& h :
         {QByteArray("From: ") + mailbox(message.senderName, message.senderAddress), QByteArray("To: ") + to,
          QByteArray("Subject: ") + headerText(message.subject), dateHeader})
        headers.reset(curl_slist_append(headers.release(), h.constData()));

    // One part holds the UTF-8 HTML body; quoted-printable keeps the accented text within 7-bit
    // lines.
    const std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    curl_mimepart* part = curl_mime_addpart(mime.get());
    const QByteArray body = message.body().toUtf8();
    curl_mime_data(part, body.constData(), static_cast<size_t>(body.size()));
    curl_mime_type(part, "text/html; charset=UTF-8");
    curl_mime_encoder(part, "quoted-printable");

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    // Stops libcurl from using signals for its time-outs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(config.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(config.totalTimeoutSeconds));
    // STARTTLS applies only to a plain connection. CURLUSESSL_ALL makes the send fail if the relay
    // cannot upgrade, instead of going on unencrypted.
    if (!config.ssl && config.tls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // Without a CA file, libcurl uses its default certificate store.
    if (!config.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    // Credentials are set only when at least one is filled, so a relay without a login gets no
    // authentication attempt.
    if (!config.account.isEmpty() || !config.password.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, account.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    // Up to three attempts, but only while nothing reached the relay: a message is never sent twice.
    CURLcode result = CURLE_OK;
    // Only failures to resolve or connect repeat, at once and with no pause; success or any other
    // error ends the loop. The buffer is cleared each time, so its text belongs to the last
    // attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
        errorText[0] = '\0';
        result = curl_easy_perform(c);
        if (result != CURLE_COULDNT_CONNECT && result != CURLE_COULDNT_RESOLVE_HOST)
            break;
    }
    // The library's detailed buffer is preferred; when it stayed empty, the generic text for the
    // code is used.
    if (result != CURLE_OK) {
        const QString detail = QString::fromUtf8(errorText).trimmed();
        throw MailError(detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result)) : detail);
    }
}

bool sendStockMail(StockMailKind kind, const StockMailValues& values)
{
    // A disabled notice returns true before anything is built, so callers treat it as sent.
    const app::Settings& settings = app::dm().settings;
    if (!stockMailEnabled(kind, settings))
        return true;
    const MailMessage message = buildStockMail(kind, values, settings);
    try {
        // The cursor is set inside try, and RestoreCursor restores it when the block is left, on
        // return or on a MailError, so the message box appears with the normal cursor. Only
        // MailError is caught; any other exception from sendMail or smtpConfig passes to the
        // caller.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct RestoreCursor
        {
            ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
        } restore;
        sendMail(message, smtpConfig(kind, settings));
    } catch (const MailError& e) {
        ui::showMessage(e.text(), QString(), QMessageBox::NoIcon);
        return false;
    }
    return true;
}

} // namespace ardeno::stock
