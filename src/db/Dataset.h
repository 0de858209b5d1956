#pragma once

#include "Error.h"
#include "Field.h"
#include "RowStore.h"

#include <QAnyStringView>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ardeno::db {

class FilterExpression;

enum class DatasetState
{
    Inactive,
    Browse,
    Edit,
    Insert,
    CalcFields,
};

struct LocateOptions
{
    bool partialKey = false;      // text fields match when they start with the value
    bool caseInsensitive = false; // text fields compare without regard to letter case
};

// A remembered row; see Dataset::bookmark.
struct Bookmark
{
    int physicalRow = -1;
    quint64 generation = 0;
    QVariantList key;
    bool isValid() const { return physicalRow >= 0; }
};

// Rows with fields, a current row and an edit state: the common part of queries, tables and in-memory
// tables. Field values are read on demand from the storage of the derived class (for queries the
// layer's compact row storage), so any row is reached in O(1) and a grid asks only for the rows it
// paints. Edited and appended rows live beside the stored ones.
class Dataset : public QObject
{
    Q_OBJECT
public:
    using Hook = std::function<void(Dataset&)>;

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // --- fields declared before opening (persistent, calculated and lookup fields)
    // Declares a data field's type, text width and display format; the column must be in the result.
    FieldDef& defineField(const QString& name, FieldType type, int size = 0);
    FieldDef& addCalculatedField(const QString& name, FieldType type, int size = 0);
    FieldDef& addLookupField(const QString& name, FieldType type, const QString& keyFields, Dataset* lookup,
                             const QString& lookupKeyFields, const QString& resultField, int size = 0);
    void setDisplayFormat(const QString& field, const QString& format);

    // --- life cycle
    void open();
    void close();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    // Reads every row again and returns to the current row (by key when the rows have one).
    void refresh();

