#pragma once

#include "reports/labels/LabelReport.h"

namespace ardeno::reports {

// "A4": price labels on A4 sheets, margins 10 mm top and bottom and 5 mm left and right, three columns;
// each a framed label of 65.0 × 25.7 mm with the description across the top, the price in large bold
// type on the left, the unit and the product's code in bold on the right.
class TRptRelatorioA4 : public LabelReport
{
public:
    explicit TRptRelatorioA4(db::Dataset& labels);

    static constexpr double labelWidthMm = 65.0;
    static constexpr double labelHeightMm = 25.7;
};

} // namespace ardeno::reports
