/*
 * Lists the stock closing rows of one product, ordered by date, with the standard header, six
 * columns and a closing count. The company data stays on the store connection, while MyEstoque is
 * moved to the closings connection. setProduct() must run before open(), which reopens the query
 * and leaves it on its last row.
 */
#include "reports/closing/TRptRelatorioFechamentoEstoque.h"

#include "db/SqlText.h"

namespace ardeno::reports {

TRptRelatorioFechamentoEstoque::TRptRelatorioFechamentoEstoque(db::Connection& store,
                                                               db::Connection& closings)
    : ReportWindow(store, u"Relatorio de Fechamento de Estoque"_s)
    , MyEstoque(qryRelatorio)
{
    MyEstoque.setConnection(&closings);
    standardHeader(report().pageHeader(), u"Relatorio de Estoque Custificado"_s);
    report().addColumns({
        {u"Data"_s, u"Data"_s, 22},
        {u"Codigo"_s, u"Codigoproduto"_s, 20},
        {u"Descrição do Produto"_s, u"descricao"_s, 80},
        {u"Quantidade"_s, u"Quantidade"_s, 20, moneyMask()},
        {u"Pr.Custo"_s, u"custo"_s, 20, moneyMask()},
        {u"Pr.Venda"_s, u"preco"_s, 20, moneyMask()},
    });
    summaryCount(u"Quantidade de Itens => "_s);
}

// The table name is inserted as given; the code is trimmed and passed through plainNumber before
// entering the text.
QString TRptRelatorioFechamentoEstoque::statement(const QString& table, const QString& searchText)
{
    return u"select * from "_s + table + u" where codigoproduto = "_s +
           db::sql::plainNumber(searchText.trimmed(), u"Código do produto"_s) + u" Order by data"_s;
}

void TRptRelatorioFechamentoEstoque::setProduct(const QString& table, const QString& searchText)
{
    // Only the statement changes here; open() reloads the rows.
    MyEstoque.close();
    MyEstoque.setSql(statement(table, searchText));
}

void TRptRelatorioFechamentoEstoque::open()
{
    ReportWindow::open();
    // Given the order by data, the last row is the latest closing.
    MyEstoque.last();
}

} // namespace ardeno::reports
