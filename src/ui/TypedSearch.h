#pragma once

#include <QString>

class QLineEdit;

namespace ardeno::db {
class Query;
}

namespace ardeno::ui {

// A search button of a window's search box: the statement around the quoted text typed, "%" appended
// (the column begins with the text) or around it (contains it) or neither (the whole text), and its two
// messages.
// The field order is the one the windows' search tables are written in (positionally), not the tightest.
struct TypedSearch // NOLINT(clang-analyzer-optin.performance.Padding)
{
    QString head;          // the statement up to the quoted text
    QString tail;          // after it
    bool wildcard = false; // "%" appended to the text
    QString notFound;      // empty: a search that finds nothing lists nothing, without a word
    QString blank;
    bool contains = false; // "%" before and after the text
};

// The statement of a search over a text typed: trimmed, with its "%", quoted by the layer.
QString typedSearchStatement(const TypedSearch& search, const QString& typed);

// Replaces the query's statement with the search over the box's text (trimmed, quoted by the layer).
// Rows found for a text typed are read once more and listed; rows found with nothing typed stay listed
// under the empty-field message; nothing found is said so. Both messages are titled "Atenção" and put the
// focus back in the box. True when rows were listed for a text typed.
bool runTypedSearch(db::Query& query, QLineEdit* box, const TypedSearch& search);

// The other way of the search boxes: an empty box (or one of blanks only, when `blanksAreEmpty`) is
// refused with the empty-field message before anything is sent, and the query keeps its statement;
// otherwise the search runs and what it finds is listed (nothing found: the not-found message when
// the search has one). Messages titled "Atenção", focus back in the box. True when the search ran.
bool runBoxSearch(db::Query& query, QLineEdit* box, const TypedSearch& search, bool blanksAreEmpty = false);

} // namespace ardeno::ui
