#pragma once

#include "db/Connection.h"
#include "db/Query.h"

#include <QAnyStringView>
#include <QList>
#include <QVariant>
#include <map>
#include <memory>

namespace ardeno::stock {

// The products a stock command changes, locked and read once. The constructor locks them all with one
// statement that also returns their rows ("SELECT * FROM produto WHERE CodigoProduto IN (…) ORDER BY
// CodigoProduto FOR UPDATE"), so that two commands over the same products take their locks in the same
// (ascending) order and wait for each other; a command that meets another's locks in another order (a
// plan over the whole table, another node of a cluster) is picked as a conflict's victim and its unit
// runs again. That one read tells whether each product exists, whether it is active and what it holds,
// and nothing can change it before the command's unit of work ends. Call it inside the unit.
//
// add() then changes one product's stock with one atomic UPDATE, queued to go with the unit's next trip
// (its COMMIT at the latest), so that workstations changing the same product never lose each other's
// changes; value() gives the product's columns as stored now, its quantity following this command's
// changes, without reading the row again.
class ProductStock
{
public:
    ProductStock(db::Connection& connection, QList<double> codes);
    ~ProductStock();
    ProductStock(const ProductStock&) = delete;
    ProductStock& operator=(const ProductStock&) = delete;

    bool exists(double code) const;
    // An active product: its "Ativo" is "S".
    bool active(double code) const;

    // Adds delta (negative to subtract) to the stock of a product locked here. A code without a product
    // changes nothing and gives false (no statement is sent); a code that several products share raises
    // and changes nothing.
    bool add(double code, double delta);

    // The column of the product as stored now ("Quantidade" after this command's changes); null for a
    // code without a product.
    QVariant value(double code, QAnyStringView column) const;

private:
    struct Locked
    {
        int row = 0;       // in m_rows
        int count = 0;     // products sharing the code
        QVariant quantity; // as stored now: the row's, then each change's result
    };
    db::Connection& m_connection;
    std::unique_ptr<db::Query> m_rows;
    std::map<double, Locked> m_products;
};

// Adds delta to the stock of the product with this code in one atomic statement on the server and
// returns the quantity stored by this very statement. Raises when no product, or more than one, has
// the code. A unit of its own unless the caller's command already runs in one.
double adjustStock(db::Connection& connection, double productCode, double delta);

} // namespace ardeno::stock
