// The fiscal data window's automatic re-read on a long list: the product list of a description search
// that lists every product, in a grid of the window's size, re-read by ui::VisibleRowsRefresh (the rows on
// screen, by key) while another connection changes products on screen. Prints the cost of one tick on the
// window's thread (median and worst of many) beside the cost of re-reading the whole result, which is
// what a whole-list refresh every second would do on each tick. Target (issue 12): a tick <= 50 ms with
// 200,000 products.
#include "BenchLayer.h"
#include "db/Query.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/VisibleRowsRefresh.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CLIENT_INI DATABASE\n", argv[0]);
        return 2;
    }
    const bench::Server server = bench::readServer(QString::fromLocal8Bit(argv[1]));
    const QString database = QString::fromLocal8Bit(argv[2]);
    ardeno::db::Connection conn(u"bench"_s);
    conn.setParams(bench::layerParams(server, database));
    ardeno::db::Connection other(u"other workstation"_s);
    other.setParams(bench::layerParams(server, database));
    try {
        conn.connect();
        other.connect();
        ardeno::db::Query QRY1(&conn);
        QRY1.setSql(u"SELECT * FROM PRODUTO WHERE Descricao LIKE('%') ORDER BY Descricao"_s);
        QTableView grid;
        grid.resize(1000, 330); // the window's grid at its designed size
        auto* model = new ardeno::ui::DatasetModel(&QRY1, &grid);
        model->setColumns({{u"CodigoProduto"_s, u"Codigo"_s}, {u"Referencia"_s, u"Referencia"_s},
                           {u"Descricao"_s, u"Descrição"_s}, {u"ncm"_s, u"Ncm"_s}, {u"cest"_s, u"Cest"_s},
                           {u"cfop"_s, u"Cfop"_s}, {u"cst"_s, u"Cst"_s}});
        grid.setModel(model);
        ardeno::ui::styleListGrid(&grid);
        new ardeno::ui::GridLink(&grid, model);
        auto* refresh = new ardeno::ui::VisibleRowsRefresh(&grid, &QRY1, 1000000); // ticks run by hand
        QElapsedTimer timer;
        timer.start();
        QRY1.open();
        const qint64 openMs = timer.elapsed();
        grid.show();
        QApplication::processEvents();
        QRY1.moveTo(QRY1.rowCount() / 2); // somewhere in the middle of the list
        QApplication::processEvents();
        const auto [first, last] = refresh->visibleRows();

        constexpr int ticks = 50;
        std::vector<double> tickMs;
        for (int i = 0; i < ticks; ++i) {
            // Another workstation changes the product shown on the current row.
            const QString controle = QRY1.field(u"controle").asString();
            other.execute(u"UPDATE produto SET ncm = '%1' WHERE controle = %2"_s.arg(90000000 + i).arg(controle));
            QElapsedTimer t;
            t.start();
            refresh->tick();
            QApplication::processEvents(); // the grid repaints what changed
            tickMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            if (QRY1.field(u"ncm").asString() != QString::number(90000000 + i)) {
                std::fprintf(stderr, "the change was not seen\n");
                return 1;
            }
        }
        std::sort(tickMs.begin(), tickMs.end());
        std::vector<double> wholeMs;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            QRY1.refresh();
            QApplication::processEvents();
            wholeMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        std::sort(wholeMs.begin(), wholeMs.end());
        const double median = tickMs[tickMs.size() / 2];
        std::printf("fiscal list rows=%d open_ms=%lld rows_on_screen=%d\n", QRY1.rowCount(),
                    static_cast<long long>(openMs), last - first + 1);
        std::printf("re-read tick (rows on screen, by key): median_ms=%.2f max_ms=%.2f (target <= 50)\n", median,
                    tickMs.back());
        std::printf("re-read of the whole result (a whole-list refresh): best_ms=%.1f  -> a tick costs %.4fx of it\n",
                    wholeMs.front(), median / wholeMs.front());
    } catch (const ardeno::db::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
