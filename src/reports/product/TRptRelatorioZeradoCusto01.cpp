/*
 * Values the stock copied into produtotemp, one row per product, grouped by descricaogrupo on a
 * landscape page. Helper functions compute each row's figures from quantidade, precocusto,
 * bPercIPItPrd and preco. The printed cost and profit columns include IPI through unitCost, while
 * the group and report sums use costTotal and profitWithoutIpi, which leave IPI out. The
 * constructor sizes the figure columns first and gives the description whatever width is left.
 */
#include "reports/product/TRptRelatorioZeradoCusto01.h"

#include <vector>

namespace ardeno::reports {

namespace {

double quantity(const Row& row)
{
    return row.number(u"quantidade"_s);
}

// Sub-totals and totals are worked out on the cost without IPI.
double costTotal(const Row& row)
{
    return row.number(u"precocusto"_s) * quantity(row);
}

double cashTotal(const Row& row)
{
    return row.number(u"preco"_s) * quantity(row);
}

double profitWithoutIpi(const Row& row)
{
    return cashTotal(row) - costTotal(row);
}

} // namespace

double TRptRelatorioZeradoCusto01::unitCost(const Row& row)
{
    const double cost = row.number(u"precocusto"_s);
    // bPercIPItPrd is a percentage: a cost of 50 with 10 gives 50 + 5 = 55.
    return cost + cost * row.number(u"bPercIPItPrd"_s) / 100;
}

TRptRelatorioZeradoCusto01::TRptRelatorioZeradoCusto01(db::Connection& connection)
    : ReportWindow(connection, u"Relatorio de Estoque Custificado"_s)
{
    // The work rows by group; within a group in the order they were copied.
    qryRelatorio.setSql(u"select * from produtotemp order by descricaogrupo, id"_s);
    report().setPage(PageSetup::a4(QPageLayout::Landscape));
    const double w = bodyWidth();
    // The header is 17 high: the title and date/time on one line, the company name and page number
    // on the next, and a rule at 15.
    Band& header = report().pageHeader(17);
    header.text({0, 0, w - 60, 6}, u"Relatorio de Estoque Custificado"_s).bold().size(12);
    header.system({w - 60, 0, 60, 6}, SystemData::DateTime).prefix(u"Data/Hora :  "_s).right();
    // The company name comes from tbConfiguracao, not from the report rows.
    header.field({0, 7, w - 60, 6}, u"Nome"_s, &tbConfiguracao).bold().size(11);
    header.system({w - 60, 7, 60, 6}, SystemData::PageNumber).prefix(u"Página: "_s).right();
    header.rule({0, 15, w, 0}).pen(0.4);

    const QString money = moneyMask();
    // The figures are as wide as their captions and their largest sums need; the description takes
    // the rest of the line, so that long descriptions print whole.
    const double gap = 1;
    std::vector<Column> columns{
        {u"Codigo"_s, u"codigoproduto"_s, 15},
        {u"Descrição do Produto"_s, u"descricao"_s, 0},
        {u"Qdt."_s, u"quantidade"_s, 16, money},
        {u"Pr.Custo"_s, &unitCost, 20, money},
        {u"Custo Total R$"_s, [](const Row& row) { return unitCost(row) * quantity(row); }, 27, money},
        {u"Preço Vista"_s, u"preco"_s, 20, money},
        {u"Total Vista R$"_s, &cashTotal, 27, money},
        {u"Lucro R$"_s, [](const Row& row) { return cashTotal(row) - unitCost(row) * quantity(row); }, 27,
         money},
    };
    // Example: eight columns leave seven gaps of 1; the widths 15+0+16+20+27+20+27+27 = 152 plus
    // the gaps make 159, so the description gets w - 159.
    double figures = gap * double(columns.size() - 1);
    for (const Column& column : columns)
        figures += column.width;
    columns[1].width = w - figures;
    const auto cells = report().addColumns(columns, 0, gap);

    const int group = report().addGroup(u"descricaogrupo"_s);
    Band& heading = report().groupHeader(group, 7);
    heading.text({0, 1.5, 40, 5}, u"Descrição do Grupo =>"_s).bold();
    heading.field({41, 1.5, 120, 5}, u"descricaogrupo"_s).bold();

    // The group footer and the summary share these three sums under Custo Total, Total Vista and
    // Lucro; they use the cost without IPI, so one row of cost 50, IPI 10 and quantity 2 prints
    // 110 under Custo Total but adds 100 to its sum.
    const auto sums = [&](Band& band, double y) {
        band.sum(cells[4].translated(0, y), &costTotal).mask(money).right().bold();
        band.sum(cells[6].translated(0, y), &cashTotal).mask(money).right().bold();
        band.sum(cells[7].translated(0, y), &profitWithoutIpi).mask(money).right().bold();
    };
    Band& footer = report().groupFooter(group, 7);
    footer.text({cells[1].left(), 1, 60, 5}, u"Sub-Total R$ =>"_s).bold();
    sums(footer, 1);

    Band& summary = report().summary(14);
    summary.rule({0, 0.5, w, 0});
    summary.text({cells[1].left(), 1.5, 60, 5}, u"Valor Total => "_s).bold();
    sums(summary, 1.5);
    // The count sits on a second line at 7.5, below the totals, which is why the summary is 14
    // high.
    summary.count({0, 7.5, 120, 5}).prefix(u"Quantidade de Itens Listados => "_s).mask(u"0"_s).bold();
}

} // namespace ardeno::reports
