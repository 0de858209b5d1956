#include "reports/labels/TRptRelatorioA4.h"

namespace ardeno::reports {

TRptRelatorioA4::TRptRelatorioA4(db::Dataset& labels)
    : LabelReport(labels, u"Relatorio Etiqueta Produtos"_s)
{
    // Three labels of 65 mm across the 200 mm inside the margins, the rest shared between them.
    const double spacing = (210.0 - 5 - 5 - 3 * labelWidthMm) / 2;
    report().setPage(PageSetup::a4().withMargins(10, 10, 5, 5).withColumns(3, spacing, ColumnFlow::Across));
    Band& label = report().detail(labelHeightMm);
    label.frame({0, 0, labelWidthMm, labelHeightMm});
    label.field({1.5, 1, labelWidthMm - 3, 5.5}, u"descri"_s).size(9);
    label.field({1.5, 9, 45, 12}, u"preprazo"_s).mask(u"R$ #,##0.00"_s).size(16).bold();
    label.field({47, 8.5, 16.5, 6}, u"un"_s).size(11).bold().center();
    label.field({47, 15.5, 16.5, 6}, u"Codigo"_s).size(11).bold().center();
}

} // namespace ardeno::reports
