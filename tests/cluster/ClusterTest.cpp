#include "db/Unit.h"
#include "stress/StockStress.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;
using namespace ardeno;
using test::StockStress;
using test::TestDatabase;

namespace {

// scripts/galera.sh on the cluster of this test run; a failure fails the test and the run goes on
// (it is also called from a destructor and from the stress run's own thread).
void galera(const QStringList& arguments)
{
    try {
        TestDatabase::galera(arguments);
    } catch (const db::Error& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
}

// One connection per node, to the store database of the test.
std::vector<std::unique_ptr<db::Connection>> eachNode()
{
    const QString database = TestDatabase::database(TestDatabase::Kind::Store);
    std::vector<std::unique_ptr<db::Connection>> nodes;
    for (const QString& node : TestDatabase::serverParams().host.split(u',')) {
        auto c = std::make_unique<db::Connection>(node);
        db::ConnectionParams p = TestDatabase::serverParams();
        p.host = node;
        p.database = database;
        c->setParams(p);
        // A read found lost is read again on a new session of the same node.
        c->setLostHandler([](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
            action = db::RetryAction::ReconnectExecute;
        });
        c->connect();
        nodes.push_back(std::move(c));
    }
    return nodes;
}

// One connection per node that answers (the killed one left out).
std::vector<std::unique_ptr<db::Connection>> eachNodeUp()
{
    const QString database = TestDatabase::database(TestDatabase::Kind::Store);
    std::vector<std::unique_ptr<db::Connection>> nodes;
    for (const QString& node : TestDatabase::serverParams().host.split(u',')) {
        auto c = std::make_unique<db::Connection>(node);
        db::ConnectionParams p = TestDatabase::serverParams();
        p.host = node;
        p.database = database;
        p.connectTimeout = 5;
        c->setParams(p);
        try {
            c->connect();
        } catch (const db::Error&) {
            continue;
        }
        nodes.push_back(std::move(c));
    }
    return nodes;
}

// What the stock commands write, table by table.
const QStringList writtenTables{u"produto"_s,
                                u"produtosalterados"_s,
                                u"nota"_s,
                                u"itensnota"_s,
                                u"saida"_s,
                                u"itenssaida"_s,
                                u"vales"_s,
                                u"caixa"_s,
                                u"receber"_s,
                                u"transferencia"_s,
                                u"itenstransferencia"_s,
                                u"saidafabricado"_s,
                                u"itenssaidafabricado"_s};

// How a chain's workstations use the nodes: every workstation with the nodes in the same order (the
// first node takes every write, the others stand by), or each starting at a node of its own.
enum class Deployment
{
    OneWriter,
    Spread,
};

// Sixteen workstations, each session encrypted and verified, run the stress mix; a third of the way in
// one node is killed (SIGKILL) and, a few seconds later, started again: it rejoins by incremental
// transfer. The workstations on it move to the next node. At the end no workstation saw an error,
// nothing is lost, every document is whole, and the three nodes hold the same rows. The figures per
// command (p50, p99, those over 1 s and when they began) are printed for the deployment.
void killANodeUnderSixteenWorkstations(Deployment deployment, const QString& killed)
{
    const auto nodes = eachNode();
    ASSERT_EQ(nodes.size(), 3U);
    // Every session of the run, as the program's, is TLS with each node's certificate verified
    // (galera.sh gives the nodes a certificate of its own authority and client.ini asks for it).
    ASSERT_TRUE(TestDatabase::serverParams().tls.required);
    for (const auto& node : nodes) {
        EXPECT_TRUE(node->isClusterNode()) << node->name().toStdString();
        EXPECT_FALSE(node->tlsCipher().isEmpty()) << node->name().toStdString();
    }

    // The recommended deployment runs twice as long: its p99 is the figure the admin guide quotes, and
    // the few commands caught by the kill weigh as they would over a longer day. Spread, the multi-row
    // documents run again and again on write conflicts (why the guide advises against it): 15 s show it.
    StockStress stress(16, deployment == Deployment::OneWriter ? 30 : 15);
    if (deployment == Deployment::Spread)
        stress.spreadOverNodes();
    else
        stress.allStartAt(killed.toInt() - 1);
    stress.duringRun([killed] {
        galera({u"kill"_s, killed});
        std::this_thread::sleep_for(std::chrono::seconds(2));
        galera({u"restart"_s, killed});
    });
    stress.prepare();
    stress.run();
    const QStringList lost = stress.lost();
    const QStringList broken = stress.broken();
    std::printf("deployment: %s, node %s killed\n",
                deployment == Deployment::Spread ? "workstations spread over the nodes"
                                                 : "one node takes the writes",
                qPrintable(killed));
    stress.print(static_cast<int>(lost.size()), static_cast<int>(broken.size()));
    EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
    EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
    EXPECT_GT(stress.failovers(), 0U);
    EXPECT_GT(stress.operations(), 100);
    // A node killed under a workstation costs its clerk nothing: a transfer list being prepared goes on on
    // the next node, a unit lost before its COMMIT runs again there, and one whose COMMIT was on its way
    // is settled by its marker row on the next node.
    EXPECT_EQ(stress.errors(), 0) << stress.errorTexts().join(u'\n').toStdString();

    // Every node has applied everything before the tables are compared.
    const auto after = eachNode();
    for (const QString& table : writtenTables) {
        QStringList checksums;
        for (const auto& node : after) {
            node->selectValue(u"SELECT COUNT(*) FROM "_s + table); // a causal read: waits for the node
            db::Query q(node.get());
            q.setSql(u"CHECKSUM TABLE "_s + table);
            q.open();
            checksums << q.value(0, 1).toString();
        }
        EXPECT_EQ(checksums.count(checksums.first()), checksums.size())
            << table.toStdString() << ": " << checksums.join(u", "_s).toStdString();
    }
}

} // namespace

TEST(Cluster, SixteenWorkstationsSpreadOverThreeNodesWhileOneIsKilled)
{
    killANodeUnderSixteenWorkstations(Deployment::Spread, u"3"_s);
}

// The node that takes every write (node 2: the test's own sessions stay on node 1) is the one killed:
// every workstation moves to the next node at once.
TEST(Cluster, SixteenWorkstationsOnOneWriterNodeWhileItIsKilled)
{
    killANodeUnderSixteenWorkstations(Deployment::OneWriter, u"2"_s);
}

// The node under a workstation preparing a transfer list is killed between two products: the list goes
// on on the next node as the clerk left it, the next product joins it, and the confirmation stores every
// line once, with the stock of each product moved once; the nodes agree on the result.
TEST(Cluster, ATransferListBeingPreparedOutlivesItsNode)
{
    TestDatabase::reset({u"produto"_s, u"transferencia"_s, u"itenstransferencia"_s, u"itenssaidatemp"_s});
    TestDatabase::reset({u"numerotransferencia"_s}, TestDatabase::Kind::Closings);
    auto db = TestDatabase::connect();
    db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, PrecoCusto, PrecoVenda, Ativo) "
                "VALUES (10, 'ARMACAO ACETATO', 20, 40, 99.9, 'S'), (11, 'LENTE CR39', 50, 12.5, 30, 'S')"_s);

    // The workstation starts on node 3, the one that will be killed.
    QStringList nodes = TestDatabase::serverParams().host.split(u',');
    ASSERT_EQ(nodes.size(), 3);
    std::rotate(nodes.begin(), nodes.begin() + 2, nodes.end());
    auto store = TestDatabase::connect(TestDatabase::Kind::Store, u"workstation"_s);
    auto closings = TestDatabase::connect(TestDatabase::Kind::Closings, u"closings"_s);
    int losses = 0;
    store->setLostHandler([&losses](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
        app::applyRetryRule(losses, action);
    });
    store->params().host = nodes.join(u',');
    store->connect();
    ASSERT_EQ(store->currentNode(), nodes.first());

    stock::StoreTransfer transfer(*store, *closings);
    transfer.emptyScratch();
    const auto line = [](double code, double qt, double price) {
        stock::ScratchLine l;
        l.product.code = code;
        l.product.description = u"PRODUTO"_s;
        l.quantity = qt;
        l.price = price;
        l.date = QDate::currentDate();
        l.time = u"10:11:12"_s;
        l.login = u"GERENTE"_s;
        return l;
    };
    transfer.addToScratch(line(10, 2, 40));
    transfer.addToScratch(line(11, 3, 12.5));

    galera({u"kill"_s, u"3"_s});
    struct Restart
    {
        ~Restart() { galera({u"restart"_s, u"3"_s}); }
    } restart;

    transfer.addToScratch(line(11, 1, 12.5));
    EXPECT_NE(store->currentNode(), nodes.first());
    EXPECT_GT(store->failovers(), 0U);
    EXPECT_DOUBLE_EQ(transfer.scratchTotal(), 80 + 37.5 + 12.5);
    const stock::TransferResult result =
        transfer.confirm(stock::TransferMovement::Exit,
                         {u"OS-9"_s, u"GERENTE"_s, 3, u"LOJA CENTRO"_s, QDateTime::currentDateTime()});
    EXPECT_EQ(result.items, 3);

    for (const auto& node : eachNodeUp()) {
        SCOPED_TRACE(node->name().toStdString());
        EXPECT_EQ(node->selectValue(u"SELECT COUNT(*) FROM transferencia"_s).toInt(), 1);
        EXPECT_EQ(node->selectValue(u"SELECT COUNT(*) FROM itenstransferencia"_s).toInt(), 3);
        EXPECT_EQ(node->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 10"_s).toDouble(),
                  18);
        EXPECT_EQ(node->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 11"_s).toDouble(),
                  46);
    }
}

