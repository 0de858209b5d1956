#pragma once

#include "Connection.h"

#include <QHash>

namespace ardeno::db {

// Several statements run in order as one batch. ":Name" placeholders (any letter case) are replaced
// by the text given for them, as text: the caller quotes what needs quoting. The batch stops at the
// first failing statement and raises its error.
class Script
{
public:
    explicit Script(Connection* connection = nullptr)
        : m_connection(connection)
    {}
    void setConnection(Connection* connection) { m_connection = connection; }
    void setText(const QString& text) { m_text = text; }
    void setText(const QStringList& lines) { m_text = lines.join(u'\n'); }
    const QString& text() const { return m_text; }
    void setPlaceholder(const QString& name, const QString& text);
    // The text with its placeholders replaced (what execute() sends).
    QString preparedText() const;
    void execute();

private:
    Connection* m_connection;
    QString m_text;
    QList<std::pair<QString, QString>> m_placeholders;
};

} // namespace ardeno::db
