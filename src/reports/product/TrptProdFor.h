#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Relatorio Geral de Produto Por Fornecedor": the stock of one supplier's products, with an empty
// column for the stock counted by hand.
class TrptProdFor : public ReportWindow
{
public:
    TrptProdFor(db::Connection& connection, const QVariant& supplier);
};

} // namespace ardeno::reports
