#include "stock/adjustment/StockAdjustment.h"

#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/ProductStock.h"

using namespace Qt::StringLiterals;

namespace ardeno::stock {

QString StockAdjustment::lockStatement(double productCode)
{
    return u"SELECT COALESCE(Quantidade, 0) FROM produto WHERE CodigoProduto = "_s +
           db::sql::literal(productCode) + u" FOR UPDATE"_s;
}

QString StockAdjustment::setStatement(double productCode, double value)
{
    return u"UPDATE produto SET Quantidade = "_s + db::sql::literal(value) + u" WHERE CodigoProduto = "_s +
           db::sql::literal(productCode);
}

QString StockAdjustment::logStatement(db::Connection& connection, double productCode, double previous,
                                      double value, const ChangeLogRow& log)
{
    return u"INSERT INTO produtosalterados (codigoproduto, produto, quantidadeanterior, quantidade, "
           "funcionario, computador, data, hora, motivo) VALUES ("_s +
           db::sql::literal(productCode) + u", "_s + connection.quote(log.description.left(100)) + u", "_s +
           db::sql::literal(previous) + u", "_s + db::sql::literal(value) + u", "_s +
           connection.quote(log.user.left(100)) + u", "_s + connection.quote(log.computer.left(100)) +
           u", "_s + db::sql::literal(log.date) + u", "_s + db::sql::literal(log.time) + u", "_s +
           connection.quote(log.reason.left(reasonSize)) + u")"_s;
}

QuantityChange StockAdjustment::setQuantity(db::Connection& connection, double productCode, double value,
                                            const std::optional<ChangeLogRow>& log)
{
    return db::runUnit(connection, u"alterar a quantidade em estoque"_s, [&] {
        const QVariant previous = connection.selectValue(lockStatement(productCode));
        if (!previous.isValid())
            throw db::Error(u"Produto %1 não encontrado; o estoque não foi alterado."_s.arg(
                db::sql::literal(productCode)));
        // The row is locked and known: the change and its log row go with the COMMIT.
        connection.queueWrite(setStatement(productCode, value));
        if (log)
            connection.queueWrite(logStatement(connection, productCode, previous.toDouble(), value, *log));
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
        return QuantityChange{previous, product.value(productCode, u"Quantidade").toDouble()};
    });
}

} // namespace ardeno::stock
