/*
 * Runs a dataset's statement on a MariaDB/MySQL connection and writes its edits back.
 * expandedSql() builds the text that is sent: parameter markers become connection literals, then
 * the master's key condition and the server-side filter are added to WHERE. doOpen() reads the
 * result into m_store, through StoreSink or a RowStream when streamed, and lays out the fields
 * with describe(). Edits go through target(), which finds the base table and its primary-key
 * fields and caches them until the next open. Insert, update and delete build their statements
 * from that target inside posting(), and reloadRow(s) re-run the query's own statement narrowed to
 * the rows' keys.
 */
#include "Query.h"

#include "SqlText.h"
#include "Unit.h"

#include <mariadb_ctype.h>
#include <mysql.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ardeno::db {

namespace {

// Turns one column of a result's metadata into a data field: names and origin come from the
// metadata, and the type is chosen from the column's type code and charset.
FieldDef describe(const MYSQL_FIELD& f, int column)
{
    FieldDef def;
    def.name = QString::fromUtf8(f.name, static_cast<qsizetype>(f.name_length));
    def.column = column;
    def.table = QString::fromUtf8(f.table, static_cast<qsizetype>(f.table_length));
    def.baseTable = QString::fromUtf8(f.org_table, static_cast<qsizetype>(f.org_table_length));
    def.database = QString::fromUtf8(f.db, static_cast<qsizetype>(f.db_length));
    def.originName = QString::fromUtf8(f.org_name, static_cast<qsizetype>(f.org_name_length));
    def.autoIncrement = (f.flags & AUTO_INCREMENT_FLAG) != 0;
    const bool binary = f.charsetnr == 63;
    unsigned maxLen = 1;
    if (!binary) {
        const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(f.charsetnr);
        // A charset that cannot be looked up, or that reports no width, is taken as 4 bytes per
        // character.
        maxLen = cs && cs->char_maxlen > 0 ? cs->char_maxlen : 4;
    }
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        // An unsigned LONG can exceed the signed int range, so it is held as LargeInt. Every other
        // small integer code is Integer.
        def.type = (f.type == MYSQL_TYPE_LONG && (f.flags & UNSIGNED_FLAG)) ? FieldType::LargeInt
                                                                            : FieldType::Integer;
        break;
    case MYSQL_TYPE_LONGLONG:
        def.type = FieldType::LargeInt;
        break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        def.type = FieldType::Float;
        break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        def.type = FieldType::Date;
        break;
    case MYSQL_TYPE_TIME:
        def.type = FieldType::Time;
        break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        def.type = FieldType::DateTime;
        break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        // Text columns arrive with the blob type codes too; only the binary charset keeps them as
        // Blob.
        def.type = binary ? FieldType::Blob : FieldType::Memo;
        break;
    default:
        def.type = binary ? FieldType::Blob : FieldType::String;
        if (!binary)
            def.size = static_cast<int>(f.length / maxLen);
        break;
    }
    return def;
}

} // namespace

Query::Query(Connection* connection, QObject* parent)
    : Dataset(parent)
    , m_connection(connection)
{
    // The base dataset reads its rows from m_store, a member, so the pointer stays valid as long
    // as the query lives.
    setStoredRows(&m_store);
}

Query::~Query() = default;

Connection& Query::requireConnection() const
{
    if (!m_connection)
        throw Error(u"Consulta sem conexão."_s);
    return *m_connection;
}

void Query::setSql(const QString& statement)
{
    // Closing first keeps any open rows from belonging to a statement other than m_sql.
    close();
    m_sql = statement;
}

void Query::addSql(const QString& line)
{
    close();
    // The first line goes in as it is; each later line is joined with a newline.
    m_sql = m_sql.isEmpty() ? line : m_sql + u'\n' + line;
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // Keys are lower-cased and lose a leading ':', so setParam(":Cliente") and setParam("cliente")
    // set the same entry, the one expandedSql looks up by the marker's lower-cased name.
    QString key = name.toLower();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    m_params.insert(key, value);
}

QVariant Query::param(const QString& name) const
{
    return m_params.value(name.toLower());
}

QStringList Query::paramNames() const
{
    QStringList out;
    // Names come in the order they appear in the statement, and a repeat in another case is
    // dropped, keeping its first spelling.
    for (const auto& marker : sql::findParams(m_sql))
        if (!out.contains(marker.name, Qt::CaseInsensitive))
            out.append(marker.name);
    return out;
}

