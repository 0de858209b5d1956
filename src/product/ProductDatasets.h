#pragma once

#include "db/Query.h"

#include <QList>
#include <QObject>
#include <QVariant>

namespace ardeno::product {

// The datasets of the product registry window: the product list QRY1, its histories that follow the
// current product, and the lookup lists opened at start. All on the store connection.
class ProductDatasets : public QObject
{
    Q_OBJECT
public:
    explicit ProductDatasets(db::Connection* connection, QObject* parent = nullptr);

    // Opens the lookup and detail datasets of the start, in order (the entries moved to their last row).
    void openAtStart();
    // Closes every dataset (the window's closing).
    void closeAll();

    db::Query QRY1;            // products: each search replaces its statement
    db::Query MyEntrada;       // entry history of the current product
    db::Query mySaida;         // exit history
    db::Query MyProdForn;      // suppliers of the current product
    db::Query tbTransferencia; // transfers
    db::Query tbOs;            // service orders: declared with its grid, never opened
    db::Query MyEstoque;       // stock closings of the last lookup (on the closings connection)
    db::Query MySubGrupo;
    db::Query MyGrupo;
    db::Query MyFornecedor;
    db::Query MyGrife;
    db::Query Mycliente;
    db::Query TabelaAliquota;
    db::Query myqryUn;
    db::Query MyNcm; // the NCM list of the tab "Campos Fiscais", opened by its NCM lists

    // QRY1's statement as designed (three lines).
    static QStringList designStatement();

    // While it lives, the histories do not follow QRY1. A save's unit of work posts the product row (a
    // new one twice, its code given on the way), and each open history would read its rows again at each
    // post, inside the unit, a round trip each. follow() puts them back on QRY1 and, when QRY1 stands on
    // another product than when the hold began, reads the open ones again for it, as a move of the list
    // does (one that cannot be read now is read by the next search); the destructor only puts them back
    // (a save that failed leaves the form where it was).
    class HeldHistories
    {
    public:
        explicit HeldHistories(ProductDatasets& datasets);
        ~HeldHistories();
        HeldHistories(const HeldHistories&) = delete;
        HeldHistories& operator=(const HeldHistories&) = delete;
        void follow();

    private:
        void attach();
        ProductDatasets& m_datasets;
        QVariant m_product;
        bool m_held = true;
    };

private:
    // The histories that follow QRY1's current product.
    QList<db::Query*> histories();
    QVariant currentProduct() const;
};

} // namespace ardeno::product
