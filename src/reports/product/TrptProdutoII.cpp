/*
 * Prints a two-column price table of one group's products, filled down the first column before the
 * second. The group description prints in small italics under each product's description, and the
 * page number goes in a page footer instead of the header.
 */
#include "reports/product/TrptProdutoII.h"

namespace ardeno::reports {

TrptProdutoII::TrptProdutoII(db::Connection& connection, const QVariant& group, const QString& groupText)
    : ReportWindow(connection, u"Tebela de Preço"_s)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    qryRelatorio.setSql(QStringList{
        u"SELECT codigoproduto,codigoGrupo,DescricaoGrupo,descricao,Precovenda,quantidade FROM Produto"_s,
        u"WHERE  (CodigoGrupo =:MGrupo) and ((Descricao <> '') or (Descricao is not null))"_s,
        u"Order By Descricao"_s,
    });
    qryRelatorio.setParam(u"MGrupo"_s, group);
    // Two columns with a gap of 6, filled downward; columnWidth is read only after this call, so
    // the widths below fit a single column.
    report().page().withColumns(2, 6, ColumnFlow::Down);
    // {.page = false} leaves the page number out of the header, because the page footer below
    // prints it.
    standardHeader(report().pageHeader(), u"Tabela de Preço Por Fornecedor => "_s + groupText,
                   {.page = false});
    const double cell = report().page().columnWidth();
    // The description takes the column width minus the code's 14, the price's 22 and 2 for
    // spacing; a 90-wide column leaves 52.
    report().addColumns({
        {u"Cód."_s, u"Codigoproduto"_s, 14},
        {u"Descrição do Produto"_s, u"Descricao"_s, cell - 14 - 22 - 2},
        {u"Preço "_s, u"Precovenda"_s, 22, moneyMask()},
    });
    // The group's description under the product's.
    Band& detail = report().detail();
    detail.field({15, 4.5, cell - 15 - 24, 4}, u"DescricaoGrupo"_s).size(6.5).italic();
    // The detail band is 9 high, so the group line at 4.5 with a height of 4 fits beneath the main
    // row.
    detail.setHeight(9);
    report()
        .pageFooter(7)
        .system({0, 1, bodyWidth(), 5}, SystemData::PageNumber)
        .prefix(u"Página : "_s)
        .right();
    summaryCount(u"Total de Itens : "_s);
}

} // namespace ardeno::reports
