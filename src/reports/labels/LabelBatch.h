#pragma once

#include "db/Dataset.h"
#include "db/MemTable.h"

#include <QString>
#include <functional>

namespace ardeno::reports {

// The labels of one product to add to a batch: the product's texts and code, how many labels, at what
// prices and in what unit.
struct LabelRun
{
    QString codbar;     // the product's bar code
    qint64 code = 0;    // the product's code
    QString descri;     // the product's description (a label takes its first 30 characters)
    QString descrup;    // the group's description (the first 37)
    QString referencia; // the product's reference
    qint64 count = 0;   // labels to add
    double preVista = 0;
    double prePrazo = 0;
    QString un;
    int firstCounter = 1; // the CONTADOR of the first label; the next ones count on
};

// What adding a run did.
struct LabelRunOutcome
{
    qint64 added = 0;
    int nextCounter = 1;  // the CONTADOR of the next label
    bool stopped = false; // the caller stopped the run before every label was added
};

// The bar-code label batch: the label table the print layouts read, the labels of a product chosen with
// "&Gerar" or of each product of a range ("Por Sequencia"), and the count a range adds. No windows: the
// label window asks its questions and shows its progress around these.
class LabelBatch
{
public:
    // Above this many labels a range asks before it adds them.
    static constexpr qint64 largeBatch = 10000;
    // A batch never grows beyond this many labels (about half a gigabyte of rows).
    static constexpr qint64 batchLimit = 1000000;
    // A long run reports its progress, and may be stopped, every this many labels.
    static constexpr qint64 progressStep = 2000;

    // Declares the fields of a label table (the print layouts read these).
    static void declareLabelTable(db::MemTable& table);

    // "&Gerar": `count` labels of the current product of `products`, at its cash price ("Preco") when
    // `cashPrice`, else at its sale price ("PrecoVenda"), both prices the same, in its unit.
    static LabelRun productRun(db::Dataset& products, qint64 count, bool cashPrice);
    // "Por Sequencia": the current product's labels, one per unit of its non-fiscal stock (rounded), at
    // its non-fiscal price and its computed cash price ("vista"), without a unit.
    static LabelRun rangeRun(db::Dataset& products);
    // The labels a range of `products` would add: every product's non-fiscal stock, rounded; counting
    // stops once past batchLimit.
    static qint64 rangeCount(db::Dataset& products);

    // Appends the run's labels to `batch`. A run longer than progressStep tells the batch's listeners
    // once at its end instead of at every label, and calls `keepGoing` with the labels added every
    // progressStep labels: false stops the run there.
    static LabelRunOutcome append(db::MemTable& batch, const LabelRun& run,
                                  const std::function<bool(qint64 added)>& keepGoing = {});
};

} // namespace ardeno::reports
