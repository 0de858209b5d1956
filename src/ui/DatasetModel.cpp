/*
 * Presents a db::Dataset to Qt item views as a flat table, and provides the helpers that size and
 * style those grids. DatasetModel maps each grid column to a dataset field index. That mapping is
 * looked up again whenever the dataset reloads its rows or the columns are set. The model asks the
 * dataset for a cell's text, value, alignment or row style only when a view requests it.
 * EditableDatasetModel marks chosen columns editable and writes typed cells through runCommand,
 * first moving the dataset to that row and into edit. The free functions expect a QTableView whose
 * model is a DatasetModel and read its Column definitions.
 */
#include "DatasetModel.h"

#include "db/Error.h"

#include "Command.h"
#include "Messages.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace ardeno::ui {

DatasetModel::DatasetModel(db::Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    // A reload can change both the fields and the row count. So the whole model resets, and the
    // field indexes are looked up again between begin and end, before any view asks for data.
    connect(dataset, &db::Dataset::rowsReset, this, [this] {
        beginResetModel();
        resolveColumns();
        endResetModel();
    });
    // Only rows inside the model's current count are repainted; a negative or past-the-end row is
    // ignored, so no invalid index reaches a view.
    connect(dataset, &db::Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // A field changed by editing belongs to the current row, so that whole row is repainted; with
    // no current row (negative) nothing is emitted.
    connect(dataset, &db::Dataset::fieldChanged, this, [this] {
        const int row = m_dataset->currentRow();
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    // Resolved inside the reset, so columnCount and the column list never disagree while a view
    // reads them.
    resolveColumns();
    endResetModel();
}

// Fills m_fieldIndexes with one dataset field index per grid column. With no columns set and an
// open dataset, every visible field becomes a column, in field order. Otherwise each Column's
// field name is looked up; a name the dataset lacks gives -1, which data() shows as an empty cell.
void DatasetModel::resolveColumns()
{
    m_fieldIndexes.clear();
    if (!m_dataset)
        return;
    if (m_columns.isEmpty() && m_dataset->isActive()) {
        for (int i = 0; i < m_dataset->fieldCount(); ++i)
            if (m_dataset->fieldDef(i).visible)
                m_fieldIndexes.push_back(i);
        return;
    }
    for (const Column& c : m_columns)
        m_fieldIndexes.push_back(m_dataset->fieldIndex(c.field));
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // A child index gets no rows, since this is a table, not a tree; a missing or closed dataset
    // also gives zero.
    return parent.isValid() || !m_dataset || !m_dataset->isActive() ? 0 : m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fieldIndexes.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dataset)
        return {};
    // A grid column position becomes a dataset field position here; -1 marks a field that was not
    // found.
    const int f = m_fieldIndexes[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return f < 0 ? QVariant() : QVariant(m_dataset->displayText(index.row(), f));
    case Qt::EditRole:
        return f < 0 ? QVariant() : m_dataset->value(index.row(), f);
    // An alignment set on the Column wins. Otherwise Float, Integer and LargeInt fields align
    // right and all others align left, both centred vertically. For example, a price Column with
    // no alignment over a Float field gives AlignRight | AlignVCenter.
    case Qt::TextAlignmentRole: {
        if (index.column() < m_columns.size() && m_columns[index.column()].alignment != Qt::Alignment())
            return QVariant::fromValue(m_columns[index.column()].alignment);
        if (f < 0)
            return {};
        const db::FieldType t = m_dataset->fieldDef(f).type;
        const bool numeric =
            t == db::FieldType::Float || t == db::FieldType::Integer || t == db::FieldType::LargeInt;
        return QVariant::fromValue(numeric ? (Qt::AlignRight | Qt::AlignVCenter)
                                           : (Qt::AlignLeft | Qt::AlignVCenter));
    }
    default:
        // Every other role (background, font, foreground…) goes to the row style with only the row
        // number, so a style covers a whole row.
        return m_rowStyle ? m_rowStyle(index.row(), role) : QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A Column with a valid title colour paints its header section in that colour and draws the
    // title in black; other roles fall through.
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size() &&
        m_columns[section].titleColour.isValid()) {
        if (role == Qt::BackgroundRole)
            return m_columns[section].titleColour;
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
    }
    // Only horizontal display text is answered here; vertical headers and other roles get the base
    // class defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // A configured Column shows its own title. A column derived from a visible field shows the
    // field's display label, or its name when the label is empty.
    if (section < m_columns.size())
        return m_columns[section].title;
    const int f = m_fieldIndexes[static_cast<size_t>(section)];
    const auto& def = m_dataset->fieldDef(f);
    return def.displayLabel.isEmpty() ? def.name : def.displayLabel;
}

EditableDatasetModel::EditableDatasetModel(db::Dataset* dataset, QList<int> editableColumns, QObject* parent,
                                           Post post)
    : DatasetModel(dataset, parent)
    , m_editable(std::move(editableColumns))
    , m_post(post)
{}

Qt::ItemFlags EditableDatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = DatasetModel::flags(index);
    if (index.isValid() && m_editable.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant EditableDatasetModel::data(const QModelIndex& index, int role) const
{
    // Only the edit role of a configured column is handled here; other roles and field-derived
    // columns behave as in DatasetModel.
    if (role != Qt::EditRole || !index.isValid() || index.column() >= columns().size())
        return DatasetModel::data(index, role);
    const int field = dataset()->fieldIndex(columns().at(index.column()).field);
    if (field < 0)
        return {};
    QVariant value = dataset()->value(index.row(), field);
    if (!value.isNull())
        return value;
    // A null value is edited as an empty string for a String field and as 0.0 for any other type.
    // This way the view opens a text or a numeric editor instead of one for an empty QVariant.
    return dataset()->fieldDef(field).type == db::FieldType::String ? QVariant(QString()) : QVariant(0.0);
}

bool EditableDatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    db::Dataset* rows = dataset();
    // Nothing is written in these cases: a role other than edit, a column not listed as editable,
    // no dataset, a closed dataset, or a column beyond the configured list.
    if (role != Qt::EditRole || !index.isValid() || !m_editable.contains(index.column()) || rows == nullptr ||
        !rows->isActive() || index.column() >= columns().size())
        return false;
    // Taken by value, so the command does not keep a reference into the model's column list.
    const Column column = columns().at(index.column());
    const bool written = runCommand([&] {
        // Moves the dataset to the grid's row first, so the edit and the field written belong to
        // that row.
        if (rows->currentRow() != index.row())
            rows->moveTo(index.row());
        if (!rows->isEditing())
            rows->edit();
        db::Field field = rows->field(column.field);
        // Text goes through setAsString, which reads it by the field's type. A refusal becomes an
        // error naming the column's title; runCommand shows it, and the field keeps its value.
        // Non-text values are assigned unchanged.
        if (value.typeId() == QMetaType::QString) {
            try {
                field.setAsString(value.toString());
            } catch (const db::Error&) {
                throw db::Error(refusedValueMessage(value.toString(), column.title));
            }
        } else {
            field.setValue(value);
        }
        // With Post::EachCell the row is posted right after each cell. Otherwise it stays in edit
        // until the dataset leaves the row.
        if (m_post == Post::EachCell)
            rows->post();
    });
    // The whole row is repainted whether the write succeeded or not, so a refused cell shows the
    // dataset's value again.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return written;
}

void applyColumnWidths(QTableView* view)
{
    constexpr int cellPadding = 8; // pixels around a cell's text
    const auto* model = qobject_cast<const DatasetModel*>(view->model());
    if (model == nullptr)
        return;
    // One character is the width of the digit zero in the grid's font. For example, a Column of
    // width 10 with a 7-pixel zero asks for 10 * 7 + 8 = 78 pixels. If its bold title measures 100
    // pixels, the title needs 100 + 16 = 116, and 116 is used.
    const int character = view->fontMetrics().horizontalAdvance(u'0');
    QHeaderView* header = view->horizontalHeader();
    QFont titleFont = header->font();
    titleFont.setBold(true); // some styles draw the titles bold
    const QFontMetrics titleMetrics(titleFont);
    const QList<DatasetModel::Column>& columns = model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        // Every column is at least wide enough for its whole title; one with a width of its own (in
        // characters) gets that width when it is wider.
        const int title = titleMetrics.horizontalAdvance(columns[i].title) + 2 * cellPadding;
        if (columns[i].width > 0)
            header->resizeSection(i, std::max(columns[i].width * character + cellPadding, title));
        else if (header->sectionSize(i) < title)
            header->resizeSection(i, title);
    }
}

void fitColumnsToRows(QTableView* view)
{
    constexpr int widestColumn = 45; // characters: longer texts are elided rather than widen the grid
    const auto* model = qobject_cast<const DatasetModel*>(view->model());
    if (model == nullptr || model->rowCount() == 0)
        return;
    // The flag is a property of the view itself, so each grid remembers its own first fit. An
    // empty model returns before the flag is set, so the exact fit waits for the first rows.
    const bool first = !view->property("ardenoColumnsFitted").toBool();
    view->setProperty("ardenoColumnsFitted", true);
    // The cap applies only to the rows' hint. For example, 45 characters of a 7-pixel zero is 315
    // pixels, but the header's hint is not capped, so a longer title still fits.
    const int widest = widestColumn * view->fontMetrics().horizontalAdvance(u'0');
    QHeaderView* header = view->horizontalHeader();
    const QAbstractItemView* rows = view; // the hint of the rows on show is public there
    const QList<DatasetModel::Column>& columns = model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        // Columns with a width of their own, which applyColumnWidths sets, and hidden columns are
        // left as they are.
        if (columns[i].width > 0 || header->isSectionHidden(i))
            continue;
        // The rows on show and the title (the header's own hint) decide, within the widest allowed.
        const int wanted = std::max(std::min(rows->sizeHintForColumn(i), widest), header->sectionSizeHint(i));
        if (first || wanted > header->sectionSize(i))
            header->resizeSection(i, wanted);
    }
}

void stretchColumns(QTableView* view, std::initializer_list<int> columns)
{
    QHeaderView* header = view->horizontalHeader();
    // Without this the last section would also stretch and take room the chosen columns are meant
    // to share.
    header->setStretchLastSection(false);
    for (const int column : columns)
        header->setSectionResizeMode(column, QHeaderView::Stretch);
}

void styleListGrid(QTableView* view)
{
    constexpr int rowPadding = 6; // pixels around a row's text
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->verticalHeader()->hide();
    QHeaderView* rows = view->verticalHeader();
    // Rows are fixed at the font's line height plus 6 pixels; for example, a 16-pixel line gives
    // 22-pixel rows. The minimum of 1 lets a small font give rows shorter than the header's
    // default minimum.
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(view->fontMetrics().height() + rowPadding);
}

} // namespace ardeno::ui
