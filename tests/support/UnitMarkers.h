#pragma once

#include "db/Connection.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QSysInfo>

namespace ardeno::test {

// The statements as recorded, each unit's marker key written "{chave}".
inline QStringList withoutKeys(QStringList statements)
{
    static const QRegularExpression key(QStringLiteral("'\\{[0-9a-f-]{36}\\}'"));
    for (QString& s : statements)
        s.replace(key, QStringLiteral("'{chave}'"));
    return statements;
}

// The marker row a unit of that operation writes on that database, its key written "{chave}".
inline QString marker(db::Connection& c, const QString& database, const QString& operation)
{
    return QStringLiteral("INSERT INTO `%1`.unidadegravada (chave, gravada, estacao, operacao) VALUES "
                          "('{chave}', NOW(), %2, %3)")
        .arg(database, c.quote(QSysInfo::machineHostName().left(64)), c.quote(operation));
}

} // namespace ardeno::test
