/*
 * Collects one row's column values in the order first set and turns them into INSERT or UPDATE
 * text. Each public statement builder calls insert() or update() with or without a connection;
 * every value goes through literal(), every name through columnName(), and insertText() assembles
 * each INSERT, also for callers that bring rows already made literals.
 */
#include "RowValues.h"

#include "Connection.h"
#include "Error.h"
#include "SqlText.h"

using namespace Qt::StringLiterals;

namespace ardeno::db {

namespace {

// Quoted joins items with "," and Plain with ", "; the SET items of an UPDATE always use ", ".
QString separator(Spelling spelling)
{
    return spelling == Spelling::Quoted ? u","_s : u", "_s;
}

} // namespace

RowValues::RowValues(std::initializer_list<std::pair<QString, QVariant>> values)
{
    m_values.reserve(static_cast<qsizetype>(values.size()));
    for (const auto& [column, value] : values)
        set(column, value);
}

RowValues& RowValues::set(const QString& column, const QVariant& value)
{
    return put(Value{column, value, QString(), false});
}

RowValues& RowValues::setExpression(const QString& column, const QString& expression)
{
    return put(Value{column, QVariant(), expression, true});
}

RowValues& RowValues::put(Value value)
{
    // A column named twice would be refused by the server (INSERT) or written twice (UPDATE).
    for (Value& earlier : m_values)
        if (earlier.column == value.column) {
            // Replaced in place, so the column keeps its first position: a=1, b=2, then a=3 gives
            // a=3, b=2.
            earlier = std::move(value);
            return *this;
        }
    m_values.append(std::move(value));
    return *this;
}

QString RowValues::literal(const Value& value, const Connection* connection)
{
    // An expression goes into the text verbatim, never quoted.
    if (value.isExpression)
        return value.expression;
    return connection != nullptr ? connection->literal(value.value) : sql::literal(value.value);
}

QString RowValues::columnName(const QString& column, Spelling spelling)
{
    return spelling == Spelling::Quoted ? sql::identifier(column) : column;
}

QString RowValues::insertText(const QString& table, const QStringList& columns,
                              const QList<QStringList>& rows, Spelling spelling)
{
    // No rows gives an empty string rather than an INSERT without values.
    if (rows.isEmpty())
        return {};
    const QString between = separator(spelling);
    QStringList names;
    names.reserve(columns.size());
    for (const QString& column : columns)
        names.append(columnName(column, spelling));
    // The table name is written as given, under either spelling.
    QString text = u"INSERT INTO "_s + table + u" ("_s + names.join(between) + u") VALUES "_s;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Rows are always joined by a bare comma, whatever the spelling.
        if (i > 0)
            text += u',';
        text += u'(' + rows[i].join(between) + u')';
    }
    return text;
}

QString RowValues::insert(const Connection* connection, const QString& table, Spelling spelling) const
{
    QStringList columns;
    QStringList literals;
    columns.reserve(m_values.size());
    literals.reserve(m_values.size());
    for (const Value& value : m_values) {
        columns.append(value.column);
        literals.append(literal(value, connection));
    }
    // With no values this still makes one empty row: "INSERT INTO t () VALUES ()".
    return insertText(table, columns, {literals}, spelling);
}

QString RowValues::update(const Connection* connection, const QString& table, const QString& where,
                          Spelling spelling) const
{
    // An UPDATE needs at least one SET item, so an empty row is refused here.
    if (m_values.isEmpty())
        throw Error(u"Alteração da tabela %1 sem nenhuma coluna."_s.arg(table));
    QStringList set;
    set.reserve(m_values.size());
    for (const Value& value : m_values)
        set.append(columnName(value.column, spelling) + u" = "_s + literal(value, connection));
    return u"UPDATE "_s + table + u" SET "_s + set.join(u", "_s) + u" WHERE "_s + where;
}

QString RowValues::insertStatement(const Connection& connection, const QString& table,
                                   Spelling spelling) const
{
    return insert(&connection, table, spelling);
}

QString RowValues::insertStatement(const QString& table, Spelling spelling) const
{
    return insert(nullptr, table, spelling);
}

QString RowValues::updateStatement(const Connection& connection, const QString& table, const QString& where,
                                   Spelling spelling) const
{
    return update(&connection, table, where, spelling);
}

QString RowValues::updateStatement(const QString& table, const QString& where, Spelling spelling) const
{
    return update(nullptr, table, where, spelling);
}

} // namespace ardeno::db
