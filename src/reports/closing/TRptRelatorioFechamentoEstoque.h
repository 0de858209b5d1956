#pragma once

#include "reports/ReportWindow.h"

namespace ardeno::reports {

// "Relatorio de Fechamento de Estoque": the stock closings of one product, in date order, from the
// store's closing table on the closings connection.
class TRptRelatorioFechamentoEstoque : public ReportWindow
{
public:
    // `store` holds the company data; `closings` the closing table named `table`.
    TRptRelatorioFechamentoEstoque(db::Connection& store, db::Connection& closings);

    // Puts the closings of the product whose code is `searchText` (blanks around it ignored) into
    // MyEstoque. A text that is not a product code raises a db::Error naming it, and nothing runs.
    void setProduct(const QString& table, const QString& searchText);
    // Opens the company data and MyEstoque, on its last closing.
    void open() override;

    static QString statement(const QString& table, const QString& searchText);

    db::Query& MyEstoque;
};

} // namespace ardeno::reports
