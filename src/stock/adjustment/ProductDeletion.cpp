#include "stock/adjustment/ProductDeletion.h"

#include "app/Settings.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowValues.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "ui/Command.h"

using namespace Qt::StringLiterals;

namespace ardeno::stock {

QString deletionRecordStatement(const DeletedProduct& row)
{
    const db::RowValues record{
        {u"codigoproduto"_s, row.code},
        {u"produto"_s, row.description.left(100)},
        {u"precovenda"_s, row.salePrice},
        {u"precocusto"_s, row.cost},
        {u"quantidade"_s, row.quantity},
        {u"funcionario"_s, row.user.left(100)},
        {u"data"_s, row.date},
        {u"hora"_s, row.time},
        {u"computador"_s, row.computer.left(100)},
    };
    return record.insertStatement(app::Settings::deletedProductsTable(), db::Spelling::Plain);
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

const QString noProduct = u"Não há registro para excluir."_s;

// After a failed deletion (on a new session when the old one was lost): removes the record when the
// deletion did not stand, that is when the product's row is still there or the last run found it gone
// already. A failure here leaves the first error to be reported.
void takeBackRecord(db::Connection& connection, const QVariant& control, bool deleted, quint64 record)
{
    if (record == 0)
        return;
    try {
        if (!deleted || connection
                                .selectValue(u"SELECT COUNT(*) FROM produto WHERE Controle = "_s +
                                             db::sql::literal(control))
                                .toInt() > 0)
            connection.execute(u"DELETE FROM "_s + app::Settings::deletedProductsTable() + u" WHERE id = "_s +
                               QString::number(record));
    } catch (const db::Error&) {
    }
}

} // namespace

ProductToDelete productToDelete(db::Query& list, const QString& user, const QString& computer)
{
    if (!list.isActive())
        list.open();
    if (list.isEditing())
        list.cancel(); // as deleting the row from the list did
    if (!list.hasCurrentRow())
        throw db::Error(noProduct);
    ProductToDelete product;
    product.control = list.field(u"Controle").value();
    DeletedProduct& record = product.record;
    record.code = list.field(u"CodigoProduto").asFloat();
    record.description = list.field(u"Descricao").asString();
    const QVariant salePrice = list.field(u"PrecoVenda").value();
    record.salePrice = salePrice.isNull() ? list.field(u"Preco").value() : salePrice;
    record.cost = list.field(u"PrecoCusto").value();
    record.quantity = list.field(u"Quantidade").value();
    record.user = user;
    record.computer = computer;
    return product;
}

DeletedProduct ProductDeletion::deleteWithRecord(db::Connection& connection, const ProductToDelete& product)
{
    if (product.control.isNull())
        throw db::Error(noProduct);
    DeletedProduct row = product.record;
    row.date = QDate::currentDate();
    row.time = QTime::currentTime();

    quint64 record = 0;
    bool deleted = false;
    try {
        db::runUnit(connection, u"excluir o produto"_s, [&] {
            // The program creates the record table with MyISAM, which keeps its row whatever happens to
            // the transaction: the record of an attempt that was rolled back goes (and is forgotten once
            // the server has taken that).
            if (record != 0)
                connection.queueWrite(u"DELETE FROM "_s + app::Settings::deletedProductsTable() +
                                          u" WHERE id = "_s + QString::number(record),
                                      [&record](quint64) { record = 0; });
            deleted = false;
            connection.queueWrite(u"DELETE FROM produto WHERE Controle = "_s +
                                      db::sql::literal(product.control),
                                  [&deleted](quint64 matched) { deleted = matched > 0; });
            // The deletion goes with the record's INSERT, whose key is kept for taking the record back.
            connection.execute(deletionRecordStatement(row));
            record = connection.lastInsertId();
        });
    } catch (const db::Error&) {
        takeBackRecord(connection, product.control, deleted, record);
        throw;
    }
    return row;
}

void removeHistoryLine(db::Dataset& line)
{
    auto* history = dynamic_cast<db::Query*>(&line);
    if (history == nullptr || history->connection() == nullptr) {
        line.remove();
        return;
    }
    ui::refreshingOnUnknownOutcome(
        [history] {
            db::runUnitKeeping(*history->connection(), u"excluir o registro"_s, {history},
                               [history] { history->remove(); });
        },
        [history] {
            if (history->isActive() && !history->isEditing())
                history->refresh();
        });
}

DeletedProduct deleteListProduct(db::Query& list, db::Connection& connection, const QString& user,
                                 const QString& computer)
{
    const ProductToDelete product = productToDelete(list, user, computer);
    const DeletedProduct row = ui::refreshingOnUnknownOutcome(
        [&] { return ProductDeletion::deleteWithRecord(connection, product); }, [&list] { list.refresh(); });
    list.refresh();
    return row;
}

} // namespace ardeno::stock
