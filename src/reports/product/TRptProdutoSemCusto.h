#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Relatorio Sem Preço de Custo": active products without a cost price.
class TRptProdutoSemCusto : public ReportWindow
{
public:
    explicit TRptProdutoSemCusto(db::Connection& connection);
};

} // namespace ardeno::reports
