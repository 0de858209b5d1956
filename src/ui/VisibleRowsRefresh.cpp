/*
 * On each timer timeout, asks the view which model rows lie at the top and bottom of its viewport
 * and hands that range to the dataset's refreshRows. The object is parented to the view, so Qt
 * deletes it with the view. The view and dataset are held as QPointer, so a deleted one reads as
 * null and the tick does nothing.
 */
#include "VisibleRowsRefresh.h"

#include "db/Dataset.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace ardeno::ui {

VisibleRowsRefresh::VisibleRowsRefresh(QTableView* view, db::Dataset* dataset, int intervalMs)
    : QObject(view)
    , m_view(view)
    , m_dataset(dataset)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &VisibleRowsRefresh::tick);
    m_timer.start();
}

std::pair<int, int> VisibleRowsRefresh::visibleRows() const
{
    if (!m_view || !m_view->model() || m_view->model()->rowCount() == 0)
        return {-1, -1};
    const int rows = m_view->model()->rowCount();
    int first = m_view->rowAt(0);
    int last = m_view->rowAt(m_view->viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = rows - 1; // the rows end above the bottom of the grid
    return {first, last};
}

bool VisibleRowsRefresh::tick()
{
    if (m_running || !m_dataset || !m_dataset->isActive() || m_dataset->isEditing())
        return false;
    if (m_busy && m_busy())
        return false;
    const auto [first, last] = visibleRows();
    if (first < 0)
        return false;
    // While refreshRows runs, m_running makes any tick that starts before it returns give false at
    // once.
    m_running = true;
    bool done = false;
    try {
        done = m_dataset->refreshRows(first, last);
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
    }
    m_running = false;
    return done;
}

} // namespace ardeno::ui
