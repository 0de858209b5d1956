#include "Stock.h"

#include "SqlText.h"

#include <optional>

namespace ardeno::db {

double adjustStock(Connection& connection, double productCode, double delta)
{
    // Own transaction unless the caller's command already runs in one: a code that matches no product
    // or several products changes nothing.
    std::optional<Connection::Transaction> own;
    if (!connection.inTransaction())
        own.emplace(connection);
    // The user variable receives the value written by this UPDATE under its row lock; reading it back
    // on the same session cannot see another workstation's later change.
    const QString code = sql::literal(productCode);
    const quint64 matched = connection.execute(
        QStringLiteral("UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + ") +
        sql::literal(delta) + QStringLiteral(") WHERE CodigoProduto = ") + code);
    if (matched == 0)
        throw Error(QStringLiteral("Produto %1 não encontrado; o estoque não foi alterado.").arg(code));
    if (matched > 1)
        throw Error(QStringLiteral("Há %1 produtos com o código %2; o estoque não foi alterado. Corrija o "
                                   "cadastro.")
                        .arg(matched)
                        .arg(code));
    const double stored =
        connection.selectValue(QStringLiteral("SELECT @ardeno_stock")).toString().toDouble();
    if (own)
        own->commit();
    return stored;
}

} // namespace ardeno::db
