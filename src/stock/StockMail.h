#pragma once

#include "app/Settings.h"

#include <QList>
#include <QString>
#include <QStringList>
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
    int connectTimeoutSeconds = 15;
    int totalTimeoutSeconds = 60;
};

// A failed send, with the mail library's own text.
class MailError : public std::runtime_error
{
public:
    explicit MailError(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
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

// Sends the message and waits for the result (at most the total time-out). Raises MailError with the
// library's text on any failure: connection, TLS, authentication, a refused recipient. The password is
// never part of that text.
void sendMail(const MailMessage& message, const SmtpConfig& config);

// The notice as the windows send it after their change is stored: built from the values, sent with a
// busy cursor. A failure shows its text in a plain message box and returns false; the stored change
// stays. Does nothing (and returns true) when the settings do not ask for the notice.
bool sendStockMail(StockMailKind kind, const StockMailValues& values);

} // namespace ardeno::stock
