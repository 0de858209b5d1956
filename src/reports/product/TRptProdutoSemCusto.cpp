/*
 * Lists active products (ativo = 'S') that have a product code but a cost price of zero or null,
 * sorted by description, showing their quantity and the empty cost.
 */
#include "reports/product/TRptProdutoSemCusto.h"

namespace ardeno::reports {

TRptProdutoSemCusto::TRptProdutoSemCusto(db::Connection& connection)
    : ReportWindow(connection)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    // A null cost counts as missing too, so products never given a cost appear alongside those
    // whose cost was set to 0.
    qryRelatorio.setSql(QStringList{
        u"SELECT codigoproduto,descricao,quantidade,precocusto,ativo FROM produto "_s,
        u"WHERE ((precocusto = 0 ) or (precocusto is null)) and ((descricao <> '') or (descricao is not null)) and (ativo='S') and "_s,
        u"  ((codigoproduto <> '') and (codigoproduto is not null))"_s,
        u"Order by Descricao"_s,
    });
    standardHeader(report().pageHeader(), u"Relatorio de Estoque Custificado"_s);
    report().addColumns({
        {u"Codigo"_s, u"CodigoProduto"_s, 20},
        {u"Descrição do Produto"_s, u"Descricao"_s, 110},
        Column(u"Quantidade"_s, u"quantidade"_s, 25).right(),
        {u"Preço de Custo"_s, u"PrecoCusto"_s, 30, moneyMask()},
    });
    summaryCount(u"Quantidade de Itens => "_s);
}

} // namespace ardeno::reports
