/*
 * Wraps a Report over the label dataset, titled with the caption. Preview and savePdf each restart
 * the report before handing it to the preview or the PDF writer.
 */
#include "reports/labels/LabelReport.h"

#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportPreview.h"

namespace ardeno::reports {

LabelReport::LabelReport(db::Dataset& labels, const QString& caption)
    : m_caption(caption)
    , m_report(&labels)
{
    m_report.setDocumentTitle(caption);
}

LabelReport::~LabelReport() = default;

void LabelReport::preview(QWidget* parent)
{
    m_report.restart();
    previewReport(m_report, m_caption, parent);
}

bool LabelReport::savePdf(const QString& path)
{
    m_report.restart();
    return saveReportPdf(m_report, path);
}

} // namespace ardeno::reports
