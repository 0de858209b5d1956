#include "reports/profitability/Profitability.h"

#include "db/Query.h"

using namespace Qt::StringLiterals;

namespace ardeno::reports {

QString Profitability::workTable()
{
    return u"produtotemp"_s;
}

QString Profitability::groupStatement()
{
    return u"select * from produto where (descricao <> \"\") and (quantidade > 0)  and codigogrupo =:Mgrupo"_s;
}

QString Profitability::allGroupsStatement()
{
    return u"select * from produto where (descricao <> \"\") and (quantidade > 0) order by descricaogrupo,descricao"_s;
}

QString Profitability::lostRowsMessage()
{
    return u"A conexão com o servidor caiu e os produtos já copiados para o relatório se perderam com ela. "
           "Gere o relatório de novo, respondendo \"Sim\" para limpar o arquivo."_s;
}

void Profitability::useOwnWorkTable(db::Connection& connection)
{
    connection.useLocalWorkTable(workTable());
}

void Profitability::emptyWorkTable(db::Connection& connection, db::SessionRows& copied)
{
    connection.execute(u"TRUNCATE TABLE "_s + workTable());
    copied.emptied();
}

quint64 Profitability::copyProducts(db::Connection& connection, const QString& statement,
                                    const QVariant& group, const QString& order)
{
    // The products chosen by the statement go into the work table in one statement on the server; the
    // texts are cut to the work table's widths.
    db::Query copy(&connection);
    copy.setSql(
        u"insert into produtotemp (codigoproduto,descricao,codigogrupo,descricaogrupo,precocusto,preco,"
        u"quantidade,bPercIPItPrd) select CodigoProduto,left(Descricao,100),CodigoGrupo,"
        u"left(Descricaogrupo,30),PrecoCusto,preco,quantidade,bPercIPItPrd from ("_s +
        statement + u") as p"_s + order);
    if (group.isValid())
        copy.setParam(u"Mgrupo"_s, group);
    return copy.execute();
}

ProfitabilityCopy Profitability::copyGroups(db::Connection& connection, const ChosenGroups& chosen,
                                            db::SessionRows& copied, const std::function<void(int)>& progress,
                                            const std::function<void()>& readBack)
{
    // The emptying, every group's copy and the rows read back are one unit on one session: a session
    // lost on the way takes the rows copied so far, and the whole unit runs again. Rows kept from an
    // earlier run (not emptied) cannot be copied again: their loss is said instead.
    const ProfitabilityCopy outcome = db::runUnit(
        connection, u"copiar os produtos dos grupos"_s,
        [&] {
            ProfitabilityCopy done;
            if (progress)
                progress(0);
            if (chosen.clear)
                emptyWorkTable(connection, copied);
            for (qsizetype row = 0; row < chosen.groups.size(); ++row) {
                done.rows += copyProducts(connection, groupStatement(), chosen.groups[row], QString());
                if (progress)
                    progress(static_cast<int>(row + 1));
            }
            if (readBack)
                readBack();
            return done;
        },
        db::UnitKind::RebuildsWorkTables, chosen.clear ? nullptr : &copied);
    copied.filled();
    return outcome;
}

ProfitabilityCopy Profitability::copyAllGroups(db::Connection& connection, db::SessionRows& copied,
                                               const std::function<void()>& readBack)
{
    const ProfitabilityCopy outcome = db::runUnit(
        connection, u"copiar os produtos"_s,
        [&] {
            emptyWorkTable(connection, copied);
            const ProfitabilityCopy done{copyProducts(connection, allGroupsStatement(), QVariant(),
                                                      u" order by p.descricaogrupo,p.descricao"_s)};
            if (readBack)
                readBack();
            return done;
        },
        db::UnitKind::RebuildsWorkTables);
    copied.filled();
    return outcome;
}

} // namespace ardeno::reports
