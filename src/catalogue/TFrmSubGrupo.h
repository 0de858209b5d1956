#pragma once

#include "ClassificationWindow.h"
#include "product/ModuleContext.h"

namespace ardeno::catalogue {

// "Cadastro de Sub-Grupo": the subgroups of products (table subgrupo), searched by code or description.
//
// The subgroup's code is typed into an edit without border; a subgroup stored with no code (empty or 0)
// takes its row number Controle as its code, so a new subgroup is numbered by the table unless the user
// typed one. Starting to edit a row keeps the browse layout; "Alterar" puts the current row into edit
// state with the edit layout. The dataset shortcuts act on the focused code, description or grid, Ctrl+F
// closes the window, and Ctrl+Delete in the grid deletes the current subgroup once the user confirms.
class TFrmSubGrupo : public ClassificationWindow
{
    Q_OBJECT
public:
    explicit TFrmSubGrupo(db::Connection& connection, QWidget* parent = nullptr);

private:
    void alterarClicked() override;
    void giveCodeFromControle();
};

// Opens the window from the main window.
void openCadastroSubGrupo(const product::ModuleContext& context);

} // namespace ardeno::catalogue
