#pragma once

#include <QFile>
#include <QString>
#include <sys/resource.h>

namespace bench {

// Peak resident memory of this process in KiB.
inline long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The connection data of a server started by scripts/dbserver.sh ([SERVER] section of client.ini).
struct Server
{
    QString host, user, password;
    int port = 0;
};

inline Server readServer(const QString& path)
{
    Server s;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return s;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == u"SERVIDOR")
            s.host = value;
        else if (key == u"PORTA")
            s.port = value.toInt();
        else if (key == u"USUARIO")
            s.user = value;
        else if (key == u"SENHA")
            s.password = value;
    }
    return s;
}

} // namespace bench
