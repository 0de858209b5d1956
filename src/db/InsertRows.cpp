/*
 * Builds one multi-row INSERT. row() opens a row with NULL in every column known so far, and set,
 * setExpression and add write a SQL text into the last row's slot for a column. A column first
 * named by a later row is appended to every earlier row as NULL, so all rows stay as wide as
 * m_columns. statement() renders the rows through RowValues::insertText, and queue() hands that
 * text to the connection and resets both lists.
 */
#include "InsertRows.h"

#include "Error.h"

using namespace Qt::StringLiterals;

namespace ardeno::db {

InsertRows::InsertRows(Connection& connection, QString table)
    : m_connection(connection)
    , m_table(std::move(table))
{}

InsertRows& InsertRows::row()
{
    // The new row is as wide as the columns known so far: with columns (a,b) it starts as
    // NULL,NULL, and a later put fills its slot.
    m_rows.append(QStringList(m_columns.size(), u"NULL"_s));
    return *this;
}

InsertRows& InsertRows::set(const QString& column, const QVariant& value)
{
    return put(column, m_connection.literal(value));
}

InsertRows& InsertRows::setExpression(const QString& column, const QString& expression)
{
    return put(column, expression);
}

InsertRows& InsertRows::add(const RowValues& row)
{
    // Each RowValues always starts a row of its own, so its values never land in the row before
    // it.
    this->row();
    for (const RowValues::Value& value : row.values())
        put(value.column, RowValues::literal(value, &m_connection));
    return *this;
}

InsertRows& InsertRows::put(const QString& column, const QString& sql)
{
    // A value needs a row to go into. A set before the first row() raises instead of opening a
    // row.
    if (m_rows.isEmpty())
        throw Error(
            u"Linha da tabela %1 sem row(): a coluna %2 não tem onde ser gravada."_s.arg(m_table, column));
    qsizetype index = m_columns.indexOf(column);
    if (index < 0) {
        // A column the earlier rows did not name is NULL in them.
        m_columns.append(column);
        for (QStringList& earlier : m_rows)
            earlier.append(u"NULL"_s);
        index = m_columns.size() - 1;
    }
    // Setting the same column twice in one row keeps the last text.
    m_rows.last()[index] = sql;
    return *this;
}

QString InsertRows::statement() const
{
    return RowValues::insertText(m_table, m_columns, m_rows, Spelling::Quoted);
}

void InsertRows::queue()
{
    if (m_rows.isEmpty())
        return;
    m_connection.queueWrite(statement());
    // Both lists are cleared, so the next batch names its columns afresh from its own first row.
    m_rows.clear();
    m_columns.clear();
}

} // namespace ardeno::db
