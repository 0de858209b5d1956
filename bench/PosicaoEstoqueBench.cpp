// The stock position at a date over every product of the benchmark database, in one of three modes
// (one process each, so peak memory is each one's own):
//   layer:     the program's computation (PosicaoEstoqueCalculo) on its two connections;
//   floor:     the same set-based SQL sent with the client library alone (one INSERT ... SELECT, the
//              two grouped statements read with mysql_use_result and sent back in multi-row INSERTs,
//              the joins, the count and the position);
//   rowbyrow:  the old way on the first N products: one INSERT per product, one UPDATE (or INSERT)
//              per movement group, one UPDATE per work row.
// Arguments: client.ini STORE_DB CLOSINGS_DB CUT_DATE (yyyy-mm-dd) MODE [N]
// Prints one line of key=value figures with total_ms and peak_kib.
#include "BenchLayer.h"
#include "db/Query.h"
#include "reports/position/PosicaoEstoqueCalculo.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <cstdio>
#include <mysql.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Connects with utf8mb4 as the connection's character set, so that text read here and escaped by
// quoted matches what the server stores. CLIENT_FOUND_ROWS makes an UPDATE report the rows it
// matched rather than the rows it changed. A failed connect throws the client's error text.
MYSQL* open(const bench::Server& s, const QString& database)
{
    MYSQL* m = mysql_init(nullptr);
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, s.host.toUtf8().constData(), s.user.toUtf8().constData(),
                            s.password.toUtf8().constData(), database.toUtf8().constData(),
                            static_cast<unsigned>(s.port), nullptr, CLIENT_FOUND_ROWS))
        throw std::runtime_error(mysql_error(m));
    return m;
}

