#include "Stock.h"

#include "SqlText.h"
#include "Unit.h"

using namespace Qt::StringLiterals;

namespace ardeno::db {

namespace {

// The stored quantity when `readBack`, else 0.
double changeStock(Connection& connection, double productCode, double delta, bool readBack)
{
    // A unit of its own unless the caller's command already runs in one: a code that matches no product
    // or several products changes nothing.
    return runUnit(connection, u"alterar o estoque"_s, [&] {
        // The user variable receives the value written by this UPDATE under its row lock; reading it
        // back on the same session cannot see another workstation's later change.
        const QString code = sql::literal(productCode);
        const quint64 matched = connection.execute(
            u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + "_s +
            sql::literal(delta) + u") WHERE CodigoProduto = "_s + code);
        if (matched == 0)
            throw Error(u"Produto %1 não encontrado; o estoque não foi alterado."_s.arg(code));
        if (matched > 1)
            throw Error(u"Há %1 produtos com o código %2; o estoque não foi alterado. Corrija o "
                        "cadastro."_s.arg(matched)
                            .arg(code));
        return readBack ? connection.selectValue(u"SELECT @ardeno_stock"_s).toString().toDouble() : 0.0;
    });
}

} // namespace

double adjustStock(Connection& connection, double productCode, double delta)
{
    return changeStock(connection, productCode, delta, true);
}

void addToStock(Connection& connection, double productCode, double delta)
{
    changeStock(connection, productCode, delta, false);
}

} // namespace ardeno::db
