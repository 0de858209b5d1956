/*
 * Builds the page layout shared by the product reports and manages its data: the constructor binds
 * the report to qryRelatorio, open() reloads the company row and the query before each run, and
 * preview() or savePdf() render the result. standardHeader() and summaryCount() are called by
 * derived windows while building their layout, before open().
 */
#include "ReportWindow.h"

#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportPreview.h"

namespace ardeno::reports {

// m_report is declared after qryRelatorio, so the query it is bound to already exists when it is
// built.
ReportWindow::ReportWindow(db::Connection& connection, const QString& caption)
    : qryRelatorio(&connection)
    , tbConfiguracao(&connection)
    , m_caption(caption)
    , m_report(&qryRelatorio)
{
    tbConfiguracao.setSql(u"select * from configuracao"_s);
    m_report.setPage(PageSetup::a4());
    m_report.setDocumentTitle(caption);
}

ReportWindow::~ReportWindow() = default;

// The company row is reopened and moved to its first row because the header's Nome field prints
// the current row of tbConfiguracao.
void ReportWindow::open()
{
    tbConfiguracao.close();
    tbConfiguracao.open();
    tbConfiguracao.first();
    qryRelatorio.close();
    qryRelatorio.open();
    m_report.restart();
}

void ReportWindow::close()
{
    qryRelatorio.close();
    tbConfiguracao.close();
    m_report.restart();
}

void ReportWindow::preview(QWidget* parent)
{
    previewReport(m_report, m_caption, parent);
}

bool ReportWindow::savePdf(const QString& path)
{
    return saveReportPdf(m_report, path);
}

// Items are laid out from the right edge in columns 45 wide. For a body 190 wide with date and
// time, the name gets 0..100, the date 100..145 and the time 145..190; without time, the date sits
// at 145.
Item& ReportWindow::standardHeader(Band& band, const QString& title, const HeaderParts& parts)
{
    // A window created without a caption goes by the title it prints (not by the program's name).
    if (m_caption.isEmpty()) {
        m_caption = title.trimmed();
        m_report.setDocumentTitle(m_caption);
    }
    // Company and date (and time) on the first line, the title and the page number on the second.
    const double w = bodyWidth();
    const double side = 45;
    band.field({0, 0, w - 2 * side, 6}, u"Nome"_s, &tbConfiguracao).bold().size(11);
    if (parts.date)
        band.system({w - (parts.time ? 2 : 1) * side, 0, side, 6}, SystemData::Date)
            .prefix(u"Data : "_s)
            .right();
    if (parts.time)
        band.system({w - side, 0, side, 6}, SystemData::Time).prefix(u"Hora : "_s).right();
    Item& titleItem = band.text({0, 7, w - side, 7}, title).bold().size(12).center();
    if (parts.page)
        band.system({w - side, 7, side, 7}, SystemData::PageNumber).prefix(parts.pageCaption).right();
    band.rule({0, 15, w, 0}).pen(0.4);
    band.setHeight(17);
    return titleItem;
}

void ReportWindow::summaryCount(const QString& text, double width)
{
    Band& band = m_report.summary();
    band.rule({0, 0.5, bodyWidth(), 0});
    band.count({0, 1.5, width, 5}).prefix(text).bold().mask(u"0"_s);
    // The count ends at 1.5 + 5 = 6.5, so the band is kept at least 7 high.
    band.setHeight(std::max(band.height(), 7.0));
}

} // namespace ardeno::reports
