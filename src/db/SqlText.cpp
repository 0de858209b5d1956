/*
 * Helpers that read and build statement texts. `scanCode` is the shared walker: it hands each
 * character outside quotes, backquotes and comments to a callback. `findParams`,
 * `topLevelKeywords`, `addCondition`, `isSingleStatement` and `isReadOnlyStatement` all build on
 * that walk, so their rules on literals and comments stay the same. The quoting helpers, `literal`
 * and `plainNumber` make text a statement can take, and `plainNumber` raises an Error on input it
 * refuses.
 */
#include "SqlText.h"

#include "Error.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::db::sql {

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Walks a statement and calls visit(index) for every character that is outside literals, quoted
// identifiers and comments; returns early when visit returns false.
template <typename Visit> void scanCode(const QString& s, Visit visit)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        // A doubled quote stands for itself and does not end the literal. An unterminated literal
        // runs to the end of the text, so the loop ends with nothing after it visited.
        if (c == u'\'' || c == u'"' || c == u'`') {
            const QChar q = c;
            ++i;
            while (i < n) {
                if (s[i] == q) {
                    if (i + 1 < n && s[i + 1] == q) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
            continue;
        }
        // "--" opens a comment only when a blank follows it, so "a--1" stays code; '#' and "-- "
        // both run to the end of the line.
        if (c == u'#' || (c == u'-' && i + 2 < n && s[i + 1] == u'-' && s[i + 2].isSpace())) {
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (!visit(i))
            return;
        ++i;
    }
}

struct Keyword
{
    qsizetype position;
    QString word;
};

// Top-level (depth 0) keywords of interest, upper-cased.
std::vector<Keyword> topLevelKeywords(const QString& s)
{
    static const QStringList interesting = {u"WHERE"_s, u"GROUP"_s, u"HAVING"_s, u"ORDER"_s,     u"LIMIT"_s,
                                            u"UNION"_s, u"FOR"_s,   u"LOCK"_s,   u"PROCEDURE"_s, u"INTO"_s};
    std::vector<Keyword> out;
    int depth = 0;
    qsizetype skipUntil = -1;
    // Keywords inside parentheses (subqueries, function calls) are at depth above 0 and are never
    // reported.
    scanCode(s, [&](qsizetype i) {
        if (i < skipUntil)
            return true;
        const QChar c = s[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && c.isLetter() && (i == 0 || !isIdentChar(s[i - 1]))) {
            qsizetype j = i;
            while (j < s.size() && isIdentChar(s[j]))
                ++j;
            const QString word = s.mid(i, j - i).toUpper();
            if (interesting.contains(word))
                out.push_back({i, word});
            // The rest of the word is skipped, so a word such as "WHERE_X" is taken whole and not
            // matched as WHERE.
            skipUntil = j;
        }
        return true;
    });
    return out;
}

} // namespace

std::vector<ParamMarker> findParams(const QString& statement)
{
    std::vector<ParamMarker> out;
    scanCode(statement, [&](qsizetype i) {
        if (statement[i] != u':')
            return true;
        // For "a::b" both colons are passed over. In "t.x:Code" the previous character is an
        // identifier character, so nothing is reported.
        if (i > 0 && (statement[i - 1] == u':' || isIdentChar(statement[i - 1])))
            return true; // "::" or a time such as 10:30 written unquoted
        qsizetype j = i + 1;
        while (j < statement.size() && isIdentChar(statement[j]))
            ++j;
        // A name must be present and must not start with a digit. ":Code" gives position of ':',
        // length 5, name "Code"; ":1" gives nothing.
        if (j > i + 1 && !statement[i + 1].isDigit())
            out.push_back({i, j - i, statement.mid(i + 1, j - i - 1)});
        return true;
    });
    return out;
}

