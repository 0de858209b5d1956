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
    if (search.contains)
        text = u'%' + text + u'%';
    else if (search.wildcard)
        text += u'%';
    return search.head + db::sql::likePattern(text) + search.tail;
}

bool runTypedSearch(db::Query& query, QLineEdit* box, const TypedSearch& search)
{
    const QString typed = box->text();
    query.close();
    query.setSql(typedSearchStatement(search, typed));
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

bool runBoxSearch(db::Query& query, QLineEdit* box, const TypedSearch& search, bool blanksAreEmpty)
{
    const QString typed = box->text();
    if (typed.isEmpty() || (blanksAreEmpty && typed.trimmed().isEmpty())) {
        showMessage(search.blank, u"Atenção"_s, QMessageBox::Warning);
        box->setFocus();
        return false;
    }
    query.close();
    query.setSql(typedSearchStatement(search, typed));
    query.open();
    if (query.isEmpty() && !search.notFound.isEmpty()) {
        showMessage(search.notFound, u"Atenção"_s, QMessageBox::Warning);
        box->setFocus();
    }
    return true;
}

} // namespace ardeno::ui
