#pragma once

#include "product/ModuleContext.h"

#include <QStringView>

namespace ardeno::registry {

// The windows the main window opens, one per module of the suite.
enum class Module
{
    ExclusaoProduto,               // deleting the current product
    DuplicacaoProduto,             // duplicating it
    EntradaRapida,                 // quick stock entry
    AlteracaoQuantidade,           // a double-click on the product's quantity
    BuscaFechamento,               // stock closings of the product
    RelatorioFechamento,           // their report
    CadastroSubGrupo,              // catalogue
    CadastroGrupo,                 //
    CadastroGrife,                 //
    CorrecaoGrupos,                //
    AssociacaoFornecedor,          // supplier references, from no product
    AssociacaoProdutoAtual,        // supplier references of the current product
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

// The openers live in the subsystems, which know the main product but not this table.
using product::ModuleContext;
using product::ModuleOpener;

// One row of the module table.
struct ModuleEntry
{
    Module module = Module::ExclusaoProduto;
    ui::Trim trim = ui::Trim::No;
    QStringView name; // how the users know the window
    ModuleOpener open = nullptr;
};

const ModuleEntry& moduleEntry(Module module);

// The servers beyond the store's own that the module's window works on: each is opened when it is not
// (the start could not, or it was lost); one that still cannot be raises a message that names it.
void requireServers(Module module);

// Opens the module's window through its opener, once the servers it needs are there.
void openModule(Module module, const product::MainProduct& product, QWidget* parent);

// The context a module's opener is given: the connections are the data module's.
ModuleContext moduleContext(const product::MainProduct& product, QWidget* parent, ui::Trim trim);

} // namespace ardeno::registry