QString addCondition(const QString& statement, const QString& condition)
{
    if (condition.trimmed().isEmpty())
        return statement;
    QString s = statement;
    // Trailing semicolons and blanks stay outside the clause we add.
    qsizetype end = s.size();
    while (end > 0 && (s[end - 1].isSpace() || s[end - 1] == u';'))
        --end;
    const QString tail = s.mid(end);
    s.truncate(end);

    const auto keywords = topLevelKeywords(s);
    qsizetype wherePos = -1;
    qsizetype clauseEnd = s.size();
    // INTO before any WHERE is passed over. Once WHERE is found, the next keyword after it ends
    // its body. With no WHERE, the first other keyword is where the new WHERE goes.
    for (const auto& k : keywords) {
        if (k.word == u"WHERE" && wherePos < 0) {
            wherePos = k.position;
            continue;
        }
        if (k.word == u"INTO" && wherePos < 0)
            continue;
        if (k.position > wherePos) {
            clauseEnd = k.position;
            break;
        }
    }
    if (wherePos >= 0) {
        // 5 is the length of "WHERE". For "SELECT a FROM t WHERE x=1 ORDER BY a;" and "y=2", the
        // result is "SELECT a FROM t WHERE (x=1) AND (y=2) ORDER BY a;".
        const qsizetype bodyStart = wherePos + 5;
        const QString body = s.mid(bodyStart, clauseEnd - bodyStart).trimmed();
        const QString rest = s.mid(clauseEnd).trimmed();
        // The old body is put in parentheses so that an OR inside it cannot bind looser than the
        // added AND.
        return s.left(bodyStart) + u" ("_s + body + u") AND ("_s + condition + u")"_s +
               (rest.isEmpty() ? QString() : u" "_s + rest) + tail;
    }
    QString head = s.left(clauseEnd);
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    const QString rest = s.mid(clauseEnd).trimmed();
    // For "SELECT a FROM t LIMIT 5" and "y=2", the result is "SELECT a FROM t WHERE (y=2) LIMIT
    // 5".
    return head + u" WHERE ("_s + condition + u")"_s + (rest.isEmpty() ? QString() : u" "_s + rest) + tail;
}

QString identifier(const QString& name)
{
    QString out = name;
    out.replace(u"`"_s, u"``"_s);
    return u"`"_s + out + u"`"_s;
}

QString quoteText(const QString& text)
{
    QString out = text;
    out.replace(u"'"_s, u"''"_s);
    return u"'"_s + out + u"'"_s;
}

QString likePattern(const QString& pattern)
{
    QString escaped = pattern;
    // Backslashes are doubled before quoting, so the later pass that doubles quotes cannot meet a
    // backslash that escapes one.
    escaped.replace(u'\\', u"\\\\"_s);
    return quoteText(escaped);
}

QString literal(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return u"NULL"_s;
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Booleans go out as 1 and 0, not as TRUE and FALSE text.
        return value.toBool() ? u"1"_s : u"0"_s;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough to write any double so that it reads back as the same
        // value.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return u"'"_s + value.toDate().toString(u"yyyy-MM-dd"_s) + u"'"_s;
    case QMetaType::QTime:
        return u"'"_s + value.toTime().toString(u"HH:mm:ss"_s) + u"'"_s;
    case QMetaType::QDateTime:
        return u"'"_s + value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"'"_s;
    case QMetaType::QByteArray:
        // Bytes become a hexadecimal literal, so no byte needs escaping inside quotes.
        return u"X'"_s + QString::fromLatin1(value.toByteArray().toHex()) + u"'"_s;
    default:
        return quoteText(value.toString());
    }
}

QString plainNumber(const QString& typed, const QString& what)
{
    // Exactly one separator, '.' or ',', with digits on at least one side. "1,5" passes; "1.2.3",
    // "1 000" and "." fail.
    static const QRegularExpression pattern(u"^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"_s);
    const QString t = typed.trimmed();
    if (!pattern.match(t).hasMatch())
        throw Error(u"%1 inválido: \"%2\". Digite somente números."_s.arg(what, typed.left(60)));
    QString canonical = t;
    canonical.replace(u',', u'.');
    if (canonical.startsWith(u'+'))
        canonical.remove(0, 1);
    if (canonical.endsWith(u'.'))
        canonical.chop(1);
    // Traced: " -,5 " becomes "-.5", then "-0.5". "+12," becomes "12." after the separator is
    // replaced and the sign removed, then "12".
    if (canonical.startsWith(u'.'))
        canonical.prepend(u'0');
    else if (canonical.startsWith(u"-."_s))
        canonical.insert(1, u'0');
    return canonical;
}

