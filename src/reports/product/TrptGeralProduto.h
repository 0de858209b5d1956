#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Tabela Geral de Produto": every product with its prices, grouped by group description.
class TrptGeralProduto : public ReportWindow
{
public:
    explicit TrptGeralProduto(db::Connection& connection);
};

} // namespace ardeno::reports
