#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Relatorio de Produtos Sem Codigo de Barras": products without a fiscal bar code (landscape).
class TRptProdutoSemCodigoBarras : public ReportWindow
{
public:
    explicit TRptProdutoSemCodigoBarras(db::Connection& connection);
};

} // namespace ardeno::reports
