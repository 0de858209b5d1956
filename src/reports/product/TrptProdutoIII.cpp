/*
 * Builds the two-column price list over the whole product table, ordered by description, and keeps
 * either the rows with a nonzero quantity or only those with exactly zero, as comEstoque says; it
 * ends with the item count.
 */
#include "reports/product/TrptProdutoIII.h"

namespace ardeno::reports {

TrptProdutoIII::TrptProdutoIII(db::Connection& connection, bool comEstoque)
    : ReportWindow(connection, u"Tebela de Preço em Colunas"_s)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    tbConfiguracao.setSql(u"SELECT * FROM CONFIGURACAO"_s);
    qryRelatorio.setSql(QStringList{
        u"SELECT CodigoProduto, CodigoGrupo,Descricaogrupo, Descricao, PrecoVenda,Quantidade FROM Produto"_s,
        u"where ((Descricao <> '') or (Descricao is not null)) "_s,
        u"Order By Descricao"_s,
    });
    report().page().withColumns(2, 6, ColumnFlow::Down);
    standardHeader(report().pageHeader(), u"Relatório Geral de Preço em Colunas"_s, {.page = false});
    const double cell = report().page().columnWidth();
    // The three columns fill one page column: the description takes what the code (14) and price
    // (22) columns leave, less 2, so a column 90 wide gives it 52.
    report().addColumns({
        {u"Cód."_s, u"Codigoproduto"_s, 14},
        {u"Descrição do Produto"_s, u"Descricao"_s, cell - 14 - 22 - 2},
        {u"Preço "_s, u"PrecoVenda"_s, 22, u"####,##0.00"_s},
    });
    Band& detail = report().detail();
    // The group name prints small and italic on the second line of the 9-high detail band, from x
    // 15, just past the 14-wide code column.
    detail.field({15, 4.5, cell - 15 - 24, 4}, u"Descricaogrupo"_s).size(6.5).italic();
    detail.setHeight(9);
    report().setRowFilter([comEstoque](const Row& row) {
        const bool zero = row.number(u"Quantidade"_s) == 0;
        return comEstoque ? !zero : zero;
    });
    report()
        .pageFooter(7)
        .system({0, 1, bodyWidth(), 5}, SystemData::PageNumber)
        .prefix(u"Página : "_s)
        .right();
    summaryCount(u"Total de Itens : "_s);
}

} // namespace ardeno::reports
