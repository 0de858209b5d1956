#include "GroupCorrection.h"

#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Unit.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

namespace {

// The product's group code as the plain number the group statement takes; nothing when the product has
// no group code (such a product has no group to be found).
std::optional<double> groupCodeOf(const db::Field& code)
{
    try {
        return db::sql::plainNumber(code.value().toString()).toDouble();
    } catch (const db::Error&) {
        return std::nullopt;
    }
}

} // namespace

GroupCorrectionOutcome GroupCorrection::run(const GroupCorrectionSources& sources,
                                            const std::function<void(const GroupCorrectionRow&)>& listed)
{
    db::Query qryProduto(&sources.products);
    qryProduto.setSql(
        u"select controle,codigoproduto,descricao,codigogrupo,descricaogrupo from produto where "
        "(descricaogrupo is null)"_s);
    qryProduto.open();
    db::Query qryGrupo(&sources.groups);
    qryGrupo.setSql(u"select * from grupo  where codigogrupo =:Mcod"_s);

    GroupCorrectionOutcome outcome;
    for (qryProduto.first(); !qryProduto.eof(); qryProduto.next()) {
        GroupCorrectionRow row{qryProduto.field(u"controle"_s).value(),
                               qryProduto.field(u"codigoproduto"_s).value(),
                               qryProduto.field(u"descricao"_s).asString()};
        const std::optional<double> group = groupCodeOf(qryProduto.field(u"codigogrupo"));
        if (group) {
            qryGrupo.close();
            qryGrupo.setParam(u"Mcod"_s, *group);
            qryGrupo.open();
        }
        if (group && !qryGrupo.isEmpty()) {
            qryProduto.edit();
            db::Field description = qryProduto.field(u"descricaogrupo");
            if (description.asString().isEmpty())
                description.setValue(qryGrupo.field(u"Descricao").value());
            // One statement of its own: run again by the unit's rules, never left half stored.
            db::runUnit(
                sources.products, u"corrigir o grupo do produto"_s, [&] { qryProduto.post(); },
                db::UnitKind::Restartable);
            row.corrected = true;
            ++outcome.corrected;
        }
        outcome.listed.append(row);
        if (listed)
            listed(row);
    }
    qryProduto.close();
    qryGrupo.close();
    return outcome;
}

} // namespace ardeno::catalogue
