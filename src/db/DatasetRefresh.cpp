// Reading a dataset's rows again: the whole set keeping the position (refresh), one record, a range of
// rows (what a grid shows), and the periodic re-read.
#include "Dataset.h"

#include "DatasetDetail.h"

using namespace Qt::StringLiterals;

namespace ardeno::db {

void Dataset::reopenKeepingPosition()
{
    // The bookmark is taken before closing, while the old rows and their key values can still be
    // read; after loadRows the old physical row numbers no longer mean the same rows.
    const Bookmark mark = bookmark();
    const int oldRow = m_current;
    const bool wasOpen = isActive();
    if (wasOpen) {
        // Stopping the timer keeps a timed re-read from firing during the reload; announceLoad
        // starts it again.
        m_refreshTimer.stop();
        m_state = DatasetState::Inactive;
        doClose();
    }
    loadRows(wasOpen);
    int row = -1;
    // When the rows have key fields, the old row is found again by key among the new rows, with
    // the key field names joined by ';' as findRow expects.
    if (!mark.key.isEmpty()) {
        QStringList names;
        for (int k : keyFieldIndexes())
            names.append(m_fields[static_cast<size_t>(k)].name);
        row = findRow(names.join(u';'), mark.key);
    }
    // With no key, or when the keyed row is gone, the old position is clamped into the new range:
    // for example, old row 7 with 5 rows left becomes row 4. With no rows left, the current row
    // stays -1.
    if (row < 0 && !m_view.empty())
        row = std::clamp(oldRow, 0, static_cast<int>(m_view.size()) - 1);
    m_current = row;
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    announceLoad();
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::refresh()
{
    checkActive();
    checkBrowseMode();
    reopenKeepingPosition();
}

// Storage without re-reading reports the row as still there and leaves `values` empty, so
// refreshRecord keeps the row unchanged and reloadRows fills it from rawValue.
bool Dataset::reloadRow(int, std::vector<QVariant>&)
{
    return true;
}

void Dataset::refreshRecord()
{
    checkActive();
    checkBrowseMode();
    if (m_current < 0)
        return;
    const int phys = physicalOf(m_current);
    std::vector<QVariant> values;
    // A row that is gone is marked removed and leaves the view, and its calculated values are
    // dropped. The current position then holds the next row, or moves to the last row when it was
    // past the end (-1 when none is left).
    if (!reloadRow(phys, values)) {
        m_removed[static_cast<size_t>(phys)] = true;
        m_view.erase(m_view.begin() + m_current);
        m_calcCache.erase(phys);
        if (m_current >= static_cast<int>(m_view.size()))
            m_current = static_cast<int>(m_view.size()) - 1;
        emit rowsReset();
        emit currentRowChanged();
        return;
    }
    // Empty values come from storage that cannot re-read: the row keeps what it had, yet
    // rowChanged is still emitted.
    if (!values.empty())
        setRowOverride(phys, std::move(values));
    emit rowChanged(m_current);
}

void Dataset::reloadRows(const std::vector<int>& physicalRows, std::vector<std::vector<QVariant>>& values)
{
    // Every slot starts empty, so a row whose reloadRow returns false stays empty, and refreshRows
    // reads that as gone.
    values.assign(physicalRows.size(), {});
    for (size_t i = 0; i < physicalRows.size(); ++i) {
        std::vector<QVariant> row;
        if (!reloadRow(physicalRows[i], row))
            continue;
        if (row.empty()) // storage without re-reading: the row as it is
            for (int f = 0; f < fieldCount(); ++f)
                row.push_back(rawValue(physicalRows[i], f));
        values[i] = std::move(row);
    }
}

bool Dataset::refreshRows(int first, int last)
{
    // Only while browsing, so the values of an edit or insert under way are never overwritten.
    if (m_state != DatasetState::Browse || m_view.empty())
        return false;
    // Clamping example: first -3 and last 100 over 10 rows give 0..9; a last below first becomes
    // first.
    first = std::clamp(first, 0, static_cast<int>(m_view.size()) - 1);
    last = std::clamp(last, first, static_cast<int>(m_view.size()) - 1);
    std::vector<int> physical(m_view.begin() + first, m_view.begin() + last + 1);
    std::vector<std::vector<QVariant>> values;
    reloadRows(physical, values);
    // The current row is remembered by physical number because removing rows below shifts the
    // visible positions.
    const int currentPhysical = m_current >= 0 ? physicalOf(m_current) : -1;
    bool removed = false;
    std::vector<int> changed;
    for (size_t i = 0; i < physical.size(); ++i) {
        const int phys = physical[i];
        if (values[i].empty()) {
            m_removed[static_cast<size_t>(phys)] = true;
            m_calcCache.erase(phys);
            removed = true;
            continue;
        }
        // Only data fields are compared. A row that has not changed gets no override and no
        // rowChanged, so views do not repaint it.
        bool differs = false;
        for (int f = 0; f < fieldCount() && !differs; ++f) {
            if (m_fields[static_cast<size_t>(f)].kind == FieldKind::Data &&
                rawValue(phys, f) != values[i][static_cast<size_t>(f)])
                differs = true;
        }
        if (differs) {
            setRowOverride(phys, std::move(values[i]));
            // first + i is still the visible position, because the view is not changed until all
            // rows are checked.
            changed.push_back(first + static_cast<int>(i));
        }
    }
    if (removed) {
        m_view.erase(std::remove_if(m_view.begin(), m_view.end(),
                                    [this](int phys) { return m_removed[static_cast<size_t>(phys)]; }),
                     m_view.end());
        m_keyIndex.clear();
        int row = -1;
        if (currentPhysical >= 0) {
            // The current row follows its physical row. If it was removed, the same position is
            // kept, clamped to the new last row, or -1 when the view is empty.
            const auto it = std::find(m_view.begin(), m_view.end(), currentPhysical);
            row = it != m_view.end() ? static_cast<int>(it - m_view.begin())
                                     : std::min(m_current, static_cast<int>(m_view.size()) - 1);
        }
        m_current = row;
        m_eof = m_bof = m_view.empty();
        emit rowsReset();
        emit currentRowChanged();
        return true;
    }
    // The key index maps key values to rows, and changed values may change the keys.
    if (!changed.empty())
        m_keyIndex.clear();
    for (int row : changed)
        emit rowChanged(row);
    return true;
}

void Dataset::setRowOverride(int physicalRow, std::vector<QVariant> values)
{
    // Short rows are padded to the field count. Physical rows from storedRowCount() on are
    // appended rows: with 100 stored rows, row 102 goes to m_appended[2].
    values.resize(m_fields.size());
    const int stored = storedRowCount();
    if (physicalRow >= stored)
        m_appended[static_cast<size_t>(physicalRow - stored)] = std::move(values);
    else
        m_overrides[physicalRow] = std::move(values);
    // Dropping the cached calculated values makes them be computed again from the new data.
    m_calcCache.erase(physicalRow);
}

void Dataset::setRefreshInterval(int seconds)
{
    m_refreshSeconds = seconds;
    // The interval is in seconds and QTimer takes milliseconds; zero, a negative value or a closed
    // dataset stops the timer.
    if (seconds > 0 && isActive())
        m_refreshTimer.start(seconds * 1000);
    else
        m_refreshTimer.stop();
}

void Dataset::onRefreshTimer()
{
    // A tick is skipped while editing or while the storage is busy; the next tick tries again.
    if (m_state != DatasetState::Browse || isBusy())
        return;
    // A failed re-read is reported through refreshFailed instead of raising out of the timer.
    try {
        reopenKeepingPosition();
    } catch (const Error& e) {
        emit refreshFailed(e.message());
    }
}

} // namespace ardeno::db
