#include "stock/ProductStock.h"

#include "db/Error.h"
#include "db/SqlText.h"
#include "db/Unit.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

QString updateStatement(const QString& code, const QString& delta)
{
    return u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + "_s + delta +
           u") WHERE CodigoProduto = "_s + code;
}

QString sharedCodeMessage(quint64 count, const QString& code)
{
    return u"Há %1 produtos com o código %2; o estoque não foi alterado. Corrija o cadastro."_s.arg(count)
        .arg(code);
}

// The one statement that changes a product's stock. The user variable receives the value written by
// this UPDATE under its row lock; reading it back on the same session cannot see another workstation's
// later change. A code that matches no product or several products raises and changes nothing (the
// caller's unit of work is rolled back).
void updateStock(db::Connection& connection, const QString& code, const QString& delta)
{
    const quint64 matched = connection.execute(updateStatement(code, delta));
    if (matched == 0)
        throw db::Error(u"Produto %1 não encontrado; o estoque não foi alterado."_s.arg(code));
    if (matched > 1)
        throw db::Error(sharedCodeMessage(matched, code));
}

} // namespace

ProductStock::ProductStock(db::Connection& connection, QList<double> codes)
    : m_connection(connection)
{
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    if (codes.isEmpty())
        return;
    QStringList literals;
    literals.reserve(codes.size());
    for (const double code : std::as_const(codes))
        literals.append(db::sql::literal(code));
    m_rows = std::make_unique<db::Query>(&connection);
    m_rows->setSql(u"SELECT * FROM produto WHERE CodigoProduto IN ("_s + literals.join(u',') +
                   u") ORDER BY CodigoProduto FOR UPDATE"_s);
    m_rows->open();
    const int codeField = m_rows->fieldIndex(u"CodigoProduto");
    const int quantityField = m_rows->fieldIndex(u"Quantidade");
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        const double code = m_rows->value(row, codeField).toDouble();
        auto [found, added] = m_products.try_emplace(code, Locked{row, 0, m_rows->value(row, quantityField)});
        ++found->second.count;
    }
}

ProductStock::~ProductStock() = default;

bool ProductStock::exists(double code) const
{
    return m_products.contains(code);
}

bool ProductStock::active(double code) const
{
    // As the server compares "Ativo = 'S'": letter case and trailing blanks do not count.
    QString mark = value(code, u"Ativo").toString();
    while (mark.endsWith(u' '))
        mark.chop(1);
    return mark.compare(u"S"_s, Qt::CaseInsensitive) == 0;
}

bool ProductStock::add(double code, double delta)
{
    const auto found = m_products.find(code);
    if (found == m_products.end())
        return false;
    const QString codeText = db::sql::literal(code);
    if (found->second.count > 1)
        throw db::Error(sharedCodeMessage(static_cast<quint64>(found->second.count), codeText));
    // The server adds the very number of the statement's text to the stored double; the same addition
    // here gives the value it stores, exactly (the row is locked: nobody else changes it meanwhile).
    const QString text = db::sql::literal(delta);
    m_connection.queueWrite(updateStatement(codeText, text));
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
    const int field = m_rows->fieldIndex(column);
    if (field < 0)
        throw db::Error(u"O produto não tem a coluna %1."_s.arg(column.toString()));
    return m_rows->value(found->second.row, field);
}

double adjustStock(db::Connection& connection, double productCode, double delta)
{
    return db::runUnit(connection, u"alterar o estoque"_s, [&] {
        updateStock(connection, db::sql::literal(productCode), db::sql::literal(delta));
        return connection.selectValue(u"SELECT @ardeno_stock"_s).toString().toDouble();
    });
}

} // namespace ardeno::stock