void Query::setMaster(Dataset* master, const QString& masterFields, const QString& detailFields)
{
    // The previous master's signals are detached, so only one master moves this dataset.
    if (m_master)
        QObject::disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterFields = sql::splitFieldNames(masterFields);
    m_detailFields = sql::splitFieldNames(detailFields);
    // Fields are paired by position, so the two lists must have the same length.
    if (m_masterFields.size() != m_detailFields.size())
        throw Error(
            u"Ligação mestre-detalhe com %1 campos mestre e %2 campos detalhe."_s.arg(m_masterFields.size())
                .arg(m_detailFields.size()));
    if (master) {
        QObject::connect(master, &Dataset::currentRowChanged, this, [this] { onMasterMoved(false); });
        // rowsReset re-reads even when the key is unchanged, since the master's rows were read
        // again.
        QObject::connect(master, &Dataset::rowsReset, this, [this] { onMasterMoved(true); });
        QObject::connect(master, &Dataset::rowChanged, this, [this] { onMasterMoved(false); });
        // A master row being inserted has no key yet: the detail shows none of another row's rows.
        QObject::connect(master, &Dataset::stateChanged, this, [this] {
            if (m_master->state() == DatasetState::Insert)
                onMasterMoved(false);
        });
    }
}

QVariantList Query::masterKey() const
{
    QVariantList key;
    for (const QString& name : m_masterFields) {
        const int f = m_master->fieldIndex(name);
        // A master field that is not found counts as null in the key.
        key.append(f < 0 ? QVariant() : m_master->currentValue(f));
    }
    return key;
}

void Query::onMasterMoved(bool reread)
{
    // An edit in progress in the detail is not thrown away by a move of the master.
    if (!isActive() || state() != DatasetState::Browse)
        return;
    // A closed master: the rows are read again when it opens. A move that keeps the master's key (the
    // signals of one change arrive together) does not run the statement again.
    if (!m_master->isActive())
        return;
    // m_lastMasterKey is recorded by expandedSql at each run. The same key means the rows shown
    // already belong to this master row.
    if (!reread && masterKey() == m_lastMasterKey)
        return;
    // Closing and opening re-runs expandedSql with the master's new values.
    close();
    open();
}

QString Query::expandedSql() const
{
    const Connection& conn = requireConnection();
    QString text = m_sql;
    const auto markers = sql::findParams(text);
    // From the last marker back, so that the positions of the earlier ones stay valid.
    std::for_each(markers.rbegin(), markers.rend(), [&](const sql::ParamMarker& marker) {
        text.replace(marker.position, marker.length, conn.literal(m_params.value(marker.name.toLower())));
    });
    if (m_master) {
        QStringList conditions;
        QVariantList key;
        for (qsizetype i = 0; i < m_masterFields.size(); ++i) {
            QVariant v;
            // A closed master leaves v null, so the detail is still narrowed by the master fields
            // rather than left without the condition.
            if (m_master->isActive()) {
                const int f = m_master->fieldIndex(m_masterFields[i]);
                if (f < 0)
                    throw Error(u"Campo '%1' não encontrado."_s.arg(m_masterFields[i]));
                v = m_master->currentValue(f);
            }
            conditions.append(m_detailFields[i] + u" = "_s + conn.literal(v));
            key.append(v);
        }
        text = sql::addCondition(text, conditions.join(u" AND "_s));
        // Recorded here so that onMasterMoved can tell whether the key has changed since this text
        // was built.
        m_lastMasterKey = key;
    }
    // The filter is added after the master condition; a blank filter adds nothing.
    if (!m_filterSql.trimmed().isEmpty())
        text = sql::addCondition(text, m_filterSql);
    return text;
}

namespace {

// Lays out the columns of a result as data fields and keeps its rows in the compact store.
class StoreSink : public RowSink
{
public:
    // Both references outlive the sink, which lives only within one read in doOpen.
    StoreSink(RowStore& store, std::vector<FieldDef>& defs)
        : m_store(store)
        , m_defs(defs)
    {}
    void begin(const MYSQL_FIELD* fields, unsigned count) override
    {
        // The store is reset to the result's column count before any row is appended, and the
        // field list is rebuilt in column order.
        m_store.reset(static_cast<int>(count));
        m_defs.clear();
        m_defs.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            m_defs.push_back(describe(fields[i], static_cast<int>(i)));
    }
    void row(const char* const* values, const unsigned long* lengths) override
    {
        m_store.append(values, lengths);
    }

private:
    RowStore& m_store;
    std::vector<FieldDef>& m_defs;
};

} // namespace

