/*
 * Records statements through a recorder callback installed on a connection. A shared flag lets
 * that callback outlive the log without touching it.
 */
#include "StatementLog.h"

#include "db/Unit.h"

using namespace Qt::StringLiterals;

namespace ardeno::test {

StatementLog::~StatementLog()
{
    *m_alive = false;
}

void StatementLog::attach(db::Connection& connection)
{
    // The lambda holds its own copy of the flag, so once the destructor clears it the recorder
    // stops appending.
    connection.setRecorder([this, alive = m_alive](const QString& statement) {
        if (*alive)
            append(statement);
    });
}

QStringList StatementLog::writes() const
{
    QStringList out;
    for (const QString& s : *this) {
        const QString verb = s.section(u' ', 0, 0).toUpper();
        // The unit's marker row is the layer's, not the command's.
        if ((verb == u"INSERT" || verb == u"UPDATE" || verb == u"DELETE" || verb == u"REPLACE") &&
            !s.contains(db::unitMarkerTable()))
            out.append(s);
    }
    return out;
}

} // namespace ardeno::test
