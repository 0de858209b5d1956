#pragma once

#include "reports/ReportWindow.h"

#include <QDate>

namespace ardeno::reports {

// The stock list of the stock position: the rows of the position window's grid as it shows them, on
// letter paper, with the chosen date under the company name.
class TRptPosicaoestoquecontador : public ReportWindow
{
public:
    // `store` holds the company data; `closings` the session's work table. The report runs `statement`
    // (the grid's) on `closings`.
    TRptPosicaoestoquecontador(db::Connection& store, db::Connection& closings, const QString& statement,
                               const QDate& date);
};

// "Registro de Inventário": the position's rows with a quantity, valued at their unit cost, with the
// company's tax numbers and the date of the stock.
class TRptPosicaoestoquecontador01 : public ReportWindow
{
public:
    TRptPosicaoestoquecontador01(db::Connection& store, db::Connection& closings, const QString& statement);
};

} // namespace ardeno::reports
