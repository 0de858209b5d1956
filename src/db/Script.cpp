/*
 * Holds statement text and placeholder values, and execute() sends the text, with every ":name"
 * replaced case-insensitively, to its connection as one batch.
 */
#include "Script.h"

using namespace Qt::StringLiterals;

namespace ardeno::db {

void Script::setPlaceholder(const QString& name, const QString& text)
{
    // The colon is optional; a name set again, in any letter case, takes the new text.
    const QString key = name.startsWith(u':') ? name : u":"_s + name;
    for (auto& p : m_placeholders) {
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = text;
            return;
        }
    }
    m_placeholders.append({key, text});
}

QString Script::preparedText() const
{
    QString out = m_text;
    // Longer names first, so that ":Mdata" is not taken for ":Md" followed by "ata".
    auto sorted = m_placeholders;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [name, text] : sorted)
        out.replace(name, text, Qt::CaseInsensitive);
    return out;
}

void Script::execute()
{
    if (!m_connection)
        throw Error(u"Script sem conexão."_s);
    m_connection->executeBatch(preparedText());
}

} // namespace ardeno::db
