// The current-stock report "Geral os Produtos" ("SELECT * FROM PRODUTO order by descricao") over every
// product of the benchmark database, in one of two modes (one process each, so peak memory is each
// one's own):
//   report: opens the report's datasets, shows its print preview (time to the first page, the dataset's
//           open time included and also given apart), then saves the whole report as a PDF;
//   floor:  opens the same statement and writes the same text lines to a PDF with a bare QPainter loop
//           (the same page size, fonts, positions and lines per page; no bands, no layout).
// Each prints one line: key=value figures with total_ms and peak_kib.
#include "BenchLayer.h"
#include "db/Query.h"
#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportPreview.h"
#include "reports/product/TRptRelatorioZerado01.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;
using ardeno::reports::TRptRelatorioZerado01;

namespace {

// The text lines of the report written one after the other, as simply as QPainter allows.
qint64 floorPdf(ardeno::db::Query& rows, const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const double mm = writer.resolution() / 25.4;
    QFont plain(u"DejaVu Sans"_s);
    plain.setPointSizeF(8);
    QFont bold = plain;
    bold.setBold(true);
    const QFontMetricsF metrics(plain, &writer);
    const int fields[] = {rows.fieldIndex(u"CodigoProduto"), rows.fieldIndex(u"Descricao"),
                          rows.fieldIndex(u"quantidade"), rows.fieldIndex(u"Estminimo")};
    const double xs[] = {10, 31, 147, 173};
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    const int perPage = 56; // the report's lines per page: 4.5 mm lines under 22 mm of headers
    int page = 0;
    double y = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (r % perPage == 0) {
            if (page > 0)
                writer.newPage();
            ++page;
            painter.setFont(bold);
            painter.drawText(QPointF(10 * mm, 14 * mm), u"Relatorio Estoque Geral Atual Sem Estoque"_s);
            painter.drawText(QPointF(160 * mm, 14 * mm), u"Página : "_s + QString::number(page));
            painter.drawText(QPointF(160 * mm, 8 * mm), u"Data : "_s + date);
            painter.drawText(QPointF(10 * mm, 30 * mm), u"Codigo"_s);
            painter.drawText(QPointF(31 * mm, 30 * mm), u"Descrição do Produto"_s);
            painter.drawText(QPointF(147 * mm, 30 * mm), u"Quantidade"_s);
            painter.drawText(QPointF(173 * mm, 30 * mm), u"Est.Minimo"_s);
            painter.setFont(plain);
            y = 35 * mm;
        }
        y += 4.5 * mm;
        for (int i = 0; i < 4; ++i)
            painter.drawText(QPointF(xs[i] * mm, y - metrics.descent()), rows.displayText(r, fields[i]));
    }
    painter.drawText(QPointF(10 * mm, y + 6 * mm),
                     u"Quantidade de Itens => "_s + QString::number(rows.rowCount()));
    painter.end();
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s CLIENT_INI DATABASE report|floor\n", argv[0]);
        return 2;
    }
    const bench::Server server = bench::readServer(QString::fromLocal8Bit(argv[1]));
    const QString mode = QString::fromLocal8Bit(argv[3]);
    ardeno::db::Connection conn(u"bench"_s);
    conn.setParams(bench::layerParams(server, QString::fromLocal8Bit(argv[2])));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"report.pdf"_s);
    try {
        conn.connect();
        QElapsedTimer total;
        total.start();
        if (mode == u"floor") {
            ardeno::db::Query rows(&conn);
            rows.setSql(TRptRelatorioZerado01::statement(TRptRelatorioZerado01::Choice::Geral));
            rows.open();
            const qint64 openMs = total.elapsed();
            const qint64 pdfMs = floorPdf(rows, path);
            std::printf(
                "floor (bare QPainter loop): rows=%d open_ms=%lld pdf_ms=%lld pdf_kib=%lld total_ms=%lld "
                "peak_kib=%ld\n",
                rows.rowCount(), static_cast<long long>(openMs), static_cast<long long>(pdfMs),
                static_cast<long long>(QFile(path).size() / 1024), static_cast<long long>(total.elapsed()),
                bench::peakKiB());
            return 0;
        }
        TRptRelatorioZerado01 report(conn, TRptRelatorioZerado01::Choice::Geral);
        report.open();
        const qint64 openMs = total.elapsed();
        QElapsedTimer step;
        step.start();
        qint64 firstPageMs = 0;
        int laidOut = 0;
        {
            ardeno::reports::ReportPreview preview(report.report(), u"bench"_s);
            firstPageMs = step.elapsed();
            laidOut = report.report().laidOutPageCount();
        }
        step.restart();
        QElapsedTimer pdfTimer;
        pdfTimer.start();
        if (!ardeno::reports::saveReportPdf(report.report(), path))
            throw ardeno::db::Error(u"PDF not written"_s);
        const qint64 pdfMs = pdfTimer.elapsed();
        std::printf(
            "report: rows=%d open_ms=%lld first_page_ms=%lld open_plus_first_page_ms=%lld "
            "pages_laid_out_for_first=%d pages=%d pdf_ms=%lld pdf_kib=%lld total_ms=%lld peak_kib=%ld\n",
            report.query().rowCount(), static_cast<long long>(openMs), static_cast<long long>(firstPageMs),
            static_cast<long long>(openMs + firstPageMs), laidOut, report.report().laidOutPageCount(),
            static_cast<long long>(pdfMs), static_cast<long long>(QFile(path).size() / 1024),
            static_cast<long long>(total.elapsed()), bench::peakKiB());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
