#include "DatasetShortcuts.h"

#include "Command.h"
#include "FieldBinder.h"
#include "db/Dataset.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

namespace {

struct Shortcut
{
    DatasetAction action = DatasetAction::Insert;
    QKeyCombination keys;
    QStringView name;
};

const Shortcut shortcuts[] = {
    {DatasetAction::Insert, Qt::CTRL | Qt::Key_I, u"DataSetInsert1"},
    {DatasetAction::Edit, Qt::CTRL | Qt::Key_A, u"DataSetEdit1"},
    {DatasetAction::Post, Qt::CTRL | Qt::Key_S, u"DataSetPost1"},
    {DatasetAction::Cancel, Qt::CTRL | Qt::Key_C, u"DataSetCancel1"},
    {DatasetAction::Delete, Qt::CTRL | Qt::Key_E, u"DataSetDelete1"},
    {DatasetAction::First, Qt::CTRL | Qt::Key_F1, u"DataSetFirst1"},
    {DatasetAction::Prior, Qt::CTRL | Qt::Key_F2, u"DataSetPrior1"},
    {DatasetAction::Next, Qt::CTRL | Qt::Key_F3, u"DataSetNext1"},
    {DatasetAction::Last, Qt::CTRL | Qt::Key_F4, u"DataSetLast1"},
    {DatasetAction::Refresh, Qt::CTRL | Qt::Key_F, u"DataSetRefresh1"},
};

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
    if (focused == nullptr || focused->window() != window)
        return nullptr;
    return datasetOf(focused);
}

} // namespace

bool applies(DatasetAction action, const db::Dataset& dataset)
{
    if (!dataset.isActive())
        return false;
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
    if (applies(action, dataset))
        runCommand([&] { perform(action, dataset); });
}

bool isDatasetShortcut(const QKeyEvent& key)
{
    const QKeyCombination pressed = key.keyCombination();
    return std::any_of(std::begin(shortcuts), std::end(shortcuts),
                       [&](const Shortcut& s) { return s.keys == pressed; });
}

void installDatasetShortcuts(QWidget* window)
{
    for (const Shortcut& s : shortcuts) {
        auto* action = new QAction(window);
        action->setObjectName(s.name.toString());
        action->setShortcut(QKeySequence(s.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        const DatasetAction which = s.action;
        QObject::connect(action, &QAction::triggered, window, [window, which] {
            if (db::Dataset* dataset = focusedDataset(window))
                runDatasetAction(which, *dataset);
        });
    }
}

void DatasetKeyFilter::install(QWidget* control)
{
    QWidget* window = control->window();
    auto* filter = window->findChild<DatasetKeyFilter*>(QString(), Qt::FindDirectChildrenOnly);
    if (filter == nullptr)
        filter = new DatasetKeyFilter(window);
    control->installEventFilter(filter);
}

bool DatasetKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (qobject_cast<QAbstractItemView*>(watched) != nullptr && key->key() == Qt::Key_Delete &&
        key->modifiers().testFlag(Qt::ControlModifier))
        return true;
    return event->type() == QEvent::ShortcutOverride && isDatasetShortcut(*key);
}

} // namespace ardeno::ui
