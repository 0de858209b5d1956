/*
 * Fills the stock position's two movement queries with their SQL without opening either, so
 * :DataCorte is bound by whoever opens them. Each sums qt per codigoproduto, ordered by that code.
 */
#include "StockMovementQueries.h"

#include "db/Query.h"

using namespace Qt::StringLiterals;

namespace ardeno::app {

void defineStockMovementQueries(db::Query& tbEntrada, db::Query& tbSaida)
{
    // Only rows dated strictly after the cut date are counted.
    tbEntrada.setSql(
        QStringList{u"Select codigoproduto,produto,qt,preco,ncm, Sum(qt) as totalentrada from itensnota"_s,
                    u"Where data >:DataCorte"_s, u"Group by codigoproduto"_s, u"Order by codigoproduto"_s});
    tbSaida.setSql(
        QStringList{u"Select codigoproduto,produto,qt,preco, Sum(qt) as totalSaida from itensSaida"_s,
                    u"Where data >:DataCorte"_s, u"Group by codigoproduto"_s, u"Order by codigoproduto"_s});
}

} // namespace ardeno::app
