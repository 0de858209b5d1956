// The dataset filter expressions: any text is either refused with a message or evaluated over rows of
// every kind of value, case-sensitive or not.
#include "db/Error.h"
#include "db/FilterExpression.h"

#include <QDate>
#include <cstdint>

using namespace Qt::StringLiterals;
using ardeno::db::FilterExpression;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const FilterExpression filter = FilterExpression::parse(text);
        const QVariant values[] = {QVariant(),           QVariant(u"S"_s),    QVariant(u""_s),
                                   QVariant(42),         QVariant(-3.5),      QVariant(QDate(2026, 3, 10)),
                                   QVariant(u"abc%_"_s), QVariant(u"12,5"_s), QVariant(1e308)};
        for (const QVariant& v : values) {
            const auto valueOf = [&v](const QString&) { return v; };
            filter.matches(valueOf, false);
            filter.matches(valueOf, true);
        }
    } catch (const ardeno::db::Error&) {
        // a syntax error, reported with its text
    }
    return 0;
}
