/*
 * Checks how stock notices are built as mail and how they are sent. The first tests compare
 * buildStockMail's subject, sender and HTML body lines with expectations put together from head,
 * row and tail, then check recipients and the settings that switch each notice on. The tests that
 * send run stock::sendMail against local SMTP servers: a SmtpTestServer set up by the
 * StockMailServer fixture, a StallingSmtpRelay that stops answering, and servers with certificates
 * from TestCertificates. Failures are read through MailError's reason() and text() and through
 * mailFailureMessage.
 */
#include "stock/mail/StockMail.h"
#include "support/SmtpTestServer.h"
#include "support/StallingSmtpRelay.h"
#include "support/TestCertificates.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;
using namespace ardeno;
using stock::StockMailKind;

namespace {

// Settings aimed at the local test server with its own account and password, a 5 s connect and 20
// s total limit, and one recipient. REMETENTEALTERACAO is kept apart from REMETENTE so the tests
// can tell which sender a notice takes.
app::Settings mailSettings()
{
    app::Settings s;
    s.EMAIL1 = u"gerente@loja.test"_s;
    s.CONTATO1 = u"Gerente"_s;
    s.SMTP.SERVIDOR = u"127.0.0.1"_s;
    s.SMTP.REMETENTE = u"estoque@loja.test"_s;
    s.SMTP.REMETENTEALTERACAO = u"alteracao@loja.test"_s;
    s.SMTP.USUARIO = QString::fromLatin1(test::SmtpTestServer::account);
    s.SMTP.SENHA = QString::fromLatin1(test::SmtpTestServer::password);
    s.SMTP.TEMPOCONEXAO = 5;
    s.SMTP.TEMPOTOTAL = 20;
    return s;
}

// A stock of 12 with a typed amount of −5. The quick-entry body shows −5 as the new quantity,
// which proves the typed amount is sent and not a computed stock of 7. Its date and time are the
// ones head writes into the heading, so tests that change them cannot use head.
stock::StockMailValues quickEntry()
{
    stock::StockMailValues v;
    v.storeName = u"LOJA CENTRO"_s;
    v.user = u"GERENTE"_s;
    v.code = u"1234"_s;
    v.description = u"OCULOS SOLAR"_s;
    v.date = u"05/04/2025"_s;
    v.time = u"14:05:09"_s;
    v.previousQuantity = 12;
    v.newQuantity = -5;
    return v;
}

// One table row as the eight body lines it becomes: the label in a left-aligned header cell, then
// the value in a cell with the given alignment. Most notices align values "Right"; the deletion
// notice uses "left".
QStringList row(const QString& colour, const QString& label, const QString& value,
                const QString& align = u"Right"_s)
{
    return {u"<tr style='background-color:"_s + colour + u";'>"_s,
            u"<th align='left'>"_s,
            label,
            u"</th>"_s,
            u"<td align='"_s + align + u"'>"_s,
            value,
            u"</td>"_s,
            u"</tr>"_s};
}

// Row backgrounds. The expectations give a colour for each row because the order of grey and white
// rows follows no fixed pattern.
const QString grey = u"#D3D3D3"_s;
const QString white = u"#FFFFFF"_s;

// The fixed lines that come before the rows: the HTML head declaring ISO-8859-1, the store line,
// the heading line, an empty table, a break and the opening of the rows' table. The store line
// adds "LOJA " in front of the name, so "LOJA CENTRO" gives "LOJA LOJA CENTRO". Time and date are
// fixed to quickEntry's values.
QStringList head(const QString& heading, const QString& store)
{
    return {u"<html>\r\n<head>\r\n\r\n  <meta http-equiv=\"content-type\" content=\"text/html; "
            "charset=ISO-8859-1\">\r\n</head>\r\n<body text=\"#000000\" bgcolor=\"#FFFFFF\">\r\n"_s,
            u"<p><b>LOJA "_s + store + u"</b></p>"_s,
            u"<p style=\"color:#000000; background-color:#e2fd03;\"><b>"_s + heading +
                u" : 14:05:09 - 05/04/2025 - "_s + store + u"</b></p>"_s,
            u"<table>"_s,
            u"<tr>"_s,
            u"<td colspan='2'>"_s,
            u"</td>"_s,
            u"</tr>"_s,
            u"</table>"_s,
            u"<br />"_s,
            u"<table>"_s};
}

// The lines that close the rows' table and the document.
const QStringList tail{u"</table>"_s, u"</body>\r\n</html>\r\n"_s};

} // namespace

