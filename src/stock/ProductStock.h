#pragma once

#include "db/Connection.h"
#include "db/Query.h"

#include <QAnyStringView>
#include <QList>
#include <QVariant>
#include <map>
#include <memory>

namespace ardeno::stock {

// The products a stock command changes, locked and read once. The constructor locks each product with
// one statement that also returns its row ("SELECT * FROM produto WHERE CodigoProduto = … FOR UPDATE"),
// in ascending code, so that two commands over the same products wait for each other instead of
// deadlocking; that one read tells whether the product exists, whether it is active and what it holds,
// and nothing can change it before the command's unit of work ends. Call it inside the unit.
//
// add() then changes one product's stock in one atomic UPDATE, so that workstations changing the same
// product never lose each other's changes; value() gives the product's columns as stored now, its
// quantity following this command's changes, without reading the row again.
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
    // changes nothing and gives false (no statement is sent).
    bool add(double code, double delta);

    // The column of the product as stored now ("Quantidade" after this command's changes); null for a
    // code without a product.
    QVariant value(double code, QAnyStringView column) const;

private:
    struct Locked
    {
        std::unique_ptr<db::Query> row;
        QVariant quantity; // as stored now: the row's, then each change's result
    };
    db::Connection& m_connection;
    std::map<double, Locked> m_products;
};

// Adds delta to the stock of the product with this code in one atomic statement on the server and
// returns the quantity stored by this very statement. Raises when no product, or more than one, has
// the code. A unit of its own unless the caller's command already runs in one.
double adjustStock(db::Connection& connection, double productCode, double delta);

} // namespace ardeno::stock
