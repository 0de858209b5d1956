#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace ardeno::stock {

// The produtosalterados row of a stock change made without a release. The previous quantity is not
// given: it is read inside the change's own transaction.
struct ChangeLogRow
{
    QString description;
    QString user;
    QString computer;
    QString reason; // cut to the column's 100 characters
    QDate date;
    QTime time;
};

// What a change did: the stock before it (read under the row lock) and the stock it stored.
struct QuantityChange
{
    double previous = 0;
    double stored = 0;
};

// The stock commands of the quantity windows. Each runs as one unit of work on the connection
// (db::runUnit): the product's row is locked and read, then the change on the server and its log row
// (when there is one) go in one send with the COMMIT, so that both are stored or neither is. Raises
// db::Error when no product has the code; nothing is then changed.
class StockAdjustment
{
public:
    // Sets the stock to the value in one statement; with a log row, writes it too.
    static QuantityChange setQuantity(db::Connection& connection, double productCode, double value,
                                      const std::optional<ChangeLogRow>& log = std::nullopt);
    // Adds the amount (negative to subtract) on the server (ProductStock): workstations entering goods
    // for the same product at once never lose each other's entries.
    static QuantityChange addQuantity(db::Connection& connection, double productCode, double amount);

    // The statements (for the tests and for reading).
    static QString lockStatement(double productCode);
    static QString setStatement(double productCode, double value);
    static QString logStatement(db::Connection& connection, double productCode, double previous, double value,
                                const ChangeLogRow& log);

    // The longest reason the log keeps.
    static constexpr int reasonSize = 100;
};

} // namespace ardeno::stock
