#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace ardeno::db {
class Query;
}

namespace ardeno::stock {

// The produtosexcluidos row of a deleted product, as written (and as its e-mail shows it).
struct DeletedProduct
{
    double code = 0;
    QString description;
    // An empty value stays empty (NULL) in the record.
    QVariant salePrice; // PrecoVenda, or Preco when PrecoVenda is empty
    QVariant cost;
    QVariant quantity;
    QString user;
    QString computer;
    QDate date;
    QTime time;
};

// Deletes the current product of the product list (QRY1) and records it in produtosexcluidos, in one
// unit of work on the list's connection (db::runUnit): the product is deleted first and its record
// written before the commit, so a failure at either step leaves both the product and the log as they
// were. The list then shows the row that followed the deleted one. Returns the record written. The
// record table is MyISAM (as the program creates it) and keeps its row through a rollback: an attempt
// rolled back, or a deletion that fails, takes its record back when the product is still there.
DeletedProduct deleteProductWithRecord(db::Query& products, const QString& user, const QString& computer);

// The record's INSERT.
QString deletionRecordStatement(const DeletedProduct& row);

// The deletion's question, "Deseja excluir o Registro do Produto?"; with a code, followed by the product
// it names (for a deletion the clerk could not see the product of: the list never searched).
QString productDeletionQuestion();
QString productDeletionQuestion(double code, const QString& description);
// The question before a row of a stock history is deleted.
QString historyLineDeletionQuestion();

} // namespace ardeno::stock
