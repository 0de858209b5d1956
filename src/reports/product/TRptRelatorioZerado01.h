#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Relatorio Estoque Geral Atual": the current stock of the products, of those with stock, of those
// without, or of every product.
class TRptRelatorioZerado01 : public ReportWindow
{
public:
    enum class Choice
    {
        ComEstoque, // "Com Estoque "
        SemEstoque, // "Sem Estoque"
        Geral,      // "Geral os Produtos"
    };

    TRptRelatorioZerado01(db::Connection& connection, Choice choice);

    // The statement and the title of a choice.
    static QString statement(Choice choice);
    static QString title(Choice choice);
};

} // namespace ardeno::reports
