/*
 * Builds the statements for the stock commands and runs setQuantity and addQuantity, each inside
 * db::runUnit. setQuantity locks and reads the product's quantity, then queues the update and an
 * optional produtosalterados row. Both reach the server with the unit's COMMIT. addQuantity does
 * its locking, reading and adding through ProductStock.
 */
#include "stock/adjustment/StockAdjustment.h"

#include "db/RowValues.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/ProductStock.h"

using namespace Qt::StringLiterals;

namespace ardeno::stock {

QString StockAdjustment::lockStatement(double productCode)
{
    // COALESCE turns a null stock into 0, so an existing product always yields a value. No row at
    // all is what setQuantity treats as an invalid result.
    return u"SELECT COALESCE(Quantidade, 0) FROM produto WHERE CodigoProduto = "_s +
           db::sql::literal(productCode) + u" FOR UPDATE"_s;
}

QString StockAdjustment::setStatement(double productCode, double value)
{
    return db::RowValues{{u"Quantidade"_s, value}}.updateStatement(
        u"produto"_s, u"CodigoProduto = "_s + db::sql::literal(productCode), db::Spelling::Plain);
}

QString StockAdjustment::logStatement(db::Connection& connection, double productCode, double previous,
                                      double value, const ChangeLogRow& log)
{
    const db::RowValues logRow{
        {u"codigoproduto"_s, productCode},
        {u"produto"_s, log.description.left(100)},
        {u"quantidadeanterior"_s, previous},
        {u"quantidade"_s, value},
        {u"funcionario"_s, log.user.left(100)},
        {u"computador"_s, log.computer.left(100)},
        {u"data"_s, log.date},
        {u"hora"_s, log.time},
        {u"motivo"_s, log.reason.left(reasonSize)},
    };
    return logRow.insertStatement(connection, u"produtosalterados"_s, db::Spelling::Plain);
}

QuantityChange StockAdjustment::setQuantity(db::Connection& connection, double productCode, double value,
                                            const std::optional<ChangeLogRow>& log)
{
    return db::runUnit(connection, u"alterar a quantidade em estoque"_s, [&] {
        const QVariant previous = connection.selectValue(lockStatement(productCode));
        // A missing product throws before anything is queued, so the unit stores nothing.
        if (!previous.isValid())
            throw db::Error(u"Produto %1 não encontrado; o estoque não foi alterado."_s.arg(
                db::sql::literal(productCode)));
        // The row is locked and known: the change and its log row go with the COMMIT.
        connection.queueWrite(setStatement(productCode, value));
        if (log)
            connection.queueWrite(logStatement(connection, productCode, previous.toDouble(), value, *log));
        // The previous quantity is the one read under the lock. The stored value is the one asked
        // for, not read back.
        return QuantityChange{previous.toDouble(), value};
    });
}

QuantityChange StockAdjustment::addQuantity(db::Connection& connection, double productCode, double amount)
{
    return db::runUnit(connection, u"lançar a entrada no estoque"_s, [&] {
        ProductStock product(connection, {productCode});
        if (!product.exists(productCode))
            throw db::Error(u"Produto %1 não encontrado; o estoque não foi alterado."_s.arg(
                db::sql::literal(productCode)));
        const double previous = product.value(productCode, u"Quantidade").toDouble();
        product.add(productCode, amount); // goes with the COMMIT
        // The stored figure is read back from ProductStock after add. For example, stock 10 and
        // amount -3 gives {10, 7} when its value reflects the queued change.
        return QuantityChange{previous, product.value(productCode, u"Quantidade").toDouble()};
    });
}

} // namespace ardeno::stock
