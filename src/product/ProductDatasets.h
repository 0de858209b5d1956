#pragma once

#include "db/Query.h"

#include <QObject>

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
};

} // namespace ardeno::product
