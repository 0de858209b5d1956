/*
 * A subgroup registry built on ClassificationWindow, which definition() configures with its table,
 * fields, columns, toolbar and two searches. The constructor adds shortcuts, deletion confirmation
 * on the grid, and Ctrl+F to close. It also installs an afterPost hook that gives a subgroup
 * stored without a code its Controle value as the code. alterarClicked only puts the current row
 * into edit and shows the edit layout.
 */
#include "TFrmSubGrupo.h"

#include "ui/DatasetShortcuts.h"
#include <QTableView>
#include <QToolBar>

#include <QAction>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

namespace {

ClassificationWindow::Definition definition()
{
    ClassificationWindow::Definition d;
    d.band = u"Cadastro de Sub-Grupo"_s;
    d.statement = u"SELECT * FROM subgrupo"_s;
    d.codeField = u"CodigoSubGrupo"_s;
    d.codeTyped = true;
    d.descriptionField = u"DescricaoSubGrupo"_s;
    d.descriptionLabel = u"Nome do Sub Grupo"_s;
    d.descriptionSize = 50;
    d.columns = {{u"CodigoSubGrupo"_s, u"Codigo"_s, 8}, {u"DescricaoSubGrupo"_s, u"Descrição do SubGrupo"_s}};
    using C = ClassificationWindow::Command;
    // The record toolbar holds these four commands, in this order.
    d.recordToolbar = {C::Incluir, C::Alterar, C::Atualizar, C::Fechar};
    d.byCode = ClassificationSearch{
        u"SELECT * FROM Subgrupo WHERE  CODIGOSubGrupo LIKE("_s, u") ORDER BY CODIGOSubGrupo"_s, false,
        u"Codigo do Subgrupo não Encontrado!!!"_s, u"Codigo do Subgrupo em Branco !!!"_s};
    d.byDescription = ClassificationSearch{
        u"SELECT * FROM Subgrupo WHERE DescricaoSubGrupo LIKE("_s, u") ORDER BY DescricaoSubGrupo"_s, true,
        u"Descrição do Subgrupo não Encontrado!!!"_s, u"Descrição do Subgrupo em Branco !!!"_s};
    return d;
}

} // namespace

TFrmSubGrupo::TFrmSubGrupo(db::Connection& connection, QWidget* parent)
    : ClassificationWindow(connection, definition(), parent)
{
    installShortcuts();
    ui::confirmRowDeletion(grid());
    grid()->setAlternatingRowColors(true);
    // Runs after every post, including the one giveCodeFromControle makes itself. That second pass
    // finds the code set and returns: with Controle 17 and an empty code, the first pass stores 17
    // and the second stops.
    dataset().afterPost = [this](db::Dataset&) { giveCodeFromControle(); };

    auto* closeKey = new QAction(this);
    closeKey->setObjectName(u"actFecharTecla"_s);
    closeKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // WindowShortcut lets Ctrl+F close the dialog from any widget inside it.
    closeKey->setShortcutContext(Qt::WindowShortcut);
    addAction(closeKey);
    connect(closeKey, &QAction::triggered, this, &QDialog::reject);
}

void TFrmSubGrupo::alterarClicked()
{
    // Without an open dataset there is no row to edit.
    if (!dataset().isActive())
        return;
    dataset().edit();
    showEditLayout();
}

// After every store: a subgroup without a code (empty or 0) is stored again with its Controle as code.
void TFrmSubGrupo::giveCodeFromControle()
{
    db::Query& subgroups = dataset();
    db::Field code = subgroups.field(u"CodigoSubGrupo");
    // A code of 0 counts as missing just like null, so a row stored with 0 also takes its
    // Controle.
    if (!code.isNull() && code.asFloat() != 0)
        return;
    subgroups.edit();
    // Uses the row just stored, so its Controle is the one the database gave it on that post.
    code.setValue(subgroups.field(u"Controle").value());
    subgroups.post();
}

void openCadastroSubGrupo(const product::ModuleContext& context)
{
    ui::openModal<TFrmSubGrupo>(context.trim, context.connections.store, context.parent);
}

} // namespace ardeno::catalogue