// A unit on one node whose rows another node writes meanwhile is aborted by the cluster, at whatever point
// of it the other node's write arrives: what it leaves is all of it or nothing. Its writes are never sent
// together on a cluster node: there, the statements of a send that come after such an abort ran outside
// the rolled-back transaction and stood, each answered without an error (a document without its stock
// changes, a stock change of a unit that then ran again).
TEST(Cluster, AUnitAbortedByAnotherNodeLeavesAllOfItOrNothing)
{
    TestDatabase::reset({u"produto"_s, u"itenstransferencia"_s});
    const auto nodes = eachNode();
    db::Connection& unit = *nodes[0];
    unit.execute(u"INSERT INTO produto (CodigoProduto, Quantidade) VALUES (1, 0), (2, 0)"_s);

    // Another node keeps writing the unit's first product, each write on its own.
    std::atomic<bool> stop{false};
    std::atomic<int> others{0};
    std::thread other([&] {
        db::Connection c(u"other node"_s);
        db::ConnectionParams p = nodes[1]->params();
        c.setParams(p);
        while (!stop) {
            try {
                c.execute(u"UPDATE produto SET Quantidade = Quantidade + 100 WHERE CodigoProduto = 1"_s);
                ++others;
            } catch (const db::Error&) {
                // Refused by the cluster: it changed nothing.
            }
        }
    });
    int stored = 0;
    QStringList refusals;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        try {
            db::Connection::Transaction transaction(unit);
            unit.selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto IN (1, 2) ORDER BY "
                             "CodigoProduto FOR UPDATE"_s);
            unit.queueWrite(u"UPDATE produto SET Quantidade = Quantidade + 1 WHERE CodigoProduto = 1"_s);
            unit.queueWrite(u"UPDATE produto SET Quantidade = Quantidade + 1 WHERE CodigoProduto = 2"_s);
            unit.queueWrite(u"INSERT INTO itenstransferencia (Codigoproduto, Qt) VALUES (1, 1)"_s);
            transaction.commit();
            ++stored;
        } catch (const db::Error& e) {
            if (!db::isConflict(e))
                refusals << e.message();
        }
    }
    stop = true;
    other.join();
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'\n').toStdString();
    EXPECT_GT(stored, 0);
    EXPECT_GT(others.load(), 0);
    // Causal reads: the node has applied the other node's writes before it answers.
    EXPECT_EQ(unit.selectValue(u"SELECT COUNT(*) FROM itenstransferencia"_s).toInt(), stored);
    EXPECT_EQ(unit.selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 2"_s).toInt(), stored);
    EXPECT_EQ(unit.selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 1"_s).toInt(),
              100 * others.load() + stored);
}

