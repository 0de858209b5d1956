/*
 * Turns a window's dataset shortcut keys into actions on the dataset behind the focused control.
 * installDatasetShortcuts creates one window-wide QAction per key. When a key fires, the action
 * looks up the focused control's dataset and hands the action to the window's DatasetKeyFilter.
 * The filter first offers it to any handler the window registered, and otherwise runs the plain
 * action if it applies. The same filter, installed on data-aware controls, claims the shortcut
 * keys during ShortcutOverride so the window's action wins over the control's own use of them. It
 * also swallows Ctrl+Delete in grids unless the grid asked for a confirmation.
 */
#include "DatasetShortcuts.h"

#include "Command.h"
#include "FieldBinder.h"
#include "Messages.h"
#include "db/Dataset.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

namespace {

// Set on a grid by confirmRowDeletion and read by the filter when Ctrl+Delete is pressed there.
const char* const deletionConfirmedProperty = "ardenoDeletionConfirmed";

// Object names of the actions installDatasetShortcuts creates; a value outside the enum gives an
// empty name.
QString actionName(DatasetAction action)
{
    switch (action) {
    case DatasetAction::Insert:
        return u"DataSetInsert1"_s;
    case DatasetAction::Edit:
        return u"DataSetEdit1"_s;
    case DatasetAction::Post:
        return u"DataSetPost1"_s;
    case DatasetAction::Cancel:
        return u"DataSetCancel1"_s;
    case DatasetAction::Delete:
        return u"DataSetDelete1"_s;
    case DatasetAction::First:
        return u"DataSetFirst1"_s;
    case DatasetAction::Prior:
        return u"DataSetPrior1"_s;
    case DatasetAction::Next:
        return u"DataSetNext1"_s;
    case DatasetAction::Last:
        return u"DataSetLast1"_s;
    case DatasetAction::Refresh:
        return u"DataSetRefresh1"_s;
    }
    return {};
}

// Calls the dataset without checking whether the action applies; every caller here checks applies
// first.
void perform(DatasetAction action, db::Dataset& dataset)
{
    switch (action) {
    case DatasetAction::Insert:
        dataset.insert();
        break;
    case DatasetAction::Edit:
        dataset.edit();
        break;
    case DatasetAction::Post:
        dataset.post();
        break;
    case DatasetAction::Cancel:
        dataset.cancel();
        break;
    case DatasetAction::Delete:
        dataset.remove();
        break;
    case DatasetAction::First:
        dataset.first();
        break;
    case DatasetAction::Prior:
        dataset.prior();
        break;
    case DatasetAction::Next:
        dataset.next();
        break;
    case DatasetAction::Last:
        dataset.last();
        break;
    case DatasetAction::Refresh:
        dataset.refresh();
        break;
    }
}

// The dataset behind the focused control of the window; null when the focus is elsewhere.
db::Dataset* focusedDataset(const QWidget* window)
{
    QWidget* focused = QApplication::focusWidget();
    // Focus in another window, such as a dialog, yields no dataset, so the shortcut does nothing
    // there.
    if (focused == nullptr || focused->window() != window)
        return nullptr;
    return datasetOf(focused);
}

} // namespace

bool applies(DatasetAction action, const db::Dataset& dataset)
{
    if (!dataset.isActive())
        return false;
    // Edit needs browse state and rows, while Post and Cancel need an edit in progress. Delete
    // needs an inserted row or any rows, and Refresh needs browse. Navigation compares the current
    // row with the ends: with 5 rows and the current row at 4, Next and Last do not apply, while
    // First and Prior do.
    const bool browsing = dataset.state() == db::DatasetState::Browse;
    switch (action) {
    case DatasetAction::Insert:
        return true;
    case DatasetAction::Edit:
        return browsing && !dataset.isEmpty();
    case DatasetAction::Post:
    case DatasetAction::Cancel:
        return dataset.isEditing();
    case DatasetAction::Delete:
        return dataset.state() == db::DatasetState::Insert || !dataset.isEmpty();
    case DatasetAction::First:
    case DatasetAction::Prior:
        return !dataset.isEmpty() && dataset.currentRow() > 0;
    case DatasetAction::Next:
    case DatasetAction::Last:
        return !dataset.isEmpty() && dataset.currentRow() < dataset.rowCount() - 1;
    case DatasetAction::Refresh:
        return browsing;
    }
    return false;
}

void runDatasetAction(DatasetAction action, db::Dataset& dataset)
{
    // An action that does not apply is dropped silently, without any message.
    if (applies(action, dataset))
        runCommand([&] { perform(action, dataset); });
}

const QList<DatasetShortcut>& standardDatasetShortcuts()
{
    // Built on the first call and returned by reference from then on.
    static const QList<DatasetShortcut> keys = {
        {DatasetAction::Insert, Qt::CTRL | Qt::Key_I}, {DatasetAction::Edit, Qt::CTRL | Qt::Key_A},
        {DatasetAction::Post, Qt::CTRL | Qt::Key_S},   {DatasetAction::Cancel, Qt::CTRL | Qt::Key_C},
        {DatasetAction::Delete, Qt::CTRL | Qt::Key_E}, {DatasetAction::First, Qt::CTRL | Qt::Key_F1},
        {DatasetAction::Prior, Qt::CTRL | Qt::Key_F2}, {DatasetAction::Next, Qt::CTRL | Qt::Key_F3},
        {DatasetAction::Last, Qt::CTRL | Qt::Key_F4},  {DatasetAction::Refresh, Qt::CTRL | Qt::Key_F},
    };
    return keys;
}

