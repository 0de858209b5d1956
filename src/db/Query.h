#pragma once

#include "Connection.h"
#include "Dataset.h"
#include "RowStore.h"
#include "RowStream.h"

#include <functional>
#include <memory>

namespace ardeno::db {

// A dataset over a statement: ":Name" parameters set by name (their values always become quoted or
// plain numeric literals, never raw text), rows read one by one into the layer's compact storage, editing
// posted as INSERT/UPDATE/DELETE of the row's base table by its primary key.
class Query : public Dataset
{
    Q_OBJECT
public:
    explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);
    ~Query() override;

    Connection* connection() const { return m_connection; }
    void setConnection(Connection* connection) { m_connection = connection; }

    // The statement, given as one text or line by line (lines joined with "\n").
    void setSql(const QString& statement);
    void setSql(const QStringList& lines) { setSql(lines.join(u'\n')); }
    const QString& sql() const { return m_sql; }
    void clearSql() { setSql(QString()); }
    void addSql(const QString& line);

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    QStringList paramNames() const;

    // A condition added to the statement's WHERE clause when it runs (server-side filter).
    void setFilterSql(const QString& condition) { m_filterSql = condition; }
    const QString& filterSql() const { return m_filterSql; }

    // Master-detail: this dataset shows the rows whose detail fields equal the master's current row;
    // it runs again whenever the master moves or re-reads. Fields are ';'-separated and paired in order.
    void setMaster(Dataset* master, const QString& masterFields, const QString& detailFields);

    // Opens the dataset only to append rows: its columns come from the server's description of the
    // statement (prepared, never executed), so no row is read however large the table. The statement
    // stays the dataset's own; refresh() reads its rows as open() would.
    void openForAppend();

    // Streamed reading, for long reports read from the first row to the last: open() returns as soon as
    // the first rows are in, and the others keep arriving on a session of the query's own (the query's
    // connection stays free), taken in as they are asked for (ensureRow, next, fetchAll). A streamed
    // query is read only, and its statement must read base tables only (another session does not see
    // this connection's temporary tables).
    void setStreamed(bool streamed) { m_streamed = streamed; }
    bool isStreamed() const { return m_streamed; }

    // Each post or removal of a row through this dataset is a unit of work of its own (db::runUnit) with
    // `operation` its name in the clerk's messages: a session lost before its COMMIT runs it again, and a
    // COMMIT lost on its way is settled by the unit's marker row, so the clerk never has to guess whether
    // a row typed in a grid was stored. A post inside a caller's unit is part of it. Empty: posts go on
    // their own, as they always did.
    void setPostsAsUnits(const QString& operation) { m_postUnit = operation; }

    // Runs a statement that returns no rows (the dataset's statement with its parameters).
    quint64 execute();

    // The statement text exactly as sent the last time.
    const QString& lastStatement() const { return m_lastStatement; }
    // The statement that would be sent now.
    QString expandedSql() const;

protected:
    void doOpen() override;
    void doClose() override;
    int storedRowCount() const override { return m_store.rowCount(); }
    QVariant storedValue(int physicalRow, int column, FieldType type) const override;
    void applyInsert(std::vector<QVariant>& values, const std::vector<bool>& modified) override;
    void applyUpdate(int physicalRow, const std::vector<QVariant>& values,
                     const std::vector<bool>& modified) override;
    void applyDelete(int physicalRow) override;
    // A row's write, as a unit of its own when the dataset posts so (setPostsAsUnits).
    void posting(const std::function<void()>& write);
    void insertRow(std::vector<QVariant>& values, const std::vector<bool>& modified);
    void updateRow(int physicalRow, const std::vector<QVariant>& values, const std::vector<bool>& modified);
    bool reloadRow(int physicalRow, std::vector<QVariant>& values) override;
    // One statement for all the rows: the query's own with "key IN (...)" (or the rows' key conditions
    // joined by OR) added to its WHERE.
    void reloadRows(const std::vector<int>& physicalRows,
                    std::vector<std::vector<QVariant>>& values) override;
    std::vector<int> keyFieldIndexes() const override;
    bool isBusy() const override { return m_connection && m_connection->isBusy(); }
    bool fetchMoreRows(bool wait) override;

    Connection& requireConnection() const;

private:
    struct Target
    {
        QString table;    // qualified base table
        QStringList keys; // key column names
        std::vector<int> keyFields;
    };
    Target target() const;
    // "key = literal AND ..." for a stored row; qualified: each column with its table's name or alias.
    QString keyCondition(const Target& t, int physicalRow, bool qualified = false) const;
    // Column and literal of every modified field; raises for a field of another table.
    std::vector<std::pair<QString, QString>> writtenColumns(const Target& t,
                                                            const std::vector<QVariant>& values,
                                                            const std::vector<bool>& modified) const;
    void onMasterMoved(bool reread);
    QVariantList masterKey() const;

    Connection* m_connection = nullptr;
    QString m_postUnit;
    QString m_sql;
    QHash<QString, QVariant> m_params; // by lower-case name
    QString m_filterSql;
    Dataset* m_master = nullptr;
    QStringList m_masterFields;
    QStringList m_detailFields;
    mutable QVariantList m_lastMasterKey; // master values of the last run
    QString m_lastStatement;

    RowStore m_store;
    bool m_columnsOnly = false; // the next open reads the columns only (openForAppend)
    bool m_streamed = false;
    std::unique_ptr<RowStream> m_stream; // rows still arriving
    mutable std::optional<Target> m_target;
};

// A dataset over a whole table.
class Table : public Query
{
    Q_OBJECT
public:
    explicit Table(Connection* connection = nullptr, QObject* parent = nullptr);
    void setTableName(const QString& name);
    const QString& tableName() const { return m_tableName; }
    // Empties the table on the server ("TRUNCATE TABLE " + name) and the rows shown.
    void emptyTable();

private:
    QString m_tableName;
};

} // namespace ardeno::db
