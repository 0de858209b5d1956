#pragma once

#include "db/Dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <functional>
#include <initializer_list>

class QTableView;

namespace ardeno::ui {

// A grid's model over a dataset: it asks the dataset only for the cells the view paints, so a list of a
// million rows costs nothing per row. Columns are fields chosen by name with their titles.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString title;
        int width = 0; // characters; 0: the view decides
        Qt::Alignment alignment = {};
        QColor titleColour = {}; // the title's background; invalid: the header's own
    };
    using RowBrush = std::function<QVariant(int row, int role)>; // row colours and fonts

    explicit DatasetModel(db::Dataset* dataset, QObject* parent = nullptr);

    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }
    void setRowStyle(RowBrush style) { m_rowStyle = std::move(style); }
    db::Dataset* dataset() const { return m_dataset; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void resolveColumns();

    QPointer<db::Dataset> m_dataset;
    QList<Column> m_columns;
    std::vector<int> m_fieldIndexes;
    RowBrush m_rowStyle;
};

// A grid whose chosen columns are typed into: a change puts the dataset in edit on that row and writes
// the field. Typed text is read by the field (an empty text empties a number; a number the field
// cannot read is refused, named by the column's title, and the cell keeps its value); other values are
// written as they are. The row is posted when the grid leaves it (the grid link moves the dataset) or,
// with Post::EachCell, at once. An empty cell is edited as "" or 0, so a number gets a number's editor.
class EditableDatasetModel : public DatasetModel
{
    Q_OBJECT
public:
    enum class Post
    {
        OnLeavingRow,
        EachCell,
    };
    EditableDatasetModel(db::Dataset* dataset, QList<int> editableColumns, QObject* parent,
                         Post post = Post::OnLeavingRow);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QList<int> m_editable;
    Post m_post;
};

// Gives the grid's columns the widths their definitions ask for, in characters of the grid's font; a
// column without one keeps the width the grid gives it. Either is widened where its title would not fit.
void applyColumnWidths(QTableView* view);

// Fits the columns without a width of their own to the rows read (those on show) and their title: the
// first time the grid has rows, exactly; afterwards a column only widens, so a width the clerk gave it
// stays.
void fitColumnsToRows(QTableView* view);

// Lets these columns share the room the others leave; the last column no longer stretches.
void stretchColumns(QTableView* view, std::initializer_list<int> columns);

// Gives a grid the look of a list: whole rows selected, no editing in cells, rows one text line high
// with long texts elided, no row header.
void styleListGrid(QTableView* view);

} // namespace ardeno::ui
