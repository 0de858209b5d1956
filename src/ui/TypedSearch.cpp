/*
 * Builds a LIKE statement from a search's head, the pattern made from the typed text, and its
 * tail. It offers two ways to run it on a query. runTypedSearch always runs the search, even on an
 * empty box. runBoxSearch refuses an empty box before touching the query. Both report problems
 * through a warning titled "Atenção" and return focus to the box.
 */
#include "TypedSearch.h"

#include "Messages.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QLineEdit>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

QString typedSearchStatement(const TypedSearch& search, const QString& typed)
{
    QString text = typed.trimmed();
    // contains wins over wildcard when both are set: "ab" becomes "%ab%", while wildcard alone
    // gives "ab%".
    if (search.contains)
        text = u'%' + text + u'%';
    else if (search.wildcard)
        text += u'%';
    return search.head + db::sql::likePattern(text) + search.tail;
}

namespace {

// The search's word to the clerk, with the focus back in the box to type again.
void tellAndRefocus(QLineEdit* box, const QString& message)
{
    showMessage(message, u"Atenção"_s, QMessageBox::Warning);
    box->setFocus();
}

// The query's statement replaced by the search over the text, and read.
void openSearch(db::Query& query, const TypedSearch& search, const QString& typed)
{
    query.close();
    query.setSql(typedSearchStatement(search, typed));
    query.open();
}

} // namespace

bool runTypedSearch(db::Query& query, QLineEdit* box, const TypedSearch& search)
{
    const QString typed = box->text();
    openSearch(query, search, typed);
    // The search has already run, so an empty box leaves the query open on whatever the empty
    // pattern matched. When rows were found for a typed text, the close and open below read them a
    // second time.
    if (query.isEmpty() || typed.isEmpty()) {
        tellAndRefocus(box, query.isEmpty() ? search.notFound : search.blank);
        return false;
    }
    query.close();
    query.open();
    return true;
}

bool runBoxSearch(db::Query& query, QLineEdit* box, const TypedSearch& search, bool blanksAreEmpty)
{
    const QString typed = box->text();
    // Without blanksAreEmpty, a box of only spaces passes and is trimmed to an empty pattern
    // before the search runs.
    if (typed.isEmpty() || (blanksAreEmpty && typed.trimmed().isEmpty())) {
        tellAndRefocus(box, search.blank);
        return false;
    }
    openSearch(query, search, typed);
    // An empty notFound leaves a fruitless search silent, with the empty result listed, and it
    // still counts as run.
    if (query.isEmpty() && !search.notFound.isEmpty())
        tellAndRefocus(box, search.notFound);
    return true;
}

} // namespace ardeno::ui
