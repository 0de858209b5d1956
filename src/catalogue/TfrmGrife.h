#pragma once

#include "ClassificationWindow.h"
#include "product/ModuleContext.h"

namespace ardeno::catalogue {

// "Cadastro de Grifes": the brands (table Grife), searched by code or description; the list re-reads
// itself every second while it is open and browsing.
//
// "Salvar" stores only a brand being inserted: a change typed into an existing brand is stored when the
// user moves to another row or presses "Atualizar", and discarded when the window closes. "Alteração"
// opens the brand rename window; "&Excluir" deletes the current brand after a question. The grid takes
// several rows at once and never deletes by Ctrl+Delete.
class TfrmGrife : public ClassificationWindow
{
    Q_OBJECT
public:
    explicit TfrmGrife(db::Connection& connection, QWidget* parent = nullptr);

private:
    void salvarClicked() override;
    void alteracaoClicked() override;
    void excluirClicked() override;
};

// Opens the window from the main window.
void openCadastroGrife(const product::ModuleContext& context);

} // namespace ardeno::catalogue
