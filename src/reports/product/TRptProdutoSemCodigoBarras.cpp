/*
 * Lists the products whose codbarratrib is null or empty, sorted by description, on a landscape A4
 * page. All three bar codes print side by side, so a missing fiscal code can be compared with the
 * commercial and internal ones.
 */
#include "reports/product/TRptProdutoSemCodigoBarras.h"

namespace ardeno::reports {

TRptProdutoSemCodigoBarras::TRptProdutoSemCodigoBarras(db::Connection& connection)
    : ReportWindow(connection)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    qryRelatorio.setSql(QStringList{
        u"select codigoproduto,descricao,quantidade,codbarra,codbarrainterno,codbarratrib from produto"_s,
        u"where ((descricao <> '') or (descricao is not null)) and "_s,
        u"  \t((codbarratrib is null) or (codbarratrib = ''))"_s,
        u"Order by descricao"_s,
    });
    // Landscape gives room for six columns whose widths add to 266; with five gaps of 4 they take
    // 286 across the page.
    report().setPage(PageSetup::a4(QPageLayout::Landscape));
    standardHeader(report().pageHeader(), u"Relatorio de Produtos Sem Codigo de Barras"_s);
    report().addColumns(
        {
            {u"Código"_s, u"codigoproduto"_s, 20},
            {u"Decrição do Produto"_s, u"descricao"_s, 110},
            {u"Qtd."_s, u"quantidade"_s, 22, moneyMask()},
            {u"Barra Comercial"_s, u"codbarra"_s, 38},
            {u"Barra Interno"_s, u"Codbarrainterno"_s, 38},
            {u"Barra Tributado"_s, u"codbarratrib"_s, 38},
        },
        0, 4);
    summaryCount(u"Quantidade de Lançamentos => "_s);
}

} // namespace ardeno::reports
