#pragma once

#include "db/Query.h"
#include "stock/manufacture/Manufacture.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmFabricacao;
}

namespace ardeno::stock {

// A search of the manufacture window: the column compared, the order, "%" appended or not, messages.
struct FinishedProductSearch
{
    QString condition; // "CodigoProduto LIKE("
    QString order;     // ") ORDER BY CodigoProduto"
    bool wildcard = false;
    QString notFound;
    QString blank;
};

// "FABRICAÇÃO DE MATERIAL ACABADO": find a finished product, see its technical sheet, type the quantity
// to make and confirm. The manufacture itself (stock check, stock changes, the two notes) is the
// Manufacture command; the window asks the stock questions and says how it went. The quantity controls
// show only once a search has found a finished product.
class TFrmFabricacao : public QDialog
{
    Q_OBJECT
public:
    // The window works on the store's database; the notes it writes carry the store's name.
    TFrmFabricacao(db::Connection& connection, QString storeName, QWidget* parent = nullptr);
    ~TFrmFabricacao() override;

    db::Query& products() { return m_products; }
    db::Query& sheet() { return m_sheet; }

    // Every close ("&Fechar", the "X", Escape) closes the datasets.
    void done(int result) override;

private:
    // --- handlers, each run as a command (errors shown)
    void search(const FinishedProductSearch& definition);
    void productClicked(int row); // a cell of the product grid: that product's sheet
    void confirmaClicked();       // "Confirma Fabricação Para este Material Acabado"

    // The order the confirmation sends: the sheet's rows and the quantity typed.
    ManufactureOrder currentOrder();

    void setQuantityControlsVisible(bool visible);
    void resetSearch();
    void loadSheet(const QString& statement);

    std::unique_ptr<Ui::TFrmFabricacao> m_ui;
    db::Connection& m_connection;
    QString m_storeName;
    db::Query m_products;
    db::Query m_sheet;
};

} // namespace ardeno::stock
