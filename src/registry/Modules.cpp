/*
 * Keeps a fixed table that pairs each Module with its trim setting, its user-facing name and its
 * opener. Opening a module takes three steps: find its row, make sure the extra servers it needs
 * are connected, then call the opener with a fresh context drawn from the data module. Three
 * openers are wrapped here so their subsystems receive callbacks they cannot reach themselves: the
 * label window's path to a second registry, the transfer report and the fiscal check.
 */
#include "Modules.h"

#include "ProductRegistryDialog.h"
#include "TfrmProduto.h"

#include "app/UserRights.h"
#include "app/datamodule/TDM.h"
#include "catalogue/TFrmCorrigir2.h"
#include "catalogue/TFrmProdutoFornecedor.h"
#include "catalogue/TFrmSubGrupo.h"
#include "catalogue/TfrmGrife.h"
#include "catalogue/TfrmGrupo1.h"
#include "fiscal/FiscalModules.h"
#include "product/ProductDuplication.h"
#include "product/StockHistory.h"
#include "reports/ReportModules.h"
#include "reports/labels/LabelModules.h"
#include "reports/transfer/TRptTransferenciaGeral.h"
#include "stock/StockModules.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace ardeno::registry {

namespace {

using ui::Trim;

// The label window, whose "Cadastro de &Produtos" opens a second instance of the registry over it; the
// window it was opened from (the main window, or itself a second instance) leads to the main window.
void openEtiquetas(const ModuleContext& context)
{
    // qobject_cast gives null when the parent is not a TfrmProduto; the label window's registry
    // button then does nothing.
    auto* from = qobject_cast<TfrmProduto*>(context.parent);
    // The pointer is captured by value and used only later, when the button is pressed, with the
    // window passed in as the one to cover.
    reports::openEtiquetas(context, [from](QWidget* over) {
        if (from != nullptr)
            openSecondRegistry(from->mainInstance(), over);
    });
}

// The transfers window, printing its listing with the transfer report of the reports subsystem.
void openTransferencia(const ModuleContext& context)
{
    stock::openTransferencia(context, &reports::previewTransferenciaGeral);
}

// The product reports, whose fiscal check is the fiscal subsystem's window on the store's connection.
void openRelatorioProdutosEstoquePreco(const ModuleContext& context)
{
    // The lambda captures the connection itself by reference, not a copy of it.
    db::Connection& store = context.connections.store;
    reports::openRelatorioProdutosEstoquePreco(
        context, [&store](QWidget* parent) { fiscal::openCamposForaDoPadrao(store, parent); });
}

// Each module's opener lives in its subsystem.
const ModuleEntry modules[] = {
    {Module::ExclusaoProduto, Trim::No, u"Exclusão de produto", stock::openExclusaoProduto},
    {Module::DuplicacaoProduto, Trim::No, u"Duplicação de produto", product::openDuplicacaoProduto},
    {Module::EntradaRapida, Trim::Yes, u"Entrada de Produtos Rapida", stock::openEntradaRapida},
    {Module::AlteracaoQuantidade, Trim::Yes, u"Alteração de Quantidade", stock::openAlteracaoQuantidade},
    {Module::BuscaFechamento, Trim::No, u"Busca de Fechamento de Estoque", product::openBuscaFechamento},
    {Module::RelatorioFechamento, Trim::No, u"Relatorio de Fechamento de Estoque",
     reports::openRelatorioFechamento},
    {Module::CadastroSubGrupo, Trim::Yes, u"Cadastro de Sub Grupo", catalogue::openCadastroSubGrupo},
    {Module::CadastroGrupo, Trim::Yes, u"Cadastro de Grupo", catalogue::openCadastroGrupo},
    {Module::CadastroGrife, Trim::Yes, u"Cadastro de Grife", catalogue::openCadastroGrife},
    {Module::CorrecaoGrupos, Trim::No, u"Correção de Grupos", catalogue::openCorrecaoGrupos},
    {Module::AssociacaoFornecedor, Trim::Yes, u"Associação de Produto e Fornecedor",
     catalogue::openAssociacaoFornecedor},
    {Module::AssociacaoProdutoAtual, Trim::Yes, u"Associação de Produto e Fornecedor",
     catalogue::openAssociacaoProdutoAtual},
    {Module::DadosFiscais, Trim::Yes, u"Dados Fiscais", fiscal::openDadosFiscais},
    {Module::ListaNcmProduto, Trim::No, u"Lista de Ncm", fiscal::openListaNcmProduto},
    {Module::LookupNcm, Trim::Yes, u"Localizar Ncm", fiscal::openLookupNcm},
    {Module::ConsultaGtin, Trim::Yes, u"Consulta GTIN", fiscal::openConsultaGtin},
    {Module::VerificacaoCest, Trim::Yes, u"Verificação de Cest", fiscal::openVerificacaoCest},
    {Module::VerificacaoNcm, Trim::Yes, u"Verificação de Ncm", fiscal::openVerificacaoNcm},
    {Module::TrocaProdutos, Trim::No, u"Troca de Produtos", stock::openTrocaProdutos},
    {Module::Transferencia, Trim::Yes, u"Transferência entre Lojas", openTransferencia},
    {Module::Montagem, Trim::Yes, u"Montagem de Produtos", stock::openMontagem},
    {Module::Fabricacao, Trim::Yes, u"Fabricação", stock::openFabricacao},
    {Module::RelatorioProdutosEstoquePreco, Trim::Yes, u"Relatorio de Produtos Por Estoque e Preço",
     openRelatorioProdutosEstoquePreco},
    {Module::Etiquetas, Trim::Yes, u"Etiquetas", openEtiquetas},
    {Module::PosicaoEstoque, Trim::Yes, u"Posição de Estoque", reports::openPosicaoEstoque},
};

} // namespace

