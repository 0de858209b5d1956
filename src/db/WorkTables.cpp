// The work tables a window fills on its session (temporary tables shadowing a shared one), and the writes
// to them a transaction keeps so that a session opened again after a loss can put them back.
#include "Connection.h"

#include "ConnectionDetail.h"
#include "SqlText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ardeno::db {

namespace {

// The table a statement writes (INSERT, REPLACE, UPDATE, DELETE, TRUNCATE), without its database or
// quotes, in lower case; empty for any other statement.
QString writtenTable(const QString& statement)
{
    static const QRegularExpression head(
        u"^\\s*(?:(?:insert|replace)\\s+(?:(?:low_priority|delayed|high_priority|ignore)\\s+)*(?:into\\s+)?|"
        "update\\s+(?:(?:low_priority|ignore)\\s+)*|delete\\s+(?:(?:low_priority|quick|ignore)\\s+)*from\\s+|"
        "truncate\\s+(?:table\\s+)?)([`\\w.$]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(statement);
    if (!match.hasMatch())
        return {};
    QString table = match.captured(1).remove(u'`');
    const qsizetype dot = table.lastIndexOf(u'.');
    return (dot >= 0 ? table.mid(dot + 1) : table).toLower();
}

bool isTruncate(const QString& statement)
{
    return statement.trimmed().startsWith(u"truncate"_s, Qt::CaseInsensitive);
}

// Splits "db.table" into its parts; a plain name gives an empty database.
std::pair<QString, QString> splitTableName(const QString& table)
{
    const qsizetype dot = table.indexOf(u'.');
    if (dot < 0)
        return {QString(), table};
    return {table.left(dot), table.mid(dot + 1)};
}

QString qualified(const QString& database, const QString& table)
{
    return database.isEmpty() ? sql::identifier(table)
                              : sql::identifier(database) + u"."_s + sql::identifier(table);
}

} // namespace

namespace detail {

// A temporary table cannot be made LIKE a table of its own name: make it under another name, then
// rename it over the shared one (for this session only).
QStringList shadowStatements(const QString& table)
{
    const auto [database, name] = splitTableName(table);
    const QString shadow = qualified(database, name + u"__tmp"_s);
    return {u"DROP TEMPORARY TABLE IF EXISTS "_s + shadow,
            u"CREATE TEMPORARY TABLE "_s + shadow + u" LIKE "_s + qualified(database, name),
            u"ALTER TABLE "_s + shadow + u" RENAME TO "_s + qualified(database, name)};
}

} // namespace detail

using detail::shadowStatements;

void Connection::useLocalWorkTable(const QString& table)
{
    if (m_workTables.contains(table, Qt::CaseInsensitive))
        return;
    m_workTables.append(table);
    if (!m_mysql)
        return; // made when the session opens
    const Unrecorded quiet(*this);
    try {
        for (const QString& statement : shadowStatements(table))
            run(statement, Kind::Execute);
    } catch (...) {
        m_workTables.removeAll(table);
        throw;
    }
}

void Connection::dropLocalWorkTable(const QString& table)
{
    for (qsizetype i = 0; i < m_workTables.size(); ++i) {
        if (m_workTables[i].compare(table, Qt::CaseInsensitive) == 0) {
            m_workTables.removeAt(i);
            const QString kept = splitTableName(table).second.toLower();
            m_keptTables.removeAll(kept);
            m_keptWrites.removeIf([&](const KeptWrite& w) { return w.table == kept; });
            if (m_mysql) {
                const Unrecorded quiet(*this);
                const auto [database, name] = splitTableName(table);
                run(u"DROP TEMPORARY TABLE IF EXISTS "_s + qualified(database, name), Kind::Execute);
            }
            return;
        }
    }
}

void Connection::keepWorkTableRows(const QString& table)
{
    const QString name = splitTableName(table).second.toLower();
    if (!m_keptTables.contains(name))
        m_keptTables.append(name);
}

QString Connection::keptTable(const QString& statement) const
{
    const QString table = writtenTable(statement);
    return m_keptTables.contains(table) ? table : QString();
}

void Connection::noteKeptWrite(const QString& table, const QString& statement)
{
    if (isTruncate(statement)) {
        m_keptWrites.removeIf([&](const KeptWrite& w) { return w.table == table; });
        return;
    }
    const bool insert = statement.trimmed().startsWith(u"insert"_s, Qt::CaseInsensitive) ||
                        statement.trimmed().startsWith(u"replace"_s, Qt::CaseInsensitive);
    m_keptWrites.append({table, statement, insert ? m_lastInsertId : 0, m_inTransaction});
}

void Connection::settleKeptWrites(bool committed)
{
    if (committed) {
        for (KeptWrite& write : m_keptWrites)
            write.inTransaction = false;
    } else {
        m_keptWrites.removeIf([](const KeptWrite& w) { return w.inTransaction; });
    }
}

} // namespace ardeno::db
