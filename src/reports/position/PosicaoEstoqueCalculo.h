#pragma once

#include "db/Query.h"

#include <QDate>
#include <QString>
#include <functional>

namespace ardeno::reports {

// The stock position at the end of a chosen day, computed into the session's own copy of the work
// table `virtualestoque` on the closings connection: today's stock of every product (0 when it is 0
// or less), minus what came in after the day, plus what went out after it.
//
// The products are copied with one INSERT ... SELECT when the closings connection reaches the store
// database on the same server, otherwise they are read once and sent in multi-row INSERTs. The two
// grouped movement statements (tbEntrada, tbSaida) run as written; their groups are sent in multi-row
// INSERTs to a session table and applied to the work rows with joins. The position and the count of
// negative products are one statement each.
class PosicaoEstoqueCalculo
{
public:
    // How the products reach the work table.
    enum class Copy
    {
        Automatic, // one INSERT ... SELECT when the store's product table can be read from the closings
                   // connection, batches otherwise
        Server,    // one INSERT ... SELECT (the store database named in the statement)
        Batches,   // read through the store connection, written in multi-row INSERTs
    };

    // The step in progress; answering false stops the computation, which then empties the work table.
    using Progress = std::function<bool(const QString& step)>;

    struct Result
    {
        int negatives = 0;      // products whose position came out below zero
        bool cancelled = false; // stopped through the progress answer; the work table is empty
        bool copiedOnServer = false;
    };

    // `tbEntrada` and `tbSaida` are the grouped movement statements with the parameter DataCorte, on
    // `store`. The session's own work table is made on `closings` (and re-made after a reconnect).
    PosicaoEstoqueCalculo(db::Connection& store, db::Connection& closings, db::Query& tbEntrada,
                          db::Query& tbSaida);

    void setCopy(Copy copy) { m_copy = copy; }
    void setBatchRows(int rows) { m_batchRows = rows > 0 ? rows : 1; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Replaces the work table's rows with the position at the end of `date`; `today` is written as the
    // day of the computation. While a statement runs the progress answer is asked again with its step
    // every few milliseconds, and a "no" stops the statement on the server. Database errors raise; the
    // rows written so far stay. A session of the closings connection lost on the way takes the rows
    // with it: the computation starts over on the new one (db::UnitKind::RebuildsWorkTables).
    Result compute(const QDate& date, const QDate& today = QDate::currentDate());

    // Empties the work table ("TRUNCATE TABLE " followed by its name).
    void empty();

    static QString tableName() { return QStringLiteral("virtualestoque"); }
    // A store database of this name stores a negative position as 2.
    static QString negativeMarkerDatabase() { return QStringLiteral("autopecas"); }

private:
    bool step(const QString& text);
    Result computeSteps(const QDate& date, const QDate& today);
    bool productsOnServer();
    void copyProductsOnServer(const QString& date, const QString& today);
    bool copyProductsInBatches(const QString& date, const QString& today);
    // Runs the grouped statement and applies its groups to `column`; false when stopped.
    bool applyMovements(db::Query& groups, const QString& totalField, const QString& column, bool withNcm);
    bool insertBatches(const QString& head, int rowCount, const std::function<QString(int)>& rowValues);
    QString positionExpression() const;

    db::Connection& m_store;
    db::Connection& m_closings;
    db::Query& m_entrada;
    db::Query& m_saida;
    Copy m_copy = Copy::Automatic;
    int m_batchRows = 1000;
    Progress m_progress;
    QString m_step; // the step in progress
};

} // namespace ardeno::reports
