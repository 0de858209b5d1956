#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Relatorio de Estoque Custificado": the products copied into the work table produtotemp, by group,
// with their stock at cost (IPI included) and at the cash price and the profit it would yield.
class TRptRelatorioZeradoCusto01 : public ReportWindow
{
public:
    explicit TRptRelatorioZeradoCusto01(db::Connection& connection);

    // The unit cost of a work row: the cost plus its IPI.
    static double unitCost(const Row& row);
};

} // namespace ardeno::reports
