#include "InsertRows.h"

#include "Error.h"
#include "SqlText.h"

using namespace Qt::StringLiterals;

namespace ardeno::db {

InsertRows::InsertRows(Connection& connection, QString table)
    : m_connection(connection)
    , m_table(std::move(table))
{}

InsertRows& InsertRows::row()
{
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

InsertRows& InsertRows::put(const QString& column, const QString& sql)
{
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
    m_rows.last()[index] = sql;
    return *this;
}

QString InsertRows::statement() const
{
    if (m_rows.isEmpty())
        return {};
    QStringList columns;
    columns.reserve(m_columns.size());
    for (const QString& column : m_columns)
        columns.append(sql::identifier(column));
    QString text = u"INSERT INTO "_s + m_table + u" ("_s + columns.join(u',') + u") VALUES "_s;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (i > 0)
            text += u',';
        text += u'(' + m_rows[i].join(u',') + u')';
    }
    return text;
}

void InsertRows::queue()
{
    if (m_rows.isEmpty())
        return;
    m_connection.queueWrite(statement());
    m_rows.clear();
    m_columns.clear();
}

} // namespace ardeno::db