const QList<DatasetShortcut>& catalogueDatasetShortcuts()
{
    // Unlike the standard table, Ctrl+N cancels here and there is no Refresh key.
    static const QList<DatasetShortcut> keys = {
        {DatasetAction::Insert, Qt::CTRL | Qt::Key_I}, {DatasetAction::Edit, Qt::CTRL | Qt::Key_A},
        {DatasetAction::Post, Qt::CTRL | Qt::Key_S},   {DatasetAction::Cancel, Qt::CTRL | Qt::Key_N},
        {DatasetAction::Delete, Qt::CTRL | Qt::Key_E}, {DatasetAction::First, Qt::CTRL | Qt::Key_F1},
        {DatasetAction::Prior, Qt::CTRL | Qt::Key_F2}, {DatasetAction::Next, Qt::CTRL | Qt::Key_F3},
        {DatasetAction::Last, Qt::CTRL | Qt::Key_F4},
    };
    return keys;
}

bool isDatasetShortcut(const QKeyEvent& key, const QList<DatasetShortcut>& keys)
{
    const QKeyCombination pressed = key.keyCombination();
    return std::any_of(keys.begin(), keys.end(), [&](const DatasetShortcut& s) { return s.keys == pressed; });
}

void installDatasetShortcuts(QWidget* window, const QList<DatasetShortcut>& keys)
{
    // The filter learns this key list first, so the controls it filters give way to exactly these
    // keys.
    DatasetKeyFilter::of(window)->setShortcuts(keys);
    for (const DatasetShortcut& s : keys) {
        auto* action = new QAction(window);
        action->setObjectName(actionName(s.action));
        action->setShortcut(QKeySequence(s.keys));
        // The key works anywhere in the window; focusedDataset still decides which dataset, if
        // any, it acts on.
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        const DatasetAction which = s.action;
        QObject::connect(action, &QAction::triggered, window, [window, which] {
            if (db::Dataset* dataset = focusedDataset(window))
                DatasetKeyFilter::of(window)->run(which, *dataset);
        });
    }
}

void handleDatasetAction(QWidget* window, DatasetAction action, DatasetActionHandler handler)
{
    DatasetKeyFilter::of(window)->setHandler(action, std::move(handler));
}

DatasetKeyFilter::DatasetKeyFilter(QWidget* window)
    : QObject(window)
{}

void DatasetKeyFilter::setHandler(DatasetAction action, DatasetActionHandler handler)
{
    // Keeps one handler per action: registering again for the same action replaces the handler in
    // place, and a new action is appended.
    for (auto& [which, existing] : m_handlers) {
        if (which == action) {
            existing = std::move(handler);
            return;
        }
    }
    m_handlers.append({action, std::move(handler)});
}

void DatasetKeyFilter::run(DatasetAction action, db::Dataset& dataset)
{
    // Handlers for this action are tried in order, and empty ones are skipped. One that answers
    // false lets the plain action run after them.
    for (const auto& entry : std::as_const(m_handlers)) {
        const auto& [which, handler] = entry;
        if (which != action || !handler)
            continue;
        bool taken = false;
        // A handler that failed or was refused took the action over too: the plain action never follows.
        // (The lambda takes the entry, not the binding: clang 14 cannot capture a structured binding.)
        if (!runCommand([&entry, &taken, &dataset] { taken = entry.second(dataset); }) || taken)
            return;
    }
    runDatasetAction(action, dataset);
}

DatasetKeyFilter* DatasetKeyFilter::of(QWidget* window)
{
    // Only direct children count, so a window does not pick up the filter of a dialog parented to
    // it.
    auto* filter = window->findChild<DatasetKeyFilter*>(QString(), Qt::FindDirectChildrenOnly);
    return filter != nullptr ? filter : new DatasetKeyFilter(window);
}

void DatasetKeyFilter::install(QWidget* control)
{
    // Every control shares the filter of its top-level window, with that window's keys and
    // handlers.
    control->installEventFilter(of(control->window()));
}

bool DatasetKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses and shortcut overrides are examined; all other events pass untouched.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* grid = qobject_cast<QAbstractItemView*>(watched);
    // Ctrl+Delete on a grid is consumed both as an override and as a press, so the view never acts
    // on it by itself. Only a press on a grid flagged by confirmRowDeletion leads to the question.
    if (grid != nullptr && key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier)) {
        if (event->type() == QEvent::KeyPress && grid->property(deletionConfirmedProperty).toBool())
            deleteConfirmed(*grid);
        return true;
    }
    // Accepting the ShortcutOverride of a table key makes Qt deliver it as the window's shortcut
    // instead of to the control; the KeyPress itself is not filtered.
    return event->type() == QEvent::ShortcutOverride && isDatasetShortcut(*key, m_keys);
}

void DatasetKeyFilter::deleteConfirmed(QAbstractItemView& grid)
{
    db::Dataset* dataset = datasetOf(&grid);
    // With no dataset, or nothing to delete, no question is asked.
    if (dataset == nullptr || !applies(DatasetAction::Delete, *dataset))
        return;
    if (showMessage(u"Excluir registro?"_s, u"Confirmação"_s, QMessageBox::Question,
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Runs as a command, so an error from the deletion reaches the clerk in the error box.
    runDatasetAction(DatasetAction::Delete, *dataset);
}

void confirmRowDeletion(QAbstractItemView* grid)
{
    grid->setProperty(deletionConfirmedProperty, true);
    DatasetKeyFilter::install(grid);
}

} // namespace ardeno::ui
