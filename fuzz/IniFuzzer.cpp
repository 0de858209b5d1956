// The Admin.ini reader: any file read as the program reads it at start, then every setting taken from it.
#include "app/IniFile.h"
#include "app/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

using namespace Qt::StringLiterals;
using ardeno::app::IniFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        QDir::tempPath() + u"/ardeno-fuzz-admin-%1.ini"_s.arg(QCoreApplication::applicationPid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        const IniFile ini = IniFile::load(path);
        const ardeno::app::Settings settings = ardeno::app::Settings::read(ini);
        // A port that is not a whole number from 1 to 65535 reads as 0 (and is reported), never as garbage.
        bool whole = false;
        const int typed = ini.readString(u"LOCAL"_s, u"PORTA"_s).trimmed().toInt(&whole);
        const bool port = whole && typed >= 1 && typed <= 65535;
        if (settings.LOCAL.PORTA != (port ? typed : 0) &&
            ini.readString(u"LOCAL"_s, u"PORTA"_s, u"x"_s) != u"x"_s)
            std::abort();
        // The first occurrence wins and names are read without regard to case.
        if (ini.readString(u"local"_s, u"servidor"_s) != ini.readString(u"LOCAL"_s, u"SERVIDOR"_s))
            std::abort();
        // A value never keeps the blanks around it nor a line end.
        const QString value = ini.readString(u"GERAL"_s, u"EMAIL1"_s);
        if (value.contains(u'\n') || (!value.isEmpty() && (value.front() == u' ' || value.back() == u' ')))
            std::abort();
    } catch (const std::runtime_error&) {
        // too large or unreadable: refused with a message
    }
    return 0;
}