// The quick entry of −5 on a stock of 12: the fixed lines, then its rows (the amount typed, not the
// resulting stock), with the pt_BR number format.
TEST(StockMail, QuickEntryBodyIsTheFixedLinesAndItsRows)
{
    const stock::MailMessage m =
        stock::buildStockMail(StockMailKind::QuickEntry, quickEntry(), mailSettings());
    QStringList expected = head(u"Alteração de Quantidade"_s, u"LOJA CENTRO"_s);
    expected << row(white, u"Codigo do Produto : "_s, u"1234"_s)
             << row(white, u"Descrição Produto : "_s, u"OCULOS SOLAR"_s)
             << row(grey, u"Funcionario : "_s, u"GERENTE"_s)
             << row(white, u"Data de Entrada : "_s, u"05/04/2025"_s)
             << row(grey, u"Hora de Entrada : "_s, u"14:05:09"_s)
             << row(white, u"Quantidade Antiga : "_s, u"12,00"_s)
             << row(white, u"Quantidade Nova : "_s, u"-5,00"_s) << tail;
    // Compared line by line, so a missing, extra or reordered line shows which element differs.
    EXPECT_EQ(m.bodyLines, expected);
    // Well formed: every table, row and cell closed in order, and the rows inside the document.
    QStringList open;
    // Matches the opening or closing of these tags only when a blank or ">" follows, so "<head>"
    // and "<br />" are skipped. Capture 1 holds "/" for a closing tag.
    static const QRegularExpression tags(u"<(/?)(table|tr|td|th|html|body)[ >]"_s);
    for (const QString& line : m.bodyLines) {
        for (const QRegularExpressionMatch& tag : tags.globalMatch(line)) {
            // An opening tag goes on the stack. A closing tag must match the last one still open,
            // which rejects both overlap and stray closings.
            if (tag.captured(1).isEmpty()) {
                open.append(tag.captured(2));
                continue;
            }
            ASSERT_FALSE(open.isEmpty()) << line.toStdString();
            EXPECT_EQ(open.takeLast(), tag.captured(2)) << line.toStdString();
        }
    }
    // Anything still on the stack was never closed.
    EXPECT_TRUE(open.isEmpty()) << open.join(u' ').toStdString();
    // body() joins the lines with CR LF. The first head line already holds CR LFs of its own, and
    // those are kept.
    EXPECT_EQ(m.body(), expected.join(u"\r\n"_s));
    // The subject is in mixed case while the sender name is in capitals, and the quick entry uses
    // the REMETENTE address.
    EXPECT_EQ(m.subject, u"Entrada Rapida de Quantidade"_s);
    EXPECT_EQ(m.senderName, u"ENTRADA RAPIDA DE QUANTIDADE"_s);
    EXPECT_EQ(m.senderAddress, u"estoque@loja.test"_s);
}

