#include "ClassificationPickList.h"

#include "app/Branding.h"
#include "db/SqlText.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

namespace {

// A field of the list's rows, its title in the grid and the product field it is copied into.
struct Column
{
    QString field;
    QString title;
    QString productField;
};

// What one list shows, sends and writes.
struct ListDef
{
    bool companyCaption; // the window carries the company caption instead of "Localizar"
    QString band;
    QString searchHead;     // the search statement up to the quoted pattern
    QString searchTail;     // after it
    bool opensBeforeSearch; // a closed list query is opened before the search
    QString blank;          // the message for an empty search field
    Column code;
    Column description;
};

const ListDef& defOf(ClassificationPickList::Classification classification)
{
    static const ListDef defs[] = {
        {false,
         u"Localizar Grupo"_s,
         u"SELECT * FROM GRUPO WHERE DESCRICAO LIKE("_s,
         u") ORDER BY DESCRICAO"_s,
         false,
         u"Descrição do Grupo em Branco !!!"_s,
         {u"CodigoGrupo"_s, u"Codigo"_s, u"CodigoGrupo"_s},
         {u"Descricao"_s, u"Descricao do Grupo"_s, u"Descricaogrupo"_s}},
        {true,
         u"Localizar SubGrupo"_s,
         u"SELECT * FROM SUBGRUPO WHERE DESCRICAOSUBGRUPO LIKE("_s,
         u") ORDER BY DESCRICAOSUBGRUPO"_s,
         true,
         u"SubGrupo em Branco !!!"_s,
         {u"CodigoSubGrupo"_s, u"Código"_s, u"CodigoSubGrupo"_s},
         {u"DescricaoSubGrupo"_s, u"Descrição do SubGrupo"_s, u"DescricaosubGrupo"_s}},
        {false,
         u"Localizar Grife"_s,
         u"SELECT * FROM GRIFE WHERE DESCRICAOGRIFE LIKE("_s,
         u") ORDER BY DESCRICAOGRIFE"_s,
         false,
         u"Descrição da Grife em Branco !!!"_s,
         {u"CodigoGrife"_s, u"Codigo"_s, u"CodigoGrife"_s},
         {u"DescricaoGrife"_s, u"Descricao da Grife"_s, u"DescricaoGrife"_s}},
    };
    return defs[static_cast<int>(classification)];
}

void attention(const QString& message)
{
    ui::showMessage(message, u"Atenção"_s, QMessageBox::Warning);
}

// Gives the list query back its statement, and its rows and row when it was open, after the server
// refused a search. A failure here is not shown: the search's own error is.
void restoreList(db::Query& list, const QString& statement, bool wasActive, const db::Bookmark& row)
{
    try {
        list.setSql(statement);
        if (!wasActive)
            return;
        list.open();
        list.gotoBookmark(row);
    } catch (const std::exception&) {
        // The list stays closed, with its own statement.
    }
}

constexpr int codeColumnDigits = 9;

} // namespace

ClassificationPickList::ClassificationPickList(Classification classification, db::Query& list,
                                               db::Dataset& product, QWidget* parent)
    : ui::PickListDialog(list, parent)
    , m_classification(classification)
    , m_list(list)
    , m_product(product)
{
    const ListDef& def = defOf(classification);
    if (def.companyCaption)
        setWindowTitle(app::companyCaption());
    setBand(def.band);
    setColumns({{def.code.field, def.code.title}, {def.description.field, def.description.title}});
    QTableView* view = grid();
    view->horizontalHeader()->resizeSection(0,
                                            view->fontMetrics().horizontalAdvance(u'0') * codeColumnDigits);
}

void ClassificationPickList::searchClicked()
{
    const ListDef& def = defOf(m_classification);
    if (def.opensBeforeSearch && !m_list.isActive())
        m_list.open();
    if (searchBox()->text().isEmpty()) {
        attention(def.blank);
        searchBox()->setFocus();
        return;
    }
    const QString pattern = searchBox()->text().trimmed() + u'%';
    runSearch(def.searchHead + db::sql::likePattern(pattern) + def.searchTail);
}

// The search replaces the list query's statement and opens it; when the server refuses it, the list is
// left as it was before the error is shown.
void ClassificationPickList::runSearch(const QString& statement)
{
    const QString previous = m_list.sql();
    const bool wasActive = m_list.isActive();
    const db::Bookmark row = m_list.bookmark();
    try {
        m_list.setSql(statement);
        m_list.open();
    } catch (const std::exception&) {
        restoreList(m_list, previous, wasActive, row);
        throw;
    }
}

void ClassificationPickList::okClicked()
{
    if (!m_list.isActive() || m_list.currentRow() < 0) {
        reject(); // nothing to choose: nothing is written
        return;
    }
    // A product to write into: the row being edited or inserted, or the current row of an open product
    // list (editing a list without rows would start a new product instead).
    if (!m_product.hasCurrentRow()) {
        attention(u"Nenhum produto selecionado."_s);
        reject();
        return;
    }
    copyChosenRow();
    accept();
}

void ClassificationPickList::copyChosenRow()
{
    const ListDef& def = defOf(m_classification);
    const QVariant code = m_list.field(def.code.field).value();
    const QVariant description = m_list.field(def.description.field).value();
    db::Field productCode = m_product.field(def.code.productField);
    db::Field productDescription = m_product.field(def.description.productField);
    m_product.edit();
    productCode.setValue(code);
    productDescription.setValue(description);
}

} // namespace ardeno::catalogue
