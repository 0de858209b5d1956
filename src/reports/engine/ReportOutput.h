#pragma once

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace ardeno::reports {

class Report;

// Called after each page with the rows done and the report's rows; returns false to stop.
using Progress = std::function<bool(int rowsDone, int rowCount)>;

// Writes every page of the report to a PDF file, titled with the report's document title. False when
// stopped by `progress` or when the file cannot be written: a file already there is then left as it was.
bool saveReportPdf(Report& report, const QString& path, const Progress& progress = nullptr);

// Prints every page on the printer (set to the report's paper); false when stopped by `progress`.
bool printReport(Report& report, QPrinter& printer, const Progress& progress = nullptr);

// The same with a progress window that can cancel (shown when the work takes more than a moment). A PDF
// file that cannot be written is shown as an error.
bool saveReportPdfWithProgress(Report& report, const QString& path, QWidget* parent);
bool printReportWithProgress(Report& report, QPrinter& printer, QWidget* parent);

} // namespace ardeno::reports