// The flag is set only for the duration of this open() and cleared on both the normal and the
// failing path, so later opens and refreshes read rows again.
void Query::openForAppend()
{
    if (isActive())
        return;
    m_columnsOnly = true;
    try {
        open();
    } catch (...) {
        m_columnsOnly = false;
        throw;
    }
    m_columnsOnly = false;
}

void Query::doOpen()
{
    Connection& conn = requireConnection();
    // The cached write target belongs to the previous field layout and is worked out again on
    // demand.
    m_target.reset();
    m_lastStatement = expandedSql();
    std::vector<FieldDef> defs;
    m_store.clear();
    m_stream.reset();
    try {
        // A columns-only open never streams, even on a streamed query.
        if (m_streamed && !m_columnsOnly) {
            // The first rows now, the others as they are asked for (fetchMoreRows).
            m_stream = std::make_unique<RowStream>(conn, m_lastStatement, &describe);
            defs = m_stream->columns();
            m_store.reset(static_cast<int>(defs.size()));
            // Takes what has already arrived without waiting; fetchMoreRows takes the rest.
            m_stream->take(m_store, false);
        } else {
            StoreSink sink(m_store, defs);
            // Writes of the unit waiting in the queue go in the read's own send (Connection::selectRows).
            if (m_columnsOnly)
                conn.describeRows(m_lastStatement, sink);
            else
                conn.selectRows(m_lastStatement, sink);
            // Ends the store's filling for this read.
            m_store.finish();
        }
    } catch (...) {
        // A failed read leaves neither a stream nor partial rows behind; the error goes on to the
        // caller.
        m_stream.reset();
        m_store.clear();
        throw;
    }
    // Fields are added only once the whole read has succeeded.
    for (FieldDef& def : defs)
        addDataField(std::move(def));
}

void Query::doClose()
{
    m_stream.reset(); // a read still under way is stopped
    m_store.clear();
    m_target.reset();
}

// Once the stream has ended it is dropped, so later calls return false at once.
bool Query::fetchMoreRows(bool wait)
{
    if (!m_stream)
        return false;
    const bool more = m_stream->take(m_store, wait);
    if (m_stream->ended())
        m_stream.reset();
    return more;
}

QVariant Query::storedValue(int physicalRow, int column, FieldType type) const
{
    const RowStore::Cell cell = m_store.cell(physicalRow, column);
    // Rows are kept as the server's text and converted to the field's type on each read.
    return textToValue(cell.data, cell.length, type);
}