    // --- navigation (moving away from an edited row posts it first)
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row); // 0-based position among the visible rows
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return rowCount() == 0; }
    int rowCount() const;
    int recordCount() const { return rowCount(); }
    int currentRow() const { return m_current; }

    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark& mark);

    // --- fields
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const FieldDef& fieldDef(int index) const { return m_fields.at(static_cast<size_t>(index)); }
    // By name, without regard to letter case; any string or literal will do (field(u"Preco")).
    int fieldIndex(QAnyStringView name) const; // -1 when missing
    Field field(QAnyStringView name);          // raises when missing
    Field fieldByName(QAnyStringView name) { return field(name); }
    Field fieldAt(int index) { return Field(this, index); }
    std::optional<Field> findField(QAnyStringView name);

    // Rows still arriving (a streamed query, see Query::setStreamed): rowCount() counts the rows taken in
    // so far. ensureRow() takes in rows until the visible row `row` is there (waiting for them) and says
    // whether it is; fetchAll() takes in every row. next() and last() do so by themselves.
    bool ensureRow(int row);
    void fetchAll();

    // Value of a field in any visible row, without moving (for grids and reports). Read for every cell of
    // every list: an unedited stored row is converted straight from its text, here.
    QVariant value(int row, int fieldIndex) const
    {
        const auto f = static_cast<size_t>(fieldIndex);
        if (static_cast<size_t>(row) < m_view.size() && f < m_cellFields.size() && m_storedRows &&
            m_overrides.empty() && !(row == m_current && isEditing())) {
            const CellField& def = m_cellFields[f];
            const int phys = m_view[static_cast<size_t>(row)];
            if (def.kind == FieldKind::Data && phys < m_storedRows->rowCount()) {
                const RowStore::Cell cell = m_storedRows->cell(phys, def.column);
                return textToValue(cell.data, cell.length, def.type);
            }
        }
        return valueOf(row, fieldIndex);
    }
    QString displayText(int row, int fieldIndex) const;

    // --- editing
    void append();
    void insert() { append(); }
    void edit();
    void post();
    void cancel();
    void remove();
    DatasetState state() const { return m_state; }
    // A row is being edited or inserted.
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    // There is a row to read or write: one being edited or inserted, or the current row of an open dataset.
    bool hasCurrentRow() const { return isEditing() || (isActive() && m_current >= 0); }
    bool isModified(int fieldIndex) const;

    // What the client side of the dataset holds before a unit of work posts or removes through it: the
    // edit under way with its values, the current row, the rows appended, removed or changed. A unit
    // that is rolled back restores it, so that running the unit again posts the same edit once, and a
    // unit that fails for good leaves the window as it was (an edit still in edit, with what was typed).
    class Snapshot
    {
    private:
        friend class Dataset;
        quint64 generation = 0;
        DatasetState state = DatasetState::Inactive;
        std::vector<QVariant> buffer;
        std::vector<bool> modified;
        int current = -1;
        int rowBeforeInsert = -1;
        bool eof = true;
        bool bof = true;
        std::vector<int> view;
        std::vector<std::vector<QVariant>> appendedRows;
        std::vector<bool> removed;
        std::unordered_map<int, std::vector<QVariant>> overrides;
    };
    Snapshot snapshot() const;
    // Puts the client side back as the snapshot found it. Rows read again since (a refresh or a reopen)
    // are left as read: they come from the server.
    void restore(const Snapshot& snapshot);

    // --- filtering, ordering, locating
    // Filter expression ("Ativo = 'S'", "descricao is not null and qt > 0"); applied while filtered.
    void setFilter(const QString& expression);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    void setFilterCaseInsensitive(bool on);
    std::function<bool(Dataset&)> onFilterRecord; // also applied while filtered
    // Client-side ordering by field names: "descricao", "grupo;descricao DESC".
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const { return m_indexFieldNames; }
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {})
    {
        return locate(field, QVariantList{value}, options);
    }

    // Visible row whose key fields equal the values, through a hash index kept until the rows change
    // (lookup fields use it); -1 when none.
    int findRow(const QString& keyFields, const QVariantList& values) const;

    // --- re-reading every N seconds while browsing (0: off)
    void setRefreshInterval(int seconds);
    int refreshInterval() const { return m_refreshSeconds; }

    // --- hooks
    Hook beforeOpen, afterOpen, beforePost, afterPost, afterEdit, afterInsert, afterCancel, beforeDelete,
        afterDelete, afterScroll, onCalcFields;

    // Used by Field; reads and writes the current row (or the row being calculated).
    QVariant currentValue(int fieldIndex) const;
    void setCurrentValue(int fieldIndex, const QVariant& value);

signals:
    void rowsReset();         // rows re-read, filtered, ordered, appended or removed
    void currentRowChanged(); // the current row moved
    void rowChanged(int row); // values of one visible row changed (posted)
    void stateChanged();
    void fieldChanged(int fieldIndex); // a field of the edited row was set
    void refreshFailed(const QString& message);

protected:
    // Storage of the derived class.
    virtual void doOpen() = 0; // fills the data fields (m_fields) and makes storedRowCount() rows available
    virtual void doClose() = 0;
    virtual int storedRowCount() const = 0;
    virtual QVariant storedValue(int physicalRow, int column, FieldType type) const = 0;
    // Writes to the database: throw on failure. `modified` flags the changed data fields.
    virtual void applyInsert(std::vector<QVariant>& values, const std::vector<bool>& modified) = 0;
    virtual void applyUpdate(int physicalRow, const std::vector<QVariant>& values,
                             const std::vector<bool>& modified) = 0;
    virtual void applyDelete(int physicalRow) = 0;
    // Reads one row again; returns false when it is gone.
    virtual bool reloadRow(int physicalRow, std::vector<QVariant>& values);
    // Reads several rows again: `values[i]` receives the row `physicalRows[i]`, left empty when it is gone.
    // The default reads them one by one.
    virtual void reloadRows(const std::vector<int>& physicalRows, std::vector<std::vector<QVariant>>& values);
    // Takes in stored rows that arrived since the last call, waiting for some with `wait`; false when no
    // more will come. The default storage has all its rows from the start.
    virtual bool fetchMoreRows(bool wait)
    {
        (void)wait;
        return false;
    }
    // The storage cannot be read now (its connection is still taking in another read): timed re-reads wait.
    virtual bool isBusy() const { return false; }
    // Key field indexes that identify a row across re-reads (empty: positions are used).
    virtual std::vector<int> keyFieldIndexes() const { return {}; }

    std::vector<FieldDef>& fields() { return m_fields; }
    const std::vector<FieldDef>& declaredFields() const { return m_declared; }
    void addDataField(FieldDef def);                          // used by doOpen
    QVariant rawValue(int physicalRow, int fieldIndex) const; // data fields only
    void setRowOverride(int physicalRow, std::vector<QVariant> values);
    // Storage kept as text rows (the stored rows are exactly its rows): values are read straight from it.
    void setStoredRows(const RowStore* rows) { m_storedRows = rows; }
    // Called by refreshes of derived classes: re-reads with the current row kept.
    void reopenKeepingPosition();
    void checkActive() const;
    void invalidateCalculated();

    // Quick refresh of the current row from storage.
