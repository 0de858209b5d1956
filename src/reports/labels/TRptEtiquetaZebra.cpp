#include "reports/labels/TRptEtiquetaZebra.h"

#include "ui/Barcode.h"

namespace ardeno::reports {

namespace {

// The label's bar code when it cannot be drawn as EAN-13 (the symbol is left out): its text, so the
// label still says which code it was meant to carry.
QVariant codeWithoutSymbol(const Row& row)
{
    const QString code = row.text(u"CODBAR"_s).trimmed();
    if (ui::BarcodeSymbol(ui::BarcodeSymbol::Kind::Ean13, code).isValid())
        return {};
    return code;
}

} // namespace

TRptEtiquetaZebra::TRptEtiquetaZebra(db::Dataset& labels)
    : LabelReport(labels, u"Etiquetas na Zebra"_s)
{
    report().setPage(PageSetup::strip(100, 15).withColumns(3, 0, ColumnFlow::Across));
    const double w = labelWidth();
    Band& label = report().detail(15);
    label.barcode({1.5, 0.6, w - 3, 10.2}, BarcodeKind::Ean13, u"CODBAR"_s).fill();
    label.value({1, 3.5, w - 2, 4}, codeWithoutSymbol).size(7).center();
    label.field({0, 10.9, w, 3.6}, u"Codigo"_s).prefix(u"COD.: "_s).size(7).bold().center();
}

} // namespace ardeno::reports
