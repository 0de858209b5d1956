#pragma once

#include "ui/ModalRunner.h"

#include <QStringView>

class QWidget;

namespace ardeno::product {
class MainProduct;
}

namespace ardeno::registry {

// The windows the main window opens, one per module of the suite.
enum class Module
{
    ExclusaoProduto,               // deleting the current product
    DuplicacaoProduto,             // duplicating it
    EntradaRapida,                 // quick stock entry
    BuscaFechamento,               // stock closings of the product
    RelatorioFechamento,           // their report
    CadastroSubGrupo,              // catalogue
    CadastroGrupo,                 //
    CadastroGrife,                 //
    CorrecaoGrupos,                //
    AssociacaoFornecedor,          // supplier references of the product
    DadosFiscais,                  // fiscal
    ListaNcmProduto,               // "Consultar" beside the NCM box
    LookupNcm,                     // a double-click on the NCM box
    ConsultaGtin,                  // "Testar"
    VerificacaoCest,               //
    VerificacaoNcm,                //
    TrocaProdutos,                 // stock operations
    Transferencia,                 //
    Montagem,                      //
    Fabricacao,                    //
    RelatorioProdutosEstoquePreco, // reports
    Etiquetas,                     //
    PosicaoEstoque,                //
};

// What a module's opener is given: the main product, the main window as the parent of its window, and
// whether the working set is trimmed once the window has closed.
struct ModuleContext
{
    const product::MainProduct& product;
    QWidget* parent;
    ui::Trim trim;
};

// A subsystem's typed opener: creates its window, fills it, shows it modally, frees it and trims when
// the context says so (ui::openModal does all of that).
using ModuleOpener = void (*)(const ModuleContext& context);

// One row of the module table.
struct ModuleEntry
{
    Module module = Module::ExclusaoProduto;
    ui::Trim trim = ui::Trim::No;
    QStringView name; // how the users know the window
    ModuleOpener open = nullptr;
};

const ModuleEntry& moduleEntry(Module module);

// Opens the module's window through its opener.
void openModule(Module module, const product::MainProduct& product, QWidget* parent);

// The opener of the modules this version does not have yet: says so.
void notAvailable(const ModuleContext& context);

} // namespace ardeno::registry
