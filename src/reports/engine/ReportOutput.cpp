#include "ReportOutput.h"

#include "Report.h"
#include "db/Dataset.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

namespace {

// Paints the pages one after the other, laying each out as it goes.
bool paintAll(Report& report, QPagedPaintDevice& device, QPainter& painter, const Progress& progress)
{
    for (int page = 0; report.hasPage(page); ++page) {
        if (page > 0)
            device.newPage();
        report.paintPage(painter, page);
        if (progress) {
            const int rows = report.rowsTakenIn();
            const int done = report.hasPage(page + 1) ? report.pageStartRow(page + 1) : rows;
            if (!progress(done, rows))
                return false;
        }
    }
    return true;
}

Progress dialogProgress(QProgressDialog& dialog)
{
    return [&dialog](int done, int rows) {
        dialog.setMaximum(std::max(rows, 1));
        dialog.setValue(std::min(done, std::max(rows, 1)));
        QCoreApplication::processEvents();
        return !dialog.wasCanceled();
    };
}

} // namespace

bool saveReportPdf(Report& report, const QString& path, const Progress& progress)
{
    bool complete = false;
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setCreator(u"Ardeno"_s);
        writer.setPageLayout(report.page().pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        complete = paintAll(report, writer, painter, progress);
        painter.end();
    }
    if (!complete)
        QFile::remove(path);
    return complete;
}

bool printReport(Report& report, QPrinter& printer, const Progress& progress)
{
    printer.setFullPage(true);
    printer.setPageLayout(report.page().pageLayout());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const bool complete = paintAll(report, printer, painter, progress);
    if (!complete)
        printer.abort();
    painter.end();
    return complete;
}

bool saveReportPdfWithProgress(Report& report, const QString& path, QWidget* parent)
{
    QProgressDialog dialog(u"Gerando o arquivo PDF..."_s, u"Cancelar"_s, 0, 1, parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    return saveReportPdf(report, path, dialogProgress(dialog));
}

bool printReportWithProgress(Report& report, QPrinter& printer, QWidget* parent)
{
    QProgressDialog dialog(u"Imprimindo..."_s, u"Cancelar"_s, 0, 1, parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    return printReport(report, printer, dialogProgress(dialog));
}

} // namespace ardeno::reports
