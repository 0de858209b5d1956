// The floor of bench_product_list: the same statement and the same typed reading of every field,
// written directly on the client library.
#include "BenchCommon.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QVariant>
#include <cstdio>
#include <mysql.h>

namespace {
// Turns one text cell into a typed value by its column type. A null cell gives an empty QVariant,
// which the checksum counts as null. Integer columns give int, BIGINT gives qlonglong, floating
// and decimal columns give double, and dates and datetimes are parsed as ISO text. Any other type
// is a byte copy when charsetnr is 63 and UTF-8 text otherwise.
QVariant typed(const char* d, unsigned long len, const MYSQL_FIELD& f)
{
    if (!d)
        return {};
    // fromRawData does not copy. raw is only read within this call, while the row's buffer is
    // still valid.
    const QByteArray raw = QByteArray::fromRawData(d, static_cast<qsizetype>(len));
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        return raw.toInt();
    case MYSQL_TYPE_LONGLONG:
        return raw.toLongLong();
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_NEWDECIMAL:
        return raw.toDouble();
    case MYSQL_TYPE_DATE:
        return QDate::fromString(QString::fromLatin1(raw), Qt::ISODate);
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QDateTime::fromString(QString::fromLatin1(raw), Qt::ISODate);
    default:
        // The bytes are copied here because the value outlives the fetched row.
        return f.charsetnr == 63 ? QVariant(QByteArray(d, static_cast<qsizetype>(len)))
                                 : QVariant(QString::fromUtf8(d, static_cast<qsizetype>(len)));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CLIENT_INI DATABASE\n", argv[0]);
        return 2;
    }
    const bench::Server s = bench::readServer(QString::fromLocal8Bit(argv[1]));
    MYSQL* m = mysql_init(nullptr);
    // utf8mb4, so typed can read text cells as UTF-8.
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, s.host.toUtf8().constData(), s.user.toUtf8().constData(),
                            s.password.toUtf8().constData(), argv[2], static_cast<unsigned>(s.port), nullptr,
                            0)) {
        std::fprintf(stderr, "%s\n", mysql_error(m));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    static const char statement[] = "select * from produto order by descricao";
    // sizeof minus one leaves out the terminating zero.
    if (mysql_real_query(m, statement, sizeof(statement) - 1) != 0) {
        std::fprintf(stderr, "%s\n", mysql_error(m));
        return 1;
    }
    // mysql_store_result downloads the whole result, so opened includes the transfer of every row,
    // as the layer's open does.
    MYSQL_RES* res = mysql_store_result(m);
    const qint64 opened = timer.elapsed();
    const unsigned fields = mysql_num_fields(res);
    const MYSQL_FIELD* defs = mysql_fetch_fields(res);
    long long checksum = 0;
    long long rows = 0;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        // Counting non-null cells keeps each conversion's result in use and gives a figure to
        // compare with the layer's checksum.
        for (unsigned f = 0; f < fields; ++f)
            checksum += typed(row[f], lengths[f], defs[f]).isNull() ? 0 : 1;
        ++rows;
    }
    const qint64 total = timer.elapsed();
    std::printf("floor rows=%lld fields=%u open_ms=%lld total_ms=%lld peak_kib=%ld checksum=%lld\n", rows,
                fields, static_cast<long long>(opened), static_cast<long long>(total), bench::peakKiB(),
                checksum);
    mysql_free_result(res);
    mysql_close(m);
    return 0;
}
