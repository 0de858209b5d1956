/*
 * Gives the store's two identity datasets their sources, then reads the first row of each into a
 * StoreIdentity. readStoreIdentity relies on the SQL and table name that defineStoreTables sets.
 */
#include "StoreIdentity.h"

#include "db/Query.h"

using namespace Qt::StringLiterals;

namespace ardeno::app {

void defineStoreTables(db::Query& tbFilial, db::Table& tbConfiguracao)
{
    tbFilial.setSql(u"Select Codigofilial,Nomefilial from Filial"_s);
    tbConfiguracao.setTableName(u"configuracao"_s);
}

StoreIdentity readStoreIdentity(db::Query& tbFilial, db::Table& tbConfiguracao)
{
    StoreIdentity store;
    // A dataset that is already open is read as it stands, not reopened.
    if (!tbFilial.isActive())
        tbFilial.open();
    if (!tbFilial.isEmpty()) {
        store.code = tbFilial.value(0, tbFilial.fieldIndex(u"Codigofilial")).toDouble();
        store.name = tbFilial.value(0, tbFilial.fieldIndex(u"Nomefilial")).toString();
    }
    if (!tbConfiguracao.isActive())
        tbConfiguracao.open();
    if (!tbConfiguracao.isEmpty())
        store.configuredName = tbConfiguracao.value(0, tbConfiguracao.fieldIndex(u"Nome")).toString();
    return store;
}

} // namespace ardeno::app
