#pragma once

#include "reports/engine/Report.h"
#include "reports/engine/ReportOutput.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ardeno::test {

using namespace Qt::StringLiterals;

// Output of a command-line tool (stdout), empty when it failed.
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A report written to a PDF in a temporary folder and read back with poppler's tools.
class PdfCheck
{
public:
    explicit PdfCheck(reports::Report& report)
        : m_path(m_dir.filePath(u"report.pdf"_s))
    {
        m_written = reports::saveReportPdf(report, m_path);
    }
    explicit PdfCheck(const std::function<bool(const QString&)>& write)
        : m_path(m_dir.filePath(u"report.pdf"_s))
    {
        m_written = write(m_path);
    }

    bool written() const { return m_written; }
    const QString& path() const { return m_path; }

    int pages() const
    {
        static const QRegularExpression re(u"Pages:\\s+(\\d+)"_s);
        return re.match(runTool(u"pdfinfo"_s, {m_path})).captured(1).toInt();
    }
    // Page size in millimetres, as pdfinfo gives it in points.
    QSizeF pageSizeMm() const
    {
        static const QRegularExpression re(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s);
        const auto m = re.match(runTool(u"pdfinfo"_s, {m_path}));
        return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
    }
    // The document's title as pdfinfo reads it (empty without one).
    QString title() const
    {
        static const QRegularExpression re(u"^Title:\\s+(.*)$"_s, QRegularExpression::MultilineOption);
        return re.match(runTool(u"pdfinfo"_s, {u"-enc"_s, u"UTF-8"_s, m_path})).captured(1).trimmed();
    }
    // Text of the whole file (pages separated by form feeds) or of one page (1-based).
    QString text(int page = 0) const
    {
        QStringList args{u"-layout"_s};
        if (page > 0)
            args << u"-f"_s << QString::number(page) << u"-l"_s << QString::number(page);
        return runTool(u"pdftotext"_s, args << m_path << u"-"_s);
    }
    // The text's lines with runs of blanks made one blank, empty lines left out.
    QStringList lines(int page = 0) const
    {
        QStringList out;
        static const QRegularExpression blanks(u"\\s+"_s);
        for (QString line : text(page).split(u'\n')) {
            // Ligatures ("ﬁ") back to their letters.
            line = line.normalized(QString::NormalizationForm_KC).replace(blanks, u" "_s).trimmed();
            if (!line.isEmpty())
                out << line;
        }
        return out;
    }
    // Bar codes decoded from a 300 dpi image of the page ("EAN-13:7891000100103").
    QStringList barcodes(int page = 1) const
    {
        const QString prefix = m_dir.filePath(u"page"_s);
        runTool(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-f"_s, QString::number(page), u"-l"_s,
                                QString::number(page), u"-singlefile"_s, m_path, prefix});
        return runTool(u"zbarimg"_s, {u"-q"_s, prefix + u".png"_s}).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_written = false;
};

} // namespace ardeno::test