// Sends one statement and fetches and frees any result it returns, so the handle is ready for the
// next statement. A SELECT, such as the count near the end of floorRun, is therefore run and its
// rows are dropped unread.
void run(MYSQL* m, const QString& statement)
{
    const QByteArray text = statement.toUtf8();
    if (mysql_real_query(m, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        throw std::runtime_error(mysql_error(m));
    if (MYSQL_RES* res = mysql_store_result(m))
        mysql_free_result(res);
}

// Makes a single-quoted literal from length bytes, escaped for the connection. A null cell becomes
// the bare word NULL. The buffer holds the opening quote, the 2*length+1 bytes the escape may need
// in the worst case, and the closing quote. For example, abc (length 3) gets a 9-byte buffer; the
// escape writes 3 bytes, the resize to 4 drops the terminator, and the append gives 'abc'.
QByteArray quoted(MYSQL* m, const char* value, unsigned long length)
{
    if (!value)
        return "NULL";
    QByteArray out(static_cast<qsizetype>(length) * 2 + 3, Qt::Uninitialized);
    out[0] = '\'';
    const unsigned long n = mysql_real_escape_string(m, out.data() + 1, value, length);
    out.resize(static_cast<qsizetype>(n) + 1);
    out.append('\'');
    return out;
}

// Fills the work table from every product of the store database in one statement. %1 is the
// cut-off date (datareferencia), %2 today's date (datacricao) and %3 the store database's name.
// Negative stock becomes 0, and texts are cut to 50, 8, 10 and 4 characters.
const char* kProducts =
    "INSERT INTO virtualestoque (codigo, codigogrupo, descricao, quantidade, un, custo, ncm, cest, cst, "
    "cfop, "
    "csosn, tipo, datareferencia, datacricao) SELECT CodigoProduto, CodigoGrupo, LEFT(UPPER(Descricao), 50), "
    "IF(Quantidade > 0, Quantidade, 0), 'UN', PrecoCusto, LEFT(ncm, 8), LEFT(cest, 10), LEFT(cst, 4), "
    "LEFT(cfop, 4), LEFT(cson, 4), 'A', '%1', '%2' FROM %3.produto";
// The stock at the cut-off date: the current quantity minus the entries after the cut plus the
// exits after it, with a missing value counted as 0. For example, 10 - 4 + 1 = 7.
const char* kPosition = "IFNULL(quantidade, 0) - IFNULL(qtentradas, 0) + IFNULL(qtsaidas, 0)";

// The grouped statement with the cut-off day, as the program sends it.
QString grouped(bool entries, const QString& cut)
{
    // Only the entries statement has an ncm column, at index 4. In both statements the total is
    // the last column, and callers read it by that position. Rows come in product-code order.
    return entries
               ? u"Select codigoproduto,produto,qt,preco,ncm, Sum(qt) as totalentrada from itensnota\nWhere "
                 u"data >'%1'\nGroup by codigoproduto\nOrder by codigoproduto"_s.arg(cut)
               : u"Select codigoproduto,produto,qt,preco, Sum(qt) as totalSaida from itensSaida\nWhere data "
                 u">'%1'\nGroup by codigoproduto\nOrder by codigoproduto"_s.arg(cut);
}

// The store handle reads products and movements, and the loja handle holds the work tables.
// NO_BACKSLASH_ESCAPES makes the server read a backslash inside a literal as a plain character.
void floorRun(const bench::Server& s, const QString& storeDb, const QString& lojaDb, const QString& cut)
{
    MYSQL* store = open(s, storeDb);
    MYSQL* loja = open(s, lojaDb);
    for (MYSQL* m : {store, loja})
        run(m, u"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"_s);
    // A temporary table with the work table's name hides the persistent one for this session. The
    // truncate and every insert and update below therefore touch only this session's copy.
    run(loja, u"CREATE TEMPORARY TABLE virtualestoque__tmp LIKE virtualestoque"_s);
    run(loja, u"ALTER TABLE virtualestoque__tmp RENAME TO virtualestoque"_s);
    run(loja, u"TRUNCATE TABLE virtualestoque"_s);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    run(loja, QString::fromLatin1(kProducts).arg(cut, today, storeDb));
    // Keyed by codigo so that the join update and the left join below find each group by its
    // product code.
    run(loja, u"CREATE TEMPORARY TABLE virtualestoque_grupos (codigo DOUBLE, produto VARCHAR(50), ncm "
              u"VARCHAR(8), total DOUBLE, KEY (codigo))"_s);
    // Two passes: entries fill qtentradas, then exits fill qtsaidas. The group table is emptied at
    // the start of each pass.
    for (const bool entries : {true, false}) {
        run(loja, u"TRUNCATE TABLE virtualestoque_grupos"_s);
        const QByteArray text = grouped(entries, cut).toUtf8();
        if (mysql_real_query(store, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            throw std::runtime_error(mysql_error(store));
        // mysql_use_result streams the rows instead of holding the whole result, so memory does
        // not grow with the number of groups. The store handle stays busy until every row is
        // fetched and freed, which is why the inserts go out on the loja handle.
        MYSQL_RES* res = mysql_use_result(store);
        // The index of the total: 4 for exits (5 columns), 5 for entries (6 columns).
        const unsigned total = mysql_num_fields(res) - 1;
        QByteArray batch;
        int inBatch = 0;
        // Does nothing on an empty batch. This lets the final flush run even when there were no
        // rows or an exact multiple of 1000.
        const auto flush = [&] {
            if (inBatch == 0)
                return;
            if (mysql_real_query(loja, batch.constData(), static_cast<unsigned long>(batch.size())) != 0)
                throw std::runtime_error(mysql_error(loja));
            batch.clear();
            inBatch = 0;
        };
        // Each group becomes one VALUES tuple. The code and the total are sent unquoted, as the
        // server's own text, or as NULL. The product is cut to 50 bytes and ncm to 8, and exits
        // get a NULL ncm.
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* len = mysql_fetch_lengths(res);
            batch += inBatch == 0
                         ? QByteArrayLiteral(
                               "INSERT INTO virtualestoque_grupos (codigo, produto, ncm, total) VALUES (")
                         : QByteArrayLiteral(",(");
            batch +=
                QByteArray(row[0] ? row[0] : "NULL") + ',' +
                quoted(loja, row[1], std::min<unsigned long>(len[1], 50)) + ',' +
                (entries ? quoted(loja, row[4], std::min<unsigned long>(len[4], 8)) : QByteArray("NULL")) +
                ',' + QByteArray(row[total] ? row[total] : "NULL") + ')';
            // 1000 rows per INSERT. For example, 2,500 groups are sent as 1000, 1000, and then 500
            // in the flush after the loop.
            if (++inBatch == 1000)
                flush();
        }
        flush();
        // Frees the streamed result, so the store handle can send the next pass's grouped
        // statement.
        mysql_free_result(res);
        const QString column = entries ? u"qtentradas"_s : u"qtsaidas"_s;
        // Products already in the work table take the pass's totals.
        run(loja, u"UPDATE virtualestoque v JOIN virtualestoque_grupos g ON v.codigo = g.codigo SET v."_s +
                      column + u" = g.total"_s);
        // Groups with no product row (v.id is NULL after the left join) are added with only code,
        // description, ncm, unit and total.
        run(loja,
            u"INSERT INTO virtualestoque (codigo, descricao, ncm, un, "_s + column +
                u") SELECT g.codigo, g.produto, g.ncm, 'UN', g.total FROM virtualestoque_grupos g LEFT JOIN "
                u"virtualestoque v ON v.codigo = g.codigo WHERE v.id IS NULL"_s);
    }
    const QString p = QString::fromLatin1(kPosition);
    // Sent as the program sends it; run discards the count.
    run(loja, u"SELECT COUNT(*) FROM virtualestoque WHERE "_s + p + u" < 0"_s);
    run(loja,
        u"UPDATE virtualestoque SET quantestoque = IF("_s + p + u" < 0, ("_s + p + u"), "_s + p + u")"_s);
    mysql_close(store);
    mysql_close(loja);
}

// One statement per product, per movement group and per work row, as the old computation did.
qint64 rowByRow(ardeno::db::Connection& store, ardeno::db::Connection& loja, const QString& cut, int n)
{
    // The work table on the loja connection is prepared by useLocalWorkTable, then emptied.
    loja.useLocalWorkTable(u"virtualestoque"_s);
    loja.execute(u"TRUNCATE TABLE virtualestoque"_s);
    ardeno::db::Query produtos(&store);
    produtos.setSql(u"SELECT CodigoProduto, CodigoGrupo, Descricao, Quantidade, PrecoCusto, ncm FROM produto "
                    u"ORDER BY CodigoProduto LIMIT %1"_s.arg(n));
    produtos.open();
    QHash<qint64, qint64> ids;
    // The highest product code of this run. The groups below arrive in code order and stop past
    // it.
    const double last = produtos.value(produtos.rowCount() - 1, 0).toDouble();
    for (int r = 0; r < produtos.rowCount(); ++r) {
        const double q = produtos.value(r, 3).toDouble();
        loja.execute(
            u"INSERT INTO virtualestoque (codigo, codigogrupo, descricao, quantidade, un, custo, ncm, "
            u"tipo, datareferencia) VALUES (%1, %2, %3, %4, 'UN', %5, %6, 'A', '%7')"_s.arg(
                produtos.value(r, 0).toString(), loja.literal(produtos.value(r, 1)),
                loja.quote(produtos.value(r, 2).toString().toUpper().left(50)),
                QString::number(q > 0 ? q : 0), loja.literal(produtos.value(r, 4)),
                loja.quote(produtos.value(r, 5).toString().left(8)), cut));
        // Remembers each product's work-row id, so movement groups are updated by id.
        ids.insert(produtos.value(r, 0).toLongLong(), static_cast<qint64>(loja.lastInsertId()));
    }
    // Counts only the statements sent to the work table, one per product so far; the SELECTs on
    // the store are not counted.
    qint64 statements = produtos.rowCount();
    for (const bool entries : {true, false}) {
        ardeno::db::Query groups(&store);
        groups.setSql(grouped(entries, cut));
        groups.open();
        const QString column = entries ? u"qtentradas"_s : u"qtsaidas"_s;
        for (int r = 0; r < groups.rowCount(); ++r) {
            const double code = groups.value(r, 0).toDouble();
            if (code > last)
                break; // only the products of this run
            const QString total = groups.value(r, groups.fieldCount() - 1).toString();
            // A code with no work row gets one, and its id is recorded. In the exits pass, a row
            // added by entries is then updated rather than added again.
            if (const auto it = ids.constFind(static_cast<qint64>(code)); it != ids.cend()) {
                loja.execute(u"UPDATE virtualestoque SET %1 = %2 WHERE id = %3"_s.arg(column, total,
                                                                                      QString::number(*it)));
            } else {
                loja.execute(
                    u"INSERT INTO virtualestoque (codigo, descricao, un, %1) VALUES (%2, %3, 'UN', %4)"_s.arg(
                        column, QString::number(code, 'g', 17),
                        loja.quote(groups.value(r, 1).toString().left(50)), total));
                ids.insert(static_cast<qint64>(code), static_cast<qint64>(loja.lastInsertId()));
            }
            ++statements;
        }
    }
    // One UPDATE per work row: products plus the rows added for groups.
    for (const qint64 id : std::as_const(ids)) {
        loja.execute(u"UPDATE virtualestoque SET quantestoque = "_s + QString::fromLatin1(kPosition) +
                     u" WHERE id = "_s + QString::number(id));
        ++statements;
    }
    return statements;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name plus five arguments; N is optional.
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: %s client.ini STORE_DB CLOSINGS_DB CUT_DATE layer|floor|rowbyrow [N]\n",
                     argv[0]);
        return 2;
    }
    const bench::Server server = bench::readServer(args[1]);
    const QString& storeDb = args[2];
    const QString& lojaDb = args[3];
    const QString& cut = args[4];
    const QString& mode = args[5];
    QElapsedTimer timer;
    timer.start();
    try {
        // Floor mode returns before any layer connection is made, so its peak memory holds only
        // the client library's work. Its time includes connecting.
        if (mode == u"floor") {
            floorRun(server, storeDb, lojaDb, cut);
            std::printf("posicao floor: total_ms=%lld peak_kib=%ld\n", timer.elapsed(), bench::peakKiB());
            return 0;
        }
        ardeno::db::Connection store(u"MyConnection1"_s);
        store.setParams(bench::layerParams(server, storeDb));
        store.connect();
        ardeno::db::Connection loja(u"MyLoja"_s);
        loja.setParams(bench::layerParams(server, lojaDb));
        loja.connect();
        if (mode == u"rowbyrow") {
            // Without N, the first 20000 products.
            const int n = args.size() > 6 ? args[6].toInt() : 20000;
            const qint64 statements = rowByRow(store, loja, cut, n);
            std::printf("posicao rowbyrow: products=%d statements=%lld total_ms=%lld peak_kib=%ld\n", n,
                        statements, timer.elapsed(), bench::peakKiB());
            return 0;
        }
        // The layer gets the same grouped text with the quoted cut-off replaced by a parameter.
        // For example, data >'x' becomes data >:DataCorte.
        ardeno::db::Query entrada(&store);
        entrada.setSql(grouped(true, u"x"_s).replace(u"'x'"_s, u":DataCorte"_s));
        ardeno::db::Query saida(&store);
        saida.setSql(grouped(false, u"x"_s).replace(u"'x'"_s, u":DataCorte"_s));
        ardeno::reports::PosicaoEstoqueCalculo calculo(store, loja, entrada, saida);
        // Time to the first progress report. It stays -1 if compute reports none.
        qint64 firstStep = -1;
        calculo.setProgress([&](const QString&) {
            if (firstStep < 0)
                firstStep = timer.elapsed();
            return true;
        });
        const auto result = calculo.compute(QDate::fromString(cut, Qt::ISODate));
        // Counted after compute, so it covers every row compute left in the work table.
        const qlonglong rows = loja.selectValue(u"SELECT COUNT(*) FROM virtualestoque"_s).toLongLong();
        std::printf("posicao layer: rows=%lld negatives=%d on_server=%d first_progress_ms=%lld total_ms=%lld "
                    "peak_kib=%ld\n",
                    rows, result.negatives, int(result.copiedOnServer), firstStep, timer.elapsed(),
                    bench::peakKiB());
    } catch (const std::exception& e) {
        // Errors from either mode are printed, and the process exits with status 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
