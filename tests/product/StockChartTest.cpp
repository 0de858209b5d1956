#include "product/StockChart.h"
#include "db/MemTable.h"

#include <QTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using product::MovementKind;
using product::StockLevels;

namespace {

QDateTime at(int day, int hour = 0)
{
    return QDateTime(QDate(2024, 5, day), QTime(hour, 0));
}

double x(const QDateTime& moment)
{
    return static_cast<double>(moment.toMSecsSinceEpoch());
}

// A history table with the columns the history datasets have: Data, a time column (text or TIME), Qt
// and, for transfers, origem.
std::unique_ptr<db::MemTable> history(const QString& timeField, db::FieldType timeType,
                                      const std::vector<std::tuple<QDate, QVariant, double, QString>>& rows)
{
    auto t = std::make_unique<db::MemTable>();
    t->defineField(u"Data"_s, db::FieldType::Date);
    t->defineField(timeField, timeType, timeType == db::FieldType::String ? 15 : 0);
    t->defineField(u"qt"_s, db::FieldType::Float);
    t->defineField(u"origem"_s, db::FieldType::String, 10);
    t->open();
    for (const auto& [date, time, qt, origin] : rows) {
        t->append();
        if (date.isValid())
            t->field(u"Data").setValue(date);
        if (time.isValid())
            t->field(timeField).setValue(time);
        t->field(u"qt").setValue(qt);
        t->field(u"origem").setValue(origin);
        t->post();
    }
    return t;
}

} // namespace

// The level is worked back from today's quantity: each movement is a step at its moment, entries and
// transfers in raise it, exits and transfers out lower it, and the line runs on to today.
TEST(StockChart, StepsWorkedBackFromTheCurrentQuantity)
{
    const std::vector<product::StockMovement> movements = {
        {at(10), -2, MovementKind::Exit},
        {at(3), 10, MovementKind::Entry},
        {at(12), -5, MovementKind::Transfer},
        {at(15), 4, MovementKind::Transfer},
    };
    // 10 in, 2 out, 5 sent, 4 received: 7 more than before; 9 today, so 2 before the first entry.
    const StockLevels levels = product::stockLevels(movements, {{at(1), 1}, {at(11), 8}}, 9, at(20));
    const QList<QPointF> expected = {{x(at(1)), 2},   {x(at(3)), 2},   {x(at(3)), 12}, {x(at(10)), 12},
                                     {x(at(10)), 10}, {x(at(12)), 10}, {x(at(12)), 5}, {x(at(15)), 5},
                                     {x(at(15)), 9},  {x(at(20)), 9}};
    EXPECT_EQ(levels.steps, expected);
    EXPECT_EQ(levels.entries, (QList<QPointF>{{x(at(3)), 12}}));
    EXPECT_EQ(levels.exits, (QList<QPointF>{{x(at(10)), 10}}));
    EXPECT_EQ(levels.transfers, (QList<QPointF>{{x(at(12)), 5}, {x(at(15)), 9}}));
    EXPECT_EQ(levels.closings, (QList<QPointF>{{x(at(1)), 1}, {x(at(11)), 8}}));
    EXPECT_EQ(levels.minimum, 1);
    EXPECT_EQ(levels.maximum, 12);
    EXPECT_FALSE(levels.isEmpty());
}

// Edge cases: no movements at all (a flat line at today's quantity, nothing to show), movements at the
// same moment kept in their order, a movement dated after "now" (a clock behind the server's) ending
// the line, and a level that goes below zero kept as it is.
TEST(StockChart, EdgeCases)
{
    const StockLevels none = product::stockLevels({}, {}, 5, at(20));
    EXPECT_EQ(none.steps, (QList<QPointF>{{x(at(20)), 5}, {x(at(20)), 5}}));
    EXPECT_TRUE(none.isEmpty());

    const StockLevels same = product::stockLevels(
        {{at(5), 3, MovementKind::Entry}, {at(5), -4, MovementKind::Exit}}, {}, 0, at(20));
    EXPECT_EQ(
        same.steps,
        (QList<QPointF>{
            {x(at(5)), 1}, {x(at(5)), 1}, {x(at(5)), 4}, {x(at(5)), 4}, {x(at(5)), 0}, {x(at(20)), 0}}));

    const StockLevels ahead = product::stockLevels({{at(25), -3, MovementKind::Exit}}, {}, -1, at(20));
    EXPECT_EQ(ahead.steps.back(), QPointF(x(at(25)), -1));
    EXPECT_EQ(ahead.minimum, -1);
    EXPECT_EQ(ahead.maximum, 2);
}

