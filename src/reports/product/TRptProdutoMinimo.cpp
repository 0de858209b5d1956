/*
 * Lists the products whose minimum quantity exceeds their current stock, sorted by Grupo and then
 * Descricao. A heading for each CodigoGrupo shows the group's code and description, and the report
 * ends with a count of the items listed.
 */
#include "reports/product/TRptProdutoMinimo.h"

namespace ardeno::reports {

TRptProdutoMinimo::TRptProdutoMinimo(db::Connection& connection)
    : ReportWindow(connection, u"Relatorio de Estoque Minimo de Produtos"_s)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    tbConfiguracao.setSql(u"SELECT * FROM CONFIGURACAO"_s);
    // QtMinima > Quantidade is strict: a product with a minimum of 5 and a stock of 5 is left out,
    // while a stock of 4 is listed.
    qryRelatorio.setSql(QStringList{
        u"SELECT * FROM PRODUTO"_s,
        u"WHERE ((Descricao <> '') or (Descricao is not null)) and (QtMinima > Quantidade) "_s,
        u"Order By Grupo,Descricao"_s,
    });
    // {.time = true} asks the standard header to show the time as well.
    standardHeader(report().pageHeader(), u"Relatório de Estoque Minímo dos Produtos"_s, {.time = true});
    report().addColumns({
        {u"Código"_s, u"CodigoProduto"_s, 20},
        {u"Referencia"_s, u"Referencia"_s, 30},
        {u"Produto"_s, u"Descricao"_s, 85},
        {u"Qtd.Minima"_s, u"QtMinima"_s, 25, moneyMask()},
        {u"Est.Atual"_s, u"quantidade"_s, 25, moneyMask()},
    });
    const int group = report().addGroup(u"CodigoGrupo"_s);
    Band& heading = report().groupHeader(group, 7);
    heading.text({0, 1.5, 40, 5}, u"Descrição do Grupo => "_s).bold();
    heading.field({41, 1.5, 15, 5}, u"CodigoGrupo"_s).bold();
    heading.field({57, 1.5, 120, 5}, u"Descricaogrupo"_s).bold();
    summaryCount(u"Quantidade de Itens => "_s);
}

} // namespace ardeno::reports
