/*
 * Tests reading rows in two layers: first the compact RowStore and the text-to-value conversion on
 * their own, then Query datasets against a live test server. The RowReadTest fixture rebuilds a
 * 255-column table before each test and, after it, reinstalls whatever read monitor was active
 * before. A test installs a ScriptedMonitor to record the started, progress and finished calls and
 * to cancel a read by returning false from progress. Stored reads are checked for exact cell
 * contents, for cancellation that stops the server statement but keeps the session, for refusing
 * statements sent during a read, and for openForAppend. Streamed reads are checked for taking rows
 * on demand on a separate session, keeping the connection free, and stopping the server statement
 * on close or cancel.
 */
#include "db/Query.h"
#include "db/ReadMonitor.h"
#include "db/RowStore.h"
#include "support/StartedDataModule.h"
#include "support/TestDatabase.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

// --- the compact storage on its own

struct StoredRow
{
    std::vector<std::optional<std::string>> cells; // nullopt: NULL
};

// Builds the parallel pointer and length arrays that RowStore::append takes. A NULL cell becomes a
// null pointer with length 0, while an empty string gives a non-null pointer with length 0; that
// difference is what the "empty texts are not NULL" case checks. The vectors and the row's strings
// live until append returns.
void appendRow(db::RowStore& store, const StoredRow& row)
{
    std::vector<const char*> values;
    std::vector<unsigned long> lengths;
    for (const auto& cell : row.cells) {
        values.push_back(cell ? cell->data() : nullptr);
        lengths.push_back(cell ? static_cast<unsigned long>(cell->size()) : 0);
    }
    store.append(values.data(), lengths.data());
}

// Reads back only as many columns as the expected row has. A NULL cell must come back with null
// data; any other cell is compared using its stored length, so embedded zero bytes count.
void expectRow(const db::RowStore& store, int r, const StoredRow& row)
{
    for (size_t c = 0; c < row.cells.size(); ++c) {
        const db::RowStore::Cell cell = store.cell(r, static_cast<int>(c));
        if (!row.cells[c]) {
            EXPECT_EQ(cell.data, nullptr) << "row " << r << " column " << c;
            continue;
        }
        // ASSERT rather than EXPECT, so the test stops before a std::string is built from a null
        // pointer.
        ASSERT_NE(cell.data, nullptr) << "row " << r << " column " << c;
        EXPECT_EQ(std::string(cell.data, cell.length), *row.cells[c]) << "row " << r << " column " << c;
    }
}

// One table case: a column count, a generator for the cell at (row, column), and a row count. The
// field order matches the brace initialisers below.
struct StoreCase // NOLINT(clang-analyzer-optin.performance.Padding): a test table, read in order
{
    const char* name;
    int columns;
    std::function<std::optional<std::string>(int row, int column)> cell;
    int rows;
};

