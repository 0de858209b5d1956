#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace ardeno::stock {

// One row of a finished product's technical sheet, as manufacture reads it.
struct SheetComponent
{
    double code = 0;        // CodProdMatPrima
    QString description;    // DescrProdMatPrima
    QVariant perUnit;       // SaidaMatPrima: consumed by one unit made; empty consumes nothing
    double currentCost = 0; // Custo_Atual: the cost of what one unit consumes
    double required(double made) const { return perUnit.toDouble() * made; }
};

// What the user asked for: make `quantity` units of the finished product from its sheet.
struct ManufactureOrder
{
    double finishedProduct = 0; // CodProdAcabado
    double quantity = 0;        // N
    QList<SheetComponent> sheet;
    QString storeName; // the notes' items record it (cut to 30)
    QDate date;        // today
    QString time;      // the long time text of now
};

// A component whose stock does not exceed what the order consumes of it.
struct Shortage
{
    SheetComponent component;
    QString description; // the product's own description
    double stock = 0;
    double required = 0;
};

// What a manufacture stored.
struct ManufactureResult
{
    int entryNote = 0; // Saidafabricado tipo "E"
    int exitNote = 0;  // Saidafabricado tipo "S"
    double finishedStock = 0;
};

// The manufacture of finished products, as one unit of work in three round trips whatever the size of
// the sheet: the finished product and every component locked and read with one statement (ProductStock,
// ascending code, so that manufactures sharing components wait for one another instead of deadlocking);
// then in one send the entry note (tipo "E") and the exit note (tipo "S"), their items in one multi-row
// INSERT (the finished product's first, then one per sheet row), the finished product raised by N and each
// sheet row's component lowered by its quantity per unit times N, each change atomic on the server, and
// the read of the two notes' numbers; last the COMMIT. The stock check reads the locked rows; a shortage
// ends the unit without writing, the clerk is asked, and the unit runs again with the answers. A failure
// at any point stores nothing.
class Manufacture
{
public:
    // Asked for each short component in sheet order; false stops before anything is written.
    using ShortageQuestion = std::function<bool(const Shortage&)>;

    // The user's confirmation. Returns nothing when a shortage was refused. Raises db::Error, with
    // nothing written, for a sheet without rows or without a finished product, for a finished product or
    // component that is no product, and for a database error.
    static std::optional<ManufactureResult> confirm(db::Connection& connection, const ManufactureOrder& order,
                                                    const ShortageQuestion& proceedDespite);

    // The question asked for a shortage (pt_BR numbers, as the workstation shows them).
    static QString shortageQuestion(const Shortage& shortage);
    // The window's read of a component before the manufacture, followed by its code.
    static QString checkStatement();

    // What the empty sheet is refused with.
    static QString emptySheetMessage();
};

} // namespace ardeno::stock
