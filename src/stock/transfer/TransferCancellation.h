#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace ardeno::stock {

// One of the chain's stores: the store box's item, its database on the stores' server and its code as
// a supplier.
struct ChainStore
{
    QString caption;
    QString database;
    int supplier = 0;
};

// The chain's stores in the order a cancellation visits them.
const QList<ChainStore>& chainStores();

// What one store's part of a cancellation did.
struct StoreCancellation
{
    QString database;
    QString origin;         // "SAIDA" or "ENTRADA"
    int items = 0;          // item rows deleted (their stock given back)
    int headers = 0;        // header rows deleted
    QList<double> inactive; // products not among the store's active ones: rows deleted, stock untouched
};

// The cancellation of a transfer between stores, identified by its service-order number and date, over
// connections of its own to the stores' server (account from Admin.ini, never from the program).
//
// The working tables transferenciatemp and itenstransferenciatemp are this session's own: the
// working connection shadows them with temporary tables, and the building script's "drop table" and
// "Create table" of them are sent as "drop temporary table" and "Create temporary table", so the script
// rebuilds the session's copies and never the tables shared by the chain.
//
// Each store's part (stock given back and the transfer's rows deleted) is one unit of work on that
// store's database: a failure leaves the store either fully cancelled or untouched. Stock is given back
// only for item rows this very transaction deleted, so running the cancellation again finishes the
// stores that remain without giving anything back twice.
class TransferCancellation
{
public:
    // server: host, port and account of the stores' server (the database is set per store).
    explicit TransferCancellation(const db::ConnectionParams& server);
    ~TransferCancellation();
    TransferCancellation(const TransferCancellation&) = delete;
    TransferCancellation& operator=(const TransferCancellation&) = delete;

    // The connection to the working database oticasestoque (the cancellation list is read through it).
    db::Connection& working() { return *m_working; }
    // The connection that visits the stores.
    db::Connection& store() { return *m_store; }
    // Puts the store connection on the store's database (the window's store box, each store a
    // cancellation visits).
    void chooseStore(const ChainStore& store);

    // The stored form of the script that builds the working tables, with ":Mdata" and ":Mos".
    static QStringList scriptLines();
    // The script with its placeholders replaced by quoted literals (date "yyyy-MM-dd", the number as
    // typed) and the working tables' drop and create made the session's own.
    QString preparedScript(const QDate& date, const QString& serviceOrder) const;
    // Runs the script: the cancellation list of that service order, from every store. The list lives in
    // the working session: cancel() builds it again when that session was lost since.
    void buildList(const QDate& date, const QString& serviceOrder);

    // "Confirna": visits every store in order and, in each, every origin present in the cancellation
    // list, giving stock back and deleting the transfer's rows; then removes the stores it cancelled from
    // the list (those cancelled before a failure too, unless the server is away: a store visited again
    // gives nothing back).
    QList<StoreCancellation> cancel(const QDate& date, const QString& serviceOrder);

    // The statements of the window (the number is appended as a quoted literal).
    static QString storeHeadersStatement(const ChainStore& store);
    static QString storeItemsStatement(const ChainStore& store);
    QString searchStatement(const QString& serviceOrder) const;
    QString searchItemsStatement(const QString& serviceOrder) const;
    QString listStatement(const QString& serviceOrder) const;
    QString listItemsStatement(const QString& serviceOrder) const;

    // The message for a product that is not among the store's active ones.
    static QString inactiveProductMessage() { return QStringLiteral("Erro Nº 50, Comunique ao Suporte"); }

private:
    // What one store holds of the order, every origin of it, as one unit of work on its database.
    QList<StoreCancellation> cancelStore(const ChainStore& store, const QStringList& origins,
                                         const QDate& date, const QString& number);
    // Removes the stores' rows from the cancellation list, in one unit of work.
    void removeFromList(const QList<ChainStore>& stores, const QDate& date, const QString& number);

    std::unique_ptr<db::Connection> m_working;
    std::unique_ptr<db::Connection> m_store;
    // Sessions lost in a row, for the program's lost-connection rule, per connection.
    int m_workingLosses = 0;
    int m_storeLosses = 0;
    // The database chooseStore() last put the store connection on (empty: unsure, chosen again).
    QString m_storeDatabase;
    // The working session whose tables hold the cancellation list (0: none built).
    quint64 m_listSession = 0;
};

} // namespace ardeno::stock