TEST(RowStore, KeepsEveryCellOfEveryRowExactly)
{
    // Ten bytes including zeros, 0xff, a newline, a quote and a backslash. The explicit length
    // keeps the bytes after the first zero, where the const char* constructor would stop.
    const std::string binary("\0\x01\xff\0zz\n\r'\\", 10);
    const StoreCase cases[] = {
        {"wide row, every column set", 300,
         [](int r, int c) { return std::optional<std::string>(std::to_string(r * 1000 + c)); }, 50},
        {"NULL-heavy rows", 291,
         [](int r, int c) {
             // Row 0 sets columns 0, 7, 14, and so on; row 1 sets 6, 13, and so on. About one cell
             // in seven has a value, and the set columns shift on every row.
             return (c + r) % 7 == 0 ? std::optional<std::string>("v" + std::to_string(c)) : std::nullopt;
         },
         40},
        {"every column NULL", 17, [](int, int) { return std::optional<std::string>(); }, 5},
        {"empty texts are not NULL", 9,
         [](int, int c) { return c % 2 ? std::optional<std::string>("") : std::nullopt; }, 5},
        {"binary bytes with zeros", 4, [&](int, int) { return std::optional<std::string>(binary); }, 20},
        {"a row past 64 KiB (wide offsets) between short ones", 3,
         [](int r, int c) {
             // Only row 1, column 1 is 70,000 bytes, past 65,536. Every other cell is c + 1 bytes
             // of 'a', so short rows surround the long one.
             if (r == 1 && c == 1)
                 return std::optional<std::string>(std::string(70'000, 'x'));
             return std::optional<std::string>(std::string(static_cast<size_t>(c + 1), 'a'));
         },
         3},
        {"a row larger than a block", 2,
         [](int r, int c) {
             // 3u << 20 is 3,145,728 bytes, in row 2, column 0. The other rows hold short "k"
             // texts.
             if (r == 2 && c == 0)
                 return std::optional<std::string>(std::string(3u << 20, 'b'));
             return std::optional<std::string>("k" + std::to_string(r));
         },
         5},
        {"many rows across blocks", 6,
         [](int r, int c) {
             // One cell in five is NULL; the rest are 40 copies of a letter chosen by column. With
             // 60,000 rows of 6 columns, this case is the bulk test.
             return (r + c) % 5 == 0 ? std::nullopt
                                     : std::optional<std::string>(std::string(40, char('a' + c)));
         },
         60'000},
    };
    for (const StoreCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        db::RowStore store;
        // Each case keeps the same order: reset to the column count, append every row, finish, and
        // only then read.
        store.reset(tc.columns);
        // Copies of the generated rows, kept as the expected contents for the read-back.
        std::vector<StoredRow> rows;
        for (int r = 0; r < tc.rows; ++r) {
            StoredRow row;
            for (int c = 0; c < tc.columns; ++c)
                row.cells.push_back(tc.cell(r, c));
            appendRow(store, row);
            rows.push_back(std::move(row));
        }
        store.finish();
        ASSERT_EQ(store.rowCount(), tc.rows);
        // Last row first: nothing depends on reading in order.
        for (int r = tc.rows - 1; r >= 0; --r)
            expectRow(store, r, rows[static_cast<size_t>(r)]);
        // Out of range reads give NULL, not memory past the rows.
        EXPECT_EQ(store.cell(tc.rows, 0).data, nullptr);
        // A column index equal to the column count is one past the last column.
        EXPECT_EQ(store.cell(0, tc.columns).data, nullptr);
        EXPECT_EQ(store.cell(-1, 0).data, nullptr);
    }
}

// Odd columns hold "1.00", so 145 of the 291 are set. The library figure is 292 pointers of 8
// bytes plus 145 values of 4 characters and a zero: 2,336 + 725 = 3,061 bytes. The stored row must
// average under half that, about 1,530 bytes.
TEST(RowStore, TakesLessThanAPointerPerColumn)
{
    // 291 short columns, half NULL: under half of what the client library keeps for the same row (a
    // pointer per column and one more, and every value with its terminating zero).
    db::RowStore store;
    store.reset(291);
    StoredRow row;
    for (int c = 0; c < 291; ++c)
        row.cells.push_back(c % 2 ? std::optional<std::string>("1.00") : std::nullopt);
    for (int r = 0; r < 2000; ++r)
        appendRow(store, row);
    store.finish();
    // Averaging over 2,000 identical rows spreads any fixed cost of the store across them.
    const double perRow = double(store.bytesUsed()) / 2000.0;
    const double libraryRow = 292 * 8 + 145 * 5;
    EXPECT_LT(perRow, libraryRow / 2);
}

TEST(RowValues, NumbersReadAsTheGeneralConversionReadsThem)
{
    // The server's text for every kind of number, and texts it never sends (signs, spaces, overflow):
    // the typed value is the one QByteArray's conversion gives.
    const char* const floats[] = {"0",
                                  "-0",
                                  "1.5",
                                  "-123.4500",
                                  "0.1",
                                  "1e-7",
                                  "1.7976931348623157e308",
                                  "2.2250738585072014e-308",
                                  "123456789.123456789",
                                  "9007199254740993",
                                  "+2.5",
                                  " 3.25",
                                  "4.5 ",
                                  "1e400",
                                  "abc",
                                  "",
                                  "1.2.3"};
    for (const char* text : floats) {
        SCOPED_TRACE(text);
        const QByteArray raw(text);
        // textToValue takes a pointer and a length; it does not rely on a terminating zero.
        const QVariant v =
            db::textToValue(raw.constData(), static_cast<std::size_t>(raw.size()), db::FieldType::Float);
        ASSERT_EQ(v.typeId(), QMetaType::Double);
        const double expected = raw.toDouble();
        // The sign is checked on its own because -0.0 == 0.0, so the EXPECT_EQ below would pass
        // for "-0" even if the sign were lost.
        EXPECT_EQ(std::signbit(v.toDouble()), std::signbit(expected));
        EXPECT_EQ(v.toDouble(), expected);
    }
    // Each expected QVariant carries its type as well: int for Integer and qlonglong for LargeInt.
    // "12.0" read as an Integer gives 12. 18446744073709551615 is above the qlonglong maximum and
    // is expected as 0.
    const struct
    {
        const char* text;
        db::FieldType type;
        QVariant expected;
    } integers[] = {
        {"0", db::FieldType::Integer, 0},
        {"-2147483648", db::FieldType::Integer, std::numeric_limits<int>::min()},
        {"2147483647", db::FieldType::Integer, std::numeric_limits<int>::max()},
        {"+7", db::FieldType::Integer, 7},
        {"12.0", db::FieldType::Integer, 12},
        {"4294967295", db::FieldType::LargeInt, qlonglong{4294967295}},
        {"-9223372036854775808", db::FieldType::LargeInt, std::numeric_limits<qlonglong>::min()},
        {"+9", db::FieldType::LargeInt, qlonglong{9}},
        {"18446744073709551615", db::FieldType::LargeInt, qlonglong{0}}, // out of range, as before
    };
    for (const auto& tc : integers) {
        SCOPED_TRACE(tc.text);
        const QVariant v = db::textToValue(tc.text, std::strlen(tc.text), tc.type);
        // The type id is compared separately, so the test pins down the type and not only the
        // number.
        EXPECT_EQ(v.typeId(), tc.expected.typeId());
        EXPECT_EQ(v, tc.expected);
    }
}

// --- datasets over the server

class RowReadTest : public ::testing::Test
{
protected:
    // Recreates the test table with 5 typed columns and 250 VARCHAR(6) columns, c0 to c249, for
    // 255 in all; the wide-row test relies on that count.
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s});
        conn = TestDatabase::connect();
        conn->execute(u"DROP TABLE IF EXISTS leitura_larga"_s);
        QStringList columns{u"id INT NOT NULL PRIMARY KEY"_s, u"texto LONGTEXT NULL"_s,
                            u"dados LONGBLOB NULL"_s, u"quando DATETIME NULL"_s,
                            u"valor DECIMAL(12,2) NULL"_s};
        for (int c = 0; c < 250; ++c)
            columns.append(u"c%1 VARCHAR(6) NULL"_s.arg(c));
        conn->execute(u"CREATE TABLE leitura_larga ("_s + columns.join(u", "_s) + u")"_s);
    }
    void TearDown() override
    {
        // Reinstalls the monitor captured when the fixture was built, so a monitor a test
        // installed is not left active for later tests.
        db::installReadMonitor(previous);
        if (conn && conn->isConnected())
            conn->execute(u"DROP TABLE IF EXISTS leitura_larga"_s);
    }

    std::unique_ptr<db::Connection> conn;
    // Initialised when the fixture object is constructed, before SetUp runs and before the test
    // installs its own monitor.
    std::shared_ptr<db::ReadMonitor> previous = db::readMonitor();
};

