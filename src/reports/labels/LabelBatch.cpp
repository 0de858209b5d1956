/*
 * Fills the in-memory label table that the print layouts read. declareLabelTable defines its
 * fields. productRun and rangeRun read the current product of a dataset into a LabelRun,
 * rangeCount totals what a range would add, and append writes one posted row per label with a
 * running CONTADOR. The 30- and 37-character sizes of the description fields match the cuts in
 * append.
 */
#include "reports/labels/LabelBatch.h"

#include "app/Routines.h"
#include "db/Field.h"

#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

namespace {

// Shared by both price fields of the label table.
const QString priceFormat = u"#,##0.00"_s;

// The current product's texts and code, as its labels carry them.
LabelRun productLabels(db::Dataset& products)
{
    LabelRun run;
    // The fields both kinds of run share; the product code is read as a float and rounded.
    run.codbar = products.field(u"codbarra").asString();
    run.code = app::RoundToInt(products.field(u"CodigoProduto").asFloat());
    run.descri = products.field(u"Descricao").asString();
    run.descrup = products.field(u"Descricaogrupo").asString();
    run.referencia = products.field(u"Referencia").asString();
    return run;
}

} // namespace

void LabelBatch::declareLabelTable(db::MemTable& table)
{
    using db::FieldType;
    table.defineField(u"CONTADOR"_s, FieldType::Integer);
    table.defineField(u"CODBAR"_s, FieldType::String, 20);
    table.defineField(u"Codigo"_s, FieldType::Integer);
    table.defineField(u"descri"_s, FieldType::String, 30);
    table.defineField(u"DESCRUP"_s, FieldType::String, 37);
    table.defineField(u"PreVista"_s, FieldType::Float).displayFormat = priceFormat;
    table.defineField(u"preprazo"_s, FieldType::Float).displayFormat = priceFormat;
    table.defineField(u"Referencia"_s, FieldType::String, 25);
    table.defineField(u"un"_s, FieldType::String, 10);
}

LabelRun LabelBatch::productRun(db::Dataset& products, qint64 count, bool cashPrice)
{
    LabelRun run = productLabels(products);
    run.count = count;
    run.preVista = products.field(cashPrice ? u"Preco" : u"PrecoVenda").asFloat();
    run.prePrazo = run.preVista;
    run.un = products.field(u"un").asString();
    return run;
}

LabelRun LabelBatch::rangeRun(db::Dataset& products)
{
    LabelRun run = productLabels(products);
    run.count = app::RoundToInt(products.field(u"quantidadenaofiscal").asFloat());
    run.preVista = products.field(u"preconaofiscal").asFloat();
    // Unlike productRun, this run's two prices differ: the term price comes from "vista".
    run.prePrazo = products.field(u"vista").asFloat();
    return run;
}

qint64 LabelBatch::rangeCount(db::Dataset& products)
{
    qint64 total = 0;
    // The field index is looked up once, for the loop over every row.
    const int quantity = products.fieldIndex(u"quantidadenaofiscal");
    for (int row = 0; row < products.rowCount(); ++row) {
        const qint64 count = app::RoundToInt(products.value(row, quantity).toDouble());
        // Zero or negative stock adds no labels.
        if (count > 0)
            total += count;
        // The loop stops as soon as the total passes batchLimit, so any result above batchLimit
        // means too many labels rather than the exact total.
        if (total > batchLimit)
            break;
    }
    return total;
}

LabelRunOutcome LabelBatch::append(db::MemTable& batch, const LabelRun& run,
                                   const std::function<bool(qint64 added)>& keepGoing)
{
    // Cut once to the table's field sizes, instead of at every label.
    const QString descri = run.descri.left(30);
    const QString descrup = run.descrup.left(37);
    LabelRunOutcome outcome;
    outcome.nextCounter = run.firstCounter;
    // Long runs: the listeners (the grid) hear of the new rows once.
    const bool longRun = run.count > progressStep;
    {
        // A blocker given nullptr blocks nothing, so a short run signals at every row.
        const QSignalBlocker quiet(longRun ? &batch : nullptr);
        for (qint64 i = 0; i < run.count; ++i) {
            batch.append();
            batch.field(u"CONTADOR").setValue(outcome.nextCounter++);
            batch.field(u"CODBAR").setValue(run.codbar);
            batch.field(u"Codigo").setValue(run.code);
            batch.field(u"descri").setValue(descri);
            batch.field(u"DESCRUP").setValue(descrup);
            batch.field(u"PreVista").setValue(run.preVista);
            batch.field(u"preprazo").setValue(run.prePrazo);
            batch.field(u"Referencia").setValue(run.referencia);
            batch.field(u"un").setValue(run.un);
            batch.post();
            ++outcome.added;
            // Called after every progressStep posted labels. With a count of 5000 it is called at
            // 2000 and at 4000, and the last 1000 labels are not checked. A stop comes after that
            // label was posted, so added counts it.
            if (keepGoing && (i + 1) % progressStep == 0 && !keepGoing(i + 1)) {
                outcome.stopped = true;
                break;
            }
        }
    }
    if (longRun) {
        // The signals blocked during a long run, sent once so that listeners reload the whole
        // table.
        emit batch.stateChanged();
        emit batch.rowsReset();
        emit batch.currentRowChanged();
    }
    return outcome;
}

} // namespace ardeno::reports
