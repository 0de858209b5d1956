/*
 * Edits number cells of an item view as text in a frameless, right-aligned line edit over the
 * whole cell. A cell counts as numeric by the QVariant type of its EditRole data. The editor
 * starts from editText and writes the text back only when it changed. Any cell that is not
 * numeric, or any editor that is not a QLineEdit, goes through the base QStyledItemDelegate
 * instead.
 */
#include "CellEditors.h"

#include <QLineEdit>
#include <QLocale>

namespace ardeno::ui {

namespace {

// Only built-in numeric QVariant types count. Strings, dates and invalid values fall back to the
// usual editors.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

QString NumberCellDelegate::editText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // 15 significant digits in 'g' form avoids binary noise such as 0.1000000000000000055 while
    // keeping the digits a double can hold. The locale's decimal sign is still used, with grouping
    // turned off.
    return locale.toString(value, 'g', 15);
}

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    if (!isNumber(index.data(Qt::EditRole)))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An opaque editor: the cell's own text is never seen beside or under the one being typed.
    line->setAutoFillBackground(true);
    return line;
}

void NumberCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QVariant value = index.data(Qt::EditRole);
    // The base class also handles editors it created itself for non-number cells.
    if (line == nullptr || !isNumber(value)) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    line->setText(editText(value.toDouble()));
    // The whole text is selected so the first keystroke replaces the value.
    line->selectAll();
}

void NumberCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr || !isNumber(index.data(Qt::EditRole))) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // An editor left unchanged writes nothing, so a value with more digits than editText shows is
    // not replaced by its rounded text. Changed text goes to the model as a string.
    if (line->text() != editText(index.data(Qt::EditRole).toDouble()))
        model->setData(index, line->text(), Qt::EditRole);
}

void NumberCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& /*index*/) const
{
    // The full cell rectangle with no inset lets the editor cover the cell completely.
    editor->setGeometry(option.rect);
}

} // namespace ardeno::ui