// Answers progress() by a rule and remembers what it was told.
class ScriptedMonitor : public db::ReadMonitor
{
public:
    // By default every progress report lets the read go on.
    std::function<bool(qint64)> answer = [](qint64) { return true; };
    QStringList statements;
    qint64 lastRows = 0;
    int finishedCount = 0;
    void started(const QString& statement) override { statements.append(statement); }
    bool progress(qint64 rows) override
    {
        // Keeps the latest row count reported, so a test can see where a read stopped.
        lastRows = rows;
        return answer(rows);
    }
    void finished() override { ++finishedCount; }
};

TEST_F(RowReadTest, WideNullHeavyBinaryAndLongRowsComeBackTyped)
{
    const QString longText = QString(u"ação "_s).repeated(30'000); // 180 KB of UTF-8
    QByteArray blob(200'000, '\0');
    for (qsizetype i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>(i * 7);
    // The blob goes into the statement as a hex literal. Row 2 has empty text and blob with NULL
    // elsewhere; row 3 has NULL text and blob, a negative value, and an empty c0.
    conn->execute(u"INSERT INTO leitura_larga (id, texto, dados, quando, valor, c0, c249) VALUES "
                  "(1, "_s +
                  conn->quote(longText) + u", X'"_s + QString::fromLatin1(blob.toHex()) +
                  u"', '2026-01-02 03:04:05', 12.5, 'a', 'z'), (2, '', '', NULL, NULL, NULL, NULL), "
                  "(3, NULL, NULL, '2026-12-31 23:59:59', -1, '', NULL)"_s);
    db::Query q(conn.get());
    q.setSql(u"select * from leitura_larga order by id"_s);
    q.open();
    ASSERT_EQ(q.rowCount(), 3);
    ASSERT_EQ(q.fieldCount(), 255);
    const int texto = q.fieldIndex(u"texto");
    const int dados = q.fieldIndex(u"dados");
    EXPECT_EQ(q.fieldDef(texto).type, db::FieldType::Memo);
    EXPECT_EQ(q.fieldDef(dados).type, db::FieldType::Blob);
    EXPECT_EQ(q.value(0, texto).toString(), longText);
    EXPECT_EQ(q.value(0, dados).toByteArray(), blob);
    EXPECT_EQ(q.value(0, q.fieldIndex(u"quando")).toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_DOUBLE_EQ(q.value(0, q.fieldIndex(u"valor")).toDouble(), 12.5);
    EXPECT_EQ(q.value(0, q.fieldIndex(u"c249")).toString(), u"z"_s);
    // Empty is not NULL; NULL stays NULL in every column kind.
    EXPECT_FALSE(q.value(1, texto).isNull());
    EXPECT_TRUE(q.value(1, texto).toString().isEmpty());
    EXPECT_FALSE(q.value(1, dados).isNull());
    EXPECT_TRUE(q.value(2, texto).isNull());
    EXPECT_TRUE(q.value(2, dados).isNull());
    EXPECT_TRUE(q.value(1, q.fieldIndex(u"quando")).isNull());
    EXPECT_TRUE(q.value(1, q.fieldIndex(u"c0")).isNull());
    EXPECT_FALSE(q.value(2, q.fieldIndex(u"c0")).isNull());
    // Row 1 sets only c0 and c249, so every column between them must read as NULL.
    for (int c = 1; c < 249; ++c)
        EXPECT_TRUE(q.value(0, q.fieldIndex(u"c%1"_s.arg(c))).isNull()) << c;

    // An edit of the long row goes to the server by its key and reads back whole.
    q.first();
    // The edit, post and refresh rewrite one short column and then reread the row, checking that
    // the 200,000-byte blob and the long text come back unchanged.
    q.edit();
    q.field(u"c100").setValue(u"meio"_s);
    q.post();
    q.refresh();
    EXPECT_EQ(q.value(0, q.fieldIndex(u"c100")).toString(), u"meio"_s);
    EXPECT_EQ(q.value(0, dados).toByteArray(), blob);
    EXPECT_EQ(q.value(0, texto).toString(), longText);
}

TEST_F(RowReadTest, CancelledReadStopsTheServerAndLeavesTheDatasetClosed)
{
    auto monitor = std::make_shared<ScriptedMonitor>();
    // Cancels at the first report of 1,024 or more rows. Reports come every 256 rows (see the
    // 2,816 check), so the fourth report stops the read.
    monitor->answer = [](qint64 rows) { return rows < 1024; };
    db::installReadMonitor(monitor);
    // The session id is kept to look the statement up in PROCESSLIST and to confirm afterwards
    // that no reconnect happened.
    const unsigned long thread = conn->threadId();
    ASSERT_NE(thread, 0u);

    // Far more rows than would ever be read in a test run.
    db::Query q(conn.get());
    // A cross join of two 100,000-row sequence tables, 10^10 rows, which cannot finish unless
    // cancelled.
    q.setSql(u"select a.seq, b.seq as outro from seq_1_to_100000 a, seq_1_to_100000 b"_s);
    QElapsedTimer timer;
    timer.start();
    try {
        q.open();
        FAIL() << "the read was not cancelled";
    } catch (const db::ReadCancelledError& e) {
        EXPECT_TRUE(e.message().contains(u"cancelada"_s)) << e.message().toStdString();
    }
    EXPECT_LT(timer.elapsed(), 60'000);
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(q.rowCount(), 0);
    EXPECT_EQ(q.fieldCount(), 0);
    // The stop happened at exactly 1,024, the first count the rule refused.
    EXPECT_EQ(monitor->lastRows, 1024);
    EXPECT_EQ(monitor->finishedCount, 1);
    EXPECT_FALSE(conn->isBusy());

    // The server is no longer running the statement, and the session answers the next one.
    // (KILL QUERY is answered before the killed statement has wound down: a loaded server may still list
    // it for a moment.)
    auto admin = TestDatabase::connect(TestDatabase::Kind::Store, u"admin"_s);
    const auto running = [&] {
        return admin
            ->selectValue(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = "_s +
                          QString::number(thread) + u" AND COMMAND = 'Query'"_s)
            .toInt();
    };
    // Polls every 20 ms for up to 5 seconds before asserting that the session no longer runs a
    // query.
    const QDeadlineTimer windDown(5'000);
    while (running() != 0 && !windDown.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(conn->threadId(), thread); // the same session, not a reconnect
    EXPECT_EQ(conn->selectValue(u"SELECT 41 + 1"_s).toInt(), 42);

    // The dataset opens again once the monitor lets it run (the stop reached only the cancelled one).
    monitor->answer = [](qint64) { return true; };
    q.setSql(u"select seq from seq_1_to_3000"_s);
    q.open();
    EXPECT_EQ(q.rowCount(), 3000);
    // Reports come at multiples of 256. The largest one not above 3,000 is 11 × 256 = 2,816, and
    // no report is made for the final count.
    EXPECT_EQ(monitor->lastRows, 2816); // told every 256 rows
}

TEST_F(RowReadTest, CancelledRefreshClosesTheOpenDataset)
{
    auto monitor = std::make_shared<ScriptedMonitor>();
    db::installReadMonitor(monitor);
    db::Query q(conn.get());
    q.setSql(u"select seq from seq_1_to_5000"_s);
    q.open();
    // Moves to a current row first, so the test can show that the cancelled refresh leaves none.
    q.moveTo(100);
    // Every report now refuses, so the refresh is cancelled at its first report.
    monitor->answer = [](qint64) { return false; };
    EXPECT_THROW(q.refresh(), db::ReadCancelledError);
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(q.rowCount(), 0);
    EXPECT_FALSE(q.hasCurrentRow());
    EXPECT_EQ(conn->selectValue(u"SELECT 7"_s).toInt(), 7);
}

TEST_F(RowReadTest, StatementsSentWhileRowsArriveAreRefusedAndTheReadCarriesOn)
{
    auto monitor = std::make_shared<ScriptedMonitor>();
    QString refused;
    // Tries one UPDATE from inside progress, while rows are still arriving. `refused` holds the
    // error text, or "(sent)" if the statement went through.
    monitor->answer = [&](qint64) {
        if (refused.isEmpty()) {
            try {
                conn->execute(u"UPDATE produto SET Descricao = 'x'"_s);
                refused = u"(sent)"_s;
            } catch (const db::Error& e) {
                refused = e.message();
            }
        }
        return true;
    };
    db::installReadMonitor(monitor);
    db::Query q(conn.get());
    q.setSql(u"select seq from seq_1_to_1000"_s);
    q.open();
    EXPECT_EQ(q.rowCount(), 1000);
    // The refusal message must mention the read in progress, and the read still completes with all
    // 1,000 rows.
    EXPECT_TRUE(refused.contains(u"lendo"_s)) << refused.toStdString();
    EXPECT_EQ(q.value(999, 0).toLongLong(), 1000);
}

TEST_F(RowReadTest, OpenForAppendReadsNoRowsAndAppendsThroughTheSameStatement)
{
    conn->execute(u"INSERT INTO produto (CodigoProduto, Descricao) VALUES (1, 'UM'), (2, 'DOIS')"_s);
    // Records the statements sent on this connection; writes() is checked after the post.
    test::StatementLog sent(*conn);
    auto monitor = std::make_shared<ScriptedMonitor>();
    db::installReadMonitor(monitor);
    db::Query q(conn.get());
    q.setSql(u"Select * from Produto"_s);
    q.openForAppend();
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(q.rowCount(), 0);
    // The monitor saw no started call, so no read took place.
    EXPECT_TRUE(monitor->statements.isEmpty()); // nothing was read
    EXPECT_EQ(q.sql(), u"Select * from Produto"_s);
    EXPECT_EQ(q.lastStatement(), u"Select * from Produto"_s);
    ASSERT_GT(q.fieldCount(), 100);
    // Field definitions are present without any rows: the Descricao size and the Preco type.
    EXPECT_EQ(q.field(u"Descricao").def().size, 120);
    EXPECT_EQ(q.field(u"Preco").type(), db::FieldType::Float);

    q.append();
    q.field(u"CodigoProduto").setValue(3);
    q.field(u"Descricao").setValue(u"TRÊS"_s);
    q.post();
    EXPECT_EQ(q.rowCount(), 1);
    EXPECT_EQ(conn->selectValue(u"SELECT Descricao FROM produto WHERE CodigoProduto = 3"_s).toString(),
              u"TRÊS"_s);
    ASSERT_FALSE(sent.writes().isEmpty());
    EXPECT_TRUE(sent.writes().last().startsWith(u"INSERT INTO"_s));

    // A later refresh reads the rows as an ordinary open would.
    q.refresh();
    // The refresh reads the two earlier rows plus the appended one.
    EXPECT_EQ(q.rowCount(), 3);
}

TEST_F(RowReadTest, OpenForAppendOfABadStatementFailsAndStaysClosed)
{
    db::Query q(conn.get());
    // Both a missing table and a syntax error must throw from openForAppend, and the connection
    // must still answer afterwards.
    for (const QString& statement : {u"select * from tabela_que_nao_existe"_s, u"select from where"_s}) {
        q.setSql(statement);
        EXPECT_THROW(q.openForAppend(), db::Error) << statement.toStdString();
        EXPECT_FALSE(q.isActive());
    }
    EXPECT_EQ(conn->selectValue(u"SELECT 5"_s).toInt(), 5);
}

} // namespace

// --- streamed reads: the rows arrive on a session of the query's own while the first ones are used

namespace {

// Sessions running a statement that starts with `prefix`.
int running(const QString& prefix)
{
    // Opens a new admin session on each call and counts sessions whose running text matches the
    // prefix through LIKE, so any % or _ in the prefix acts as a wildcard.
    auto admin = TestDatabase::connect(TestDatabase::Kind::Store, u"admin"_s);
    return admin
        ->selectValue(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE COMMAND = 'Query' AND "
                      "INFO LIKE "_s +
                      admin->quote(prefix + u"%"_s))
        .toInt();
}

// Waits (up to ten seconds) until no session runs such a statement.
bool stopsRunning(const QString& prefix)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms; returns false once 10 seconds pass with a match still running.
    while (running(prefix) > 0) {
        if (timer.elapsed() > 10'000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

TEST_F(RowReadTest, StreamedQueryReadsTheSameRowsAsTheyAreAskedFor)
{
    const QString statement =
        u"select seq, concat('linha ', seq) as texto, if(seq % 3 = 0, null, seq * 1.5) as valor, "
        "date_add(date '2026-01-01', interval seq % 365 day) as dia from seq_1_to_10000 order by seq"_s;
    // A stored, non-streamed read of the same statement gives the reference values.
    db::Query stored(conn.get());
    stored.setSql(statement);
    stored.open();
    ASSERT_EQ(stored.rowCount(), 10000);

    test::StatementLog sent(*conn);
    db::Query q(conn.get());
    q.setStreamed(true);
    q.setSql(statement);
    q.open();
    EXPECT_EQ(static_cast<const QStringList&>(sent), QStringList{statement}); // recorded once, as sent
    // Right after open, a streamed query holds at least one row and may hold fewer than all
    // 10,000.
    ASSERT_GE(q.rowCount(), 1);
    ASSERT_LE(q.rowCount(), 10000);
    ASSERT_EQ(q.fieldCount(), 4);
    EXPECT_EQ(q.fieldDef(3).type, db::FieldType::Date);

    // Rows are taken in as they are asked for; beyond the last there is none.
    EXPECT_TRUE(q.ensureRow(5000));
    EXPECT_GT(q.rowCount(), 5000);
    EXPECT_TRUE(q.ensureRow(9999));
    EXPECT_FALSE(q.ensureRow(10000));
    EXPECT_EQ(q.rowCount(), 10000);
    for (const int row : {0, 1, 2, 63, 64, 65, 2111, 2112, 5000, 9999})
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(q.value(row, f), stored.value(row, f)) << row << " " << f;

    // Walking with next() crosses every batch and ends on the last row.
    q.close();
    // Reopening starts the stream again from the first row.
    q.open();
    int walked = 0;
    qint64 sum = 0;
    for (q.first(); !q.eof(); q.next()) {
        ++walked;
        sum += q.field(u"seq").asInteger();
    }
    EXPECT_EQ(walked, 10000);
    // 1 + 2 + … + 10,000 = 10,000 × 10,001 / 2 = 50,005,000, so any row skipped or repeated
    // changes the sum.
    EXPECT_EQ(sum, 10000LL * 10001 / 2);

    // Read only: an edit is refused and nothing is written.
    q.first();
    q.edit();
    q.field(u"texto").setValue(u"outra"_s);
    EXPECT_THROW(q.post(), db::Error);
    // Discards the refused edit before the dataset is closed.
    q.cancel();

    // A statement the server refuses fails at open and leaves the dataset closed.
    q.close();
    q.setSql(u"select * from tabela_que_nao_existe"_s);
    EXPECT_THROW(q.open(), db::Error);
    EXPECT_FALSE(q.isActive());
}

TEST_F(RowReadTest, StreamedQueryLeavesItsConnectionFreeAndClosingStopsTheRead)
{
    // Far more rows than would ever be read in a test run.
    const QString statement = u"select a.seq, b.seq as outro from seq_1_to_100000 a, seq_1_to_100000 b"_s;
    db::Query q(conn.get());
    q.setStreamed(true);
    q.setSql(statement);
    q.open();
    EXPECT_TRUE(q.ensureRow(20000));
    EXPECT_FALSE(conn->isBusy());
    EXPECT_EQ(conn->selectValue(u"SELECT 41 + 1"_s).toInt(), 42);
    // While the connection answers other statements, exactly one session is still running the
    // cross join for the streamed query.
    EXPECT_EQ(running(u"select a.seq, b.seq"_s), 1);

    QElapsedTimer timer;
    timer.start();
    q.close();
    // Closing must return within 10 seconds, and the server statement must then stop within a
    // further 10.
    EXPECT_LT(timer.elapsed(), 10'000);
    EXPECT_FALSE(q.isActive());
    EXPECT_TRUE(stopsRunning(u"select a.seq, b.seq"_s));
}

TEST_F(RowReadTest, StreamedQueryCancelledBeforeItsFirstRow)
{
    // Serves while waiting, as the windows' monitor does, and cancels after a few ticks.
    class Serving : public ScriptedMonitor
    {
    public:
        bool servesWhileWaiting() const override { return true; }
    };
    auto monitor = std::make_shared<Serving>();
    int ticks = 0;
    // Counts progress calls; the fourth one refuses. sleep(30) yields no row before then, so the
    // cancel comes before the first row.
    monitor->answer = [&](qint64) { return ++ticks < 4; };
    db::installReadMonitor(monitor);
    db::Query q(conn.get());
    q.setStreamed(true);
    q.setSql(u"select sleep(30) as espera"_s);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(q.open(), db::ReadCancelledError);
    EXPECT_LT(timer.elapsed(), 10'000);
    EXPECT_FALSE(q.isActive());
    // started was called once with the exact statement, and finished was called once even though
    // the read was cancelled.
    EXPECT_EQ(monitor->statements, QStringList{u"select sleep(30) as espera"_s});
    EXPECT_EQ(monitor->finishedCount, 1);
    EXPECT_TRUE(stopsRunning(u"select sleep(30)"_s));
    EXPECT_EQ(conn->selectValue(u"SELECT 7"_s).toInt(), 7);
}
