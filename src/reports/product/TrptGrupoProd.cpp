/*
 * Lists the products of one group, which is bound to :MGrupo, sorted by description with their
 * stock and both prices. groupText only fills the header title, so it must describe the same group
 * the query filters on, or the heading will name a different group.
 */
#include "reports/product/TrptGrupoProd.h"

namespace ardeno::reports {

TrptGrupoProd::TrptGrupoProd(db::Connection& connection, const QVariant& group, const QString& groupText)
    : ReportWindow(connection, u"Relatorio Geral de Produto Por Grupo"_s)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    qryRelatorio.setSql(QStringList{
        u"select codigoproduto,codigogrupo,descricaogrupo,referencia,descricao,preco,precovenda,quantidade "
        u"from produto"_s,
        u"where (codigogrupo =:MGrupo) and ((descricao <> '') or (descricao is not null)) "_s,
        u"order by descricao"_s,
    });
    qryRelatorio.setParam(u"MGrupo"_s, group);
    standardHeader(report().pageHeader(), u"Grupo =>: "_s + groupText);
    report().addColumns({
        {u"Código"_s, u"Codigoproduto"_s, 18},
        {u"Referencia"_s, u"Referencia"_s, 28},
        {u"Descrição do Produto"_s, u"Descricao"_s, 74},
        {u"Qtd."_s, u"quantidade"_s, 20, moneyMask()},
        {u"Pr.Vista"_s, u"preco"_s, 24, moneyMask()},
        {u"Pr.Prazo"_s, u"PrecoVenda"_s, 24, moneyMask()},
    });
    summaryCount(u"Total de Produtos : "_s);
}

} // namespace ardeno::reports
