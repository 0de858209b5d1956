#pragma once

#include "db/Query.h"
#include "reports/engine/Report.h"

#include <QString>

class QWidget;

namespace ardeno::db {
class Connection;
}

namespace ardeno::reports {

// What the page header of a product report shows besides the company name and the title.
struct HeaderParts
{
    bool date = true;  // "Data : " with today's date
    bool page = true;  // "Página : " with the page number
    bool time = false; // "Hora : " with the time
    QString pageCaption = u"Página : "_s;
};

// A report window of the product report family: a layout over its own query on the store connection,
// with the company data (the first row of configuracao, whose Nome heads every page). It is never
// shown itself: the caller creates it, adjusts its query or title, previews it and frees it. Its caption
// names the preview, the PDF files and the files proposed when saving; without one, the title of its
// standard header does.
class ReportWindow
{
public:
    explicit ReportWindow(db::Connection& connection, const QString& caption = QString());
    virtual ~ReportWindow();
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;

    const QString& caption() const { return m_caption; }
    Report& report() { return m_report; }
    db::Query& query() { return qryRelatorio; }
    db::Query& configuracao() { return tbConfiguracao; }

    // Opens the company data and the report's query (raises on database errors); closes them.
    virtual void open();
    void close();

    // The modal print preview (through the modal runner); a PDF of every page.
    void preview(QWidget* parent);
    bool savePdf(const QString& path);

protected:
    // The family's page header on `band`: company Nome and the title, the date, time and page number
    // on the right, a rule under it. Returns the title item (its text can change before the preview).
    Item& standardHeader(Band& band, const QString& title, const HeaderParts& parts = {});
    // "text" followed by the number of printed lines, in the summary band.
    void summaryCount(const QString& text, double width = 120);
    double bodyWidth() const { return m_report.page().body().width(); }

    // Streamed (db::Query::setStreamed) by the reports over the catalogue's base tables, so that the
    // preview shows the first page while the rest of the rows arrive.
    db::Query qryRelatorio;
    db::Query tbConfiguracao;

private:
    QString m_caption;
    Report m_report;
};

// The money mask of every report.
inline QString moneyMask()
{
    return u"#,##0.00"_s;
}

// Creates the report window, opens it, previews it and frees it; database errors raise before
// anything is shown.
template <typename Window, typename... Args> void showReport(QWidget* parent, Args&&... args)
{
    Window window(std::forward<Args>(args)...);
    window.open();
    window.preview(parent);
    window.close();
}

} // namespace ardeno::reports
