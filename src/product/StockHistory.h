#pragma once

#include "ModuleContext.h"

#include <QDate>
#include <QString>
#include <optional>

namespace ardeno::db {
class Connection;
}

namespace ardeno::product {

class ProductDatasets;

// "Busca Fechamento de Estoque": the closings of the current product, from the closings database when
// TABELAESTOQUE is "estoque", otherwise from the sibling product's table named by TABELA (MyEstoque
// then stays on that connection for the rest of the run); moved to the most recent closing.
void buscaFechamento(ProductDatasets& datasets, const app::Settings& settings, db::Connection& closings,
                     db::Connection& siblingStock);
// The statement of the lookup for a product code.
QString closingsStatement(const QString& table, double productCode);

// The module opener of the lookup.
void openBuscaFechamento(const ModuleContext& context);

// The average purchase cost of the product whose code is the search text, over the entry lines dated
// from `from` to `to` (both included): the sum of qt × preco over the sum of qt, rounded to two
// decimals; 0 when the quantities add up to 0. Without entry lines it says so ("Não Existe Entrada para
// este Produto !!!") and returns nothing. A search text that is not a number raises a db::Error naming
// it, before anything runs.
std::optional<double> averagePurchaseCost(db::Connection& connection, const QString& searchText,
                                          const QDate& from, const QDate& to);
// Its statement (the code checked as a number; :Dti and :Dtf still to be bound).
QString averageCostStatement(const QString& searchText);

} // namespace ardeno::product
