#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace ardeno::db {

class Connection;

// How a statement spells its columns.
enum class Spelling
{
    // Every name in backquotes, the INSERT's lists without blanks: "(`a`,`b`) VALUES (1,'x')". Safe for
    // any name.
    Quoted,
    // The names as they stand, the items apart by ", ": "(a, b) VALUES (1, 'x')". Only for names of the
    // program's own.
    Plain,
};

// The values of one row, column by column in the order written: the one way a command writes a row
// through statement text, as an INSERT, an UPDATE, or one row of a multi-row INSERT (InsertRows::add).
// A value becomes a literal when the statement is made (text quoted, numbers, dates and NULL as such):
// the connection's literal when the statement is given one, db::sql::literal otherwise.
class RowValues
{
public:
    struct Value
    {
        QString column;
        QVariant value;
        QString expression; // set instead of the value: written as it stands
        bool isExpression = false;
    };

    RowValues() = default;
    // {{"a", 1}, {"b", "x"}}: the values in the order written.
    RowValues(std::initializer_list<std::pair<QString, QVariant>> values);

    // Adds a column's value (a column already set takes the new value, in its first place).
    RowValues& set(const QString& column, const QVariant& value);
    // An expression of the caller's own written as it stands (a session variable a statement before set,
    // "@nota", or NOW()): never a text typed by the clerk.
    RowValues& setExpression(const QString& column, const QString& expression);

    bool isEmpty() const { return m_values.isEmpty(); }
    const QList<Value>& values() const { return m_values; }

    // "INSERT INTO table (a,b) VALUES (…)" with the connection's literals.
    QString insertStatement(const Connection& connection, const QString& table,
                            Spelling spelling = Spelling::Quoted) const;
    // The same with db::sql::literal (text quoted by doubling its single quotes, sound under every
    // session's NO_BACKSLASH_ESCAPES), for a statement made without a connection at hand.
    QString insertStatement(const QString& table, Spelling spelling = Spelling::Quoted) const;

    // "UPDATE table SET a = …, b = … WHERE where" with the connection's literals; `where` is the caller's
    // condition as it stands.
    QString updateStatement(const Connection& connection, const QString& table, const QString& where,
                            Spelling spelling = Spelling::Quoted) const;
    QString updateStatement(const QString& table, const QString& where,
                            Spelling spelling = Spelling::Quoted) const;

    // One value's literal: the connection's (none: db::sql::literal), or the expression.
    static QString literal(const Value& value, const Connection* connection);
    // A column's name as the spelling writes it.
    static QString columnName(const QString& column, Spelling spelling);
    // The INSERT of rows already made literals, column by column: the one text of every INSERT of a row
    // list (InsertRows writes its rows by it).
    static QString insertText(const QString& table, const QStringList& columns,
                              const QList<QStringList>& rows, Spelling spelling);

private:
    QList<Value> m_values;

    RowValues& put(Value value);
    QString insert(const Connection* connection, const QString& table, Spelling spelling) const;
    QString update(const Connection* connection, const QString& table, const QString& where,
                   Spelling spelling) const;
};

} // namespace ardeno::db
