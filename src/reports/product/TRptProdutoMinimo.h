#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Relatorio de Estoque Minimo de Produtos": products below their minimum stock, by group.
class TRptProdutoMinimo : public ReportWindow
{
public:
    explicit TRptProdutoMinimo(db::Connection& connection);
};

} // namespace ardeno::reports
