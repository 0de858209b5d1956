#pragma once

#include "reports/labels/LabelReport.h"

namespace ardeno::reports {

// "na Zebra ": a label strip for the label printer, pages of 100 × 15 mm without margins, three labels
// side by side; each label the EAN-13 symbol of CODBAR and "COD.: " with the code under it. A CODBAR
// that is not an EAN-13 code is printed as text where the bars would be.
class TRptEtiquetaZebra : public LabelReport
{
public:
    explicit TRptEtiquetaZebra(db::Dataset& labels);
};

} // namespace ardeno::reports
