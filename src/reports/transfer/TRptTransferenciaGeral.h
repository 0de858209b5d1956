#pragma once

#include "reports/engine/Report.h"

#include <QString>

class QWidget;

namespace ardeno::db {
class Dataset;
}

namespace ardeno::reports {

// "Relatório Geral Sintético de Transferência no Período ": the transfer items listed by the transfers
// window (service order, date, code, product, quantity), on letter paper, with the two header lines the
// window sets (the store and the period) and the count of listed items.
class TRptTransferenciaGeral
{
public:
    // `items` is the transfers window's item list; it is opened when it is not.
    explicit TRptTransferenciaGeral(db::Dataset& items);

    static QString caption()
    {
        return QStringLiteral("Relatório Geral Sintético de Transferência no Período ");
    }

    void setPeriodLine(const QString& text) { m_periodLine = text; }
    void setStoreLine(const QString& text) { m_storeLine = text; }
    // "Relatório de Transferência no Período: " + start + " à " + end, short dates of the workstation.
    static QString periodLine(const QDate& start, const QDate& end);

    // The layout, built at the first call with the header lines set until then.
    Report& report();
    void preview(QWidget* parent);
    bool savePdf(const QString& path);

private:
    void build();

    db::Dataset& m_items;
    Report m_report;
    bool m_built = false;
    QString m_periodLine;
    QString m_storeLine;
};

// What the transfers window calls for "&Imprimir".
void previewTransferenciaGeral(QWidget* parent, db::Dataset& items, const QString& periodLine,
                               const QString& storeLine);

} // namespace ardeno::reports