// A linear search: the first row with a matching module wins. AssociacaoFornecedor and
// AssociacaoProdutoAtual share a name but are separate rows. Every Module value is expected to
// have a row; Q_ASSERT checks this only in debug builds.
const ModuleEntry& moduleEntry(Module module)
{
    const auto* entry = std::find_if(std::begin(modules), std::end(modules),
                                     [module](const ModuleEntry& e) { return e.module == module; });
    Q_ASSERT(entry != std::end(modules));
    return *entry;
}

void requireServers(Module module)
{
    app::TDM& dm = app::dm();
    // Only these four modules need MyLoja or MyTarsioEstoque; every other module falls through
    // with nothing checked.
    switch (module) {
    case Module::Transferencia:
        dm.requireConnection(dm.MyLoja, u"as transferências entre lojas"_s);
        break;
    case Module::PosicaoEstoque:
        dm.requireConnection(dm.MyLoja, u"a posição de estoque"_s);
        break;
    case Module::RelatorioFechamento:
        dm.requireConnection(dm.MyLoja, u"o relatório de fechamento de estoque"_s);
        break;
    case Module::BuscaFechamento:
        // The closings come from the closings database or from the sibling product's (see TABELAESTOQUE).
        dm.requireConnection(dm.settings.TABELAESTOQUE == u"estoque" ? dm.MyLoja : dm.MyTarsioEstoque,
                             u"a busca de fechamento de estoque"_s);
        break;
    default:
        break;
    }
}

// Built anew for each opening, so settings, store identity and login name are read as they stand
// at that moment. The aggregate's values must follow ModuleContext's member order.
ModuleContext moduleContext(const product::MainProduct& product, QWidget* parent, ui::Trim trim)
{
    app::TDM& dm = app::dm();
    return ModuleContext{product,
                         parent,
                         trim,
                         {dm.MyConnection1, dm.MyLoja, dm.MyTarsioEstoque},
                         dm.settings,
                         dm.storeIdentity(),
                         app::loginName(),
                         {dm.tbEntrada, dm.tbSaida}};
}

void openModule(Module module, const product::MainProduct& product, QWidget* parent)
{
    // The servers are required before the context is built or the opener called, so a server that
    // still cannot be opened stops the opening with its message and no window appears.
    const ModuleEntry& entry = moduleEntry(module);
    requireServers(module);
    entry.open(moduleContext(product, parent, entry.trim));
}

} // namespace ardeno::registry
