#pragma once

// The item grids of the exchange window: the "Codigo" cell's editor with its product list, and the keys
// that enter the grid or add a row.

#include "ui/DatasetModel.h"

#include <QStyledItemDelegate>
#include <functional>

class QTableView;

namespace ardeno::stock::exchange {

// The "Codigo" cell's editor carries the ellipsis that opens the half's product list.
class CodeDelegate : public QStyledItemDelegate
{
public:
    CodeDelegate(std::function<void()> ellipsis, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<void()> m_ellipsis;
};

// Runs a handler when the grid gets the focus, and one for Insert (or Down on the last row).
class GridKeys : public QObject
{
public:
    GridKeys(QTableView* grid, std::function<void()> entered, std::function<void()> newRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* m_grid;
    std::function<void()> m_entered;
    std::function<void()> m_newRow;
};

} // namespace ardeno::stock::exchange
