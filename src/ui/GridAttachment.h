#pragma once

#include "ui/DatasetModel.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QTableView;

// A grid put over a dataset: its model, its look and the link of current rows between the two.

namespace ardeno::ui {

// Links a grid to the dataset of its DatasetModel: the grid's current row follows the dataset and a row
// chosen in the grid becomes the dataset's current row. Ctrl+Delete is swallowed, so rows are never
// deleted from a grid by that key.
class GridLink : public QObject
{
    Q_OBJECT
public:
    GridLink(QAbstractItemView* view, DatasetModel* model);

private:
    void selectCurrentRow();
    void rowChosen(int row);

    QPointer<QAbstractItemView> m_view;
    DatasetModel* m_model;
    bool m_syncing = false;
};

// Puts a list grid over a dataset: its model with the columns, the list look (styleListGrid), the
// columns' widths (applyColumnWidths) and the link of current rows (GridLink). Returns the model.
DatasetModel* attachListGrid(QTableView* view, db::Dataset* dataset,
                             const QList<DatasetModel::Column>& columns);

// Puts an editable grid over a dataset: the list look and widths, the link of current rows, cells
// selected one by one and typed into in place (EditableDatasetModel over the editable columns, numbers
// in NumberCellDelegate's editor). Returns the model.
EditableDatasetModel*
attachEditableGrid(QTableView* view, db::Dataset* dataset, const QList<DatasetModel::Column>& columns,
                   const QList<int>& editable,
                   EditableDatasetModel::Post post = EditableDatasetModel::Post::OnLeavingRow);

} // namespace ardeno::ui
