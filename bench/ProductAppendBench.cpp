// The two commands that open a product dataset only to add a row, whatever the catalogue's size:
// duplicating the current product (its copy is built in a second dataset over the product table) and
// "&Incluir" on a closed product list. Each is timed from the command to the new row being ready; the
// target is a time independent of the number of products.
#include "BenchLayer.h"
#include "db/Query.h"
#include "product/ProductDatasets.h"
#include "product/ProductDuplication.h"
#include "product/ProductEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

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
    ardeno::db::Connection conn(u"MyConnection1"_s);
    conn.setParams(bench::layerParams(server, QString::fromLocal8Bit(argv[2])));
    try {
        conn.connect();
        const QVariant products = conn.selectValue(u"SELECT COUNT(*) FROM produto"_s);
        const QVariant code = conn.selectValue(u"SELECT MIN(CodigoProduto) FROM produto"_s);
        qint64 duplicateMs = -1;
        qint64 newMs = -1;
        // Best of three of each.
        for (int run = 0; run < 3; ++run) {
            ardeno::product::ProductDatasets datasets(&conn);
            // The list on one product: the copy's cost is what is measured, not the list's.
            datasets.QRY1.setSql(u"select * from produto where CodigoProduto = "_s + code.toString());
            datasets.QRY1.open();
            QElapsedTimer timer;
            timer.start();
            const double copy =
                ardeno::product::duplicateProduct(conn, ardeno::product::productToCopy(datasets.QRY1)).code;
            const qint64 ms = timer.elapsed();
            duplicateMs = duplicateMs < 0 ? ms : std::min(duplicateMs, ms);
            conn.execute(u"DELETE FROM produto WHERE CodigoProduto = "_s + QString::number(qint64(copy)));

            datasets.QRY1.close();
            datasets.QRY1.setSql(ardeno::product::ProductDatasets::designStatement());
            ardeno::product::ProductEditor editor(datasets, {});
            timer.start();
            editor.actIncluirClick();
            const qint64 ms2 = timer.elapsed();
            newMs = newMs < 0 ? ms2 : std::min(newMs, ms2);
            if (datasets.QRY1.isEditing())
                datasets.QRY1.cancel();
            datasets.QRY1.close();
        }
        std::printf("append-only opens: products=%s duplicate_ms=%lld new_on_closed_list_ms=%lld "
                    "(target < 100 ms, independent of the catalogue's size)\n",
                    products.toString().toUtf8().constData(), static_cast<long long>(duplicateMs),
                    static_cast<long long>(newMs));
    } catch (const ardeno::db::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
