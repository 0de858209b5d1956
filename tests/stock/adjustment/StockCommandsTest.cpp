/*
 * Exercises the stock commands against a test database: setting a quantity with or without a
 * change-log row, the quick entry that adds on the server, and deleting a product together with
 * its deletion record. Each test starts from two seeded products, runs a command, and reads the
 * tables back through the fixture's own connection. Several tests install a statement recorder on
 * the command's connection, either to list what it sends or to kill the session at a chosen
 * INSERT. Those kills show that a change and its log row, or a deletion and its record, are stored
 * together or not at all. A final test races eight threads to compare the server-side addition
 * with a read-then-write update.
 */
#include "db/Query.h"
#include "db/SqlText.h"
#include "stock/adjustment/ProductDeletion.h"
#include "stock/adjustment/StockAdjustment.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <atomic>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ardeno;
using stock::StockAdjustment;
using test::TestDatabase;

namespace {

// Fixture for the stock command tests: freshly reset product and change-log tables, an emptied
// deletion-record table, and a connection kept for seeding and checks.
class StockCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only these two tables are reset, so the deletion-record table is created below if absent
        // and then emptied, so that every test starts with no records whatever an earlier run
        // left.
        TestDatabase::reset({u"produto"_s, u"produtosalterados"_s});
        m_db = TestDatabase::connect();
        m_db->execute(u"CREATE TABLE IF NOT EXISTS produtosexcluidos (id int NOT NULL AUTO_INCREMENT, "
                      "codigoproduto float, produto varchar(100), precovenda decimal(10,2), precocusto "
                      "decimal(10,2), quantidade decimal(10,2), computador varchar(100), funcionario "
                      "varchar(100), data date, hora time, PRIMARY KEY (id)) ENGINE=MyISAM"_s);
        m_db->execute(u"DELETE FROM produtosexcluidos"_s);
        // Product 1234 has PrecoVenda NULL and Preco 99.9, which the deletion test relies on to
        // see the record fall back to Preco; 1235 starts at 3 units.
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, Preco, PrecoVenda, PrecoCusto) "
            "VALUES (1234, 'OCULOS SOLAR', 12, 99.9, NULL, 40), (1235, 'ARO', 3, 50, 60, 20)"_s);
    }

    double stock(int code)
    {
        return m_db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = %1"_s.arg(code))
            .toDouble();
    }
    // First column of the first row of a scalar query as an int, used for the COUNT(*) checks.
    int count(const QString& sql) { return m_db->selectValue(sql).toInt(); }

    // Log row with fixed name, employee, workstation, date and time, so both the stored row and
    // the expected SQL text can be compared exactly.
    static stock::ChangeLogRow log(const QString& reason)
    {
        return {u"OCULOS SOLAR"_s, u"GERENTE"_s, u"CAIXA01"_s, reason, QDate(2025, 4, 5), QTime(14, 5, 9)};
    }

    // Seeding and checking connection; tests that record or kill statements run the command on a
    // separate connection so this one is left untouched.
    std::unique_ptr<db::Connection> m_db;
};

} // namespace

// Setting writes the value in one statement and, with a log row, the row whose previous quantity is
// the one stored when the change ran (not one read earlier by a window); the reason is cut to 100.
TEST_F(StockCommands, SetQuantityWritesTheValueAndItsLogRow)
{
    // The command runs on a second connection, so the previous quantity it reports must be the one
    // it reads under its own lock, after the fixture's update has committed.
    const auto conn = TestDatabase::connect();
    const QString longReason = QString(120, u'M');
    // From the seeded 12 to 15 before the command: the log row must say 15, not 12.
    m_db->execute(u"UPDATE produto SET Quantidade = 15 WHERE CodigoProduto = 1234"_s); // changed meanwhile
    const stock::QuantityChange change = StockAdjustment::setQuantity(*conn, 1234, 7.5, log(longReason));
    EXPECT_EQ(change.previous, 15);
    EXPECT_EQ(change.stored, 7.5);
    EXPECT_EQ(stock(1234), 7.5);
    db::Query q(m_db.get());
    // Date and time are cast to text so the check does not depend on how the driver maps DATE and
    // TIME values.
    q.setSql(
        u"SELECT codigoproduto, produto, quantidadeanterior, quantidade, funcionario, computador, "
        "CAST(data AS CHAR) d, CAST(hora AS CHAR) h, motivo, precovenda, precocusto FROM produtosalterados"_s);
    q.open();
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.field(u"codigoproduto").asFloat(), 1234);
    EXPECT_EQ(q.field(u"produto").asString(), u"OCULOS SOLAR"_s);
    EXPECT_EQ(q.field(u"quantidadeanterior").asFloat(), 15);
    EXPECT_EQ(q.field(u"quantidade").asFloat(), 7.5);
    EXPECT_EQ(q.field(u"funcionario").asString(), u"GERENTE"_s);
    EXPECT_EQ(q.field(u"computador").asString(), u"CAIXA01"_s);
    EXPECT_EQ(q.field(u"d").asString(), u"2025-04-05"_s);
    EXPECT_EQ(q.field(u"h").asString(), u"14:05:09"_s);
    EXPECT_EQ(q.field(u"motivo").asString(), QString(100, u'M'));
    // The log row leaves both prices NULL rather than copying them from the product.
    EXPECT_TRUE(q.field(u"precovenda").isNull());
    EXPECT_TRUE(q.field(u"precocusto").isNull());

    // Without a log row (the window after a release) only the stock changes; zero and negatives as typed.
    for (double value : {0.0, -3.25}) {
        StockAdjustment::setQuantity(*conn, 1235, value);
        EXPECT_EQ(stock(1235), value);
    }
    // Still only the row from the first call: the two calls without a log row inserted none.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produtosalterados"_s), 1);
}

