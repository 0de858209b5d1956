#pragma once

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

namespace ardeno::db {
class Dataset;
}

namespace ardeno::product {

// What moved a product's stock.
enum class MovementKind
{
    Entry,    // an invoice line of a purchase: in
    Exit,     // a sale line: out
    Transfer, // to or from another store of the chain: out for "SAIDA", in for "ENTRADA"
};

struct StockMovement
{
    QDateTime at;
    double change = 0; // signed: + in, - out
    MovementKind kind = MovementKind::Entry;
};

// A stock closing: the quantity counted at a moment.
struct StockClosing
{
    QDateTime at;
    double quantity = 0;
};

// The stock-over-time chart of a product, as points in (milliseconds since the epoch, quantity): the
// level as steps (each movement a vertical step at its moment), the closings as points, and the
// movements of each kind as points on the step line (where the level arrives).
struct StockLevels
{
    QList<QPointF> steps;
    QList<QPointF> closings;
    QList<QPointF> entries;
    QList<QPointF> exits;
    QList<QPointF> transfers;
    double minimum = 0; // lowest and highest quantity drawn (closings included)
    double maximum = 0;
    // Nothing moved and nothing was counted: the line is flat at today's quantity.
    bool isEmpty() const
    {
        return entries.isEmpty() && exits.isEmpty() && transfers.isEmpty() && closings.isEmpty();
    }
};

// The movements of a product from its history datasets: entries (Data, hora, qt), exits (Data, Hora, Qt)
// and transfers (Data, hora, Qt, origem). Rows without a date are left out.
std::vector<StockMovement> stockMovements(const db::Dataset* entries, const db::Dataset* exits,
                                          const db::Dataset* transfers);
// The closings of a product (Data, Hora, Quantidade).
std::vector<StockClosing> stockClosings(const db::Dataset* closings);

// The level over time, worked back from the quantity in stock at `now` through the movements (in any
// order; sorted by moment, movements at the same moment in their given order). The line starts at the
// level before the first movement (or the first closing, if earlier) and ends at `now`.
StockLevels stockLevels(std::vector<StockMovement> movements, std::vector<StockClosing> closings,
                        double currentQuantity, const QDateTime& now);

} // namespace ardeno::product
