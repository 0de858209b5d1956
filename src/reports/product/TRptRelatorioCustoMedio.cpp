/*
 * Prints the average purchase cost per product from a dataset the caller supplies and has already
 * opened, not from qryRelatorio. The caller sets entriesStatement on its query, opens it and
 * passes it in. open() then only refreshes the company configuration and restarts the report, and
 * the summary adds up the cost columns over all products.
 */
#include "reports/product/TRptRelatorioCustoMedio.h"

namespace ardeno::reports {

TRptRelatorioCustoMedio::TRptRelatorioCustoMedio(db::Connection& connection, db::Dataset& entries)
    : ReportWindow(connection)
{
    report().setDataset(&entries);
    report().setPage(PageSetup::a4(QPageLayout::Landscape));
    standardHeader(report().pageHeader(), u"Relatorio de Estoque Custificado"_s);
    const std::vector<QRectF> cells = report().addColumns({
        {u"Codigo"_s, u"codigoproduto"_s, 20},
        {u"Descrição do Produto"_s, u"produto"_s, 130},
        Column(u"Total Entrada"_s, u"totqt"_s, 30).right(),
        {u"Custo Total R$"_s, u"totpreco"_s, 40, moneyMask()},
        {u"Custo Medio R$"_s, u"custmed"_s, 40, moneyMask()},
    });
    summaryCount(u"Quantidade de Itens => "_s);
    Band& summary = report().summary();
    // The summary totals both totpreco and custmed across the listed products, placed 1.5 down
    // under their columns.
    summary.sum(cells[3].translated(0, 1.5), u"totpreco"_s).mask(moneyMask()).right().bold();
    summary.sum(cells[4].translated(0, 1.5), u"custmed"_s).mask(moneyMask()).right().bold();
}

void TRptRelatorioCustoMedio::open()
{
    tbConfiguracao.close();
    tbConfiguracao.open();
    tbConfiguracao.first();
    report().restart();
}

QString TRptRelatorioCustoMedio::entriesStatement()
{
    // Example: entries of 2 at 10 and 3 at 20 for one product give totqt 5, totpreco 80 and
    // custmed 80 / 5 = 16.
    return u"select data,codigonota,notafiscal,codigoproduto,produto,preco,qt,nfcancelada,codigodevolucao,"
           "sum(preco*qt) as totpreco, sum(preco) as somapreco,sum(qt) as totqt,sum(preco*qt)/sum(qt) as "
           "custmed  "
           "from itensnota group by codigoproduto order by codigoproduto"_s;
}

} // namespace ardeno::reports
