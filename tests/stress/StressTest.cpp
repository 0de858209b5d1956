#include "StockStress.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using test::StockStress;

namespace {

int stressWorkstations()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ARDENO_STRESS_WORKSTATIONS", &ok);
    return ok && n > 0 ? n : 16;
}

int stressSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("ARDENO_STRESS_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 15;
}

} // namespace

// Sixteen workstations (ARDENO_STRESS_WORKSTATIONS), each on its own connection and thread, run the
// stock commands on a shared set of products for a fixed time (ARDENO_STRESS_SECONDS, 15 by default). At
// the end every product's stock is its start plus the movements stored, every document is whole, and no
// workstation saw an error: the server's conflicts were all resolved by running the unit again.
TEST(StockStress, SixteenWorkstationsLoseNothing)
{
    StockStress stress(stressWorkstations(), stressSeconds());
    // On a cluster (SERVIDOR listing several nodes) the workstations spread over the nodes.
    stress.spreadOverNodes();
    stress.prepare();
    stress.run();
    const QStringList lost = stress.lost();
    const QStringList broken = stress.broken();
    stress.print(static_cast<int>(lost.size()), static_cast<int>(broken.size()));
    EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
    EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
    // The server's conflicts are the runner's to resolve: no clerk sees one.
    EXPECT_EQ(stress.errors(), 0);
    EXPECT_GT(stress.operations(), 100);
}
