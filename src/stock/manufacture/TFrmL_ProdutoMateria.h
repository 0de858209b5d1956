#pragma once

#include "db/MemTable.h"
#include "stock/manufacture/TFrmL_ProdutoAcabado.h"

class QDoubleSpinBox;
class QTableView;

namespace ardeno::stock {

// "Localizar Produtos Matriz Centro", the component list of the assembly window. It keeps the finished
// product of the assembly window's current sheet row while it is open, collects components with their
// quantities in an in-memory list (emptied each time the list opens) and "Transferir" writes them to the
// sheet, all in one unit of work. Searches cover products of any kind; the product grid stays empty until
// the first one.
class TFrmL_ProdutoMateria : public SheetProductList
{
    Q_OBJECT
public:
    TFrmL_ProdutoMateria(db::Dataset& sheet, db::Connection& connection, QWidget* parent = nullptr);

    db::MemTable& pending() { return m_pending; }
    QDoubleSpinBox* quantity() const { return m_quantity; }
    QPushButton* btnConfirma() const { return m_btnConfirma; }
    QTableView* pendingGrid() const { return m_pendingGrid; }

private:
    // "Confirma": adds the selected product with the quantity typed, which one finished unit consumes.
    void confirmaClicked();
    // A double-click on the product grid: adds the product with the quantity, consuming nothing.
    void rowDoubleClicked() override;
    // "Excluir Registro" of the pending grid's pop-up menu.
    void excluirRegistroClicked();

    enum class Path
    {
        Confirma,
        DoubleClick,
    };
    void addComponent(Path path);
    void okClicked() override; // "Transferir"

    db::Dataset& m_sheet; // the assembly window's sheet, read again after a transfer of unknown outcome
    db::Connection& m_connection;
    QVariant m_finishedCode;
    QString m_finishedDescription;
    db::MemTable m_pending;
    QDoubleSpinBox* m_quantity;
    QPushButton* m_btnConfirma;
    QTableView* m_pendingGrid;
};

} // namespace ardeno::stock
