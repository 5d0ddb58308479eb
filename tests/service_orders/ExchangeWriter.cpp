// Runs the equipment exchanges of ExchangeRoundTrip.h back and forth without end on a suite
// database file, headless, until it is killed. Prints "ready" once connected.

#include "database/SuiteDatabase.h"
#include "ExchangeRoundTrip.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.db\n", argv[0]);
        return 2;
    }
    try {
        korva::suite::registerSqliteSuite();
        QSqlDatabase connection =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        connection.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        connection.setUserName(QStringLiteral("DEMO"));
        if (!connection.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(connection.lastError().text()));
            return 1;
        }
        korva::db::Database data(korva::db::DataBaseName);
        data.attach(QStringLiteral("writer"));
        std::printf("ready\n");
        std::fflush(stdout);
        // A kill may have left either state: go on from the one found.
        for (;;)
            korva::service_orders::exchangeEquipment(korva::test::round_trip::next());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
