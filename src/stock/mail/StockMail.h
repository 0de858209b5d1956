#pragma once

#include "app/Settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <stdexcept>

namespace ardeno::stock {

// The four notices of a stock change by hand and of a released deletion.
enum class StockMailKind
{
    QuantityChangeWithReason, // the stock change window after a release
    QuantityChange,           // the stock change window without release
    QuickEntry,               // the quick entry window
    ProductDeletion,          // the deletion release window
};

// What a notice shows. Quantities and prices are numbers, formatted "#,##0.00" in the locale.
struct StockMailValues
{
    QString storeName;
    QString user;
    QString code;
    QString description;
    QString computer;
    QString date;
    QString time;
    double previousQuantity = 0; // quantity messages: the stock before the change
    double newQuantity = 0;      // the value typed (the amount added, for the quick entry)
    QString reason;
    double quantity = 0; // deletion: the stock, the cost and the sale price of the deleted product
    double cost = 0;
    double price = 0;
};

struct MailRecipient
{
    QString address;
    QString name;
};

// A message ready to be sent: envelope, headers and the HTML body as a list of lines.
struct MailMessage
{
    QString senderAddress;
    QString senderName;
    QString subject;
    QList<MailRecipient> recipients;
    QStringList bodyLines;
    // The body: the lines joined with CR LF.
    QString body() const;
};

// Where and how messages are sent.
struct SmtpConfig
{
    QString host;
    QString port;    // as configured (text)
    bool ssl = true; // implicit TLS
    bool tls = true; // STARTTLS
    QString account;
    QString password;
    QString caFile;
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 20; // the whole send, every step of the conversation with the relay
};

// A failed send: why, in the clerk's words ("o servidor de e-mail (smtp.loja, porta 465) não respondeu
// dentro do limite de 20 segundos"), and the mail library's own text.
class MailError : public std::runtime_error
{
public:
    explicit MailError(const QString& text, const QString& reason = QString())
        : std::runtime_error(text.toStdString())
        , m_text(text)
        , m_reason(reason.isEmpty() ? text : reason)
    {}
    const QString& text() const { return m_text; }
    const QString& reason() const { return m_reason; }

private:
    QString m_text;
    QString m_reason;
};

// Whether the settings ask for this notice ("S" exactly).
bool stockMailEnabled(StockMailKind kind, const app::Settings& settings);

// The notice: sender, subject, the recipients (EMAIL1 always, EMAIL2 and EMAIL3 when filled) and the
// body lines. Every value shown is escaped for HTML, so a text typed with "<", ">", "&" or quotes
// arrives as typed.
MailMessage buildStockMail(StockMailKind kind, const StockMailValues& values, const app::Settings& settings);

// The relay of a notice of this kind (its sending mailbox is the login when no account is set).
SmtpConfig smtpConfig(StockMailKind kind, const app::Settings& settings);

// Text made safe inside HTML: & < > " ' replaced by their entities.
QString htmlEscaped(const QString& text);

// Sends the message and waits for the result: never longer than the total time-out, whichever step of
// the conversation the relay stops answering at (connection, greeting, sender, recipients, data, the
// final dot), and then at most a second more to take leave. Raises MailError on any failure (connection,
// TLS, authentication, a refused recipient, the time-out, `stop` turned true): why in Portuguese and the
// library's text. The password is never part of either.
void sendMail(const MailMessage& message, const SmtpConfig& config, const std::atomic<bool>* stop = nullptr);

// What the clerk reads when a notice was not sent: that it was not sent and why, that the change itself
// is stored, and the library's text.
QString mailFailureMessage(StockMailKind kind, const MailError& error);

// The notice as the windows send it after their change is stored: built from the values and sent on a
// thread of its own while the window stays painted ("Enviando e-mail…", with a button to stop waiting).
// A failure is said in a message box (mailFailureMessage) and returns false; the stored change stays.
// When the clerk stops waiting, the e-mail goes on by itself and its outcome is said in the main
// window's status bar; that returns true. Does nothing (and returns true) when the settings do not ask
// for the notice (`settings`: the e-mail keys of Admin.ini). Returns true after a send that went through;
// `sent` tells whether it did so while the clerk waited.
bool sendStockMail(StockMailKind kind, const StockMailValues& values, const app::Settings& settings,
                   bool* sent = nullptr);

} // namespace ardeno::stock
