#include "db/RowValues.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/InsertRows.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace ardeno::db;

namespace {

// A value of a row and the literal every statement writes for it.
struct Case
{
    const char* what;
    QVariant value;
    QString expression; // set instead of the value when not empty
    QString literal;
};

const Case kCases[] = {
    {"NULL", QVariant(), {}, u"NULL"_s},
    {"text with quotes", u"D'Ávila \"Ótica\""_s, {}, u"'D''Ávila \"Ótica\"'"_s},
    // A text field left empty is written as empty text, never NULL.
    {"empty text", QString(), {}, u"''"_s},
    {"integer", QVariant(qint64(7891000100103)), {}, u"7891000100103"_s},
    {"decimal", 12.5, {}, u"12.5"_s},
    {"negative", -3.0, {}, u"-3"_s},
    {"flag", true, {}, u"1"_s},
    {"date", QDate(2024, 3, 5), {}, u"'2024-03-05'"_s},
    {"time", QTime(8, 5, 9), {}, u"'08:05:09'"_s},
    {"date and time", QDateTime(QDate(2024, 3, 5), QTime(23, 59, 1)), {}, u"'2024-03-05 23:59:01'"_s},
    {"expression", {}, u"@nota"_s, u"@nota"_s},
};

RowValues rowOf(const Case& c)
{
    RowValues row;
    if (c.expression.isEmpty())
        row.set(u"Valor"_s, c.value);
    else
        row.setExpression(u"Valor"_s, c.expression);
    return row;
}

} // namespace

// Each value as the one column of an INSERT and an UPDATE, in both spellings, with a connection's
// literals and without one (no session here: the same quoting either way).
TEST(RowValues, WritesEachValueAsItsLiteral)
{
    Connection connection(u"sem sessão"_s);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const RowValues row = rowOf(c);
        EXPECT_EQ(row.insertStatement(u"t"_s), u"INSERT INTO t (`Valor`) VALUES ("_s + c.literal + u')');
        EXPECT_EQ(row.insertStatement(connection, u"t"_s, Spelling::Plain),
                  u"INSERT INTO t (Valor) VALUES ("_s + c.literal + u')');
        EXPECT_EQ(row.updateStatement(connection, u"t"_s, u"id = 1"_s),
                  u"UPDATE t SET `Valor` = "_s + c.literal + u" WHERE id = 1"_s);
        EXPECT_EQ(row.updateStatement(u"t"_s, u"id = 1"_s, Spelling::Plain),
                  u"UPDATE t SET Valor = "_s + c.literal + u" WHERE id = 1"_s);
    }
}

// Several columns keep the order they were set in; a column set again takes the later value in its first
// place; names that need quoting are quoted in the quoted spelling.
TEST(RowValues, SpellsTheColumnListsInTheOrderWritten)
{
    RowValues row{{u"Codigo"_s, 10}, {u"Descricao"_s, u"LENTE"_s}, {u"Preco"_s, QVariant()}};
    row.setExpression(u"Hora"_s, u"NOW()"_s).set(u"Descricao"_s, u"ARMAÇÃO"_s).set(u"a`b"_s, 1);
    EXPECT_EQ(row.insertStatement(u"produto"_s),
              u"INSERT INTO produto (`Codigo`,`Descricao`,`Preco`,`Hora`,`a``b`) VALUES "
              "(10,'ARMAÇÃO',NULL,NOW(),1)"_s);
    EXPECT_EQ(row.insertStatement(u"produto"_s, Spelling::Plain),
              u"INSERT INTO produto (Codigo, Descricao, Preco, Hora, a`b) VALUES "
              "(10, 'ARMAÇÃO', NULL, NOW(), 1)"_s);
    EXPECT_EQ(row.updateStatement(u"produto"_s, u"Codigo = 10"_s),
              u"UPDATE produto SET `Codigo` = 10, `Descricao` = 'ARMAÇÃO', `Preco` = NULL, `Hora` = NOW(), "
              "`a``b` = 1 WHERE Codigo = 10"_s);
    EXPECT_THROW(static_cast<void>(RowValues().updateStatement(u"produto"_s, u"Codigo = 10"_s)), Error);
}

// Rows given to a multi-row INSERT are written as one statement with the same literals: a column only a
// later row names is NULL in the earlier ones.
TEST(RowValues, AreRowsOfAMultiRowInsert)
{
    Connection connection(u"sem sessão"_s);
    InsertRows rows(connection, u"caixa"_s);
    rows.add({{u"Valor"_s, 1.5}, {u"Descricao"_s, u"O'NEIL"_s}});
    rows.add({{u"Valor"_s, 2}, {u"Data"_s, QDate(2024, 1, 31)}});
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.statement(), u"INSERT INTO caixa (`Valor`,`Descricao`,`Data`) VALUES "
                                "(1.5,'O''NEIL',NULL),(2,NULL,'2024-01-31')"_s);

    const RowValues one{{u"Valor"_s, 1.5}, {u"Descricao"_s, u"O'NEIL"_s}};
    InsertRows single(connection, u"caixa"_s);
    single.add(one);
    EXPECT_EQ(single.statement(), one.insertStatement(connection, u"caixa"_s));
}
