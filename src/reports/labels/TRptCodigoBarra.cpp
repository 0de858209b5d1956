/*
 * Lays out the ordinary-printer sheet: A4 Plus, five labels across, each 25.4 mm tall.
 */
#include "reports/labels/TRptCodigoBarra.h"

namespace ardeno::reports {

TRptCodigoBarra::TRptCodigoBarra(db::Dataset& labels)
    : LabelReport(labels, u"Relatório de Codigo de Barra"_s)
{
    report().setPage(PageSetup::a4Plus().withMargins(10, 10, 5, 5).withColumns(5, 1, ColumnFlow::Across));
    const double w = labelWidth();
    Band& label = report().detail(25.4);
    // Starts 4 mm in with width w - 8, leaving 4 mm on each side.
    label.barcode({4, 1.5, w - 8, 13}, BarcodeKind::Code128B, u"Codigo"_s).fill();
    label.field({0, 15.2, w, 4}, u"CODBAR"_s).size(7).center();
    label.field({0, 19.4, w, 4}, u"descri"_s).size(6).center();
}

} // namespace ardeno::reports
