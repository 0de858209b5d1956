#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace ardeno::stock {

// Who closes, where and when: the values every row of an exchange carries.
struct ExchangeContext
{
    QString login;
    double storeCode = 0;
    QString storeName;
    QDate today;
    QTime now;
    QString timeText; // the time of day as the workstation writes it
};

// The incoming half as the window holds it when "Fechar Entrada" is pressed.
struct IncomingHalf
{
    qint64 noteCode = 0; // nota.Codigonota, posted before any item was entered
    double customerCode = 0;
    QString customerName; // the name shown for the customer (cliente.Nome)
};

// The outgoing half as the window holds it when "&Fechar" is pressed (the header may hold choices not
// yet posted: the employee and the payment type are written by the close itself).
struct OutgoingHalf
{
    qint64 incomingCode = 0;
    qint64 outgoingCode = 0;        // 0: the incoming half was never closed, so there is no outgoing header
    double incomingItemCounter = 0; // Contador of the incoming item list's current row (the voucher's)
    double customerCode = 0;
    QString customerName;
    QDate date;
    double employeeCode = 0;
    QString employeeName; // the text shown in "Funcionario"
    QString paymentType;  // the text of "Tipo Pagamento"
};

enum class CloseOutcome
{
    Closed,
    AlreadyClosed, // the header is closed on the server: nothing written
    NotStarted,    // "&Fechar" before "Fechar Entrada": nothing written
    NoItems,       // no item rows to close: nothing written
    BadQuantity,   // an item of no quantity, or a negative one (badProduct): nothing written
    NoCustomer,    // "Fechar Entrada" without a customer chosen: nothing written
};

// What a close did.
struct CloseResult
{
    CloseOutcome outcome = CloseOutcome::Closed;
    QList<double> missingProducts; // item codes with no product: stock unchanged ("Erro Nº 50")
    double badProduct = 0;         // BadQuantity: the first item's product code
    double incomingTotal = 0;
    double outgoingTotal = 0;
    qint64 outgoingCode = 0; // the outgoing header created by the incoming close
    bool voucher = false;    // the exchange was settled with a merchandise voucher (else the cash book)
};

// The two closes of the exchange window, one entry point per user action. Each runs in one unit of work
// on the connection: the header is locked and checked first, stock changes through ProductStock
// (another workstation's sale in between is kept), every row carries the settlement marker, and
// `estoqueanterior` is the quantity the server stored. Any error rolls everything back and raises;
// nothing of that close is then stored, and the same close may simply be tried again.
class ExchangeClosing
{
public:
    // "Fechar Entrada": the returned goods go back into stock, the note and its items are closed, and
    // the outgoing header of the exchange is created.
    static CloseResult closeIncoming(db::Connection& connection, const IncomingHalf& half,
                                     const ExchangeContext& context);
    // "&Fechar": the goods taken leave stock, the sale and its items are closed, the difference is
    // settled (voucher or cash book) and the receivable row written.
    static CloseResult closeExchange(db::Connection& connection, const OutgoingHalf& half,
                                     const ExchangeContext& context);
    // "&Excluir" of the incoming half: the note and its items go together, in one unit. A note closed on
    // the server (its goods already back in stock) stays: AlreadyClosed, nothing deleted. A note that is
    // gone already is NotStarted.
    static CloseOutcome deleteIncomingNote(db::Connection& connection, qint64 noteCode);
    // The outgoing header "Fechar Entrada" created, when the window closes without any goods taken: an
    // open header without items is deleted (nothing refers to it); a closed one, or one with items,
    // stays. True when it was deleted.
    static bool dropEmptyOutgoing(db::Connection& connection, qint64 outgoingCode);

    // The totals as the window's total queries compute them (0 without items).
    static double incomingTotal(db::Connection& connection, qint64 noteCode);
    static double outgoingTotal(db::Connection& connection, qint64 noteCode);

    static constexpr double settlementCode = 999999;
    static QString settlementText() { return QStringLiteral("TROCA"); }
};

} // namespace ardeno::stock
