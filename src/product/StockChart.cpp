/*
 * Turns a product's entry, exit and transfer histories and its stock closings into the points of a
 * stock chart. stockMovements and stockClosings read the datasets into plain lists, skipping null
 * or inactive datasets and rows without a valid date. stockLevels then sorts both by time.
 * Starting from the current quantity, it walks back to the level before the first movement and
 * forward again, building a staircase line, one marker list per movement kind and the closing
 * markers. The x of every point is milliseconds since the epoch.
 */
#include "StockChart.h"

#include "db/Dataset.h"

#include <QTime>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ardeno::product {

namespace {

QVariant valueOf(const db::Dataset& ds, int row, const QString& field)
{
    const int index = ds.fieldIndex(field);
    // A missing column reads as a null value rather than failing, so callers see an invalid date,
    // no time or a 0 quantity.
    return index < 0 ? QVariant() : ds.value(row, index);
}

// The moment of a history line: its date and, when it has one, its time (a TIME column or a text
// "hh:mm[:ss]"); a line without a time counts at the start of its day.
QDateTime momentOf(const db::Dataset& ds, int row, const QString& dateField, const QString& timeField)
{
    const QDate date = valueOf(ds, row, dateField).toDate();
    if (!date.isValid())
        return {};
    const QVariant t = valueOf(ds, row, timeField);
    QTime time;
    if (t.typeId() == QMetaType::QTime)
        time = t.toTime();
    else if (t.typeId() == QMetaType::QDateTime)
        time = t.toDateTime().time();
    else if (!t.isNull()) {
        const QString text = t.toString().trimmed();
        time = QTime::fromString(text, u"HH:mm:ss"_s);
        if (!time.isValid())
            time = QTime::fromString(text, u"HH:mm"_s);
    }
    return QDateTime(date, time.isValid() ? time : QTime(0, 0));
}

void addMovements(std::vector<StockMovement>& movements, const db::Dataset* ds, MovementKind kind)
{
    if (ds == nullptr || !ds->isActive())
        return;
    for (int row = 0; row < ds->rowCount(); ++row) {
        const QDateTime at = momentOf(*ds, row, u"Data"_s, u"hora"_s);
        if (!at.isValid())
            continue;
        // Exits always lower the stock and entries raise it; a transfer lowers it only when its
        // origem, trimmed, is SAIDA in any letter case.
        const bool out =
            kind == MovementKind::Exit ||
            (kind == MovementKind::Transfer &&
             valueOf(*ds, row, u"origem"_s).toString().trimmed().compare(u"SAIDA"_s, Qt::CaseInsensitive) ==
                 0);
        const double quantity = valueOf(*ds, row, u"Qt"_s).toDouble();
        const double change = out ? -quantity : quantity;
        movements.push_back({at, change, kind});
    }
}

double x(const QDateTime& at)
{
    return static_cast<double>(at.toMSecsSinceEpoch());
}

} // namespace

std::vector<StockMovement> stockMovements(const db::Dataset* entries, const db::Dataset* exits,
                                          const db::Dataset* transfers)
{
    std::vector<StockMovement> out;
    addMovements(out, entries, MovementKind::Entry);
    addMovements(out, exits, MovementKind::Exit);
    addMovements(out, transfers, MovementKind::Transfer);
    return out;
}

std::vector<StockClosing> stockClosings(const db::Dataset* closings)
{
    std::vector<StockClosing> out;
    if (closings == nullptr || !closings->isActive())
        return out;
    for (int row = 0; row < closings->rowCount(); ++row) {
        const QDateTime at = momentOf(*closings, row, u"Data"_s, u"Hora"_s);
        if (at.isValid())
            out.push_back({at, valueOf(*closings, row, u"Quantidade"_s).toDouble()});
    }
    return out;
}

StockLevels stockLevels(std::vector<StockMovement> movements, std::vector<StockClosing> closings,
                        double currentQuantity, const QDateTime& now)
{
    // stable_sort keeps rows with equal times in the order read: entries, then exits, then
    // transfers.
    std::stable_sort(movements.begin(), movements.end(),
                     [](const StockMovement& a, const StockMovement& b) { return a.at < b.at; });
    std::stable_sort(closings.begin(), closings.end(),
                     [](const StockClosing& a, const StockClosing& b) { return a.at < b.at; });
    StockLevels out;
    double level = currentQuantity;
    // With a current quantity of 10 after an entry of 5 then an exit of 3, the level before them
    // is 10 - 5 + 3 = 8. The steps then run (start, 8), (t1, 8), (t1, 13), (t2, 13), (t2, 10),
    // (end, 10), with minimum 8 and maximum 13.
    for (const StockMovement& m : movements)
        level -= m.change; // the level before every movement
    // The line starts at the earliest of now, the first movement and the first closing, so it
    // begins no later than any closing.
    QDateTime start = now;
    if (!movements.empty())
        start = std::min(start, movements.front().at);
    if (!closings.empty())
        start = std::min(start, closings.front().at);
    out.minimum = out.maximum = level;
    auto grow = [&out](double value) {
        out.minimum = std::min(out.minimum, value);
        out.maximum = std::max(out.maximum, value);
    };
    out.steps << QPointF(x(start), level);
    for (const StockMovement& m : movements) {
        out.steps << QPointF(x(m.at), level);
        level += m.change;
        grow(level);
        const QPointF arrived(x(m.at), level);
        out.steps << arrived;
        switch (m.kind) {
        case MovementKind::Entry:
            out.entries << arrived;
            break;
        case MovementKind::Exit:
            out.exits << arrived;
            break;
        case MovementKind::Transfer:
            out.transfers << arrived;
            break;
        }
    }
    const QDateTime end = movements.empty() ? now : std::max(now, movements.back().at);
    out.steps << QPointF(x(end), level);
    // Closings are markers only: they widen the minimum and maximum but never change the level
    // line.
    for (const StockClosing& c : closings) {
        out.closings << QPointF(x(c.at), c.quantity);
        grow(c.quantity);
    }
    return out;
}

} // namespace ardeno::product