QStringList splitFieldNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(u';', Qt::SkipEmptyParts)) {
        // Trimming after the split drops parts made only of blanks, such as the middle of "a; ;b".
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

bool isReadOnlyStatement(const QString& statement)
{
    QString first;
    // Only the first word, or a leading '(', decides. Comments before it are skipped by the walk.
    // An empty or comment-only text leaves `first` empty and counts as not read-only.
    scanCode(statement, [&](qsizetype i) {
        const QChar c = statement[i];
        if (c == u'(') {
            first = u"("_s;
            return false;
        }
        if (c.isLetter()) {
            qsizetype j = i;
            while (j < statement.size() && isIdentChar(statement[j]))
                ++j;
            first = statement.mid(i, j - i).toUpper();
            return false;
        }
        return true;
    });
    static const QStringList reads = {u"SELECT"_s, u"SHOW"_s, u"DESCRIBE"_s, u"DESC"_s, u"EXPLAIN"_s,
                                      u"SET"_s,    u"USE"_s,  u"("_s,        u"WITH"_s};
    if (!reads.contains(first))
        return false;
    // A SELECT ... INTO OUTFILE or FOR UPDATE still only reads rows, but SELECT ... FOR UPDATE takes locks
    // inside a transaction; neither changes data, so both count as reads here.
    return true;
}

bool isSingleStatement(const QString& statement)
{
    // The words outside literals and comments, upper-cased, each with where it ends.
    struct Word
    {
        QString text;
        qsizetype end;
    };
    std::vector<Word> words;
    std::vector<qsizetype> semicolons;
    qsizetype lastCode = -1; // the last character of code that is not blank
    qsizetype skipUntil = -1;
    scanCode(statement, [&](qsizetype i) {
        if (i < skipUntil)
            return true;
        const QChar c = statement[i];
        if (c == u';') {
            semicolons.push_back(i);
        } else if (!c.isSpace()) {
            lastCode = i;
            if (c.isLetter() && (i == 0 || !isIdentChar(statement[i - 1]))) {
                qsizetype j = i;
                while (j < statement.size() && isIdentChar(statement[j]))
                    ++j;
                words.push_back({statement.mid(i, j - i).toUpper(), j});
                skipUntil = j;
                // lastCode moves to the word's last character because the walk skips the rest of
                // the word.
                lastCode = j - 1;
            }
        }
        return true;
    });
    // The server reads an executable comment's text as code: a ';' in it may end a statement.
    if ((statement.contains(u"/*!"_s) || statement.contains(u"/*M!"_s, Qt::CaseInsensitive)) &&
        statement.contains(u';'))
        return false;
    // A routine, trigger or event, or an anonymous block, is one statement whose body holds statements
    // of its own: a ';' inside its BEGIN ... END does not end it.
    const auto wordAt = [&](size_t i) { return i < words.size() ? words[i].text : QString(); };
    bool compound = wordAt(0) == u"BEGIN" && wordAt(1) == u"NOT" && wordAt(2) == u"ATOMIC";
    if (wordAt(0) == u"CREATE") {
        // Only the first eight words are searched, which leaves room for words such as DEFINER or
        // OR REPLACE before the object kind.
        for (size_t i = 1; i < std::min<size_t>(words.size(), 8); ++i) {
            const QString& w = words[i].text;
            if (w == u"TRIGGER" || w == u"PROCEDURE" || w == u"FUNCTION" || w == u"EVENT") {
                compound = true;
                break;
            }
        }
    }
    // The last ';' that ends the statement at depth 0; anything of code after it is another statement.
    qsizetype end = -1;
    if (!compound) {
        end = semicolons.empty() ? -1 : semicolons.front();
    } else {
        int depth = 0;
        size_t w = 0;
        for (const qsizetype semicolon : semicolons) {
            for (; w < words.size() && words[w].end <= semicolon; ++w) {
                const QString& word = words[w].text;
                // IF, LOOP, WHILE, REPEAT and FOR are never counted on opening, so their END forms
                // are not counted either. Only BEGIN and CASE raise the depth.
                if (word == u"BEGIN" || word == u"CASE") {
                    ++depth;
                } else if (word == u"END") {
                    const QString next = wordAt(w + 1);
                    // END IF, END LOOP… close what was not counted; END CASE closes a CASE.
                    if (next != u"IF" && next != u"LOOP" && next != u"WHILE" && next != u"REPEAT" &&
                        next != u"FOR")
                        --depth;
                }
            }
            // Traced: "CREATE PROCEDURE p() BEGIN SELECT 1; END;". At the first ';' the depth is 1
            // (BEGIN). At the second, END has brought it back to 0, so that ';' ends the
            // statement.
            if (depth <= 0) {
                end = semicolon;
                break;
            }
        }
    }
    // With no ending ';' found (none at all, or a body never closed), the text counts as one
    // statement. Otherwise any code after that ';' makes it more than one: "SELECT 1; SELECT 2"
    // gives false, "SELECT 1;" gives true.
    return end < 0 || lastCode < end;
}

} // namespace ardeno::db::sql
