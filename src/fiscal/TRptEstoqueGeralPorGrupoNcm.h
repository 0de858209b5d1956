#pragma once

#include "db/Query.h"
#include "reports/engine/Report.h"

class QWidget;

namespace ardeno::fiscal {

// "Relatório de Estoque de Produto ": the printed list of the products with out-of-standard fiscal
// fields, over the rows the list shows, with a heading each time the group changes.
class TRptEstoqueGeralPorGrupoNcm
{
public:
    TRptEstoqueGeralPorGrupoNcm(db::Connection& connection, db::Dataset& products);

    static QString caption() { return QStringLiteral("Relatório de Estoque de Produto "); }
    db::Query tbConfiguracao;
    reports::Report& report() { return m_report; }

    void open();
    void close();
    void preview(QWidget* parent);
    bool savePdf(const QString& path);

private:
    reports::Report m_report;
};

} // namespace ardeno::fiscal
