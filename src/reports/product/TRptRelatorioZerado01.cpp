/*
 * Prints the current stock of the products selected by Choice. statement() picks the SQL for
 * products with stock, without stock or all products, and title() picks the header text. The
 * constructor lays both out in a four-column listing that ends with an item count.
 */
#include "reports/product/TRptRelatorioZerado01.h"

namespace ardeno::reports {

TRptRelatorioZerado01::TRptRelatorioZerado01(db::Connection& connection, Choice choice)
    : ReportWindow(connection)
{
    qryRelatorio.setStreamed(true); // over the catalogue: the preview starts with the first rows
    qryRelatorio.setSql(statement(choice));
    standardHeader(report().pageHeader(), title(choice));
    report().addColumns({
        {u"Codigo"_s, u"CodigoProduto"_s, 20},
        {u"Descrição do Produto"_s, u"Descricao"_s, 115},
        Column(u"Quantidade"_s, u"quantidade"_s, 25).right(),
        Column(u"Est.Minimo"_s, u"Estminimo"_s, 25).right(),
    });
    summaryCount(u"Quantidade de Itens => "_s);
}

QString TRptRelatorioZerado01::statement(Choice choice)
{
    switch (choice) {
    case Choice::ComEstoque:
        return u"SELECT * FROM PRODUTO WHERE quantidade > 0 order by descricao"_s;
    case Choice::SemEstoque:
        // quantidade <= 0 puts negative stock in with zero stock, so the two filters split every
        // non-null quantity between them.
        return u"SELECT * FROM PRODUTO WHERE quantidade <= 0 order by descricao"_s;
    case Choice::Geral:
        // Geral falls out of the switch to the unfiltered statement, which also covers any value
        // outside the enumerators.
        break;
    }
    return u"SELECT * FROM PRODUTO order by descricao"_s;
}

QString TRptRelatorioZerado01::title(Choice choice)
{
    // Only ComEstoque gets the "Com Estoque" title; every other choice gets the "Sem Estoque"
    // text.
    return choice == Choice::ComEstoque ? u"Relatorio Estoque Geral Atual Com Estoque"_s
                                        : u"Relatorio Estoque Geral Atual Sem Estoque"_s;
}

} // namespace ardeno::reports
