// The costed stock report's work table filled for every group ("&Todos Grupos") over the products of
// the benchmark database, in one of two modes (one process each):
//   window: this workstation's own produtotemp made by the layer, emptied and filled as the window does;
//   floor:  the same temporary table made and the same INSERT ... SELECT sent with the client library
//           alone.
// Each prints one line: key=value figures with rows and total_ms.
#include "BenchCommon.h"
#include "BenchLayer.h"
#include "db/Connection.h"
#include "reports/profitability/Profitability.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <mysql.h>

using namespace Qt::StringLiterals;
using ardeno::reports::Profitability;

namespace {

const QString order = u" order by p.descricaogrupo,p.descricao"_s;

QString fillStatement()
{
    return u"insert into produtotemp (codigoproduto,descricao,codigogrupo,descricaogrupo,precocusto,preco,"
           u"quantidade,bPercIPItPrd) select CodigoProduto,left(Descricao,100),CodigoGrupo,"
           u"left(Descricaogrupo,30),PrecoCusto,preco,quantidade,bPercIPItPrd from ("_s +
           Profitability::allGroupsStatement() + u") as p"_s + order;
}

int runFloor(const bench::Server& server, const QString& database)
{
    MYSQL* m = mysql_init(nullptr);
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, server.host.toUtf8().constData(), server.user.toUtf8().constData(),
                            server.password.toUtf8().constData(), database.toUtf8().constData(),
                            static_cast<unsigned>(server.port), nullptr, 0)) {
        std::fprintf(stderr, "%s\n", mysql_error(m));
        return 1;
    }
    const auto run = [m](const QString& sql) {
        const QByteArray text = sql.toUtf8();
        if (mysql_real_query(m, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
            std::fprintf(stderr, "%s\n", mysql_error(m));
            std::exit(1);
        }
    };
    run(u"DROP TEMPORARY TABLE IF EXISTS produtotemp__tmp"_s);
    run(u"CREATE TEMPORARY TABLE produtotemp__tmp LIKE produtotemp"_s);
    run(u"ALTER TABLE produtotemp__tmp RENAME TO produtotemp"_s);
    QElapsedTimer total;
    total.start();
    run(u"TRUNCATE TABLE produtotemp"_s);
    run(fillStatement());
    const auto rows = static_cast<long long>(mysql_affected_rows(m));
    std::printf("floor (client library alone): rows=%lld total_ms=%lld\n", rows,
                static_cast<long long>(total.elapsed()));
    mysql_close(m);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s CLIENT_INI DATABASE window|floor\n", argv[0]);
        return 2;
    }
    const bench::Server server = bench::readServer(QString::fromLocal8Bit(argv[1]));
    const QString database = QString::fromLocal8Bit(argv[2]);
    if (QString::fromLocal8Bit(argv[3]) == u"floor")
        return runFloor(server, database);
    try {
        ardeno::db::Connection conn(u"bench"_s);
        conn.setParams(bench::layerParams(server, database));
        conn.connect();
        conn.useLocalWorkTable(u"produtotemp"_s);
        QElapsedTimer total;
        total.start();
        conn.execute(u"TRUNCATE TABLE produtotemp"_s);
        const quint64 rows =
            Profitability::copyProducts(conn, Profitability::allGroupsStatement(), {}, order);
        std::printf("window (layer, own work table): rows=%llu total_ms=%lld\n",
                    static_cast<unsigned long long>(rows), static_cast<long long>(total.elapsed()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
