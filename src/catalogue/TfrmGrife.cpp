/*
 * Sets up the brand register window on table Grife by handing a definition to the shared
 * classification window. It then replaces three of that window's actions: saving, the rename
 * window and deletion after a question.
 */
#include "TfrmGrife.h"

#include "TFrmAlteracaoGrife.h"
#include "ui/Messages.h"
#include <QTableView>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

namespace {

ClassificationWindow::Definition definition()
{
    ClassificationWindow::Definition d;
    d.band = u"Cadastro de Grifes"_s;
    d.statement = u"SELECT * FROM Grife"_s;
    d.refreshSeconds = 1;
    d.codeField = u"CodigoGrife"_s;
    d.descriptionField = u"DescricaoGrife"_s;
    d.descriptionLabel = u"Descrição da Grife"_s;
    d.descriptionSize = 50;
    d.columns = {{u"CodigoGrife"_s, u"Codigo"_s, 8}, {u"DescricaoGrife"_s, u"Descrição da Grife"_s}};
    using C = ClassificationWindow::Command;
    d.recordToolbar = {C::Incluir, C::Atualizar, C::Alteracao, C::Excluir, C::Fechar};
    // Each search puts the typed text between the head ending in LIKE( and the tail ordering by
    // the searched field; its two messages are for a search that finds nothing and for an empty
    // box.
    d.byCode = ClassificationSearch{
        u"SELECT * FROM Grife WHERE  CODIGOGrife LIKE("_s, u") ORDER BY CODIGOGrife"_s, false,
        u"Codigo da Grife não Encontrado!!!"_s, u"Codigo da Grife em Branco !!!"_s};
    d.byDescription = ClassificationSearch{
        u"SELECT * FROM Grife WHERE DescricaoGrife LIKE("_s, u") ORDER BY DescricaoGrife"_s, true,
        u"Descrição da Grife não Encontrado!!!"_s, u"Descrição da Grife em Branco !!!"_s};
    return d;
}

} // namespace

TfrmGrife::TfrmGrife(db::Connection& connection, QWidget* parent)
    : ClassificationWindow(connection, definition(), parent)
{
    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TfrmGrife::salvarClicked()
{
    // Only an insert is posted here, so a row in edit state keeps its unposted change while the
    // layout goes back to browsing.
    if (dataset().state() == db::DatasetState::Insert)
        dataset().post();
    showBrowseLayout();
}

void TfrmGrife::alteracaoClicked()
{
    // The rename window is opened without trimming, on the connection this window's dataset uses.
    ui::openModal<TFrmAlteracaoGrife>(ui::Trim::No, *dataset().connection(), this);
}

void TfrmGrife::excluirClicked()
{
    if (!dataset().hasCurrentRow())
        return; // no brand listed: nothing to delete
    if (ui::ask(u"Deseja excluir o Registro ?"_s, u"Exclusão"_s))
        dataset().remove();
}

void openCadastroGrife(const product::ModuleContext& context)
{
    ui::openModal<TfrmGrife>(context.trim, context.connections.store, context.parent);
}

} // namespace ardeno::catalogue
