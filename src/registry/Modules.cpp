#include "Modules.h"

#include "app/Branding.h"
#include "ui/Messages.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace ardeno::registry {

namespace {

using ui::Trim;

// Each module's opener lives in its subsystem; a module still to come opens notAvailable.
const ModuleEntry modules[] = {
    {Module::ExclusaoProduto, u"Exclusão de produto", Trim::No, notAvailable},
    {Module::DuplicacaoProduto, u"Duplicação de produto", Trim::No, notAvailable},
    {Module::EntradaRapida, u"Entrada de Produtos Rapida", Trim::Yes, notAvailable},
    {Module::BuscaFechamento, u"Busca de Fechamento de Estoque", Trim::No, notAvailable},
    {Module::RelatorioFechamento, u"Relatorio de Fechamento de Estoque", Trim::No, notAvailable},
    {Module::CadastroSubGrupo, u"Cadastro de Sub Grupo", Trim::Yes, notAvailable},
    {Module::CadastroGrupo, u"Cadastro de Grupo", Trim::Yes, notAvailable},
    {Module::CadastroGrife, u"Cadastro de Grife", Trim::Yes, notAvailable},
    {Module::CorrecaoGrupos, u"Correção de Grupos", Trim::No, notAvailable},
    {Module::AssociacaoFornecedor, u"Associação de Produto e Fornecedor", Trim::Yes, notAvailable},
    {Module::DadosFiscais, u"Dados Fiscais", Trim::Yes, notAvailable},
    {Module::ListaNcmProduto, u"Lista de Ncm", Trim::No, notAvailable},
    {Module::LookupNcm, u"Localizar Ncm", Trim::Yes, notAvailable},
    {Module::ConsultaGtin, u"Consulta GTIN", Trim::Yes, notAvailable},
    {Module::VerificacaoCest, u"Verificação de Cest", Trim::Yes, notAvailable},
    {Module::VerificacaoNcm, u"Verificação de Ncm", Trim::Yes, notAvailable},
    {Module::TrocaProdutos, u"Troca de Produtos", Trim::No, notAvailable},
    {Module::Transferencia, u"Transferência entre Lojas", Trim::Yes, notAvailable},
    {Module::Montagem, u"Montagem de Produtos", Trim::Yes, notAvailable},
    {Module::Fabricacao, u"Fabricação", Trim::Yes, notAvailable},
    {Module::RelatorioProdutosEstoquePreco, u"Relatorio de Produtos Por Estoque e Preço", Trim::Yes,
     notAvailable},
    {Module::Etiquetas, u"Etiquetas", Trim::Yes, notAvailable},
    {Module::PosicaoEstoque, u"Posição de Estoque", Trim::Yes, notAvailable},
};

} // namespace

const ModuleEntry& moduleEntry(Module module)
{
    const auto* entry = std::find_if(std::begin(modules), std::end(modules),
                                     [module](const ModuleEntry& e) { return e.module == module; });
    Q_ASSERT(entry != std::end(modules));
    return *entry;
}

void openModule(Module module, const product::MainProduct& product, QWidget* parent)
{
    const ModuleEntry& entry = moduleEntry(module);
    entry.open(ModuleContext{product, parent, entry.trim});
}

void notAvailable(const ModuleContext& context)
{
    ui::showMessage(u"Módulo ainda não disponível nesta versão."_s, app::companyCaption(),
                    QMessageBox::Information);
    if (context.trim == ui::Trim::Yes)
        ui::TrimWorkingSet();
}

} // namespace ardeno::registry
