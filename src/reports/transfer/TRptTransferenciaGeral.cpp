/*
 * Lays out the general transfer report over the window's item dataset and shows it or saves it as
 * PDF. The layout is built once, at the first report() call, with the store and period lines set
 * until then; each later call only restarts the report, so one object can preview and then save.
 */
#include "reports/transfer/TRptTransferenciaGeral.h"

#include "db/Dataset.h"
#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportPreview.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

TRptTransferenciaGeral::TRptTransferenciaGeral(db::Dataset& items)
    : m_items(items)
    , m_report(&items)
{
    m_report.setDocumentTitle(caption());
    if (!m_items.isActive())
        m_items.open();
}

Report& TRptTransferenciaGeral::report()
{
    // Header lines set after this first build do not reach the page; previewTransferenciaGeral
    // sets both before its only call.
    if (!m_built)
        build();
    // Restarted on every call, so each preview or PDF runs over the items from a fresh start.
    m_report.restart();
    return m_report;
}

void TRptTransferenciaGeral::build()
{
    m_built = true;
    m_report.setPage(PageSetup::letter());
    const double w = m_report.page().body().width();
    // The header grid: the 45-wide date field and the 28-wide page number sit at the right of
    // their rows (0 to 6 and 7 to 14), and the rule at 15 falls inside the 17-high band.
    const double side = 45;

    // The store and the period on the left, date and page number on the right.
    Band& header = m_report.pageHeader(17);
    header.text({0, 0, w - side, 6}, m_storeLine).bold().size(11);
    header.system({w - side, 0, side, 6}, SystemData::Date).prefix(u"Data : "_s).right();
    // The period line is long: it takes the width up to a narrow page number.
    const double page = 28;
    header.text({0, 7, w - page, 7}, m_periodLine).bold().size(11);
    header.system({w - page, 7, page, 7}, SystemData::PageNumber).prefix(u"Página : "_s).right();
    header.rule({0, 15, w, 0}).pen(0.4);

    // The five column widths add up to 184.
    m_report.addColumns({
        {u"OS"_s, u"Os"_s, 22},
        {u"Data"_s, u"Data"_s, 22},
        {u"Código"_s, u"Codigoproduto"_s, 20},
        {u"Produto"_s, u"Produto"_s, 100},
        Column(u"Qtd."_s, u"Qt"_s, 20).right(),
    });

    Band& summary = m_report.summary();
    summary.rule({0, 0.5, w, 0});
    // The mask 0 prints the item count with no decimals; the count sits below the rule, and 1.5
    // plus its height of 5 fits within the 7-high band.
    summary.count({0, 1.5, 120, 5}).prefix(u"Quantidade de Itens Listados => "_s).bold().mask(u"0"_s);
    summary.setHeight(7);
}

QString TRptTransferenciaGeral::periodLine(const QDate& start, const QDate& end)
{
    const QLocale locale;
    return u"Relatório de Transferência no Período: "_s + locale.toString(start, QLocale::ShortFormat) +
           u" à "_s + locale.toString(end, QLocale::ShortFormat);
}

void TRptTransferenciaGeral::preview(QWidget* parent)
{
    previewReport(report(), caption(), parent);
}

bool TRptTransferenciaGeral::savePdf(const QString& path)
{
    return saveReportPdf(report(), path);
}

// A new report object is built for each call, so the header lines always come from this call's
// arguments.
void previewTransferenciaGeral(QWidget* parent, db::Dataset& items, const QString& periodLine,
                               const QString& storeLine)
{
    TRptTransferenciaGeral report(items);
    report.setPeriodLine(periodLine);
    report.setStoreLine(storeLine);
    report.preview(parent);
}

} // namespace ardeno::reports
