#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Relatorio de Estoque Custo Médio": per product, the quantity received, the amount paid and the
// weighted average purchase price, over the entries query that the selector opened.
class TRptRelatorioCustoMedio : public ReportWindow
{
public:
    TRptRelatorioCustoMedio(db::Connection& connection, db::Dataset& entries);
    // Opens the company data only: the entries are the caller's.
    void open() override;

    // The statement of the entries grouped by product.
    static QString entriesStatement();
};

} // namespace ardeno::reports