// Each notice: sender, subject, heading and the labels, colours and alignments of its rows.
TEST(StockMail, EachNoticeHasItsSenderSubjectAndRows)
{
    // Fills every field any notice reads. A quantity of 1234.5 checks pt_BR grouping and decimals
    // ("1.234,50"), and the accented store name is passed through unchanged into head.
    stock::StockMailValues v = quickEntry();
    v.computer = u"CAIXA01"_s;
    v.reason = u"INVENTARIO"_s;
    v.quantity = 1234.5;
    v.cost = 10;
    v.price = 19.9;
    v.storeName = u"Ótica Centro"_s;
    struct Case
    {
        StockMailKind kind;
        QString sender;
        QString senderName;
        QString subject;
        QString heading;
        QStringList rows;
    };
    // The notice with a reason is the only one sent from REMETENTEALTERACAO. It also lists
    // Funcionario first and has no computer row. Deletion shows quantity, cost and price in place
    // of old and new quantities, aligns left, and has a subject that differs from its heading
    // ("do" against "de").
    const Case cases[] = {
        {StockMailKind::QuantityChangeWithReason, u"alteracao@loja.test"_s, u"ALTERAÇÃO DE QUANTIDADE"_s,
         u"Alteração de Quantidade"_s, u"Alteração de Quantidade"_s,
         row(grey, u"Funcionario : "_s, u"GERENTE"_s) + row(white, u"Codigo do Produto : "_s, u"1234"_s) +
             row(white, u"Descrição Produto : "_s, u"OCULOS SOLAR"_s) +
             row(white, u"Data de Alteração : "_s, u"05/04/2025"_s) +
             row(grey, u"Hora de Alteração : "_s, u"14:05:09"_s) +
             row(white, u"Quantidade Antiga : "_s, u"12,00"_s) +
             row(white, u"Quantidade Nova : "_s, u"-5,00"_s) + row(white, u"Motivo : "_s, u"INVENTARIO"_s)},
        {StockMailKind::QuantityChange, u"estoque@loja.test"_s, u"ALTERAÇÃO DE QUANTIDADE"_s,
         u"Alteração de Quantidade"_s, u"Alteração de Quantidade"_s,
         row(white, u"Codigo do Produto : "_s, u"1234"_s) +
             row(white, u"Descrição Produto : "_s, u"OCULOS SOLAR"_s) +
             row(grey, u"Funcionario : "_s, u"GERENTE"_s) + row(white, u"Descrição Pc : "_s, u"CAIXA01"_s) +
             row(white, u"Data de Alteração : "_s, u"05/04/2025"_s) +
             row(grey, u"Hora de Alteração : "_s, u"14:05:09"_s) +
             row(white, u"Quantidade Antiga : "_s, u"12,00"_s) +
             row(white, u"Quantidade Nova : "_s, u"-5,00"_s) + row(white, u"Motivo : "_s, u"INVENTARIO"_s)},
        {StockMailKind::ProductDeletion, u"estoque@loja.test"_s, u"EXCLUSÃO DE REGISTRO"_s,
         u"Exclusão do Registro"_s, u"Exclusão de Registro"_s,
         row(grey, u"Codigo do Produto : "_s, u"1234"_s, u"left"_s) +
             row(white, u"Descrição Produto : "_s, u"OCULOS SOLAR"_s) +
             row(grey, u"Funcionario : "_s, u"GERENTE"_s, u"left"_s) +
             row(white, u"Descrição Pc : "_s, u"CAIXA01"_s, u"left"_s) +
             row(grey, u"Data da Exclusão : "_s, u"05/04/2025"_s, u"left"_s) +
             row(white, u"Hora da Exclusão : "_s, u"14:05:09"_s, u"left"_s) +
             row(grey, u"Quantidade : "_s, u"1.234,50"_s, u"left"_s) +
             row(white, u"Preço Custo : "_s, u"10,00"_s, u"left"_s) +
             row(grey, u"Preço Venda : "_s, u"19,90"_s, u"left"_s)},
    };
    for (const Case& c : cases) {
        const stock::MailMessage m = stock::buildStockMail(c.kind, v, mailSettings());
        EXPECT_EQ(m.senderAddress, c.sender) << c.subject.toStdString();
        EXPECT_EQ(m.senderName, c.senderName);
        EXPECT_EQ(m.subject, c.subject);
        // The whole body is checked, so the row order, colours and alignments in each case are all
        // enforced.
        EXPECT_EQ(m.bodyLines, head(c.heading, u"Ótica Centro"_s) + c.rows + tail)
            << c.senderName.toStdString();
    }
}

// Typed texts arrive as typed: every value is escaped for HTML.
TEST(StockMail, ValuesAreEscapedForHtml)
{
    stock::StockMailValues v = quickEntry();
    // Covers all five HTML-special characters. The apostrophe becomes &#39;, as the assertion
    // below shows.
    v.reason = u"<b> A & B \"x\" 'y'"_s;
    v.description = u"ARO <PRETO>"_s;
    v.user = u"JOÃO&CIA"_s;
    v.storeName = u"LOJA <1>"_s;
    v.computer = u"PC<2>"_s;
    const stock::MailMessage m = stock::buildStockMail(StockMailKind::QuantityChange, v, mailSettings());
    const QString body = m.body();
    // The reason stays in its own Right-aligned cell, escaped, between CR LF line breaks.
    EXPECT_TRUE(
        body.contains(u"<td align='Right'>\r\n&lt;b&gt; A &amp; B &quot;x&quot; &#39;y&#39;\r\n</td>"_s));
    EXPECT_TRUE(body.contains(u"ARO &lt;PRETO&gt;"_s));
    EXPECT_TRUE(body.contains(u"JOÃO&amp;CIA"_s));
    // The store name is escaped in the header line as well as in the rows.
    EXPECT_TRUE(body.contains(u"<p><b>LOJA LOJA &lt;1&gt;</b></p>"_s));
    EXPECT_TRUE(body.contains(u"PC&lt;2&gt;"_s));
    // The typed "<b>" must not reach the body as markup.
    EXPECT_FALSE(body.contains(u"<b> A"_s));
}

