#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// Helpers for statement texts: parameter markers, WHERE conditions, literals and user-typed numbers.
namespace ardeno::db::sql {

using namespace Qt::StringLiterals;

// A ":Name" parameter marker found in a statement (outside quotes, backquotes and comments).
struct ParamMarker
{
    qsizetype position = 0; // index of the ':'
    qsizetype length = 0;   // ':' plus the name
    QString name;
};
std::vector<ParamMarker> findParams(const QString& statement);

// Adds a condition to a SELECT: into its top-level WHERE (joined with AND) or as a new WHERE before
// GROUP BY / HAVING / ORDER BY / LIMIT / the end.
QString addCondition(const QString& statement, const QString& condition);

// Quotes an identifier with backquotes (doubling any backquote inside).
QString identifier(const QString& name);

// Quoted text literal by doubling single quotes. Only sound while the session runs with
// NO_BACKSLASH_ESCAPES, which every Connection sets; prefer Connection::quote where one is at hand.
QString quoteText(const QString& text);

// The text literal of a LIKE pattern typed by the user, ready to be put after "LIKE(". A single quote
// only needs doubling (NO_BACKSLASH_ESCAPES), but backslash stays LIKE's escape character, so a typed
// backslash is doubled to stand for itself. % and _ keep their wildcard meaning.
QString likePattern(const QString& pattern);

// Literal for a value of a numeric, date or time type, or NULL; text goes through quoteText.
QString literal(const QVariant& value);

// A number typed by the user that a statement takes unquoted. Accepts an optional sign, digits and at
// most one decimal point or comma, surrounding blanks ignored; anything else raises an Error whose text
// names what was expected ("Código do produto inválido: ..."). Returns the canonical text of the number.
QString plainNumber(const QString& typed, const QString& what = u"número"_s);

// Field names of a ';'-separated list ("CodigoGrupo;Referencia"), trimmed, empty parts dropped.
QStringList splitFieldNames(const QString& names);

// True when the text is one statement: no ';' outside literals, quoted names and comments is followed by
// more of it (a closing ';' is allowed). A ';' inside an executable comment ("/*!...*/", which the server
// runs) counts. Sessions take several statements in one send, so the layer sends a text that is not one
// statement only as a batch of its own making.
bool isSingleStatement(const QString& statement);

// True when the statement only reads (SELECT, SHOW, DESCRIBE, EXPLAIN, SET, USE, a parenthesised SELECT).
bool isReadOnlyStatement(const QString& statement);

} // namespace ardeno::db::sql