// The quick entry adds on the server and reports the stock before it: −5 on 12 stores 7.
TEST_F(StockCommands, AddQuantityAddsOnTheServer)
{
    // Runs on the fixture's connection; previous is the seeded 12 and stored is 12 + (−5) = 7.
    const stock::QuantityChange change = StockAdjustment::addQuantity(*m_db, 1234, -5);
    EXPECT_EQ(change.previous, 12);
    EXPECT_EQ(change.stored, 7);
    EXPECT_EQ(stock(1234), 7);
}

// What each command sends, in two round trips whatever it changes: the product locked and read (with the
// START TRANSACTION), then its writes with the unit's marker row and the COMMIT; the deletion's DELETE
// goes with its record's INSERT, whose key is read, then the COMMIT.
TEST_F(StockCommands, StatementsOfEachCommand)
{
    // The first row of this ordered query is product 1234; its Controle value is the key the
    // expected DELETE must name.
    db::Query products(m_db.get());
    products.setSql(u"select * from produto order by CodigoProduto"_s);
    products.open();
    const QVariant control = products.field(u"Controle").value();
    // Built once before the loop from 1234's row, so the deletion, which runs last, targets the
    // product the first case just changed.
    const stock::ProductToDelete deleted = stock::productToDelete(products, u"GERENTE"_s, u"CAIXA01"_s);
    const QString update = u"UPDATE produto SET Quantidade = "_s;
    // Per case: a label for the trace, the command to run on a fresh connection, and the leading
    // statements expected, each matched as a prefix.
    struct Case
    {
        const char* name;
        std::function<void(db::Connection&)> run;
        QStringList statements; // before the marker row and the COMMIT
    };
    // The INSERT texts stop before values that vary, so only their start is pinned; every command
    // must still send exactly two more statements, the marker row and the COMMIT.
    const Case cases[] = {
        {"change with its log",
         [](db::Connection& c) { StockAdjustment::setQuantity(c, 1234, 7.5, log(u"INVENTARIO"_s)); },
         {u"START TRANSACTION"_s,
          u"SELECT COALESCE(Quantidade, 0) FROM produto WHERE CodigoProduto = 1234 FOR UPDATE"_s,
          update + u"7.5 WHERE CodigoProduto = 1234"_s,
          u"INSERT INTO produtosalterados (codigoproduto, produto, quantidadeanterior, quantidade, "
          "funcionario, computador, data, hora, motivo) VALUES (1234, 'OCULOS SOLAR', 12, 7.5, 'GERENTE', "
          "'CAIXA01', '2025-04-05', '14:05:09', 'INVENTARIO')"_s}},
        {"quick entry",
         [](db::Connection& c) { StockAdjustment::addQuantity(c, 1235, 2); },
         {u"START TRANSACTION"_s,
          u"SELECT * FROM produto WHERE CodigoProduto IN (1235) ORDER BY CodigoProduto FOR UPDATE"_s,
          update + u"(@ardeno_stock := COALESCE(Quantidade, 0) + 2) WHERE CodigoProduto = 1235"_s}},
        {"deletion with its record",
         [&deleted](db::Connection& c) { stock::ProductDeletion::deleteWithRecord(c, deleted); },
         {u"START TRANSACTION"_s, u"DELETE FROM produto WHERE Controle = "_s + db::sql::literal(control),
          u"INSERT INTO produtosexcluidos (codigoproduto, produto, precovenda, precocusto, quantidade, "
          "funcionario, data, hora, computador) VALUES (1234, 'OCULOS SOLAR', "_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh connection per case keeps each command's recorder and session apart from the
        // others.
        const auto conn = TestDatabase::connect();
        QStringList sent;
        conn->setRecorder([&sent](const QString& statement) { sent.append(statement); });
        c.run(*conn);
        // Cleared before the checks so the recorder, which holds sent by reference, is called no
        // more.
        conn->setRecorder({});
        // The count pins the round trips: the quick entry expects 3 + 2 = 5 statements, so an
        // extra read or a separate COMMIT trip fails here, and the joined list shows what went
        // out.
        ASSERT_EQ(sent.size(), c.statements.size() + 2) << sent.join(u'\n').toStdString();
        for (qsizetype i = 0; i < c.statements.size(); ++i)
            EXPECT_TRUE(sent[i].startsWith(c.statements[i])) << sent[i].toStdString();
        // The statement just before the COMMIT must be the unit's marker row.
        EXPECT_TRUE(sent[sent.size() - 2].contains(u"unidadegravada"_s))
            << sent[sent.size() - 2].toStdString();
        EXPECT_EQ(sent.last(), u"COMMIT"_s);
    }
    // The quick entry added 2 to the seeded 3.
    EXPECT_EQ(stock(1235), 5);
    // The third case removed 1234 and wrote exactly one record.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produto WHERE CodigoProduto = 1234"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produtosexcluidos"_s), 1);
}

// A code that no product has changes nothing and logs nothing.
TEST_F(StockCommands, UnknownProductChangesNothing)
{
    // Code 999 is not seeded; both commands throw db::Error rather than returning a change.
    EXPECT_THROW(StockAdjustment::setQuantity(*m_db, 999, 1, log(u"X"_s)), db::Error);
    EXPECT_THROW(StockAdjustment::addQuantity(*m_db, 999, 1), db::Error);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produtosalterados"_s), 0);
    // The failed commands must not leave m_db inside an open transaction, or later statements on
    // it would run in one.
    EXPECT_FALSE(m_db->inTransaction());
}

// The connection killed between a change and its log row (or a deletion and its record): neither is
// stored.
TEST_F(StockCommands, KilledBetweenChangeAndLogStoresNeither)
{
    const auto conn = TestDatabase::connect();
    // The server's id for this session, captured so the recorder can kill it from inside.
    const unsigned long thread = conn->threadId();
    // The session is killed as either INSERT passes the recorder; the UPDATE sent before it is not
    // yet committed, so it is lost with the session.
    conn->setRecorder([thread](const QString& statement) {
        if (statement.startsWith(u"INSERT INTO produtosalterados"_s) ||
            statement.startsWith(u"INSERT INTO produtosexcluidos"_s))
            TestDatabase::killSession(thread);
    });
    EXPECT_THROW(StockAdjustment::setQuantity(*conn, 1234, 50, log(u"INVENTARIO"_s)), db::Error);
    // Still the seeded 12: the set to 50 went with the killed session.
    EXPECT_EQ(stock(1234), 12);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produtosalterados"_s), 0);

    // A new connection, since the first one's session is gone.
    const auto conn2 = TestDatabase::connect();
    const unsigned long thread2 = conn2->threadId();
    conn2->setRecorder([thread2](const QString& statement) {
        if (statement.startsWith(u"INSERT INTO produtosexcluidos"_s))
            TestDatabase::killSession(thread2);
    });
    // The row handed to the deletion is read on conn2, the connection that will be killed.
    db::Query products(conn2.get());
    products.setSql(u"select * from produto order by CodigoProduto"_s);
    products.open();
    EXPECT_THROW(stock::ProductDeletion::deleteWithRecord(
                     *conn2, stock::productToDelete(products, u"GERENTE"_s, u"CAIXA01"_s)),
                 db::Error);
    // Product 1234 is still there and no record was written.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produto WHERE CodigoProduto = 1234"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produtosexcluidos"_s), 0);
}

// The deletion writes its record with the product's values; an empty PrecoVenda records Preco.
TEST_F(StockCommands, DeletionWritesItsRecord)
{
    db::Query products(m_db.get());
    products.setSql(u"select * from produto order by CodigoProduto"_s);
    products.open();
    // deleteWithRecord returns the values it recorded; salePrice comes out 99.9 because PrecoVenda
    // is NULL and Preco is 99.9.
    const stock::DeletedProduct row = stock::ProductDeletion::deleteWithRecord(
        *m_db, stock::productToDelete(products, u"GERENTE"_s, u"CAIXA01"_s));
    products.refresh(); // as the deleting window does
    EXPECT_EQ(row.salePrice.toDouble(), 99.9);
    EXPECT_EQ(products.field(u"CodigoProduto").asFloat(), 1235); // the next row
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produto WHERE CodigoProduto = 1234"_s), 0);
    db::Query q(m_db.get());
    // The date is compared with the server's CURDATE() and the time only checked for presence,
    // because the deletion stamps them itself rather than taking them from the caller.
    q.setSql(u"SELECT codigoproduto, produto, precovenda, precocusto, quantidade, funcionario, computador, "
             "data = CURDATE() today, hora IS NOT NULL timed FROM produtosexcluidos"_s);
    q.open();
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.field(u"codigoproduto").asFloat(), 1234);
    EXPECT_EQ(q.field(u"produto").asString(), u"OCULOS SOLAR"_s);
    EXPECT_EQ(q.field(u"precovenda").asFloat(), 99.9);
    EXPECT_EQ(q.field(u"precocusto").asFloat(), 40);
    EXPECT_EQ(q.field(u"quantidade").asFloat(), 12);
    EXPECT_EQ(q.field(u"funcionario").asString(), u"GERENTE"_s);
    EXPECT_EQ(q.field(u"computador").asString(), u"CAIXA01"_s);
    EXPECT_EQ(q.field(u"today").asInteger(), 1);
    EXPECT_EQ(q.field(u"timed").asInteger(), 1);
}

// A product without prices or quantity is recorded with them empty (NULL), not as zeros.
TEST_F(StockCommands, DeletionRecordKeepsEmptyValuesEmpty)
{
    // Preco is emptied too, so the sale price has nothing to fall back on.
    m_db->execute(u"UPDATE produto SET PrecoVenda = NULL, Preco = NULL, PrecoCusto = NULL, Quantidade = NULL "
                  "WHERE CodigoProduto = 1234"_s);
    db::Query products(m_db.get());
    products.setSql(u"select * from produto order by CodigoProduto"_s);
    products.open();
    const stock::DeletedProduct row = stock::ProductDeletion::deleteWithRecord(
        *m_db, stock::productToDelete(products, u"GERENTE"_s, u"CAIXA01"_s));
    products.refresh(); // as the deleting window does
    // With PrecoVenda and Preco both NULL, the returned sale price is NULL as well.
    EXPECT_TRUE(row.salePrice.isNull());
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM produtosexcluidos WHERE codigoproduto = 1234 AND precovenda IS NULL "
              "AND precocusto IS NULL AND quantidade IS NULL"_s),
        1);
}

