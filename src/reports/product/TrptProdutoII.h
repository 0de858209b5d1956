#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Tebela de Preço": the price list of one product group, two columns of items per page.
class TrptProdutoII : public ReportWindow
{
public:
    // `group`: the group's code; `groupText`: what the option window's lookup box reads.
    TrptProdutoII(db::Connection& connection, const QVariant& group, const QString& groupText);
};

} // namespace ardeno::reports