public:
    void refreshRecord();
    // Re-reads only the visible rows first..last (clamped) from storage, by their keys, in one round trip
    // where the storage allows it: the bounded re-read of a long list. Rows changed elsewhere show their
    // new values; rows gone (deleted, or no longer matching the statement) leave the list, and the current
    // row stays on the same row (by key). Does nothing and returns false unless browsing.
    bool refreshRows(int first, int last);

private:
    struct CalcContext
    {
        int physicalRow = -1;                    // row whose data fields are read; -1: the edit buffer
        std::vector<QVariant>* target = nullptr; // where calculated fields are written
    };

    int physicalOf(int row) const { return m_view[static_cast<size_t>(row)]; }
    QVariant valueOf(int row, int fieldIndex) const; // value() of edited, appended and calculated values
    const std::vector<QVariant>& calculatedValues(int physicalRow) const;
    void computeCalculated(int physicalRow, std::vector<QVariant>& out) const;
    QVariant lookupValue(int fieldIndex, const std::function<QVariant(int)>& dataValue) const;
    void rebuildView();
    void takeInStoredRows(int firstNew); // stored rows firstNew.. arrived after the others
    void checkBrowseMode();
    void setCurrent(int row, bool notify = true);
    void applyOpenFieldDefs();
    QVariantList keyValuesOf(int physicalRow) const;
    void onRefreshTimer();
    // Runs the statement and lays out the rows (no current row yet). On failure the dataset is left
    // closed, and the views are told so when it was open before.
    void loadRows(bool wasOpen);
    // Restarts the re-read timer and tells the views that new rows are in.
    void announceLoad();

    std::vector<FieldDef> m_declared;
    std::vector<FieldDef> m_fields;
    QHash<QString, int> m_fieldIndex;

    const RowStore* m_storedRows = nullptr;
    // What value() needs of each field, packed so that reading a wide row stays in the cache; rebuilt with
    // the fields when the dataset opens.
    struct CellField
    {
        int column;
        FieldType type;
        FieldKind kind;
    };
    std::vector<CellField> m_cellFields;
    std::vector<int> m_view; // visible rows, in order: physical row numbers
    std::vector<std::vector<QVariant>> m_appended;
    std::unordered_map<int, std::vector<QVariant>> m_overrides;
    std::vector<bool> m_removed;

    mutable std::unordered_map<int, std::vector<QVariant>> m_calcCache;
    mutable const CalcContext* m_calc = nullptr;
    mutable DatasetState m_stateBeforeCalc = DatasetState::Inactive;

    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    DatasetState m_state = DatasetState::Inactive;
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_modified;
    int m_rowBeforeInsert = -1;
    quint64 m_generation = 0;

    QString m_filterText;
    std::shared_ptr<FilterExpression> m_filterExpr;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;
    QString m_indexFieldNames;

    mutable QHash<QString, QHash<QString, int>> m_keyIndex;

    int m_refreshSeconds = 0;
    QTimer m_refreshTimer;
};

} // namespace ardeno::db
