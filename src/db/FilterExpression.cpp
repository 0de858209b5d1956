/*
 * Parses a filter text of conditions joined by "and", such as "state = 'A' and total >= 10", and
 * tests rows against it. parse reads the text once into a shared immutable vector, so copies of an
 * expression share it. matches asks the caller's valueOf for each condition's field and needs all
 * of them to hold. Blank text, or an expression never parsed, matches every row; a syntax error
 * throws Error quoting the whole text.
 */
#include "FilterExpression.h"

#include "Error.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::db {

// One condition of the expression: a field compared with a literal, or tested for null.
struct FilterExpression::Node
{
    QString field;
    QString op;     // "=", "<>", "<", ">", "<=", ">=", or "is null" / "is not null"
    QVariant value; // the literal: a text or a number
};

namespace {

using Condition = FilterExpression::Node;

// Reads the expression left to right: conditions joined by "and".
class Reader
{
public:
    explicit Reader(const QString& text)
        : m_text(text)
    {}

    std::vector<Condition> read()
    {
        std::vector<Condition> conditions;
        skipSpaces();
        if (atEnd())
            return conditions;
        for (;;) {
            conditions.push_back(condition());
            skipSpaces();
            if (atEnd())
                return conditions;
            // Only "and", in any case, may join conditions; "or" or parentheses fail.
            if (word().compare(u"and", Qt::CaseInsensitive) != 0)
                fail();
        }
    }

private:
    [[noreturn]] void fail() const { throw Error(u"Filtro inválido: \"%1\"."_s.arg(m_text)); }
    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipSpaces()
    {
        while (!atEnd() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // The next word (a field name or a keyword); fails where there is none.
    QString word()
    {
        skipSpaces();
        const qsizetype start = m_pos;
        // Letters, digits, '_' and '.' make one word, so "t.name" is one field name; a leading
        // digit fails.
        while (!atEnd() &&
               (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_' || m_text[m_pos] == u'.'))
            ++m_pos;
        if (m_pos == start || m_text[start].isDigit())
            fail();
        return m_text.mid(start, m_pos - start);
    }
    Condition condition()
    {
        Condition c;
        c.field = word();
        skipSpaces();
        // Two-character operators are tried first so that "<=" is not taken as "<".
        static const QStringList operators = {u"<>"_s, u"<="_s, u">="_s, u"="_s, u"<"_s, u">"_s};
        for (const QString& op : operators) {
            if (QStringView(m_text).mid(m_pos).startsWith(op)) {
                m_pos += op.size();
                c.op = op;
                c.value = literal();
                return c;
            }
        }
        // Without an operator the condition must be "is null" or "is not null", in any case.
        if (word().compare(u"is", Qt::CaseInsensitive) != 0)
            fail();
        QString next = word();
        c.op = u"is null"_s;
        if (next.compare(u"not", Qt::CaseInsensitive) == 0) {
            c.op = u"is not null"_s;
            next = word();
        }
        if (next.compare(u"null", Qt::CaseInsensitive) != 0)
            fail();
        return c;
    }
    // 'text' (a quote inside written twice) or a number.
    QVariant literal()
    {
        skipSpaces();
        if (atEnd())
            fail();
        if (m_text[m_pos] == u'\'') {
            QString text;
            for (++m_pos;; ++m_pos) {
                if (atEnd())
                    fail();
                if (m_text[m_pos] == u'\'') {
                    // A doubled quote is one quote, so 'it''s' reads as it's; a literal with no
                    // closing quote fails.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                        text += u'\'';
                        ++m_pos;
                        continue;
                    }
                    ++m_pos;
                    return text;
                }
                text += m_text[m_pos];
            }
        }
        const qsizetype start = m_pos;
        if (m_text[m_pos] == u'-')
            ++m_pos;
        // An optional '-' then digits and dots, with no exponent; "1.2.3", "-" or an unquoted word
        // read as no number and fail.
        while (!atEnd() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
            ++m_pos;
        bool isNumber = false;
        const double number = m_text.mid(start, m_pos - start).toDouble(&isNumber);
        if (!isNumber)
            fail();
        return number;
    }

    QString m_text;
    qsizetype m_pos = 0;
};

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A field's value against the literal: as numbers when both read as numbers, else as texts.
bool holds(const Condition& c, const QVariant& value, bool caseInsensitive)
{
    if (c.op == u"is null")
        return isNull(value);
    if (c.op == u"is not null")
        return !isNull(value);
    // A null value fails every comparison, "<>" included.
    if (isNull(value))
        return false;
    int order = 0;
    bool isNumber = false;
    const double number = value.toString().toDouble(&isNumber);
    // Numbers compare as numbers only when the literal was unquoted and the value's text reads as
    // a C-format number: 10 against 9 is greater, but against '9' it compares as text and "10"
    // comes before "9". Text order is by character codes (case folded if asked), not the locale.
    if (c.value.typeId() == QMetaType::Double && isNumber) {
        const double literal = c.value.toDouble();
        order = number < literal ? -1 : (number > literal ? 1 : 0);
    } else {
        order = value.toString().compare(c.value.toString(),
                                         caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    if (c.op == u"=")
        return order == 0;
    if (c.op == u"<>")
        return order != 0;
    if (c.op == u"<")
        return order < 0;
    if (c.op == u">")
        return order > 0;
    if (c.op == u"<=")
        return order <= 0;
    return order >= 0;
}

} // namespace

FilterExpression FilterExpression::parse(const QString& text)
{
    FilterExpression e;
    e.m_conditions = std::make_shared<const std::vector<Node>>(Reader(text).read());
    return e;
}

bool FilterExpression::matches(const ValueOf& valueOf, bool caseInsensitive) const
{
    if (!m_conditions)
        return true;
    // Stops at the first failing condition, so later fields are not asked for.
    for (const Node& c : *m_conditions)
        if (!holds(c, valueOf(c.field), caseInsensitive))
            return false;
    return true;
}

} // namespace ardeno::db