// EMAIL1 always; EMAIL2 and EMAIL3 only when filled.
TEST(StockMail, RecipientsAreTheFirstAndEachFilledOther)
{
    // Each case fills or empties EMAIL2 and EMAIL3 while the contact names stay set, so only the
    // address decides whether a recipient is added.
    struct Case
    {
        QString email2, email3;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, {}, {u"gerente@loja.test"_s}},
        {u"dono@loja.test"_s, {}, {u"gerente@loja.test"_s, u"dono@loja.test"_s}},
        {{}, u"contador@loja.test"_s, {u"gerente@loja.test"_s, u"contador@loja.test"_s}},
        {u"dono@loja.test"_s,
         u"contador@loja.test"_s,
         {u"gerente@loja.test"_s, u"dono@loja.test"_s, u"contador@loja.test"_s}},
    };
    for (const Case& c : cases) {
        app::Settings s = mailSettings();
        s.EMAIL2 = c.email2;
        s.CONTATO2 = u"Dono"_s;
        s.EMAIL3 = c.email3;
        s.CONTATO3 = u"Contador"_s;
        QStringList got;
        for (const stock::MailRecipient& r :
             stock::buildStockMail(StockMailKind::QuickEntry, quickEntry(), s).recipients)
            got << r.address;
        // Addresses keep the order EMAIL1, EMAIL2, EMAIL3, skipping any that are empty.
        EXPECT_EQ(got, c.expected);
    }
}

// ALTERAESTOQUE governs the notice with reason, EMAILALTERAESTOQUE the other three; only "S" counts.
TEST(StockMail, EachNoticeFollowsItsSetting)
{
    struct Case
    {
        QString alteraEstoque, emailAlteraEstoque;
        bool withReason, others;
    };
    // The lowercase "s" case shows the comparison is case-sensitive: "s" switches nothing on.
    const Case cases[] = {
        {u"S"_s, u"N"_s, true, false},
        {u"N"_s, u"S"_s, false, true},
        {u"s"_s, u"s"_s, false, false},
        {u"S"_s, u"S"_s, true, true},
    };
    for (const Case& c : cases) {
        // Default settings with only the two flags set are enough, so stockMailEnabled reads
        // nothing else.
        app::Settings s;
        s.ALTERAESTOQUE = c.alteraEstoque;
        s.EMAILALTERAESTOQUE = c.emailAlteraEstoque;
        EXPECT_EQ(stock::stockMailEnabled(StockMailKind::QuantityChangeWithReason, s), c.withReason);
        for (StockMailKind k :
             {StockMailKind::QuantityChange, StockMailKind::QuickEntry, StockMailKind::ProductDeletion})
            EXPECT_EQ(stock::stockMailEnabled(k, s), c.others);
    }
}

class StockMailServer : public ::testing::Test
{
protected:
    // SetUp fails the test at once if the server cannot start, and reports the server's error.
    void SetUp() override { ASSERT_TRUE(m_server.start()) << m_server.error().toStdString(); }

    // Builds the quick-entry connection from mailSettings with the given SSL and TLS flags and
    // port. The server's CA file goes in CERTIFICADOS so its certificate can be verified.
    stock::SmtpConfig config(bool ssl, bool tls, int port) const
    {
        app::Settings s = mailSettings();
        s.SSL = ssl;
        s.TLS = tls;
        s.PORTA = QString::number(port);
        s.SMTP.CERTIFICADOS = m_server.caFile();
        return stock::smtpConfig(StockMailKind::QuickEntry, s);
    }

    test::SmtpTestServer m_server;
};

