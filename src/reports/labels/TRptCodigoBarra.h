#pragma once

#include "reports/labels/LabelReport.h"

namespace ardeno::reports {

// "na Comum": a sheet of bar-code labels for an ordinary printer, A4 Plus (210 × 330 mm), five labels
// per row 1 mm apart; each label the Code 128 (subset B) symbol of the product's code, the product's
// bar code under it and its description under that, all centred.
class TRptCodigoBarra : public LabelReport
{
public:
    explicit TRptCodigoBarra(db::Dataset& labels);
};

} // namespace ardeno::reports
