/*
 * Builds a stock count sheet for one supplier from produtoFornecedor, the table that links
 * products to suppliers. Left joins bring in each product's stock and prices and the supplier's
 * name. The supplier is bound to :Mfornecedor. Rows print with an empty ruled column for the
 * counted stock, under a heading for each codigofornecedor with a sub-total, and the report ends
 * with an item count and the total stock.
 */
#include "reports/product/TrptProdFor.h"

namespace ardeno::reports {

TrptProdFor::TrptProdFor(db::Connection& connection, const QVariant& supplier)
    : ReportWindow(connection, u"Relatorio Geral de Produto Por Fornecedor"_s)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    // The left joins keep a link even when its product or supplier row is missing; the Quantidade
    // or nome from the missing side then comes back null.
    qryRelatorio.setSql(QStringList{
        u"select pf.codigoproduto,pf.descricao,pf.referenciafornecedor,pf.descricaofornecedor,"_s,
        u"       f.nome, p.Quantidade, p.PrecoCusto, p.PrecoVenda, p.Preco, pf.codigofornecedor "_s,
        u"from produtoFornecedor pf"_s,
        u"left join produto p on (pf.codigoproduto=p.codigoproduto)  "_s,
        u"left join fornecedor f on pf.codigofornecedor=f.CodigoFornecedor"_s,
        u"WHERE (pf.CodigoFornecedor =:Mfornecedor) "_s,
        u"Order By pf.NomeFornecedor,pf.CodigoProduto"_s,
    });
    qryRelatorio.setParam(u"Mfornecedor"_s, supplier);
    // The header goes in the title band rather than the page header, with its own page caption.
    standardHeader(report().title(), u"Relatorio de Estoque de Produto Por Grupo"_s,
                   {.pageCaption = u"Pagina : "_s});
    const auto cells = report().addColumns({
        {u"Código"_s, u"codigoproduto"_s, 20},
        {u"Descrição do Produto"_s, u"descricao"_s, 110},
        {u"Est.Atual"_s, u"Quantidade"_s, 25, moneyMask()},
        Column(u"Est.Balanço"_s, QString(), 30).right(),
    });
    // The counted stock is written by hand on the line.
    report().detail().rule(QRectF(cells[3].left() + 2, cells[3].bottom(), cells[3].width() - 2, 0));

    // One supplier per report: its heading, and the sub-total of the stock after its lines.
    const int bySupplier = report().addGroup(u"codigofornecedor"_s);
    Band& heading = report().groupHeader(bySupplier, 7);
    heading.text({0, 1.5, 48, 5}, u"Descrição do Fornecedor => "_s).bold();
    heading.field({48, 1.5, 10, 5}, u"codigofornecedor"_s).bold();
    heading.text({58, 1.5, 3, 5}, u"-"_s).bold();
    heading.field({61, 1.5, 100, 5}, u"nome"_s).bold();
    Band& footer = report().groupFooter(bySupplier, 7);
    footer.text({cells[1].left(), 1, 40, 5}, u"Sub-Total =>"_s).bold();
    footer.sum(cells[2].translated(0, 1), u"Quantidade"_s).mask(moneyMask()).right().bold();

    summaryCount(u"Total de Itens : "_s);
    // With only one supplier selected, this summary total repeats the group sub-total, placed 1.5
    // down under Est.Atual.
    report().summary().sum(cells[2].translated(0, 1.5), u"Quantidade"_s).mask(moneyMask()).right().bold();
}

} // namespace ardeno::reports
