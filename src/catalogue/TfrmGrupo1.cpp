/*
 * Sets up the group register window on table grupo with its reports flag, and gives its grid the
 * dataset shortcuts and confirmed row deletion. The window switches to the edit layout whenever
 * the dataset starts editing. "Atualizar" checks the user's group permission before the base class
 * re-reads, and "Localizar" opens the group list over this same dataset.
 */
#include "TfrmGrupo1.h"

#include "TfrmL_Grupo1.h"
#include "app/Routines.h"
#include "app/UserRights.h"
#include "ui/DatasetShortcuts.h"
#include <QTableView>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

namespace {

// The position of "Atualizar" in the user's permission text of the groups.
constexpr int refreshPermission = 3;

ClassificationWindow::Definition definition()
{
    ClassificationWindow::Definition d;
    d.band = u"Cadastro de Grupo"_s;
    d.statement = u"SELECT * FROM grupo"_s;
    d.codeField = u"CodigoGrupo"_s;
    d.descriptionField = u"Descricao"_s;
    d.descriptionLabel = u"Nome do Grupo"_s;
    d.descriptionSize = 45;
    d.relatorios = true;
    d.columns = {{u"CodigoGrupo"_s, u"Codigo"_s, 8},
                 {u"Descricao"_s, u"Descrição do Grupo"_s},
                 {u"relatorios"_s, u"Relatorios"_s, 10}};
    using C = ClassificationWindow::Command;
    d.recordToolbar = {C::Incluir, C::Atualizar, C::Localizar, C::Fechar};
    return d;
}

} // namespace

TfrmGrupo1::TfrmGrupo1(db::Connection& connection, QWidget* parent)
    : ClassificationWindow(connection, definition(), parent)
{
    installShortcuts();
    ui::confirmRowDeletion(grid());
    grid()->setAlternatingRowColors(true);
    // The dataset reports every change of state, but only entering editing changes the layout;
    // returning to browse leaves the edit layout shown.
    connect(&dataset(), &db::Dataset::stateChanged, this, [this] {
        if (dataset().isEditing())
            showEditLayout();
    });
}

void TfrmGrupo1::atualizarClicked()
{
    app::CheckAccess(app::userPermissions(*dataset().connection(), u"GRU"_s), refreshPermission);
    ClassificationWindow::atualizarClicked();
}

void TfrmGrupo1::localizarClicked()
{
    // Only an accepted list shows the navigation bar; a cancelled one leaves the bar as it was.
    if (ui::openModal<TfrmL_Grupo1>(ui::Trim::No, dataset(), this) == QDialog::Accepted)
        navigationBar()->setVisible(true);
}

void openCadastroGrupo(const product::ModuleContext& context)
{
    ui::openModal<TfrmGrupo1>(context.trim, context.connections.store, context.parent);
}

} // namespace ardeno::catalogue
