#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace ardeno::db {
class Connection;
class Dataset;
class Query;
} // namespace ardeno::db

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

// What the deletion of a product needs: the row it deletes (produto's key, Controle) and the record it
// writes of it (the date and time are the deletion's own).
struct ProductToDelete
{
    QVariant control; // the row's key
    DeletedProduct record;
};

// The current row of a product list (QRY1) as its deletion needs it; a list not yet open is opened first,
// and the deletion is of its first product.
ProductToDelete productToDelete(db::Query& list, const QString& user, const QString& computer);

// Deletes a product and records it in produtosexcluidos, in one unit of work (db::runUnit) of two round
// trips: the product's DELETE with the record's INSERT, then the COMMIT, so a failure at either step
// leaves both the product and the log as they were. Returns the record written. The record table is
// MyISAM (as the program creates it) and keeps its row through a rollback: an attempt rolled back, or a
// deletion that fails, takes its record back when the product is still there (or was gone already). The
// caller reads its product list again afterwards (and, through ui::refreshingOnUnknownOutcome, after a COMMIT
// of unknown outcome).
class ProductDeletion
{
public:
    static DeletedProduct deleteWithRecord(db::Connection& connection, const ProductToDelete& product);
};

// The deletion of a product list's current product, as the windows run it: the row read
// (productToDelete), the deletion on `connection`, and the list read again after it, so that it stands
// on the product that followed (after a COMMIT of unknown outcome too, before that error goes on to the
// clerk). Returns the record written.
DeletedProduct deleteListProduct(db::Query& list, db::Connection& connection, const QString& user,
                                 const QString& computer);

// Removes the current row of a stock history (an invoice line, an exit, a transfer) as a unit of work on
// the history's connection, so that a COMMIT lost on its way is settled by the unit's marker row; when no
// server can tell, the history is read again before the error goes on to the clerk. A history that is no
// query of a connection removes its row as it is.
void removeHistoryLine(db::Dataset& line);

// The record's INSERT.
QString deletionRecordStatement(const DeletedProduct& row);

// The deletion's question, "Deseja excluir o Registro do Produto?"; with a code, followed by the product
// it names (for a deletion the clerk could not see the product of: the list never searched).
QString productDeletionQuestion();
QString productDeletionQuestion(double code, const QString& description);
// The question before a row of a stock history is deleted.
QString historyLineDeletionQuestion();

} // namespace ardeno::stock
