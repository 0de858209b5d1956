#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Relatorio de Produto Por Grife": the stock of one subgroup's products, with an empty column for the
// stock counted by hand.
class TRptGrife : public ReportWindow
{
public:
    TRptGrife(db::Connection& connection, const QVariant& subgroup);
};

} // namespace ardeno::reports
