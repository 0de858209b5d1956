// The product list commands of the main window over a large catalogue: a description search and the
// full "Não Fiscal" listing, measured from the command to the grid holding its rows (and painted),
// beside the same statements sent through the client library alone (stored and read row by row).
#include "BenchLayer.h"
#include "db/Query.h"
#include "product/ProductDatasets.h"
#include "product/ProductSearch.h"
#include "ui/DatasetModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <mysql.h>

using namespace Qt::StringLiterals;

namespace {

// The floor: each statement through the client library, all rows stored and walked.
qint64 floorMs(const bench::Server& s, const QByteArray& database, const QStringList& statements)
{
    // A fresh client connection is made for each call, and the timer starts only after connecting,
    // so connecting is not part of the floor.
    MYSQL* m = mysql_init(nullptr);
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, s.host.toUtf8().constData(), s.user.toUtf8().constData(),
                            s.password.toUtf8().constData(), database.constData(),
                            static_cast<unsigned>(s.port), nullptr, 0)) {
        std::fprintf(stderr, "%s\n", mysql_error(m));
        // -1 reports a failed connect or statement to measure(), which prints a ratio of 0.00 for
        // any floor that is not positive.
        return -1;
    }
    QElapsedTimer timer;
    timer.start();
    for (const QString& statement : statements) {
        const QByteArray text = statement.toUtf8();
        if (mysql_real_query(m, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
            std::fprintf(stderr, "%s\n", mysql_error(m));
            return -1;
        }
        // Every row is stored on the client before it is walked, as with the layer's dataset.
        MYSQL_RES* res = mysql_store_result(m);
        long long touched = 0;
        while (MYSQL_ROW row = mysql_fetch_row(res))
            touched += row[0] ? 1 : 0;
        mysql_free_result(res);
        (void)touched;
    }
    // The time is read before the close, so closing is not counted.
    const qint64 ms = timer.elapsed();
    mysql_close(m);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is set before QApplication is built, because Qt picks its platform plugin then;
    // offscreen lets the grid be created and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The check comes after QApplication is built, since the QApplication constructor may remove
    // Qt's own options from argc and argv.
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s CLIENT_INI DATABASE SEARCH_TEXT\n", argv[0]);
        return 2;
    }
    const bench::Server server = bench::readServer(QString::fromLocal8Bit(argv[1]));
    const QByteArray database = argv[2];
    const QString text = QString::fromLocal8Bit(argv[3]);
    ardeno::db::Connection conn(u"MyConnection1"_s);
    conn.setParams(bench::layerParams(server, QString::fromLatin1(database)));
    try {
        conn.connect();
        ardeno::product::ProductDatasets datasets(&conn);
        // The datasets are opened before the grid is built, so the view starts with what they hold
        // at start and the first measured command is not charged for opening them.
        datasets.openAtStart();
        ardeno::product::ProductSearch search(datasets, {});
        // The model reads QRY1, and each pair names a field of its rows and the title of its
        // column.
        ardeno::ui::DatasetModel model(&datasets.QRY1);
        model.setColumns({{u"CodigoProduto"_s, u"Codigo"_s},
                          {u"Descricao"_s, u"Descrição do Produto"_s},
                          {u"quantidade"_s, u"Quantidade"_s},
                          {u"Preco"_s, u"Pr.Vista"_s},
                          {u"PrecoVenda"_s, u"Pr.Venda"_s}});
        QTableView view;
        view.setModel(&model);
        view.resize(1200, 700);
        view.show();
        // Showing the view and running the pending events here keeps the grid's first layout and
        // paint out of the first measured round.
        QApplication::processEvents();

        // Best of three rounds for each side, alternating, so that neither meets the server's caches
        // colder than the other.
        const auto measure = [&](const char* name, const std::function<void()>& command) {
            // -1 marks a side with no round taken yet, so the first round's time is kept as it is
            // and later rounds keep the smaller one.
            qint64 layer = -1;
            qint64 floor = -1;
            qint64 statements = 0;
            for (int round = 0; round < 3; ++round) {
                QStringList sent;
                // The recorder collects each statement the layer sends during the command, so that
                // floorMs replays exactly those statements and no others.
                conn.setRecorder([&](const QString& s) { sent.append(s); });
                QElapsedTimer timer;
                timer.start();
                command();
                // grab() forces a paint of the view, so the time includes the grid drawn with its
                // new rows and not only the model being filled.
                view.grab(); // painted with its rows
                const qint64 ms = timer.elapsed();
                conn.setRecorder({});
                // The floor runs on its own connection right after each layer round, so the two
                // sides alternate round by round.
                const qint64 floorRound = floorMs(server, database, sent);
                layer = layer < 0 ? ms : std::min(layer, ms);
                floor = floor < 0 ? floorRound : std::min(floor, floorRound);
                statements = sent.size();
            }
            // The ratio is layer over floor: with layer 30 ms and floor 20 ms it prints 1.50, and
            // when the floor is 0 or -1 it prints 0.00. The statement count comes from the last
            // round.
            std::printf("%s: rows=%d statements=%lld layer_ms=%lld floor_ms=%lld ratio=%.2f\n", name,
                        model.rowCount(), static_cast<long long>(statements), static_cast<long long>(layer),
                        static_cast<long long>(floor), floor > 0 ? double(layer) / double(floor) : 0.0);
        };
        measure("description search",
                [&] { search.search(ardeno::product::ProductSearch::Button::Descricao, text); });
        measure("listing Nao Fiscal",
                [&] { search.listInOrder(ardeno::product::ProductSearch::ListingOrder::NaoFiscal); });
    } catch (const ardeno::db::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
