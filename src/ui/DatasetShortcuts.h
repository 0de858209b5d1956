#pragma once

#include <QObject>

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
    Cancel,  // Ctrl+C
    Delete,  // Ctrl+E, without confirmation
    First,   // Ctrl+F1
    Prior,   // Ctrl+F2
    Next,    // Ctrl+F3
    Last,    // Ctrl+F4
    Refresh, // Ctrl+F
};

// Whether the action applies to the dataset in its present state (a closed dataset takes none).
bool applies(DatasetAction action, const db::Dataset& dataset);

// Runs the action on the dataset when it applies, as a command (errors shown).
void runDatasetAction(DatasetAction action, db::Dataset& dataset);

// Whether the key pressed is one of the ten shortcuts.
bool isDatasetShortcut(const QKeyEvent& key);

// Gives the window the ten shortcuts, as actions named DataSetInsert1 ... DataSetRefresh1: each acts on
// the dataset behind the window's focused data-aware control (see datasetOf), when the action applies.
void installDatasetShortcuts(QWidget* window);

// The key filter of a window's data-aware controls and grids: the dataset shortcuts win over the keys a
// field or a grid would take for itself (Ctrl+A, Ctrl+C), and Ctrl+Delete never deletes a grid's row.
class DatasetKeyFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs the window's filter (one per window, created on first use) on the control.
    static void install(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ardeno::ui
