// Many users on one database at once, each a process of its own with its own connection
// (tests/service_orders' order_session_worker): saves, pre-closings, closings, their
// cancellations and new orders with their labour lines on a few shared orders, two sessions
// killed midway. Reports the operations per second and what the database holds afterwards;
// asserts no time. SQLite always, PostgreSQL when the variables of scripts/pg-cluster.sh's
// env file are set.
//
//   build/bench/concurrent_sessions_bench [--sessions=20] [--operations=200] [--orders=20]
//                                         [--killed=2] [--repetitions=3]

#include "OrderSessions.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

using namespace korva::test;

int option(const QStringList &args, const QString &name, int fallback)
{
    for (const QString &arg : args) {
        if (arg.startsWith(QStringLiteral("--") + name + u'='))
            return arg.section(u'=', 1).toInt();
    }
    return fallback;
}

void measure(BackendKind kind, const order_sessions::Load &load, int repetitions)
{
    std::vector<double> rates;
    for (int run = 0; run < repetitions; ++run) {
        ScratchDatabase database(kind);
        order_sessions::createPlant(database, load);
        const quint32 seed = QRandomGenerator::global()->generate();
        const order_sessions::Figures figures = order_sessions::run(database, load, seed);
        std::printf("%s run %d (seed %u): %s\n",
                    kind == BackendKind::Sqlite ? "SQLite" : "PostgreSQL", run + 1, seed,
                    qPrintable(figures.summary()));
        for (const QString &problem : figures.problems)
            std::printf("  %s\n", qPrintable(problem));
        std::fflush(stdout);
        rates.push_back(figures.operationsPerSecond());
    }
    std::sort(rates.begin(), rates.end());
    std::printf("%s: median %.1f operations per second over %d runs\n",
                kind == BackendKind::Sqlite ? "SQLite" : "PostgreSQL", rates[rates.size() / 2],
                repetitions);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const order_sessions::Load load{.sessions = option(args, QStringLiteral("sessions"), 20),
                                    .operationsPerSession =
                                        option(args, QStringLiteral("operations"), 200),
                                    .sharedOrders = option(args, QStringLiteral("orders"), 20),
                                    .killed = option(args, QStringLiteral("killed"), 2)};
    const int repetitions = std::max(1, option(args, QStringLiteral("repetitions"), 3));
    try {
        measure(BackendKind::Sqlite, load, repetitions);
        if (!qEnvironmentVariableIsEmpty("KORVA_TEST_PG_URL"))
            measure(BackendKind::Postgres, load, repetitions);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
