#pragma once

#include "ReportOutput.h"

#include <QString>

class QWidget;

namespace ardeno::reports {

class Report;

// The Excel number format of a display mask ("#,##0.00", "R$ #,##0.00"): digits, grouping and decimals
// kept, the text around them quoted.
QString spreadsheetNumberFormat(const QString& mask);

// Saves the report's printed lines as a spreadsheet (XLSX), one sheet named `sheet`: the page header's
// and title's texts, the column captions (bold, frozen at the top), then the group headings, one line
// per detail row, the group footers and the summary. Values go into the column they print under;
// numbers and dates stay numbers and dates (with the report's mask as their format), so the sheet can
// be summed and sorted. False when stopped by `progress` or when the file cannot be written; `error`
// then says why (the file is removed).
bool saveReportXlsx(Report& report, const QString& path, const QString& sheet,
                    const Progress& progress = nullptr, QString* error = nullptr);

// The same with a progress window that can cancel, and an error message when it fails.
bool saveReportXlsxWithProgress(Report& report, const QString& path, const QString& sheet, QWidget* parent);

} // namespace ardeno::reports
