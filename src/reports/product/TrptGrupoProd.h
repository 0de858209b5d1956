#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Relatorio Geral de Produto Por Grupo": the products of one group with their stock and prices.
class TrptGrupoProd : public ReportWindow
{
public:
    TrptGrupoProd(db::Connection& connection, const QVariant& group, const QString& groupText);
};

} // namespace ardeno::reports
