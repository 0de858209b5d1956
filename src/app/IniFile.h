#pragma once

#include <QHash>
#include <QString>

namespace ardeno::app {

// Reads an INI file the way the Windows profile functions do: section and key names are compared
// without regard to case, the value is everything after the first '=' with surrounding blanks removed
// (no inline comments, no quote or list handling: a value may hold ';', ',', '#' or '='), the first
// occurrence of a section or key wins, and a missing file or key gives the caller's default.
class IniFile
{
public:
    static constexpr qint64 kMaxSize = qint64(1024) * 1024;

    IniFile() = default;
    // A missing file reads as empty. A file that cannot be read or is larger than kMaxSize raises
    // std::runtime_error with a message for the user.
    static IniFile load(const QString& path);
    static IniFile fromText(const QString& text);

    bool exists() const { return m_exists; }
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // A value that is not a whole number gives 0; a missing key gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue = 0) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections; // lower-case names
    bool m_exists = false;
};

} // namespace ardeno::app
