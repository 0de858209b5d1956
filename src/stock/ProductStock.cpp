#include "stock/ProductStock.h"

#include "db/Error.h"
#include "db/SqlText.h"
#include "db/Unit.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

// The one statement that changes a product's stock. The user variable receives the value written by
// this UPDATE under its row lock; reading it back on the same session cannot see another workstation's
// later change. A code that matches no product or several products raises and changes nothing (the
// caller's unit of work is rolled back).
void updateStock(db::Connection& connection, const QString& code, const QString& delta)
{
    const quint64 matched =
        connection.execute(u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + "_s +
                           delta + u") WHERE CodigoProduto = "_s + code);
    if (matched == 0)
        throw db::Error(u"Produto %1 não encontrado; o estoque não foi alterado."_s.arg(code));
    if (matched > 1)
        throw db::Error(u"Há %1 produtos com o código %2; o estoque não foi alterado. Corrija o "
                        "cadastro."_s.arg(matched)
                            .arg(code));
}

} // namespace

ProductStock::ProductStock(db::Connection& connection, QList<double> codes)
    : m_connection(connection)
{
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    // One statement per product: each takes its row lock through the product-code index, so the order
    // is the order of the statements whatever plan the server would choose for a list.
    for (const double code : std::as_const(codes)) {
        auto row = std::make_unique<db::Query>(&connection);
        row->setSql(u"SELECT * FROM produto WHERE CodigoProduto = "_s + db::sql::literal(code) +
                    u" FOR UPDATE"_s);
        row->open();
        if (row->isEmpty())
            continue;
        QVariant quantity = row->field(u"Quantidade").value();
        m_products.emplace(code, Locked{std::move(row), std::move(quantity)});
    }
}

ProductStock::~ProductStock() = default;

bool ProductStock::exists(double code) const
{
    return m_products.contains(code);
}

bool ProductStock::active(double code) const
{
    const auto found = m_products.find(code);
    if (found == m_products.end())
        return false;
    // As the server compares "Ativo = 'S'": letter case and trailing blanks do not count.
    QString mark = found->second.row->field(u"Ativo").asString();
    while (mark.endsWith(u' '))
        mark.chop(1);
    return mark.compare(u"S"_s, Qt::CaseInsensitive) == 0;
}

bool ProductStock::add(double code, double delta)
{
    const auto found = m_products.find(code);
    if (found == m_products.end())
        return false;
    // The server adds the very number of the statement's text to the stored double; the same addition
    // here gives the value it stores, exactly (the row is locked: nobody else changes it meanwhile).
    const QString text = db::sql::literal(delta);
    updateStock(m_connection, db::sql::literal(code), text);
    QVariant& quantity = found->second.quantity;
    quantity = (quantity.isNull() ? 0.0 : quantity.toDouble()) + text.toDouble();
    return true;
}

QVariant ProductStock::value(double code, QAnyStringView column) const
{
    const auto found = m_products.find(code);
    if (found == m_products.end())
        return {};
    if (QAnyStringView::compare(column, u"Quantidade", Qt::CaseInsensitive) == 0)
        return found->second.quantity;
    return found->second.row->field(column).value();
}

double adjustStock(db::Connection& connection, double productCode, double delta)
{
    return db::runUnit(connection, u"alterar o estoque"_s, [&] {
        updateStock(connection, db::sql::literal(productCode), db::sql::literal(delta));
        return connection.selectValue(u"SELECT @ardeno_stock"_s).toString().toDouble();
    });
}

} // namespace ardeno::stock
