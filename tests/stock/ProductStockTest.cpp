#include "stock/ProductStock.h"
#include "db/Error.h"
#include "db/Unit.h"
#include "support/StartedDataModule.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

class ProductStockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s});
        conn = TestDatabase::connect();
        conn->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, Ativo) VALUES "
                      "(1, 'ARMACAO ACETATO', 10, 'S'), (2, 'LENTE RESINA', 5, 's '), (3, 'ESTOJO', 0, 'N'), "
                      "(4, 'FLANELA', NULL, NULL)"_s);
    }

    double stored(double code)
    {
        return conn->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = %1"_s.arg(code))
            .toDouble();
    }

    std::unique_ptr<db::Connection> conn;
    test::StatementLog sent;
};

} // namespace

TEST_F(ProductStockTest, AtomicStockChangesFromTwoWorkstationsAddUp)
{
    constexpr int kChanges = 200;
    auto worker = [](double delta) {
        auto c = TestDatabase::connect(TestDatabase::Kind::Store, u"ws"_s);
        for (int i = 0; i < kChanges; ++i)
            stock::adjustStock(*c, 1, delta);
    };
    std::thread a(worker, 1.0);
    std::thread b(worker, -0.5);
    a.join();
    b.join();
    EXPECT_DOUBLE_EQ(
        conn->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 1"_s).toDouble(),
        10 + kChanges * 1.0 - kChanges * 0.5);
    EXPECT_DOUBLE_EQ(stock::adjustStock(*conn, 2, 2.5), 7.5);
    EXPECT_DOUBLE_EQ(stock::adjustStock(*conn, 3, -1), -1);
    EXPECT_THROW(stock::adjustStock(*conn, 99, 1), db::Error);
    // Two rows with one code: nothing changes.
    conn->execute(u"INSERT INTO produto (CodigoProduto, Quantidade) VALUES (2, 1)"_s);
    EXPECT_THROW(stock::adjustStock(*conn, 2, 1), db::Error);
    EXPECT_EQ(conn->selectValue(u"SELECT SUM(Quantidade) FROM produto WHERE CodigoProduto = 2"_s).toDouble(),
              8.5);
}

// One locking read serves the lock of every product, their existence and the values the documents copy;
// the stock changes wait to go with the unit's next trip. After the changes the quantity it gives is the
// very one stored, and nothing reads the rows again.
TEST_F(ProductStockTest, OneLockingReadGivesExistenceActivityAndTheStoredValues)
{
    conn->execute(u"INSERT INTO produto (CodigoProduto, Quantidade) VALUES (5, 1), (5, 2)"_s);
    db::runUnit(*conn, u"alterar o estoque"_s, [&] {
        sent.attach(*conn);
        stock::ProductStock products(*conn, {4, 2, 99, 1, 2, 5});
        // In ascending code, each once, in one statement sent with the transaction's start; the code
        // without a product is asked too (it locks nothing).
        EXPECT_EQ(static_cast<const QStringList&>(sent),
                  (QStringList{u"START TRANSACTION"_s,
                               u"SELECT * FROM produto WHERE CodigoProduto IN (1,2,4,5,99) ORDER BY "
                               "CodigoProduto FOR UPDATE"_s}));
        sent.clear();
        EXPECT_TRUE(products.exists(1));
        EXPECT_FALSE(products.exists(99));
        // "Ativo = 'S'" as the server compares it: letter case and trailing blanks do not count.
        EXPECT_TRUE(products.active(1));
        EXPECT_TRUE(products.active(2));
        EXPECT_FALSE(products.active(4));
        EXPECT_FALSE(products.active(99));

        EXPECT_FALSE(products.add(99, 1)); // nothing sent for it
        EXPECT_TRUE(products.add(2, 0.1));
        EXPECT_TRUE(products.add(2, 0.2));
        EXPECT_TRUE(products.add(4, -1.5)); // a null stock counts as none
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_EQ(conn->queuedWrites(), 3);
        // A code two products share changes nothing.
        EXPECT_THROW(products.add(5, 1), db::Error);
        EXPECT_EQ(conn->queuedWrites(), 3);
        EXPECT_EQ(products.value(2, u"Descricao").toString(), u"LENTE RESINA"_s);
        EXPECT_EQ(products.value(2, u"quantidade").toDouble(), stored(2)); // exactly, not nearly
        EXPECT_EQ(products.value(4, u"Quantidade").toDouble(), -1.5);
        EXPECT_EQ(products.value(1, u"Quantidade").toDouble(), 10);
        EXPECT_TRUE(products.value(99, u"Descricao").isNull());
    });
    EXPECT_EQ(stored(2), 5 + 0.1 + 0.2);
}
