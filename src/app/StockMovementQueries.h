#pragma once

namespace ardeno::db {
class Query;
}

namespace ardeno::app {

// tbEntrada and tbSaida: each product's entries and exits after a cut date (:DataCorte), summed, which
// the stock position adds to the last closing. The data module holds the pair the windows share; a test
// can make its own.
void defineStockMovementQueries(db::Query& tbEntrada, db::Query& tbSaida);

} // namespace ardeno::app