// The movements read from the history tables: time from a TIME column or a text column, a day without
// a time at its start, lines without a date left out, transfers signed by their origin, exits negative.
TEST(StockChart, MovementsFromTheHistoryTables)
{
    auto entries = history(u"hora"_s, db::FieldType::Time,
                           {{QDate(2024, 5, 3), QTime(9, 30), 10, {}}, {QDate(), QTime(8, 0), 99, {}}});
    auto exits = history(u"Hora"_s, db::FieldType::String,
                         {{QDate(2024, 5, 4), u"14:05:30"_s, 2, {}},
                          {QDate(2024, 5, 6), u"17:45"_s, 1, {}},
                          {QDate(2024, 5, 7), QVariant(), 1, {}},
                          {QDate(2024, 5, 8), u"??"_s, 1, {}}});
    auto transfers = history(u"hora"_s, db::FieldType::Time,
                             {{QDate(2024, 5, 5), QTime(10, 0), 3, u"SAIDA"_s},
                              {QDate(2024, 5, 6), QTime(11, 0), 4, u"ENTRADA"_s}});
    const auto movements = product::stockMovements(entries.get(), exits.get(), transfers.get());
    struct Expected
    {
        QDateTime at;
        double change;
        MovementKind kind;
    };
    const Expected expected[] = {
        {QDateTime(QDate(2024, 5, 3), QTime(9, 30)), 10, MovementKind::Entry},
        {QDateTime(QDate(2024, 5, 4), QTime(14, 5, 30)), -2, MovementKind::Exit},
        {QDateTime(QDate(2024, 5, 6), QTime(17, 45)), -1, MovementKind::Exit},
        {QDateTime(QDate(2024, 5, 7), QTime(0, 0)), -1, MovementKind::Exit},
        {QDateTime(QDate(2024, 5, 8), QTime(0, 0)), -1, MovementKind::Exit},
        {QDateTime(QDate(2024, 5, 5), QTime(10, 0)), -3, MovementKind::Transfer},
        {QDateTime(QDate(2024, 5, 6), QTime(11, 0)), 4, MovementKind::Transfer},
    };
    ASSERT_EQ(movements.size(), std::size(expected));
    for (size_t i = 0; i < movements.size(); ++i) {
        EXPECT_EQ(movements[i].at, expected[i].at) << i;
        EXPECT_EQ(movements[i].change, expected[i].change) << i;
        EXPECT_EQ(movements[i].kind, expected[i].kind) << i;
    }

    auto closings = std::make_unique<db::MemTable>();
    closings->defineField(u"Data"_s, db::FieldType::Date);
    closings->defineField(u"Hora"_s, db::FieldType::Time);
    closings->defineField(u"Quantidade"_s, db::FieldType::Float);
    closings->open();
    closings->append();
    closings->field(u"Data").setValue(QDate(2024, 4, 30));
    closings->field(u"Hora").setValue(QTime(18, 0));
    closings->field(u"Quantidade").setValue(7.0);
    closings->post();
    const auto read = product::stockClosings(closings.get());
    ASSERT_EQ(read.size(), 1U);
    EXPECT_EQ(read[0].at, QDateTime(QDate(2024, 4, 30), QTime(18, 0)));
    EXPECT_EQ(read[0].quantity, 7);
    // Datasets not open give nothing.
    db::MemTable closed;
    EXPECT_TRUE(product::stockMovements(&closed, nullptr, nullptr).empty());
    EXPECT_TRUE(product::stockClosings(&closed).empty());
}
