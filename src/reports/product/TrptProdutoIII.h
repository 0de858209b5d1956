#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Tebela de Preço em Colunas": the general price list in two columns, of the products with stock
// (any quantity but 0) or of those with a quantity of exactly 0.
class TrptProdutoIII : public ReportWindow
{
public:
    TrptProdutoIII(db::Connection& connection, bool comEstoque);
};

} // namespace ardeno::reports