// Implicit TLS, STARTTLS and no encryption, each with AUTH: the message arrives whole, its UTF-8 names
// and subject decoded, the exact body lines in the HTML part.
TEST_F(StockMailServer, MessageArrivesOverEachKindOfConnection)
{
    // SSL and TLS both set means implicit TLS, TLS alone means STARTTLS, and neither means plain.
    // Each mode has its own port on the same server.
    struct Case
    {
        const char* name;
        bool ssl, tls;
        int port;
    };
    const Case cases[] = {
        {"implicit TLS", true, true, m_server.implicitTlsPort()},
        {"STARTTLS", false, true, m_server.startTlsPort()},
        {"plain", false, false, m_server.plainPort()},
    };
    // A third recipient whose contact name has an accent checks that the To header's UTF-8 names
    // are encoded and come back decoded.
    app::Settings s = mailSettings();
    s.EMAIL3 = u"contador@loja.test"_s;
    s.CONTATO3 = u"Contador Ávila"_s;
    const stock::MailMessage m = stock::buildStockMail(StockMailKind::ProductDeletion, quickEntry(), s);
    // The server keeps every message of the test, so each round asks for the running count and
    // takes the last one.
    int delivered = 0;
    for (const Case& c : cases) {
        // The same message goes out over each connection type. The server records the envelope and
        // headers as JSON fields.
        ASSERT_NO_THROW(stock::sendMail(m, config(c.ssl, c.tls, c.port))) << c.name;
        const QList<QJsonObject> got = m_server.messages(++delivered);
        ASSERT_EQ(got.size(), delivered) << c.name;
        const QJsonObject& msg = got.last();
        EXPECT_EQ(msg[u"from"_s].toString(), u"estoque@loja.test"_s) << c.name;
        EXPECT_EQ(msg[u"to"_s].toArray().toVariantList(),
                  (QVariantList{u"gerente@loja.test"_s, u"contador@loja.test"_s}));
        EXPECT_EQ(msg[u"subject"_s].toString(), u"Exclusão do Registro"_s);
        EXPECT_EQ(msg[u"fromHeader"_s].toString(), u"EXCLUSÃO DE REGISTRO <estoque@loja.test>"_s);
        EXPECT_EQ(msg[u"toHeader"_s].toString(),
                  u"Gerente <gerente@loja.test>, Contador Ávila <contador@loja.test>"_s);
        EXPECT_EQ(msg[u"contentType"_s].toString(), u"text/html"_s);
        EXPECT_EQ(msg[u"charset"_s].toString(), u"iso-8859-1"_s);
        // The HTML part's lines, CR LF kept as sent.
        EXPECT_EQ(msg[u"html"_s].toString().replace(u"\r\n"_s, u"\n"_s), m.body().replace(u"\r\n"_s, u"\n"_s))
            << c.name;
    }
}

// The body goes in the encoding its HTML declares (ISO-8859-1), so a reader that follows the message's
// header and one that follows the page's own declaration show the same "ÓTICA"; a character that
// ISO-8859-1 has not goes as an HTML reference. Every message has its own Message-ID and a Date.
TEST_F(StockMailServer, TheBodyIsInTheEncodingItsHtmlDeclaresWithMessageIdAndDate)
{
    // "ÓTICA AÇÃO" exists in ISO-8859-1. The euro sign does not, so it must arrive as the numeric
    // reference &#8364;.
    stock::StockMailValues v = quickEntry();
    v.storeName = u"ÓTICA AÇÃO"_s;
    v.description = u"LENTE 10€ ÚNICA"_s;
    const stock::MailMessage m = stock::buildStockMail(StockMailKind::QuickEntry, v, mailSettings());
    ASSERT_TRUE(m.body().contains(u"charset=ISO-8859-1"_s));
    // Sent twice so the two Message-IDs can be compared.
    for (int sent = 1; sent <= 2; ++sent)
        ASSERT_NO_THROW(stock::sendMail(m, config(false, false, m_server.plainPort())));
    const QList<QJsonObject> got = m_server.messages(2);
    ASSERT_EQ(got.size(), 2);
    for (const QJsonObject& msg : got) {
        EXPECT_EQ(msg[u"charset"_s].toString(), u"iso-8859-1"_s);
        // "html" is the part decoded by the message header's charset, "htmlAsDeclared" by the
        // page's meta declaration. Both must read the same.
        for (const char* reading : {"html", "htmlAsDeclared"}) {
            SCOPED_TRACE(reading);
            const QString html = msg[QString::fromLatin1(reading)].toString();
            EXPECT_TRUE(html.contains(u"<p><b>LOJA ÓTICA AÇÃO</b></p>"_s)) << html.toStdString();
            EXPECT_TRUE(html.contains(u"LENTE 10&#8364; ÚNICA"_s)) << html.toStdString();
            // These pairs are what UTF-8 bytes for Ó and Ç look like when read as ISO-8859-1.
            EXPECT_FALSE(html.contains(u"Ã“"_s) || html.contains(u"Ã‡"_s)); // UTF-8 read as ISO-8859-1
        }
        // A Message-ID made of 36 hex digits and dashes at loja.test.
        EXPECT_TRUE(QRegularExpression(u"^<[0-9a-f-]{36}@loja\\.test>$"_s)
                        .match(msg[u"messageId"_s].toString())
                        .hasMatch())
            << msg[u"messageId"_s].toString().toStdString();
        EXPECT_FALSE(msg[u"date"_s].toString().isEmpty());
    }
    // The same message sent twice still gets two different Message-IDs.
    EXPECT_NE(got[0][u"messageId"_s].toString(), got[1][u"messageId"_s].toString());
}

