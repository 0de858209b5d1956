/*
 * Runs the group list as a pick-list dialog that orders and positions the group window's own
 * dataset, held by reference, rather than a separate set of rows.
 */
#include "TfrmL_Grupo1.h"

#include "app/Branding.h"
#include "ui/DatasetModel.h"

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

TfrmL_Grupo1::TfrmL_Grupo1(db::Dataset& groups, QWidget* parent)
    : ui::PickListDialog(groups, parent)
    , m_groups(groups)
{
    setWindowTitle(app::companyCaption());
    setBand(u"Localizar Grupo"_s);
    setSearchButtonShown(false);
    setColumns({{u"CodigoGrupo"_s, u"Codigo"_s, 8}, {u"Descricao"_s, u"Descrição do Grupo"_s}});
    ui::applyColumnWidths(grid());
    setSearchOptions({u"Código"_s, u"Descrição"_s}, ByDescription);

    // The box is emptied before the dataset opens and is ordered by description, which matches the
    // default option ByDescription.
    clearSearch();
    m_groups.open();
    m_groups.setIndexFieldNames(orderOf(ByDescription));
}

QString TfrmL_Grupo1::orderOf(int option)
{
    return option == ByCode ? u"CodigoGrupo"_s : u"Descricao"_s;
}

void TfrmL_Grupo1::searchOptionChosen(int option)
{
    m_groups.setIndexFieldNames(orderOf(option));
    clearSearch();
}

void TfrmL_Grupo1::searchTextChanged(const QString& text)
{
    // An empty box leaves the rows where they are.
    if (text.isEmpty())
        return;
    if (searchOption() == ByCode)
        positionOn(u"CodigoGrupo"_s, text, {});
    else
        positionOn(u"Descricao"_s, text, {.partialKey = true, .caseInsensitive = true});
}

void TfrmL_Grupo1::done(int result)
{
    ui::PickListDialog::done(result);
    // The ordering is removed only after the base dialog has finished, and only while the dataset
    // is still open.
    if (m_groups.isActive())
        m_groups.setIndexFieldNames(QString());
}

} // namespace ardeno::catalogue
