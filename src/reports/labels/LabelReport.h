#pragma once

#include "reports/engine/Report.h"

#include <QString>

class QWidget;

namespace ardeno::db {
class Dataset;
}

namespace ardeno::reports {

// A label layout over the label window's batch (its label table tbEtiqueta, one row per label, in the
// order added). Like a report window it is never shown itself: the label window creates it for the
// preview and frees it afterwards.
class LabelReport
{
public:
    LabelReport(db::Dataset& labels, const QString& caption);
    virtual ~LabelReport();
    LabelReport(const LabelReport&) = delete;
    LabelReport& operator=(const LabelReport&) = delete;

    const QString& caption() const { return m_caption; }
    Report& report() { return m_report; }

    // The modal print preview (through the modal runner); a PDF of every page.
    void preview(QWidget* parent);
    bool savePdf(const QString& path);

    // The width of one label: a column of the page.
    double labelWidth() const { return m_report.page().columnWidth(); }

private:
    QString m_caption;
    Report m_report;
};

} // namespace ardeno::reports
