#pragma once

#include <QStyledItemDelegate>

namespace ardeno::ui {

// Number cells of an editable grid, typed as text: a right-aligned line edit over the whole cell that
// shows the value in the workstation's format without grouping ("1234,5"). The typed text goes to the
// model as text, for the model's field to read it; text that is no number is refused there and the cell
// keeps its value. Other cells get the usual editors.
class NumberCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The text a number cell's editor starts from.
    static QString editText(double value);
};

} // namespace ardeno::ui
