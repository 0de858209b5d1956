#pragma once

#include "db/Connection.h"
#include "db/Unit.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace ardeno::reports {

// The groups "G&erar Relatorios" copies, as the window gathered them.
struct ChosenGroups
{
    QVariantList groups; // CodigoGrupo values, in the order chosen
    bool clear = false;  // the work table is emptied first ("Sim" to "Deseja limpar o arquivo?")
};

// What a copy into the work table did.
struct ProfitabilityCopy
{
    quint64 rows = 0; // the rows copied by this copy (not the rows kept from an earlier one)
};

// The work of the costed stock report: the products in stock of the chosen groups, or of every group,
// copied into the work table produtotemp, which the report and the window's grid then read. The work
// table is the session's own copy of the shared table (a temporary table of the same name), so two
// workstations preparing the report never see each other's rows. No questions, no windows: the window
// asks before and shows the table after.
class Profitability
{
public:
    static QString workTable();
    // The statements that pick the products of one group (:Mgrupo) and of every group.
    static QString groupStatement();
    static QString allGroupsStatement();
    // What the clerk reads when the rows copied before went with a lost session.
    static QString lostRowsMessage();

    // Makes the work table of `connection` its session's own, from here on.
    static void useOwnWorkTable(db::Connection& connection);

    // Copies the products picked by `statement` (with `group` as its :Mgrupo when valid) into the work
    // table of `connection` in one statement on the server, `order` giving the rows their order; returns
    // the number of rows copied.
    static quint64 copyProducts(db::Connection& connection, const QString& statement, const QVariant& group,
                                const QString& order);

    // "G&erar Relatorios" without its questions: empties the work table when `chosen.clear`, then copies
    // the products in stock of each group in order, telling `progress` the groups done, and calls
    // `readBack` to read the table back; all on one session, run again whole when that session is lost on
    // the way. `copied` holds the table's rows: kept rows (clear false) lost with an earlier session raise
    // db::SessionRowsLostError.
    static ProfitabilityCopy copyGroups(db::Connection& connection, const ChosenGroups& chosen,
                                        db::SessionRows& copied,
                                        const std::function<void(int)>& progress = {},
                                        const std::function<void()>& readBack = {});

    // "&Todos Grupos" with "GERAL": the work table emptied and filled with the products in stock of every
    // group, by group and description, then `readBack`; one unit, run again whole on a lost session.
    static ProfitabilityCopy copyAllGroups(db::Connection& connection, db::SessionRows& copied,
                                           const std::function<void()>& readBack = {});

    // Empties the work table: nothing of the clerk's is left in it.
    static void emptyWorkTable(db::Connection& connection, db::SessionRows& copied);
};

} // namespace ardeno::reports