Query::Target Query::target() const
{
    if (m_streamed)
        throw Error(u"Os registros desta consulta são somente para leitura."_s);
    if (m_target)
        return *m_target;
    // fields() is not const, so the cast lets this const method read the layout.
    const auto& defs = const_cast<Query*>(this)->fields();
    auto first = std::find_if(defs.begin(), defs.end(), [](const FieldDef& f) {
        return f.kind == FieldKind::Data && !f.baseTable.isEmpty();
    });
    if (first == defs.end())
        throw Error(u"Os registros desta consulta não pertencem a uma tabela e não podem ser gravados."_s);
    Target t;
    const QString database = first->database;
    const QString base = first->baseTable;
    t.keys = requireConnection().primaryKey(database, base);
    t.table = database.isEmpty() ? sql::identifier(base)
                                 : sql::identifier(database) + u"."_s + sql::identifier(base);
    for (const QString& key : t.keys) {
        auto it = std::find_if(defs.begin(), defs.end(), [&](const FieldDef& f) {
            return f.kind == FieldKind::Data && f.baseTable == base && f.database == database &&
                   f.originName.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (it == defs.end())
            throw Error(u"A chave (%1) da tabela %2 não está entre os campos da consulta; o registro "
                        "não pode ser gravado."_s.arg(t.keys.join(u", "_s), base));
        t.keyFields.push_back(static_cast<int>(it - defs.begin()));
    }
    // Cached until the next open or close resets it.
    m_target = t;
    return t;
}

std::vector<int> Query::keyFieldIndexes() const
{
    if (!isActive())
        return {};
    // A query whose rows cannot be written reports no key fields instead of raising.
    try {
        return target().keyFields;
    } catch (const Error&) {
        return {};
    }
}

QString Query::keyCondition(const Target& t, int physicalRow, bool qualified) const
{
    const Connection& conn = requireConnection();
    const auto& defs = const_cast<Query*>(this)->fields();
    QStringList parts;
    for (const int f : t.keyFields) {
        const FieldDef& d = defs[static_cast<size_t>(f)];
        const QVariant v = rawValue(physicalRow, f);
        // The qualified form prefixes the table name or alias, so a key column does not clash with
        // a same-named column of a joined table when added to the query's own WHERE.
        const QString column =
            (qualified && !d.table.isEmpty() ? sql::identifier(d.table) + u'.' : QString()) +
            sql::identifier(d.originName);
        // A null key is written as IS NULL, since "= NULL" matches no row.
        parts.append(v.isNull() ? column + u" IS NULL"_s : column + u" = "_s + conn.literal(v));
    }
    return parts.join(u" AND "_s);
}

std::vector<std::pair<QString, QString>> Query::writtenColumns(const Target& t,
                                                               const std::vector<QVariant>& values,
                                                               const std::vector<bool>& modified) const
{
    const Connection& conn = requireConnection();
    const auto& defs = const_cast<Query*>(this)->fields();
    const FieldDef& keyDef = defs[static_cast<size_t>(t.keyFields.front())];
    std::vector<std::pair<QString, QString>> out;
    for (size_t i = 0; i < defs.size(); ++i) {
        // Only fields the edit changed are written.
        if (!modified[i])
            continue;
        const FieldDef& d = defs[i];
        // A changed field of a joined table cannot go into this table's statement, so the whole
        // write is refused.
        if (d.baseTable != keyDef.baseTable || d.database != keyDef.database)
            throw Error(
                u"O campo %1 não pertence à tabela %2 e não pode ser gravado."_s.arg(d.name, t.table));
        out.emplace_back(sql::identifier(d.originName), conn.literal(values[i]));
    }
    return out;
}

void Query::posting(const std::function<void()>& write)
{
    Connection& conn = requireConnection();
    // Inside a transaction the write becomes part of the caller's unit; without a unit name it
    // runs on its own.
    if (m_postUnit.isEmpty() || conn.inTransaction())
        write();
    else
        runUnit(conn, m_postUnit, write);
}

void Query::applyInsert(std::vector<QVariant>& values, const std::vector<bool>& modified)
{
    posting([&] { insertRow(values, modified); });
}

void Query::insertRow(std::vector<QVariant>& values, const std::vector<bool>& modified)
{
    Connection& conn = requireConnection();
    const Target t = target();
    auto& defs = fields();
    QStringList columns;
    QStringList literals;
    for (auto& [column, literal] : writtenColumns(t, values, modified)) {
        columns.append(std::move(column));
        literals.append(std::move(literal));
    }
    conn.execute(u"INSERT INTO "_s + t.table + u" ("_s + columns.join(u',') + u") VALUES ("_s +
                 literals.join(u',') + u")"_s);
    // The id of the row just inserted, or 0 when the table generated none.
    const quint64 id = conn.lastInsertId();
    for (size_t i = 0; i < defs.size(); ++i) {
        // Auto-increment fields left null or unchanged take the generated id in their own type: id
        // 57 in an Integer field becomes int 57.
        if (defs[i].autoIncrement && (values[i].isNull() || !modified[i]) && id != 0) {
            switch (defs[i].type) {
            case FieldType::Integer:
                values[i] = static_cast<int>(id);
                break;
            case FieldType::Float:
                values[i] = static_cast<double>(id);
                break;
            default:
                values[i] = static_cast<qint64>(id);
            }
        }
    }
}

void Query::applyUpdate(int physicalRow, const std::vector<QVariant>& values,
                        const std::vector<bool>& modified)
{
    posting([&] { updateRow(physicalRow, values, modified); });
}

void Query::updateRow(int physicalRow, const std::vector<QVariant>& values, const std::vector<bool>& modified)
{
    Connection& conn = requireConnection();
    const Target t = target();
    QStringList sets;
    for (const auto& [column, literal] : writtenColumns(t, values, modified))
        sets.append(column + u" = "_s + literal);
    // A post that changed nothing sends no statement.
    if (sets.isEmpty())
        return;
    const quint64 matched = conn.execute(u"UPDATE "_s + t.table + u" SET "_s + sets.join(u", "_s) +
                                         u" WHERE "_s + keyCondition(t, physicalRow));
    // Zero means the key condition matched no row on the server.
    if (matched == 0)
        throw Error(u"O registro não foi encontrado na tabela %1: foi excluído ou teve a chave alterada "
                    "em outra estação. Atualize a tela e repita a alteração."_s.arg(
                        fields()[static_cast<size_t>(t.keyFields.front())].baseTable));
}

void Query::applyDelete(int physicalRow)
{
    // The target is worked out before posting, so a query that cannot be written raises before any
    // unit starts.
    const Target t = target();
    posting([&] {
        requireConnection().execute(u"DELETE FROM "_s + t.table + u" WHERE "_s +
                                    keyCondition(t, physicalRow));
    });
}

bool Query::reloadRow(int physicalRow, std::vector<QVariant>& values)
{
    const Target t = target();
    Connection& conn = requireConnection();
    const auto& defs = fields();
    // Re-runs the query's own statement narrowed to this row's key, so computed and joined columns
    // come back as the query shows them.
    const QString statement = sql::addCondition(expandedSql(), keyCondition(t, physicalRow, true));
    ResultPtr result = conn.select(statement);
    MYSQL_ROW row = mysql_fetch_row(result.get());
    // The row no longer passes the statement and key condition.
    if (!row)
        return false;
    const unsigned long* lengths = mysql_fetch_lengths(result.get());
    // Non-data fields are left null; only data fields are read from the result.
    values.assign(defs.size(), QVariant());
    for (size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].kind == FieldKind::Data && defs[i].column >= 0)
            values[i] = textToValue(row[defs[i].column], lengths[defs[i].column], defs[i].type);
    }
    return true;
}

