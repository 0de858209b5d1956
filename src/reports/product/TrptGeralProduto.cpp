/*
 * Lists every product that passes the description filter, sorted by descricaogrupo and then
 * descricao, with reference, cash price and term price. It groups on Descricaogrupo, so each group
 * description heads its own products.
 */
#include "reports/product/TrptGeralProduto.h"

namespace ardeno::reports {

TrptGeralProduto::TrptGeralProduto(db::Connection& connection)
    : ReportWindow(connection, u"Tabela Geral de Produto"_s)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    qryRelatorio.setSql(QStringList{
        u"select codigoproduto,descricao,referencia,preco,precovenda,codigogrupo,descricaogrupo from produto "_s,
        u"where ((descricao <> '') or (descricao is not null)) "_s,
        u"order by descricaogrupo, descricao"_s,
    });
    standardHeader(report().pageHeader(), u"Relatório de Produto Por Grupo"_s);
    report().addColumns({
        {u"Código"_s, u"Codigoproduto"_s, 20},
        {u"Descrição do Produto "_s, u"Descricao"_s, 85},
        {u"Referência"_s, u"Referencia"_s, 30},
        {u"Pr.Vista"_s, u"preco"_s, 25, moneyMask()},
        {u"Pr.Prazo"_s, u"PrecoVenda"_s, 25, moneyMask()},
    });
    // The sort and the group key are the same column, so each group's products arrive together and
    // get a single heading.
    const int group = report().addGroup(u"Descricaogrupo"_s);
    Band& heading = report().groupHeader(group, 7);
    heading.text({0, 1.5, 40, 5}, u"Descrição do Grupo =>"_s).bold();
    heading.field({41, 1.5, 120, 5}, u"Descricaogrupo"_s).bold();
    summaryCount(u"Total de Ietns : "_s);
}

} // namespace ardeno::reports