// A closed port and a refused login fail with the mail library's text, which never holds the password.
TEST_F(StockMailServer, FailuresRaiseTheLibrarysText)
{
    const stock::MailMessage m =
        stock::buildStockMail(StockMailKind::QuickEntry, quickEntry(), mailSettings());
    // The right port and TLS, but a wrong password, so the failure comes from the login and not
    // from the connection.
    stock::SmtpConfig refused = config(true, true, m_server.implicitTlsPort());
    refused.password = u"Errada999xyz"_s;
    struct Case
    {
        const char* name;
        stock::SmtpConfig config;
        QString expected;
    };
    const Case cases[] = {
        {"closed port", config(true, true, test::closedPort()), u"Failed to connect"_s},
        {"refused login", refused, u"Login denied"_s},
    };
    // Every case must throw MailError. A return means the message went out, which is recorded as a
    // failure.
    for (const Case& c : cases) {
        try {
            stock::sendMail(m, c.config);
            ADD_FAILURE() << c.name << ": sent";
        } catch (const stock::MailError& e) {
            EXPECT_TRUE(e.text().contains(c.expected)) << c.name << ": " << e.text().toStdString();
            // For the refused login this checks the wrong password. For the closed port it checks
            // the configured one.
            EXPECT_FALSE(e.text().contains(c.config.password)) << c.name;
        }
    }
    // Neither case may leave a message on the server.
    EXPECT_TRUE(m_server.messages(0, 0).isEmpty());
}

