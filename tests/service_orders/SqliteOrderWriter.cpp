// A second workstation on the same SQLite file, headless: stores a stop time of order 1 the
// way the record's "&Grava" does (the list's stored-row update in one transaction).
//   hold FILE VALUE   stores VALUE, prints "holding" with the transaction still open, and
//                     commits when a line arrives on standard input ("committed")
//   write FILE VALUE  stores VALUE and prints "stored MS", or "refused MS" and the line the
//                     error window shows (the database's text for the error)

#include "database/SuiteDatabase.h"
#include "OrderSessions.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "service_orders/TF_Ordem_ServicoStatements.h"
#include "SqliteConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

namespace {

using namespace korva;

void report(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void storeStopTime(db::Query &order, double value)
{
    order.Open();
    order.edit();
    order.fieldByName(QStringLiteral("HORARIO_PARADA_TOTAL")).setAsFloat(value);
    order.post();
    order.applyUpdates();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != u"hold" && args[1] != u"write")) {
        std::fprintf(stderr, "usage: %s hold|write FILE VALUE\n", argv[0]);
        return 2;
    }
    try {
        suite::registerSqliteSuite();
        test::SqliteConnection connection(args[2]);
        db::Database &database = connection.database();
        db::UpdateSql update;
        update.modifySql = service_orders::ordem_servico_sql::modifyOrder();
        db::Query order(db::DataBaseName);
        order.setSql(QStringLiteral("SELECT ") +
                     test::order_sessions::storedOrderColumns().join(QStringLiteral(", ")) +
                     QStringLiteral(" FROM KORVA_MAN.ORDEM_SERVICO "
                                    "WHERE SEQUENCIAL_ORDEM_SERVICO = 1"));
        order.setUpdateObject(&update);
        const double value = args[3].toDouble();

        if (args[1] == u"hold") {
            db::TransactionGuard transaction(database);
            storeStopTime(order, value);
            report(QStringLiteral("holding"));
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return 1;
            transaction.commit();
            report(QStringLiteral("committed"));
            return 0;
        }

        QElapsedTimer clock;
        clock.start();
        try {
            db::TransactionGuard transaction(database);
            storeStopTime(order, value);
            transaction.commit();
            report(QStringLiteral("stored %1").arg(clock.elapsed()));
        } catch (const db::DbError &error) {
            report(QStringLiteral("refused %1").arg(clock.elapsed()));
            // What the error window asks the database for.
            db::Query text(db::DataBaseName);
            text.setSql(
                QStringLiteral("SELECT korva.pkg_erro.mensagem_erro(:MSG) TEXTO FROM DUAL"));
            text.paramByName(QStringLiteral("MSG")).setValue(error.message());
            text.Open();
            report(text.field(0).asString());
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