// A unit of work on one node whose transaction a write of another node aborts (brute force) while its
// queued writes are on their way: the unit runs again and stores its rows whole, once, with both stock
// changes. (Sent as one multi-statement send, the aborted transaction was rolled back without an error
// and the statements after the abort were committed one by one: half of the unit stored, reported done.)
TEST(Cluster, AUnitAbortedByAnotherNodeInTheMiddleOfItsWritesRunsAgainWhole)
{
    TestDatabase::reset({u"produto"_s, u"nota"_s});
    const auto nodes = eachNode();
    ASSERT_GE(nodes.size(), 2U);
    db::Connection& first = *nodes[0];
    db::Connection& second = *nodes[1];
    const auto watcher = eachNode(); // sees the first node's sessions
    first.execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade) VALUES (1, 'ARMACAO', 0)"_s);
    const unsigned long unitSession = first.threadId();

    // Once the unit's writes are paused on their way, the second node changes the product the unit holds.
    std::thread otherNode([&] {
        const QDeadlineTimer deadline(20000);
        const QString paused = u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 AND INFO "
                               "LIKE 'DO SLEEP%'"_s.arg(unitSession);
        while (watcher[0]->selectValue(paused).toInt() == 0 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        second.execute(u"UPDATE produto SET Quantidade = Quantidade + 10 WHERE CodigoProduto = 1"_s);
    });
    int runs = 0;
    db::runUnit(first, u"lançar a nota"_s, [&] {
        ++runs;
        first.execute(u"UPDATE produto SET Quantidade = Quantidade + 1 WHERE CodigoProduto = 1"_s);
        first.queueWrite(u"INSERT INTO nota (Notafiscal) VALUES ('ANTES')"_s);
        first.queueWrite(runs == 1 ? u"DO SLEEP(2)"_s : u"DO 0"_s);
        first.queueWrite(u"INSERT INTO nota (Notafiscal) VALUES ('DEPOIS')"_s);
        first.selectValue(u"SELECT 1"_s);
    });
    otherNode.join();
    EXPECT_GE(runs, 2);
    for (const auto& node : eachNode()) {
        SCOPED_TRACE(node->name().toStdString());
        EXPECT_EQ(node->selectValue(u"SELECT COUNT(*) FROM nota WHERE Notafiscal = 'ANTES'"_s).toInt(), 1);
        EXPECT_EQ(node->selectValue(u"SELECT COUNT(*) FROM nota WHERE Notafiscal = 'DEPOIS'"_s).toInt(), 1);
        EXPECT_EQ(node->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 1"_s).toDouble(),
                  11);
    }
}
