/*
 * Builds the stock report for one subgroup's products. The query takes the subgroup through
 * :MGrife. Each row prints its current stock beside an empty ruled cell. A group on CodigoSubGrupo
 * puts a heading with the subgroup's code and description before its rows and a sum of Quantidade
 * after them.
 */
#include "reports/product/TRptGrife.h"

namespace ardeno::reports {

TRptGrife::TRptGrife(db::Connection& connection, const QVariant& subgroup)
    : ReportWindow(connection, u"Relatorio de Produto Por Grife"_s)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    qryRelatorio.setSql(QStringList{
        u"SELECT CodigoProduto, CodigoSubGrupo, referencia, Descricao, DescricaoSubGrupo,Quantidade FROM Produto"_s,
        u"WHERE (CodigoSubGrupo =:MGrife) and ((Descricao <> '') or (Descricao is not null))"_s,
        u"Order By Descricao"_s,
    });
    // The filter keeps a single CodigoSubGrupo value, so the group below yields exactly one
    // heading and one sub-total.
    qryRelatorio.setParam(u"MGrife"_s, subgroup);
    standardHeader(report().pageHeader(), u"Relatorio de Produto Por SubGrupo"_s);
    const auto cells = report().addColumns({
        {u"Codigo"_s, u"CodigoProduto"_s, 20},
        {u"Referencia"_s, u"Referencia"_s, 30},
        {u"Descrição do Produto"_s, u"Descricao"_s, 80},
        {u"Est.Atual"_s, u"Quantidade"_s, 25, moneyMask()},
        Column(u"Est.Balanço"_s, QString(), 28).right(),
    });
    // The detail band draws a line under the blank fifth column, Est.Balanço, inset 2 from its
    // left edge, as a place to write the counted stock.
    report().detail().rule(QRectF(cells[4].left() + 2, cells[4].bottom(), cells[4].width() - 2, 0));

    const int subgroupGroup = report().addGroup(u"CodigoSubGrupo"_s);
    Band& heading = report().groupHeader(subgroupGroup, 7);
    heading.text({0, 1.5, 48, 5}, u"Descrição do Sub Grupo =>  "_s).bold();
    heading.field({48, 1.5, 10, 5}, u"CodigoSubGrupo"_s).bold();
    heading.text({58, 1.5, 3, 5}, u"-"_s).bold();
    heading.field({61, 1.5, 100, 5}, u"DescricaoSubGrupo"_s).bold();
    Band& footer = report().groupFooter(subgroupGroup, 7);
    footer.text({cells[2].left(), 1, 40, 5}, u"Sub-Total => "_s).bold();
    // The sub-total sits under Est.Atual (cells[3]), one unit down, level with its caption.
    footer.sum(cells[3].translated(0, 1), u"Quantidade"_s).mask(moneyMask()).right().bold();

    // The item count follows the sub-total, on the report's own summary rather than the group
    // footer.
    summaryCount(u"Total de Itens : "_s);
}

} // namespace ardeno::reports
