/*
 * Supplies the "Codigo" cell editor and the key handling of the exchange item grids. CodeDelegate
 * replaces column 0's default editor with a line edit whose trailing action runs the ellipsis
 * handler, and it moves the code between editor and model as a plain number. GridKeys filters the
 * grid's own events: when the focus enters, it runs one handler through ui::runCommand. Insert, or
 * Down on the last row, runs the new-row handler and swallows the key.
 */
#include "stock/exchange/ExchangeGrid.h"

#include "db/Error.h"
#include "ui/Command.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ardeno::stock::exchange {

// --- the "Codigo" cell

CodeDelegate::CodeDelegate(std::function<void()> ellipsis, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_ellipsis(std::move(ellipsis))
{}

QWidget* CodeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (index.column() != 0)
        return editor;
    auto* line = new QLineEdit(parent);
    // The default editor is built first and then discarded, so for column 0 the line edit is the
    // only editor handed back.
    delete editor;
    QAction* more = line->addAction(line->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    QLineEdit::TrailingPosition);
    more->setToolTip(u"Localizar Produto"_s);
    // The zero-delay timer queues the handler, so it runs after the action's trigger has returned
    // instead of inside that signal.
    QObject::connect(more, &QAction::triggered, line, [this] { QTimer::singleShot(0, m_ellipsis); });
    return line;
}

void CodeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // The plain number form of the code ("806").
        const QVariant v = index.data(Qt::EditRole);
        // A code of 0 shows an empty box; 'g' with 15 digits writes 806.0 as "806", with no
        // decimals or exponent.
        line->setText(v.toDouble() == 0 ? QString() : QString::number(v.toDouble(), 'g', 15));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void CodeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        bool ok = false;
        const double code = line->text().trimmed().toDouble(&ok);
        // Text that is not a number, including an empty box, leaves the cell's value unchanged.
        if (ok)
            model->setData(index, code, Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// --- keys

GridKeys::GridKeys(QTableView* grid, std::function<void()> entered, std::function<void()> newRow)
    : QObject(grid)
    , m_grid(grid)
    , m_entered(std::move(entered))
    , m_newRow(std::move(newRow))
{
    grid->installEventFilter(this);
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        ui::runCommand(m_entered);
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With no rows, both the current row (invalid index) and rowCount()-1 are -1, so last is
        // true and Down adds the first row.
        const bool last = m_grid->currentIndex().row() >= m_grid->model()->rowCount() - 1;
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && last)) {
            ui::runCommand(m_newRow);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ardeno::stock::exchange
