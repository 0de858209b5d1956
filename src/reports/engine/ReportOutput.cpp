#include "ReportOutput.h"

#include "Report.h"
#include "db/Dataset.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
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
        // The printing holds this thread: the progress window paints and takes its "Cancelar" here.
        QCoreApplication::processEvents();
        return !dialog.wasCanceled();
    };
}

} // namespace

bool saveReportPdf(Report& report, const QString& path, const Progress& progress)
{
    // Written beside the file and put in its place once whole: a save stopped half-way, or one the disk
    // could not hold, leaves the file that was there before (and no new one).
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool complete = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(u"Ardeno"_s);
        writer.setTitle(report.documentTitle());
        writer.setPageLayout(report.page().pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        complete = paintAll(report, writer, painter, progress);
        painter.end();
    }
    if (!complete) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
    const bool saved = saveReportPdf(report, path, dialogProgress(dialog));
    if (!saved && !dialog.wasCanceled())
        ui::showError(u"Não foi possível gravar o arquivo %1."_s.arg(QDir::toNativeSeparators(path)));
    return saved;
}

bool printReportWithProgress(Report& report, QPrinter& printer, QWidget* parent)
{
    QProgressDialog dialog(u"Imprimindo..."_s, u"Cancelar"_s, 0, 1, parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    const bool printed = printReport(report, printer, dialogProgress(dialog));
    // A printer that could not start is said (it went unnoticed); a print the clerk cancelled is not.
    if (!printed && !dialog.wasCanceled()) {
        const QString name =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        ui::showError(
            u"Não foi possível imprimir o relatório na impressora %1. Verifique se ela está ligada e "
            "disponível e tente de novo."_s.arg(name.isEmpty() ? u"padrão"_s : name));
    }
    return printed;
}

} // namespace ardeno::reports
