#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QWidget;

namespace ardeno::db {
class Dataset;
}

namespace ardeno::ui {

// The ten dataset actions of the keyboard shortcuts that data-aware windows share.
enum class DatasetAction
{
    Insert,  // Ctrl+I
    Edit,    // Ctrl+A
    Post,    // Ctrl+S
    Cancel,  // Ctrl+C (Ctrl+N in the catalogue windows)
    Delete,  // Ctrl+E, without confirmation
    First,   // Ctrl+F1
    Prior,   // Ctrl+F2
    Next,    // Ctrl+F3
    Last,    // Ctrl+F4
    Refresh, // Ctrl+F (none in the catalogue windows)
};

// One key of a window's dataset shortcuts.
struct DatasetShortcut
{
    DatasetAction action = DatasetAction::Insert;
    QKeyCombination keys;
};

// The keys of the main window: all ten actions.
const QList<DatasetShortcut>& standardDatasetShortcuts();
// The keys of the group and subgroup windows: Ctrl+N cancels, and Ctrl+F is left to the window (no
// refresh key); the other eight as in the main window.
const QList<DatasetShortcut>& catalogueDatasetShortcuts();

// Whether the action applies to the dataset in its present state (a closed dataset takes none).
bool applies(DatasetAction action, const db::Dataset& dataset);

// Runs the action on the dataset when it applies, as a command (errors shown).
void runDatasetAction(DatasetAction action, db::Dataset& dataset);

// Whether the key pressed is one of the shortcuts of the table.
bool isDatasetShortcut(const QKeyEvent& key, const QList<DatasetShortcut>& keys = standardDatasetShortcuts());

// Gives the window the shortcuts of the table, as actions named DataSetInsert1 ... DataSetRefresh1: each
// acts on the dataset behind the window's focused data-aware control (see datasetOf), when the action
// applies.
void installDatasetShortcuts(QWidget* window,
                             const QList<DatasetShortcut>& keys = standardDatasetShortcuts());

// A window's own way of carrying out one action of its shortcuts: `handler` is given the dataset behind
// the focused control and answers true when it took the action over (the plain action is not run then).
// It runs as a command. The main window's Ctrl+E deletes through the same question, release and record
// as its "Excluir" button.
using DatasetActionHandler = std::function<bool(db::Dataset& dataset)>;
void handleDatasetAction(QWidget* window, DatasetAction action, DatasetActionHandler handler);

// The key filter of a window's data-aware controls and grids: the window's dataset shortcuts win over the
// keys a field or a grid would take for itself (Ctrl+A, Ctrl+C), and Ctrl+Delete never deletes a grid's
// row unless the grid asks for a confirmation first (confirmRowDeletion).
class DatasetKeyFilter : public QObject
{
    Q_OBJECT
public:
    explicit DatasetKeyFilter(QWidget* window);
    // Installs the window's filter (one per window, created on first use) on the control.
    static void install(QWidget* control);
    // The window's filter, created on first use.
    static DatasetKeyFilter* of(QWidget* window);

    void setShortcuts(const QList<DatasetShortcut>& keys) { m_keys = keys; }
    void setHandler(DatasetAction action, DatasetActionHandler handler);
    // Runs the action on the dataset: the window's handler when it takes it, the plain action otherwise.
    void run(DatasetAction action, db::Dataset& dataset);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void deleteConfirmed(QAbstractItemView& grid);

    QList<DatasetShortcut> m_keys = standardDatasetShortcuts();
    QList<std::pair<DatasetAction, DatasetActionHandler>> m_handlers;
};

// Ctrl+Delete in this grid deletes the current row of its dataset once the user confirms the grid's
// question "Excluir registro?" (OK or Cancel, Cancel the default), instead of being swallowed.
void confirmRowDeletion(QAbstractItemView* grid);

} // namespace ardeno::ui
