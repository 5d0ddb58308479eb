// Twenty users at once on one database, each in a process of its own: the stale-row check
// refuses what another stored meanwhile (no save is written over another), every order is
// stored whole or not at all, and each session keeps its own company and rights.

#include "OrderSessions.h"

#include <QRandomGenerator>

#include <cstdio>
#include <gtest/gtest.h>

namespace korva::test {
namespace {

class ConcurrentSessionsTest : public ::testing::TestWithParam<BackendKind>
{
protected:
    ScratchDatabase database{GetParam()};
};

TEST_P(ConcurrentSessionsTest, StaleWritesAreRefusedAndOrdersStayWhole)
{
    const order_sessions::Load load{
        .sessions = 20, .operationsPerSession = 15, .sharedOrders = 6, .killed = 2};
    order_sessions::createPlant(database, load);
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    const order_sessions::Figures figures = order_sessions::run(database, load, seed);
    std::printf("%s\n", qPrintable(figures.summary()));

    EXPECT_TRUE(figures.problems.isEmpty()) << figures.problems.join(u'\n').toStdString();
    EXPECT_EQ(figures.operations, (load.sessions - load.killed) * load.operationsPerSession);
    EXPECT_EQ(figures.lostTransitions, 0);
    EXPECT_EQ(figures.overwrittenSaves, 0);
    EXPECT_EQ(figures.halfStored, 0);
    EXPECT_EQ(figures.foreignSession, 0);
    // The killed sessions had stored orders before they died, and the shared orders were
    // contended enough for the check to refuse some writes.
    EXPECT_GT(figures.ordersCreated, 0);
    EXPECT_GT(figures.refusedStale, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentSessionsTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