void Query::reloadRows(const std::vector<int>& physicalRows, std::vector<std::vector<QVariant>>& values)
{
    values.assign(physicalRows.size(), {});
    if (physicalRows.empty())
        return;
    const Target t = target();
    Connection& conn = requireConnection();
    const auto& defs = fields();
    QString condition;
    // With one key field, rows whose key is null are left out of the IN list. If every key is
    // null, nothing is read and each entry stays empty.
    if (t.keyFields.size() == 1) {
        const FieldDef& d = defs[static_cast<size_t>(t.keyFields.front())];
        QStringList literals;
        for (const int phys : physicalRows) {
            const QVariant v = rawValue(phys, t.keyFields.front());
            if (!v.isNull())
                literals.append(conn.literal(v));
        }
        if (literals.isEmpty())
            return;
        condition = (d.table.isEmpty() ? QString() : sql::identifier(d.table) + u'.') +
                    sql::identifier(d.originName) + u" IN ("_s + literals.join(u", "_s) + u')';
    } else {
        QStringList parts;
        for (const int phys : physicalRows)
            parts.append(u'(' + keyCondition(t, phys, true) + u')');
        condition = parts.join(u" OR "_s);
    }
    // The rows asked for, by the text of their key values.
    const auto keyText = [](const QVariantList& key) {
        QStringList parts;
        for (const QVariant& v : key)
            parts.append(v.isNull() ? u"\\N"_s : v.toString());
        return parts.join(u'\x1f');
    };
    QHash<QString, qsizetype> wanted;
    for (size_t i = 0; i < physicalRows.size(); ++i) {
        QVariantList key;
        for (const int f : t.keyFields)
            key.append(rawValue(physicalRows[i], f));
        // Two requested rows with the same key text keep only the later index, so only that entry
        // is filled.
        wanted.insert(keyText(key), static_cast<qsizetype>(i));
    }
    ResultPtr result = conn.select(sql::addCondition(expandedSql(), u'(' + condition + u')'));
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        std::vector<QVariant> rowValues(defs.size());
        for (size_t i = 0; i < defs.size(); ++i) {
            if (defs[i].kind == FieldKind::Data && defs[i].column >= 0)
                rowValues[i] = textToValue(row[defs[i].column], lengths[defs[i].column], defs[i].type);
        }
        QVariantList key;
        for (const int f : t.keyFields)
            key.append(rowValues[static_cast<size_t>(f)]);
        const auto it = wanted.constFind(keyText(key));
        // A returned row that matches no request is ignored, and a requested row the server did
        // not return keeps an empty vector.
        if (it != wanted.constEnd())
            values[static_cast<size_t>(*it)] = std::move(rowValues);
    }
}

quint64 Query::execute()
{
    Connection& conn = requireConnection();
    // Recorded so that lastStatement shows exactly what was run.
    m_lastStatement = expandedSql();
    return conn.execute(m_lastStatement);
}

Table::Table(Connection* connection, QObject* parent)
    : Query(connection, parent)
{}

void Table::setTableName(const QString& name)
{
    m_tableName = name;
    // The name is put into the statement as given, without quoting.
    setSql(u"SELECT * FROM "_s + name);
}

void Table::emptyTable()
{
    requireConnection().execute(u"TRUNCATE TABLE "_s + m_tableName);
    // An open table is read again so that it shows no rows.
    if (isActive())
        refresh();
}

} // namespace ardeno::db
