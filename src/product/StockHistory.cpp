/*
 * Runs two product lookups. The stock-closing lookup points the MyEstoque query at the closings
 * connection or the sibling stock connection, depending on TABELAESTOQUE. It then runs the
 * closings statement for the current QRY1 product and leaves the query on its last row. The
 * average-cost lookup runs its own query over dated invoice lines and returns the
 * quantity-weighted mean price. openBuscaFechamento is the module opener: it hands buscaFechamento
 * the context's datasets, settings and two connections.
 */
#include "StockHistory.h"

#include "MainProduct.h"
#include "ProductDatasets.h"
#include "app/Routines.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "ui/Messages.h"

using namespace Qt::StringLiterals;

namespace ardeno::product {

QString closingsStatement(const QString& table, double productCode)
{
    return u"select * from "_s + table + u" Where Codigoproduto = "_s + db::sql::literal(productCode) +
           u" Order by data"_s;
}

void buscaFechamento(ProductDatasets& datasets, const app::Settings& settings, db::Connection& closings,
                     db::Connection& siblingStock)
{
    db::Query& QRY1 = datasets.QRY1;
    // Without a current product row there is no code to search, so the error is raised before
    // MyEstoque is touched.
    if (!QRY1.hasCurrentRow())
        throw db::Error(u"Nenhum produto selecionado."_s);
    const double code = QRY1.field(u"CodigoProduto").asFloat();
    db::Query& MyEstoque = datasets.MyEstoque;
    // The closings connection is given only to a query that has none yet; the "estoque" branch
    // does not set it again, so it runs on whatever connection the query already holds.
    if (MyEstoque.connection() == nullptr)
        MyEstoque.setConnection(&closings);
    if (settings.TABELAESTOQUE == u"estoque") {
        MyEstoque.close();
        MyEstoque.setSql(closingsStatement(settings.TABELAESTOQUE, code));
    } else {
        MyEstoque.close();
        // The sibling connection is dropped and connected again on every lookup before the query
        // is moved onto it.
        siblingStock.disconnect();
        MyEstoque.setConnection(&siblingStock);
        siblingStock.connect();
        MyEstoque.setSql(closingsStatement(settings.TABELA, code));
    }
    MyEstoque.open();
    // The statement orders by data, so the last row is the most recent closing.
    MyEstoque.last();
}

void openBuscaFechamento(const ModuleContext& context)
{
    buscaFechamento(context.product.datasets(), context.settings, context.connections.closings,
                    context.connections.siblingStock);
}

QString averageCostStatement(const QString& searchText)
{
    return u"select * from itensnota where ((data>=:Dti) and (data<=:Dtf)) and codigoproduto = "_s +
           db::sql::plainNumber(searchText.trimmed(), u"Código do produto"_s);
}

std::optional<double> averagePurchaseCost(db::Connection& connection, const QString& searchText,
                                          const QDate& from, const QDate& to)
{
    db::Query entries(&connection);
    entries.setSql(averageCostStatement(searchText));
    entries.setParam(u"Dti"_s, from);
    entries.setParam(u"Dtf"_s, to);
    entries.open();
    if (entries.isEmpty()) {
        ui::showMessage(u"Não Existe Entrada para este Produto !!!"_s, u"Atenção"_s, QMessageBox::Warning);
        return std::nullopt;
    }
    double quantity = 0;
    double value = 0;
    // Example: lines qt 2 at preco 10.00 and qt 3 at 12.50 give quantity 5 and value 57.50, so the
    // result is 11.50.
    for (entries.first(); !entries.eof(); entries.next()) {
        const double qt = entries.field(u"qt").asFloat();
        quantity += qt;
        value += qt * entries.field(u"preco").asFloat();
    }
    // Lines whose quantities add up to nothing have no average: shown as 0,00.
    if (quantity == 0)
        return 0.0;
    return app::RoundTo(2, value / quantity);
}

} // namespace ardeno::product
