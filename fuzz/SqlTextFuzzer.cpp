// The statement-text helpers: quoting, LIKE patterns, the plain-number guard, parameter markers and
// conditions. Whatever is typed, a quoted literal stays one literal and a number stays a number.
#include "db/Error.h"
#include "db/SqlText.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;
namespace sql = ardeno::db::sql;

namespace {

// One literal: opens and closes with a quote and every quote inside is doubled.
bool isOneLiteral(const QString& literal)
{
    if (literal.size() < 2 || literal.front() != u'\'' || literal.back() != u'\'')
        return false;
    const QString inside = literal.mid(1, literal.size() - 2);
    for (qsizetype i = 0; i < inside.size(); ++i) {
        if (inside[i] != u'\'')
            continue;
        if (i + 1 >= inside.size() || inside[i + 1] != u'\'')
            return false;
        ++i;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QString quoted = sql::quoteText(text);
    if (!isOneLiteral(quoted))
        std::abort();
    const QString like = sql::likePattern(text);
    if (!isOneLiteral(like))
        std::abort();

    try {
        const QString number = sql::plainNumber(text, u"código"_s);
        static const QRegularExpression plain(u"^-?[0-9]+(\\.[0-9]+)?$"_s);
        if (!plain.match(number).hasMatch())
            std::abort();
    } catch (const ardeno::db::Error&) {
        // refused with a message naming what was expected
    }

    for (const sql::ParamMarker& marker : sql::findParams(text)) {
        if (marker.position < 0 || marker.position + marker.length > text.size() ||
            text[marker.position] != u':')
            std::abort();
    }
    const QString statement = u"SELECT * FROM produto "_s + text;
    const QString conditioned = sql::addCondition(statement, u"Ativo = 'S'"_s);
    if (!conditioned.contains(u"Ativo = 'S'"_s))
        std::abort();
    const QString id = sql::identifier(text);
    if (id.size() < 2 || id.front() != u'`' || id.back() != u'`')
        std::abort();
    sql::isReadOnlyStatement(text);
    for (const QString& name : sql::splitFieldNames(text))
        if (name.isEmpty() || name != name.trimmed())
            std::abort();
    return 0;
}
