#include "TypedSearch.h"

#include "Messages.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QLineEdit>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

bool runTypedSearch(db::Query& query, QLineEdit* box, const TypedSearch& search)
{
    const QString typed = box->text();
    const QString text = typed.trimmed() + (search.wildcard ? u"%"_s : QString());
    query.close();
    query.setSql(search.head + db::sql::likePattern(text) + search.tail);
    query.open();
    if (query.isEmpty() || typed.isEmpty()) {
        showMessage(query.isEmpty() ? search.notFound : search.blank, u"Atenção"_s, QMessageBox::Warning);
        box->setFocus();
        return false;
    }
    query.close();
    query.open();
    return true;
}

} // namespace ardeno::ui
