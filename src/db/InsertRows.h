#pragma once

#include "Connection.h"
#include "RowValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ardeno::db {

// Rows of one table written by one multi-row INSERT: the columns are named once, in the order the first
// row set them, and each row gives a value for each of them (a column a row leaves unset is NULL). The
// values (set) become literals of the connection (text quoted by the session's rules, numbers, dates and
// NULL as such). Generated keys are not read back: write this way the rows nobody reads by their key.
class InsertRows
{
public:
    InsertRows(Connection& connection, QString table);

    // Starts the next row.
    InsertRows& row();
    // A value of the row being written.
    InsertRows& set(const QString& column, const QVariant& value);
    // An expression of the caller's own written as it stands (a session variable a statement before set,
    // "@nota"): never a text typed by the clerk.
    InsertRows& setExpression(const QString& column, const QString& expression);
    // The row's values as the next row.
    InsertRows& add(const RowValues& row);

    bool isEmpty() const { return m_rows.isEmpty(); }
    qsizetype rowCount() const { return m_rows.size(); }
    // "INSERT INTO table (a,b) VALUES (…),(…)"; empty when there is no row.
    QString statement() const;
    // Queues the statement on the connection (Connection::queueWrite), to go with the unit's next trip,
    // and starts over empty. Nothing is queued without rows.
    void queue();

private:
    Connection& m_connection;
    QString m_table;
    QStringList m_columns;
    QList<QStringList> m_rows; // literals, by column

    InsertRows& put(const QString& column, const QString& sql);
};

} // namespace ardeno::db
