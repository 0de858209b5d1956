/*
 * Keeps one shared list of subject and text pairs in the order subjects first arrived. Only set
 * changes it, and it emits changed only when the list really changes.
 */
#include "StatusNotes.h"

namespace ardeno::ui {

StatusNotes& StatusNotes::instance()
{
    static StatusNotes notes;
    return notes;
}

void StatusNotes::set(const QString& subject, const QString& text)
{
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (m_notes[i].first != subject)
            continue;
        // An identical text returns before the signal, so a repeated set does not make listeners
        // redraw.
        if (m_notes[i].second == text)
            return;
        if (text.isEmpty())
            m_notes.removeAt(i);
        else
            m_notes[i].second = text;
        emit changed();
        return;
    }
    // An empty text for an unknown subject has nothing to remove, so no signal is sent.
    if (text.isEmpty())
        return;
    m_notes.append({subject, text});
    emit changed();
}

QString StatusNotes::text(const QString& subject) const
{
    for (const auto& [s, t] : m_notes)
        if (s == subject)
            return t;
    return {};
}

QStringList StatusNotes::texts() const
{
    QStringList out;
    for (const auto& note : m_notes)
        out.append(note.second);
    return out;
}

} // namespace ardeno::ui
