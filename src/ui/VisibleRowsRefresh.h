#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QTableView;

namespace ardeno::db {
class Dataset;
}

namespace ardeno::ui {

// The bounded automatic re-read of a long list: every interval it re-reads only the rows the grid shows,
// by their keys, in one statement (Dataset::refreshRows), so its cost does not grow with the list. A
// change stored by another workstation to a row on screen appears within one interval; the current row
// stays where it is.
//
// A tick does nothing while the dataset is closed or a row is being edited or inserted, while the window
// says it is busy (a control holding text the user is typing that is not in the dataset yet), or while a
// re-read is still running. A failing re-read is reported through `failed` and the next tick tries again.
class VisibleRowsRefresh : public QObject
{
    Q_OBJECT
public:
    VisibleRowsRefresh(QTableView* view, db::Dataset* dataset, int intervalMs = 1000);

    // The window's own reason to skip a tick.
    void setBusy(std::function<bool()> busy) { m_busy = std::move(busy); }
    // Runs one tick now; true when rows were re-read.
    bool tick();
    // The rows the grid shows (first, last); (-1, -1) without rows.
    std::pair<int, int> visibleRows() const;
    int interval() const { return m_timer.interval(); }

signals:
    void failed(const QString& message);

private:
    QPointer<QTableView> m_view;
    QPointer<db::Dataset> m_dataset;
    QTimer m_timer;
    std::function<bool()> m_busy;
    bool m_running = false;
};

} // namespace ardeno::ui
