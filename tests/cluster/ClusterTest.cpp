#include "stress/StockStress.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using test::StockStress;
using test::TestDatabase;

namespace {

// scripts/galera.sh on the cluster of this test run (ARDENO_GALERA, ARDENO_TEST_CLUSTER).
void galera(const QStringList& arguments)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(u"bash"_s, QStringList{qEnvironmentVariable("ARDENO_GALERA"), arguments.first(),
                                        qEnvironmentVariable("ARDENO_TEST_CLUSTER")} +
                                arguments.mid(1));
    ASSERT_TRUE(script.waitForFinished(180000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAll().toStdString();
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
        c->connect();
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

} // namespace

// Sixteen workstations spread over the three nodes run the stress mix; a third of the way in one node is
// killed (SIGKILL) and, a few seconds later, started again: it rejoins by incremental transfer. The
// workstations on it move to the next node. At the end nothing is lost, every document is whole, and the
// three nodes hold the same rows.
TEST(Cluster, SixteenWorkstationsOnThreeNodesWhileOneIsKilled)
{
    const auto nodes = eachNode();
    ASSERT_EQ(nodes.size(), 3U);
    for (const auto& node : nodes)
        EXPECT_TRUE(node->isClusterNode()) << node->name().toStdString();

    StockStress stress(16, 15);
    stress.spreadOverNodes();
    stress.duringRun([] {
        galera({u"kill"_s, u"3"_s});
        std::this_thread::sleep_for(std::chrono::seconds(2));
        galera({u"restart"_s, u"3"_s});
    });
    stress.prepare();
    stress.run();
    const QStringList lost = stress.lost();
    const QStringList broken = stress.broken();
    stress.print(static_cast<int>(lost.size()), static_cast<int>(broken.size()));
    EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
    EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
    EXPECT_GT(stress.failovers(), 0U);
    EXPECT_GT(stress.operations(), 100);
    // A node killed under a workstation costs it at most what the clerk is told by design: a transfer
    // list that lived in the lost session, or a single write (a note's item) whose outcome is unknown.
    for (const QString& error : stress.errorTexts())
        EXPECT_TRUE(error.contains(stock::StoreTransfer::lostScratchMessage()) ||
                    error.contains(u"não é possível saber se ela foi gravada"_s))
            << error.toStdString();
    EXPECT_LE(stress.errors(), 16);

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