// Eight workstations entering one unit 200 times each on the same product: the quick entry's own code
// finds the exact total; reading the row and writing it back, as the suite's old entry did, loses some.
TEST_F(StockCommands, ConcurrentQuickEntriesLoseNothing)
{
    // 8 × 200 = 1600 units expected in total.
    constexpr int workstations = 8;
    constexpr int entries = 200;
    // Zeroes the stock, runs entry 200 times from each of eight threads on its own connection, and
    // returns the final stock; db::Error is counted, never let out of a thread.
    const auto run = [&](const std::function<void(db::Connection&)>& entry) {
        // Zeroed on the fixture's connection, so both runs start from 0.
        m_db->execute(u"UPDATE produto SET Quantidade = 0 WHERE CodigoProduto = 1234"_s);
        // All connections are opened before any thread starts, and each thread only uses its own.
        std::vector<std::unique_ptr<db::Connection>> connections;
        connections.reserve(workstations);
        for (int i = 0; i < workstations; ++i)
            connections.push_back(TestDatabase::connect());
        // Atomic because every thread may increment it.
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        threads.reserve(workstations);
        for (auto& c : connections)
            threads.emplace_back([&entry, &failures, conn = c.get()] {
                for (int i = 0; i < entries; ++i) {
                    try {
                        entry(*conn);
                    } catch (const db::Error&) {
                        // A failed entry is counted and the loop goes on, so the final stock is
                        // still read after every thread ends.
                        ++failures;
                    }
                }
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(failures.load(), 0);
        return stock(1234);
    };
    const double atomic = run([](db::Connection& c) { StockAdjustment::addQuantity(c, 1234, 1); });
    // The server-side addition must reach exactly 1600.
    EXPECT_EQ(atomic, workstations * entries);

    // Read and write back in two statements: two threads reading the same value both write read +
    // 1, and one unit is lost.
    const double readWriteBack = run([](db::Connection& c) {
        const double read =
            c.selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 1234"_s).toDouble();
        c.execute(u"UPDATE produto SET Quantidade = "_s + db::sql::literal(read + 1) +
                  u" WHERE CodigoProduto = 1234"_s);
    });
    std::printf("8 x 200 quick entries: %.0f stored on the server, %.0f by read and write back (of %d)\n",
                atomic, readWriteBack, workstations * entries);
    // Expects fewer than 1600; how many are lost varies from run to run.
    EXPECT_LT(readWriteBack, workstations * entries);
}
