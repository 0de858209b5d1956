#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Geral de Produto Com Estoque e Sem Preço": products with stock and their cost price.
class TRptRelatorioprodutoCusto : public ReportWindow
{
public:
    explicit TRptRelatorioprodutoCusto(db::Connection& connection);
};

} // namespace ardeno::reports
