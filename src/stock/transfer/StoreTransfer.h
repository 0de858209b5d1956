#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace ardeno::stock {

// Which half of a transfer between stores: goods leaving this store or goods entering it.
enum class TransferMovement
{
    Exit,  // origem "SAIDA", Tipo "S": stock goes down
    Entry, // origem "ENTRADA", Tipo "E": stock goes up
};

// A product found by a lookup of the transfers window, as the scratch list takes it.
struct TransferProduct
{
    double code = 0;
    QString description;
    double costPrice = 0; // precocusto
    double salePrice = 0; // precovenda
    double quantity = 0;
    double groupCode = 0;
    QString group;
    double brandCode = 0;
    QString brand;
    double supplierCode = 0;
    QString supplier;
    QString reference;
    double newCost = 0;
    double currentCost = 0;
    double withIpi = 0;
};

// One product added to the scratch list: the half's quantity and "Preço R$".
struct ScratchLine
{
    TransferProduct product;
    double transferNumber = 0; // Codigonota of the scratch row
    double quantity = 0;
    double price = 0;
    QDate date;   // "Data Emissão"
    QString time; // the long time text of now
    QString login;
};

// What a confirmation writes besides the scratch rows.
struct TransferHeader
{
    QString serviceOrder; // "Nº Transferencia" (OS / Os)
    QString login;
    double storeCode = 0; // the current store (tbFilial)
    QString storeName;
    QDateTime now;
};

// What a confirmation stored.
struct TransferResult
{
    int header = 0;        // transferencia.Codigonota
    int items = 0;         // itenstransferencia rows written
    double value = 0;      // the header's Valor: the sum of the items' totals
    QList<double> missing; // scratch products no longer registered: skipped, stock untouched
};

// The transfers window's commands. The scratch list itenssaidatemp is this session's own copy (a
// temporary table shadowing the shared one), so workstations preparing transfers at once never see or
// empty each other's rows; the connection keeps its rows across sessions (keepWorkTableRows), so a list
// being prepared goes on on the new session after a reconnect or a failover. A confirmation writes the
// header, one item per scratch row and every stock change (ProductStock) in one unit of work: a failure
// stores nothing.
class StoreTransfer
{
public:
    // store: the store database (the scratch list, the transfer rows, the products);
    // closings: the stock-closings database that numbers the transfers.
    StoreTransfer(db::Connection& store, db::Connection& closings);

    // "Incluir": appends a row to numerotransferencia and returns its generated codigonota.
    qint64 drawNumber();

    // Empties this session's scratch list ("TRUNCATE TABLE itenssaidatemp").
    void emptyScratch();
    // Appends a scratch row and returns its Contador.
    int addToScratch(const ScratchLine& line);
    // The running total: the sum of the scratch rows' totals (a removed row no longer counts).
    double scratchTotal();

    // "Confirma &Saida" / "Confirma &Entrada": the header, the items and the stock changes of every
    // scratch row, in one unit of work. A scratch row whose product no longer exists is skipped (listed
    // in missing) and creates nothing. The exit also empties the scratch list after the commit.
    // Once the COMMIT went out the transfer is stored: emptying the list after an exit never turns it
    // into an error (a list that could not be emptied then is emptied before its next use).
    TransferResult confirm(TransferMovement movement, const TransferHeader& header);

    // The statements of the window's lookups: F1 with both code boxes, and the exit label's click.
    static QString findStatement(const QString& exitCode, const QString& entryCode);
    static QString findByLabelStatement(const QString& code);
    static QString scratchTable() { return QStringLiteral("itenssaidatemp"); }
    // The first active employee by name (the transfers' CodigoFuncionario).
    static QString employeeStatement();
    // The message for a product skipped by a confirmation.
    static QString missingProductMessage(double code);

private:
    // Empties the list when an emptying after a confirmation could not be done then.
    void emptyPending();

    db::Connection& m_store;
    db::Connection& m_closings;
    bool m_emptyPending = false; // an exit's list still to be emptied
};

} // namespace ardeno::stock
