// Opens the product list sorted by description through the database layer and reads every field of
// every row as its typed value. Prints the time and the peak memory; bench/run.sh sets it beside the
// floor (bench_product_list_floor).
#include "BenchLayer.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CLIENT_INI DATABASE\n", argv[0]);
        return 2;
    }
    const bench::Server server = bench::readServer(QString::fromLocal8Bit(argv[1]));
    ardeno::db::Connection conn(u"bench"_s);
    conn.setParams(bench::layerParams(server, QString::fromLocal8Bit(argv[2])));
    try {
        conn.connect();
        QElapsedTimer timer;
        timer.start();
        ardeno::db::Query q(&conn);
        q.setSql(u"select * from produto order by descricao"_s);
        q.open();
        const qint64 opened = timer.elapsed();
        qint64 checksum = 0;
        const int fields = q.fieldCount();
        for (int row = 0; row < q.rowCount(); ++row) {
            for (int f = 0; f < fields; ++f) {
                const QVariant v = q.value(row, f);
                checksum += v.isNull() ? 0 : 1;
            }
        }
        const qint64 total = timer.elapsed();
        std::printf("layer rows=%d fields=%d open_ms=%lld total_ms=%lld peak_kib=%ld checksum=%lld\n",
                    q.rowCount(), fields, static_cast<long long>(opened), static_cast<long long>(total),
                    bench::peakKiB(), static_cast<long long>(checksum));
    } catch (const ardeno::db::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
