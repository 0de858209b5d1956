#pragma once

#include <QString>

namespace ardeno::db {
class Query;
class Table;
} // namespace ardeno::db

namespace ardeno::app {

// Who the store is, read once by the data module when a module opens (a window or command takes it from
// its context). A table with no row leaves its part zero and empty.
struct StoreIdentity
{
    double code = 0;        // Filial.Codigofilial, first row: exchanges, transfers, change rows
    QString name;           // Filial.Nomefilial, first row: what the same documents and e-mails carry
    QString configuredName; // configuracao.Nome: the central copy, the deletion e-mail, manufacture notes
};

// The two tables it is read from, on the store's connection: tbFilial ("Select Codigofilial,Nomefilial
// from Filial") and tbConfiguracao (the table configuracao).
void defineStoreTables(db::Query& tbFilial, db::Table& tbConfiguracao);
// Reads it, opening each table that is not open yet.
StoreIdentity readStoreIdentity(db::Query& tbFilial, db::Table& tbConfiguracao);

} // namespace ardeno::app