// A relay that takes the connection and then stops answering, at each step of the conversation: the send
// gives up within the time limit (and a second more to take leave), says in Portuguese that the relay did
// not answer in time, and keeps the library's text. A working relay gets the message; a send asked to stop
// gives up at once.
TEST(StockMail, TheTimeLimitHoldsAtEveryStepOfTheConversation)
{
    using Stall = test::StallingSmtpRelay::Stall;
    // No account and no encryption, so the conversation with the stalling relay needs no AUTH or
    // TLS step to reach each stall point.
    app::Settings s = mailSettings();
    s.SMTP.USUARIO.clear();
    s.SMTP.SENHA.clear();
    s.SSL = false;
    s.TLS = false;
    const stock::MailMessage m = stock::buildStockMail(StockMailKind::QuickEntry, quickEntry(), s);
    // One case for each point where the relay goes silent, plus a relay that never stalls and must
    // take the message.
    for (const Stall stall : {Stall::AfterConnect, Stall::AfterGreeting, Stall::AtMailFrom, Stall::AtData,
                              Stall::AtFinalDot, Stall::Never}) {
        SCOPED_TRACE(test::StallingSmtpRelay::name(stall));
        // A fresh relay for each case, so its connection and delivery counts start at zero.
        test::StallingSmtpRelay relay(stall);
        ASSERT_NE(relay.port(), 0);
        s.PORTA = QString::number(relay.port());
        stock::SmtpConfig config = stock::smtpConfig(StockMailKind::QuickEntry, s);
        // Short limits override the 5 s and 20 s from the settings, so a stall is caught quickly.
        config.connectTimeoutSeconds = 1;
        config.totalTimeoutSeconds = 2;
        QElapsedTimer clock;
        clock.start();
        try {
            stock::sendMail(m, config);
            EXPECT_EQ(stall, Stall::Never);
            EXPECT_EQ(relay.delivered(), 1);
        } catch (const stock::MailError& e) {
            EXPECT_NE(stall, Stall::Never) << e.text().toStdString();
            // The reason quotes the limits that were used (1 s and 2 s), not the values in the
            // settings, along with the relay's port.
            EXPECT_EQ(e.reason(),
                      u"o servidor de e-mail (127.0.0.1, porta %1) não respondeu a tempo (limites de 1 s "
                      "para conectar e 2 s para o envio, TEMPOCONEXAO e TEMPOTOTAL da seção [SMTP] do "
                      "Admin.ini)"_s.arg(relay.port()));
            EXPECT_FALSE(e.text().isEmpty());
            // The clerk's message puts the reason first, then says the stock change was saved,
            // then gives the library text in parentheses after a blank line.
            EXPECT_EQ(
                stock::mailFailureMessage(StockMailKind::QuickEntry, e),
                u"O e-mail de aviso não foi enviado: %1. A alteração de estoque foi gravada; não é preciso "
                "repeti-la.\n\n(%2)"_s.arg(e.reason(), e.text()));
            EXPECT_EQ(relay.delivered(), 0);
        }
        // The 2 s total limit plus up to 1.5 s to close the session.
        EXPECT_LT(clock.elapsed(), 2000 + 1500);
        // A stalled relay is never connected to again.
        EXPECT_EQ(relay.connections(), 1); // a relay that answered the connection is never tried again
    }

    // Asked to stop (the program closing), a send that waits on the relay gives up at once.
    test::StallingSmtpRelay relay(Stall::AtData);
    // The stop case keeps the 5 s and 20 s limits from the settings, so finishing well inside them
    // shows the stop flag ended the send and not a timeout.
    s.PORTA = QString::number(relay.port());
    std::atomic<bool> stop{false};
    QElapsedTimer clock;
    clock.start();
    // Sets the flag once the relay has its connection, or after 5 s if none came, so the send is
    // already waiting when asked to stop.
    std::thread stopper([&] {
        while (relay.connections() == 0 && clock.elapsed() < 5000)
            std::this_thread::yield();
        stop = true;
    });
    try {
        // The stop flag is passed as sendMail's third argument.
        stock::sendMail(m, stock::smtpConfig(StockMailKind::QuickEntry, s), &stop);
        ADD_FAILURE() << "sent";
    } catch (const stock::MailError& e) {
        EXPECT_EQ(e.reason(), u"o envio foi interrompido ao fechar o programa"_s);
    }
    // Joined before reading the clock so the thread cannot outlive the variables it captured.
    stopper.join();
    EXPECT_LT(clock.elapsed(), 2500);
}

