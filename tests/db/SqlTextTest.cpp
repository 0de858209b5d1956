/*
 * Checks the SQL text helpers directly against their outputs: finding parameter markers, adding a
 * condition to the right clause, accepting typed numbers, writing literals and identifiers, and
 * telling read-only and single statements apart. Each test is a table of cases or plain assertions
 * on one `sql::` function. Refused input is expected to raise `Error`, whose message starts with
 * the label the caller passed.
 */
#include "db/SqlText.h"
#include "db/Error.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace ardeno::db;

TEST(SqlText, FindsParametersOutsideLiteralsAndComments)
{
    const QString s = u"select ':x' as a, `:y`, \"a:z\" from t -- :c\n"
                      "where data >:DataCorte and d < :Dtf and h = '10:30' /* :no */ and x :=1"_s;
    // Markers come back in order of appearance, and each position and length spans the colon
    // together with the name.
    const auto markers = sql::findParams(s);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].name, u"DataCorte"_s);
    EXPECT_EQ(markers[1].name, u"Dtf"_s);
    EXPECT_EQ(s.mid(markers[0].position, markers[0].length), u":DataCorte"_s);
}

TEST(SqlText, AddsConditionWhereTheClauseBelongs)
{
    struct Case
    {
        const char* statement;
        const char* expected;
    };
    // With no WHERE, the condition goes in before ORDER BY or LIMIT. An existing WHERE is wrapped
    // in parentheses and joined with AND. A clause word inside a literal or a subquery is ignored.
    // A trailing semicolon stays, and in the third case the line break before `Group by` comes
    // back as a space.
    const Case cases[] = {
        {"select * from itensnota", "select * from itensnota WHERE (c = 1)"},
        {"select * from itensnota order by data", "select * from itensnota WHERE (c = 1) order by data"},
        {"Select codigoproduto, Sum(qt) from itensnota\nWhere data >'2024-01-01'\nGroup by "
         "codigoproduto\nOrder by "
         "codigoproduto",
         "Select codigoproduto, Sum(qt) from itensnota\nWhere (data >'2024-01-01') AND (c = 1) Group by "
         "codigoproduto\nOrder by codigoproduto"},
        {"select * from t where a = 'order by x' or b = 2;",
         "select * from t where (a = 'order by x' or b = 2) AND (c = 1);"},
        {"select * from (select * from t where z=1 order by y) a limit 5",
         "select * from (select * from t where z=1 order by y) a WHERE (c = 1) limit 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sql::addCondition(QString::fromUtf8(c.statement), u"c = 1"_s),
                  QString::fromUtf8(c.expected))
            << c.statement;
}

TEST(SqlText, PlainNumberAcceptsOnlyNumbers)
{
    struct Case
    {
        const char* typed;
        const char* canonical; // nullptr: refused
    };
    // Accepted text is trimmed, loses a leading plus, takes a comma as the decimal point, gains a
    // zero before a bare point and loses a trailing point, but keeps trailing zeros. Exponents,
    // hex, two points, two minus signs and non-ASCII digits are refused.
    const Case cases[] = {
        {"57", "57"},     {" 57 ", "57"},     {"-3", "-3"},          {"+4", "4"},
        {"12,5", "12.5"}, {"12.50", "12.50"}, {",5", "0.5"},         {"7.", "7"},
        {"", nullptr},    {"abc", nullptr},   {"1 or 1=1", nullptr}, {"1;drop table x", nullptr},
        {"1e5", nullptr}, {"0x10", nullptr},  {"1.2.3", nullptr},    {"--1", nullptr},
        {"٣", nullptr},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        if (c.canonical) {
            EXPECT_EQ(sql::plainNumber(typed), QString::fromUtf8(c.canonical)) << c.typed;
        } else {
            try {
                // The refused path uses the overload that takes a label, so the message is checked
                // to begin with that label followed by "inválido".
                sql::plainNumber(typed, u"Código do produto"_s);
                ADD_FAILURE() << "accepted " << c.typed;
            } catch (const Error& e) {
                EXPECT_TRUE(e.message().startsWith(u"Código do produto inválido"_s)) << c.typed;
            }
        }
    }
}

TEST(SqlText, LiteralsAndQuoting)
{
    EXPECT_EQ(sql::quoteText(u"D'Ávila"_s), u"'D''Ávila'"_s);
    EXPECT_EQ(sql::literal(QVariant()), u"NULL"_s);
    EXPECT_EQ(sql::literal(QDate(2025, 4, 5)), u"'2025-04-05'"_s);
    EXPECT_EQ(sql::literal(57.0), u"57"_s);
    // 0.1 is written with seventeen significant digits, enough for a double to read back as the
    // same value, while 57.0 loses its fraction.
    EXPECT_EQ(sql::literal(0.1), u"0.10000000000000001"_s);
    // The backslash is kept single, as the literals here give it no escaping role.
    EXPECT_EQ(sql::literal(u"a\\b"_s), u"'a\\b'"_s);
    EXPECT_EQ(sql::identifier(u"a`b"_s), u"`a``b`"_s);
}

TEST(SqlText, ReadOnlyStatements)
{
    EXPECT_TRUE(sql::isReadOnlyStatement(u"  select 1"_s));
    EXPECT_TRUE(sql::isReadOnlyStatement(u"/* x */ SHOW TABLES"_s));
    EXPECT_TRUE(sql::isReadOnlyStatement(u"(select 1) union (select 2)"_s));
    EXPECT_FALSE(sql::isReadOnlyStatement(u"update produto set x=1"_s));
    // The `select` hidden in a leading line comment does not count, so the statement is judged by
    // its `delete`.
    EXPECT_FALSE(sql::isReadOnlyStatement(u"-- select\ndelete from t"_s));
    EXPECT_FALSE(sql::isReadOnlyStatement(u"TRUNCATE TABLE itenssaidatemp"_s));
}

// Sessions take several statements in one send: the layer sends a text of its callers only when it is
// one statement, whatever its literals, comments or routine bodies hold.
TEST(SqlText, OneStatementOnly)
{
    struct Case
    {
        const char16_t* text;
        bool single;
    };
    const Case cases[] = {
        {u"SELECT 1", true},
        {u"SELECT 1;", true},
        {u"SELECT 1 ;  \n", true},
        {u"SELECT 'a;b', \"c;d\", `e;f` FROM t", true},
        {u"SELECT 'it''s; fine' -- trailing; comment\n", true},
        {u"SELECT 1 /* a; b */", true},
        {u"UPDATE produto SET Descricao = 'X'; DELETE FROM produto", false},
        {u"SELECT 1; SELECT 2", false},
        // A backslash escapes nothing in the sessions' literals: the literal ends at the quote after it.
        {u"SELECT 'x\\'; DROP TABLE t; -- '", false},
        {u"SELECT 1 /*!; DROP TABLE t */", false},
        {u"SELECT 1 /*M!100000 ; DROP TABLE t */", false},
        {u"CREATE TRIGGER a AFTER INSERT ON p FOR EACH ROW BEGIN INSERT INTO c VALUES (NEW.x); SET @p = 1; "
         u"END",
         true},
        {u"CREATE DEFINER=CURRENT_USER PROCEDURE p() BEGIN IF 1 THEN SELECT 1; END IF; "
         "SET @a = CASE WHEN 1 THEN 2 END; END;",
         true},
        {u"CREATE TRIGGER a AFTER INSERT ON p FOR EACH ROW BEGIN SET @p = 1; END; DROP TABLE p", false},
        {u"CREATE TRIGGER a AFTER INSERT ON p FOR EACH ROW SET @p = 1; DROP TABLE p", false},
        {u"BEGIN NOT ATOMIC SELECT 1; SELECT 2; END", true},
        {u"BEGIN; SELECT 1", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(sql::isSingleStatement(text), c.single) << text.toStdString();
    }
}
