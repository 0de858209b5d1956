/*
 * Parses INI text into tables of lower-cased section and key names, and answers lookups with the
 * caller's default when a section or key is absent. load guards the size and readability of the
 * file, decodes the bytes and hands the text to fromText, which does the parsing. Both mark the
 * result as existing, so only a missing file leaves exists() false.
 */
#include "IniFile.h"

#include "platform/System.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ardeno::app {

namespace {
// Only spaces and tabs count as blanks, plus a trailing carriage return, so each line of a CRLF
// file loses its '\r'.
QString trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t' || s[e - 1] == u'\r'))
        --e;
    return s.mid(b, e - b).toString();
}
} // namespace

IniFile IniFile::load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    // Checked before opening, so an oversized file is refused without reading any of it.
    if (file.size() > kMaxSize)
        throw std::runtime_error(u"O arquivo de configuração %1 é grande demais (%2 bytes)."_s.arg(path)
                                     .arg(file.size())
                                     .toStdString());
    if (!file.open(QIODevice::ReadOnly)) {
        // Named as the administrator knows it (the installed program reads it through a link).
        const QFileInfo info(path);
        // The canonical path resolves the link; when it cannot be resolved, the given path is
        // named instead.
        const QString real = info.canonicalFilePath().isEmpty() ? path : info.canonicalFilePath();
        if (!platform::readable(real)) {
            const QFileInfo target(real);
            throw std::runtime_error(
                u"Não foi possível ler o arquivo de configuração %1: o usuário %2 não tem permissão de "
                "leitura. O arquivo guarda as senhas dos bancos de dados e só pode ser lido pelo grupo "
                "\"%3\"; peça ao administrador para incluir este usuário nesse grupo."_s
                    .arg(real, platform::userName(),
                         target.group().isEmpty() ? platform::configurationGroup() : target.group())
                    .toStdString());
        }
        throw std::runtime_error(
            u"Não foi possível ler o arquivo de configuração %1: %2"_s.arg(real, file.errorString())
                .toStdString());
    }
    const QByteArray bytes = file.readAll();
    // UTF-8 when it decodes cleanly, otherwise the Windows code page the suite's files were written in.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The stateless decoder flags invalid UTF-8 instead of holding on to partial sequences; on any
    // error, each byte is read as one Latin-1 character.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    IniFile ini = fromText(text);
    ini.m_exists = true;
    return ini;
}

IniFile IniFile::fromText(const QString& text)
{
    IniFile ini;
    ini.m_exists = true;
    QHash<QString, QString>* section = nullptr;
    QString body = text;
    // Without this, a leading byte-order mark would become part of the first section or key name.
    if (body.startsWith(QChar(0xfeff)))
        body.remove(0, 1);
    for (const QStringView line : QStringView(body).split(u'\n')) {
        const QString t = trimBlanks(line);
        if (t.isEmpty())
            continue;
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            const QString name = trimBlanks(QStringView(t).mid(1, close < 0 ? -1 : close - 1)).toLower();
            const bool known = ini.m_sections.contains(name);
            // A repeated section adds nothing: the first one is the one read.
            section = known ? nullptr : &ini.m_sections[name];
            continue;
        }
        // Key lines before the first section header, or inside a repeated section, have nowhere to
        // go and are dropped.
        if (!section)
            continue;
        const qsizetype eq = t.indexOf(u'=');
        // A line with no '=' or with an empty key, such as "=x", is skipped.
        if (eq <= 0)
            continue;
        const QString key = trimBlanks(QStringView(t).left(eq)).toLower();
        // The first value of a key stays; a later duplicate in the same section is ignored.
        if (!section->contains(key))
            section->insert(key, trimBlanks(QStringView(t).mid(eq + 1)));
    }
    return ini;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return defaultValue;
    const auto v = s->constFind(key.toLower());
    return v == s->constEnd() ? defaultValue : *v;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return defaultValue;
    const auto v = s->constFind(key.toLower());
    if (v == s->constEnd())
        return defaultValue;
    bool ok = false;
    const int n = v->toInt(&ok, 10);
    // A value that is present but not numeric, such as "abc" or "12x", gives 0 rather than the
    // default.
    return ok ? n : 0;
}

} // namespace ardeno::app
