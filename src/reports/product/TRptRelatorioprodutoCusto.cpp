/*
 * Lists products by description with their stock and cost price, and ends with an item count; the
 * query selects only the four columns the report prints.
 */
#include "reports/product/TRptRelatorioprodutoCusto.h"

namespace ardeno::reports {

TRptRelatorioprodutoCusto::TRptRelatorioprodutoCusto(db::Connection& connection)
    : ReportWindow(connection)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    qryRelatorio.setSql(QStringList{
        u"SELECT codigoproduto,descricao,quantidade,precocusto FROM PRODUTO "_s,
        u"where ((Descricao <> '') or (Descricao is not null)) and ((quantidade is not null) or (quantidade > 0)) and ((PrecoCusto is null) or (PrecoCusto > 0)) "_s,
        u"Order by Descricao"_s,
    });
    standardHeader(report().pageHeader(), u"Geral de Produto Com Estoque e Sem Preço"_s);
    report().addColumns({
        {u"Codigo"_s, u"CodigoProduto"_s, 20},
        {u"Descrição do Produto"_s, u"Descricao"_s, 110},
        {u"Quantidade"_s, u"quantidade"_s, 25, moneyMask()},
        {u"Preço de Custo"_s, u"precocusto"_s, 30, moneyMask()},
    });
    summaryCount(u"Quantidade de Itens => "_s);
}

} // namespace ardeno::reports
