/*
 * Keeps a grid's current row and its dataset's current row in step, and builds list and editable
 * grids over a dataset. GridLink works both ways: a row chosen in the view moves the dataset,
 * while a dataset row change, a row reset or a model reset moves the view's current index. Its
 * m_syncing flag stops each side from echoing the other's change back. Both attach functions
 * create the model, set it on the view and style it, then create a GridLink owned by the view.
 */
#include "ui/GridAttachment.h"

#include "ui/CellEditors.h"
#include "ui/Command.h"
#include "ui/DatasetShortcuts.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

namespace ardeno::ui {

GridLink::GridLink(QAbstractItemView* view, DatasetModel* model)
    : QObject(view)
    , m_view(view)
    , m_model(model)
{
    DatasetKeyFilter::install(view); // Ctrl+Delete never deletes a row
    db::Dataset* dataset = model->dataset();
    // Only a valid index moves the dataset, so clearing the view's current index leaves the
    // dataset's row alone.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    rowChosen(current.row());
            });
    connect(dataset, &db::Dataset::currentRowChanged, this, &GridLink::selectCurrentRow);
    connect(dataset, &db::Dataset::rowsReset, this, &GridLink::selectCurrentRow);
    connect(model, &QAbstractItemModel::modelReset, this, &GridLink::selectCurrentRow);
    selectCurrentRow();
}

void GridLink::selectCurrentRow()
{
    db::Dataset* dataset = m_model->dataset();
    if (!m_view || !dataset || m_syncing)
        return;
    m_syncing = true;
    // A closed dataset, or a row the model lacks, clears the view's current index.
    const int row = dataset->isActive() ? dataset->currentRow() : -1;
    if (row >= 0 && row < m_model->rowCount()) {
        // Keeps the column the user was in; with no current index the column is -1, so it becomes
        // 0.
        const int column = std::max(m_view->currentIndex().column(), 0);
        m_view->setCurrentIndex(m_model->index(row, column));
    } else {
        m_view->setCurrentIndex({});
    }
    m_syncing = false;
}

void GridLink::rowChosen(int row)
{
    db::Dataset* dataset = m_model->dataset();
    // Skips changes made by selectCurrentRow itself and rows the dataset is already on.
    if (m_syncing || !dataset || !dataset->isActive() || row == dataset->currentRow())
        return;
    m_syncing = true;
    runCommand([&] { dataset->moveTo(row); }); // leaving an edited row posts it
    // Must be cleared first, or selectCurrentRow would return without realigning the view.
    m_syncing = false;
    selectCurrentRow(); // the row the dataset is really on (a failed post keeps it)
}

DatasetModel* attachListGrid(QTableView* view, db::Dataset* dataset,
                             const QList<DatasetModel::Column>& columns)
{
    auto* model = new DatasetModel(dataset, view);
    model->setColumns(columns);
    view->setModel(model);
    styleListGrid(view);
    applyColumnWidths(view);
    // Only the list grid refits its column widths after each model reset.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view] { fitColumnsToRows(view); });
    new GridLink(view, model);
    return model;
}

EditableDatasetModel* attachEditableGrid(QTableView* view, db::Dataset* dataset,
                                         const QList<DatasetModel::Column>& columns,
                                         const QList<int>& editable, EditableDatasetModel::Post post)
{
    auto* model = new EditableDatasetModel(dataset, editable, view, post);
    model->setColumns(columns);
    view->setModel(model);
    styleListGrid(view);
    applyColumnWidths(view);
    new GridLink(view, model); // also swallows Ctrl+Delete
    view->setItemDelegate(new NumberCellDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    return model;
}

} // namespace ardeno::ui
