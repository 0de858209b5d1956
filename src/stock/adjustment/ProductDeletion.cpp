#include "stock/adjustment/ProductDeletion.h"

#include "app/Settings.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "ui/Command.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

QString deletionRecordStatement(const DeletedProduct& row)
{
    using db::sql::literal;
    using db::sql::quoteText;
    return u"INSERT INTO "_s + app::Settings::deletedProductsTable() +
           u" (codigoproduto, produto, precovenda, precocusto, quantidade, funcionario, data, hora, "
           "computador) VALUES ("_s +
           literal(row.code) + u", "_s + quoteText(row.description.left(100)) + u", "_s +
           literal(row.salePrice) + u", "_s + literal(row.cost) + u", "_s + literal(row.quantity) + u", "_s +
           quoteText(row.user.left(100)) + u", "_s + literal(row.date) + u", "_s + literal(row.time) +
           u", "_s + quoteText(row.computer.left(100)) + u")"_s;
}

QString productDeletionQuestion()
{
    return u"Deseja excluir o Registro do Produto?"_s;
}

QString productDeletionQuestion(double code, const QString& description)
{
    return productDeletionQuestion() + u"\n\n"_s + db::sql::literal(code) + u" - "_s + description;
}

QString historyLineDeletionQuestion()
{
    return u"Deseja excluir o Registro?"_s;
}

namespace {

// After a failed deletion (on a new session when the old one was lost): removes the record when the
// products with the code are as many as before the deletion. A failure here leaves the first error to
// be reported.
void takeBackRecord(db::Connection& connection, const QString& sameCode, int before, quint64 record)
{
    if (record == 0)
        return;
    try {
        if (connection.selectValue(sameCode).toInt() == before)
            connection.execute(u"DELETE FROM "_s + app::Settings::deletedProductsTable() + u" WHERE id = "_s +
                               QString::number(record));
    } catch (const db::Error&) {
    }
}

} // namespace

DeletedProduct deleteProductWithRecord(db::Query& products, const QString& user, const QString& computer)
{
    if (!products.isActive())
        products.open();
    DeletedProduct row;
    row.code = products.field(u"CodigoProduto").asFloat();
    row.description = products.field(u"Descricao").asString();
    const QVariant salePrice = products.field(u"PrecoVenda").value();
    row.salePrice = salePrice.isNull() ? products.field(u"Preco").value() : salePrice;
    row.cost = products.field(u"PrecoCusto").value();
    row.quantity = products.field(u"Quantidade").value();
    row.user = user;
    row.computer = computer;
    row.date = QDate::currentDate();
    row.time = QTime::currentTime();

    db::Connection& connection = *products.connection();
    const QString sameCode =
        u"SELECT COUNT(*) FROM produto WHERE CodigoProduto = "_s + db::sql::literal(row.code);
    const int before = connection.selectValue(sameCode).toInt();
    quint64 record = 0;
    try {
        // After a deletion of unknown outcome the list is read again, so that the clerk sees whether the
        // product is gone.
        ui::refreshingOnUnknownOutcome(
            [&] {
                db::runUnitKeeping(connection, u"excluir o produto"_s, {&products}, [&] {
                    // The program creates the record table with MyISAM, which keeps its row whatever
                    // happens to the transaction: the record of an attempt that was rolled back goes.
                    if (record != 0)
                        connection.execute(u"DELETE FROM "_s + app::Settings::deletedProductsTable() +
                                           u" WHERE id = "_s + QString::number(std::exchange(record, 0)));
                    products.remove();
                    connection.execute(deletionRecordStatement(row));
                    record = connection.lastInsertId();
                });
            },
            [&products] { products.refresh(); });
    } catch (const db::Error&) {
        // When the product is still there the deletion was undone: so is its record.
        takeBackRecord(connection, sameCode, before, record);
        throw;
    }
    return row;
}

} // namespace ardeno::stock
