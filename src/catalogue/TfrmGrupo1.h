#pragma once

#include "ClassificationWindow.h"
#include "product/ModuleContext.h"

namespace ardeno::catalogue {

// "Cadastro de Grupo": the groups of products (table grupo), with the radio group of the reports flag.
//
// Starting to edit a row (typing into it, or a shortcut) switches to the edit layout. "Localizar" opens
// the group list TfrmL_Grupo1 over this window's rows. "Atualizar" asks the user's permission text of
// the groups (column GRU of the user's row) for its third operation before it re-reads. The dataset
// shortcuts act on the focused description or grid; Ctrl+Delete in the grid deletes the current group
// once the user confirms.
class TfrmGrupo1 : public ClassificationWindow
{
    Q_OBJECT
public:
    explicit TfrmGrupo1(db::Connection& connection, QWidget* parent = nullptr);

private:
    void atualizarClicked() override;
    void localizarClicked() override;
};

// Opens the window from the main window.
void openCadastroGrupo(const product::ModuleContext& context);

} // namespace ardeno::catalogue
