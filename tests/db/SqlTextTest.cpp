#include "db/SqlText.h"
#include "db/Error.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace ardeno::db;

TEST(SqlText, FindsParametersOutsideLiteralsAndComments)
{
    const QString s =
        QStringLiteral("select ':x' as a, `:y`, \"a:z\" from t -- :c\n"
                       "where data >:DataCorte and d < :Dtf and h = '10:30' /* :no */ and x :=1");
    const auto markers = sql::findParams(s);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].name, QStringLiteral("DataCorte"));
    EXPECT_EQ(markers[1].name, QStringLiteral("Dtf"));
    EXPECT_EQ(s.mid(markers[0].position, markers[0].length), QStringLiteral(":DataCorte"));
}

TEST(SqlText, AddsConditionWhereTheClauseBelongs)
{
    struct Case
    {
        const char* statement;
        const char* expected;
    };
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
        EXPECT_EQ(sql::addCondition(QString::fromUtf8(c.statement), QStringLiteral("c = 1")),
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
                sql::plainNumber(typed, QStringLiteral("Código do produto"));
                ADD_FAILURE() << "accepted " << c.typed;
            } catch (const Error& e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Código do produto inválido"))) << c.typed;
            }
        }
    }
}

TEST(SqlText, LiteralsAndQuoting)
{
    EXPECT_EQ(sql::quoteText(QStringLiteral("D'Ávila")), QStringLiteral("'D''Ávila'"));
    EXPECT_EQ(sql::literal(QVariant()), QStringLiteral("NULL"));
    EXPECT_EQ(sql::literal(QDate(2025, 4, 5)), QStringLiteral("'2025-04-05'"));
    EXPECT_EQ(sql::literal(57.0), QStringLiteral("57"));
    EXPECT_EQ(sql::literal(0.1), QStringLiteral("0.10000000000000001"));
    EXPECT_EQ(sql::literal(QStringLiteral("a\\b")), QStringLiteral("'a\\b'"));
    EXPECT_EQ(sql::identifier(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
}

TEST(SqlText, ReadOnlyStatements)
{
    EXPECT_TRUE(sql::isReadOnlyStatement(QStringLiteral("  select 1")));
    EXPECT_TRUE(sql::isReadOnlyStatement(QStringLiteral("/* x */ SHOW TABLES")));
    EXPECT_TRUE(sql::isReadOnlyStatement(QStringLiteral("(select 1) union (select 2)")));
    EXPECT_FALSE(sql::isReadOnlyStatement(QStringLiteral("update produto set x=1")));
    EXPECT_FALSE(sql::isReadOnlyStatement(QStringLiteral("-- select\ndelete from t")));
    EXPECT_FALSE(sql::isReadOnlyStatement(QStringLiteral("TRUNCATE TABLE itenssaidatemp")));
}