// The relay's certificate is verified, its name included, over implicit TLS and over STARTTLS: a relay
// with a certificate of the authority in CERTIFICADOS gets the message; one with another authority's
// certificate, one whose certificate is for another name, the system's authorities (which do not know the
// test's), a relay that offers no STARTTLS and a port that answers in clear text while implicit TLS is
// asked for each get nothing, not even the account, and the clerk reads what did not match.
TEST(StockMail, ARelayThatCannotBeVerifiedGetsNothing)
{
    // The certificates and keys are written into this directory and are gone when the test ends.
    QTemporaryDir dir;
    test::TestCertificates pki(dir.path());
    const QString authority = pki.authority(u"autoridade-da-rede"_s);
    const QString otherAuthority = pki.authority(u"outra-autoridade"_s);
    const QStringList rightNames{u"IP:127.0.0.1"_s, u"DNS:localhost"_s};
    // The three certificates are, in order, the right one, one from the other authority, and one
    // from the right authority for another name. Their index matches the servers array below.
    const test::TestCertificates::Issued presented[] = {
        pki.issue(u"relay"_s, authority, rightNames),
        pki.issue(u"relay-impostor"_s, otherAuthority, rightNames),
        pki.issue(u"outro-relay"_s, authority, {u"DNS:outro.servidor.test"_s}),
    };
    test::SmtpTestServer good, impostor, otherName;
    test::SmtpTestServer* servers[] = {&good, &impostor, &otherName};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(servers[i]->start(presented[i].certFile, presented[i].keyFile))
            << servers[i]->error().toStdString();

    // The refusal texts the clerk sees, each naming the Admin.ini setting involved.
    const QString untrusted =
        u"o certificado do servidor não é de uma autoridade confiável (CERTIFICADOS da seção "
        "[SMTP] do Admin.ini; vazio: as autoridades do sistema)"_s;
    const QString name =
        u"o nome do servidor (127.0.0.1, SERVIDOR da seção [SMTP] do Admin.ini) não confere com "
        "o do certificado que ele apresentou"_s;
    enum class Link
    {
        Implicit,
        StartTls,
    };
    // plainPort sends the case to the listener without TLS. An empty refusal means the message
    // must be delivered.
    const struct
    {
        const char* name;
        test::SmtpTestServer* server;
        Link link;
        bool plainPort; // the listener without TLS
        QString authorities;
        QString refusal; // empty: delivered
    } cases[] = {
        {"the chain's relay, implicit TLS", &good, Link::Implicit, false, authority, QString()},
        {"the chain's relay, STARTTLS", &good, Link::StartTls, false, authority, QString()},
        {"another authority, implicit TLS", &impostor, Link::Implicit, false, authority, untrusted},
        {"another authority, STARTTLS", &impostor, Link::StartTls, false, authority, untrusted},
        {"another name, implicit TLS", &otherName, Link::Implicit, false, authority, name},
        {"another name, STARTTLS", &otherName, Link::StartTls, false, authority, name},
        {"the system's authorities", &good, Link::Implicit, false, QString(), untrusted},
        {"no STARTTLS offered", &good, Link::StartTls, true, authority,
         u"o servidor não oferece STARTTLS, que TLS=1 da seção [GERAL] do Admin.ini exige"_s},
        {"implicit TLS on a port in clear text", &good, Link::Implicit, true, authority,
         u"o servidor não respondeu com conexão segura nessa porta (SSL=1 e PORTA da seção [GERAL] do "
         u"Admin.ini: "
         "TLS implícito)"_s},
    };
    const stock::MailMessage m =
        stock::buildStockMail(StockMailKind::QuickEntry, quickEntry(), mailSettings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app::Settings s = mailSettings();
        // TLS is always asked for, and SSL only when the link is implicit.
        s.SSL = c.link == Link::Implicit;
        s.TLS = true;
        // For STARTTLS on the plain listener, the server offers no STARTTLS. For implicit TLS on
        // the plain listener, it answers in clear text.
        const int port = c.plainPort                ? c.server->plainPort()
                         : c.link == Link::Implicit ? c.server->implicitTlsPort()
                                                    : c.server->startTlsPort();
        s.PORTA = QString::number(port);
        // An empty CERTIFICADOS leaves verification to the system's authorities, which do not know
        // the test's authority.
        s.SMTP.CERTIFICADOS = c.authorities;
        // The servers keep messages across cases, so the count before this send is the baseline.
        const int before = static_cast<int>(c.server->messages(0, 0).size());
        try {
            stock::sendMail(m, stock::smtpConfig(StockMailKind::QuickEntry, s));
            EXPECT_TRUE(c.refusal.isEmpty()) << "sent";
            EXPECT_EQ(c.server->messages(before + 1).size(), before + 1);
        } catch (const stock::MailError& e) {
            ASSERT_FALSE(c.refusal.isEmpty()) << e.text().toStdString();
            // The reason wraps each refusal in one sentence that names the port it tried.
            EXPECT_EQ(e.reason(),
                      u"a conexão segura com o servidor de e-mail (127.0.0.1, porta %1) foi recusada: %2"_s
                          .arg(port)
                          .arg(c.refusal))
                << e.text().toStdString();
            EXPECT_TRUE(
                stock::mailFailureMessage(StockMailKind::QuickEntry, e)
                    .startsWith(
                        u"O e-mail de aviso não foi enviado: a conexão segura com o servidor de e-mail"_s));
            // The account password must appear in neither text.
            EXPECT_FALSE(e.text().contains(s.SMTP.SENHA) || e.reason().contains(s.SMTP.SENHA));
            // A refused relay must receive no message.
            EXPECT_EQ(c.server->messages(0, 0).size(), before);
        }
    }
}
