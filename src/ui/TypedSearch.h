#pragma once

#include <QString>

class QLineEdit;

namespace ardeno::db {
class Query;
}

namespace ardeno::ui {

// A search button of a window's search box: the statement around the quoted text typed, "%" appended or
// not, and its two messages.
struct TypedSearch
{
    QString head;          // the statement up to the quoted text
    QString tail;          // after it
    bool wildcard = false; // "%" appended to the text
    QString notFound;
    QString blank;
};

// Replaces the query's statement with the search over the box's text (trimmed, quoted by the layer).
// Rows found for a text typed are read once more and listed; rows found with nothing typed stay listed
// under the empty-field message; nothing found is said so. Both messages are titled "Atenção" and put the
// focus back in the box. True when rows were listed for a text typed.
bool runTypedSearch(db::Query& query, QLineEdit* box, const TypedSearch& search);

} // namespace ardeno::ui
