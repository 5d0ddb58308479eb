// korva-dbadmin: sets a suite database up on a PostgreSQL server.
//
//   korva-dbadmin URL install           the schema, the packages and the users' role
//   korva-dbadmin URL demo [SIZE]       install, then the demo data with the DEMO login
//   korva-dbadmin URL user NAME         creates the login NAME or gives it a new password
//   korva-dbadmin URL check FILE        compares the server's schema with an SQLite file's
//
// URL is postgresql://administrator@host:port/database. Passwords are never arguments: the
// administrator's comes from KORVA_DB_PASSWORD, the new one (DEMO's, NAME's) from
// KORVA_NEW_PASSWORD, each asked for on the terminal when its variable is not set.
#include "database/DemoData.h"
#include "database/Passwords.h"
#include "database/PostgresSuite.h"
#include "database/SchemaCheck.h"
#include "database/SuiteDatabase.h"
#include "database/TerminalSecret.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include "korva-dbadminHelp.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>

#include <cstdio>

namespace {

QString secret(const char *variable, const char *prompt)
{
    return korva::suite::secretFromEnvironmentOrTerminal(variable, QString::fromUtf8(prompt) +
                                                                       QStringLiteral(": "));
}

int usage()
{
    std::fputs(helpText, stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(u"--help") || args.contains(u"-h")) {
        std::fputs(helpText, stdout);
        return 0;
    }
    if (args.size() < 2)
        return usage();
    const QString url = args[0];
    const QString command = args[1];
    if (!(command == u"install" || (command == u"demo" && args.size() <= 3) ||
          ((command == u"user" || command == u"check") && args.size() == 3)))
        return usage();
    try {
        korva::suite::registerSqliteSuite();
        korva::suite::openPostgres(url, secret("KORVA_DB_PASSWORD", "Senha do administrador"),
                                   QStringLiteral("servidor"));
        korva::db::Database server(QStringLiteral("servidor"));
        server.attach(QStringLiteral("servidor"));
        if (command == u"check") {
            {
                QSqlDatabase file =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("arquivo"));
                file.setDatabaseName(args[2]);
                file.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
                if (!QFile::exists(args[2]) || !file.open())
                    throw korva::db::DbError(
                        QStringLiteral("Não foi possível abrir '%1'.").arg(args[2]));
            }
            korva::db::Database local(QStringLiteral("arquivo"));
            local.attach(QStringLiteral("arquivo"));
            const QStringList differences = korva::suite::schemaDifferences(
                local, QStringLiteral("SQLite"), server, QStringLiteral("PostgreSQL"));
            for (const QString &line : differences)
                std::printf("%s\n", qPrintable(line));
            return differences.isEmpty() ? 0 : 1;
        }
        if (command == u"user") {
            korva::suite::setPassword(server, args[2],
                                      secret("KORVA_NEW_PASSWORD", "Senha do novo usuário"));
            return 0;
        }
        korva::suite::installSchema(server);
        if (command == u"demo") {
            bool ok = true;
            const int size = args.size() == 3 ? args[2].toInt(&ok) : 1;
            if (!ok)
                return usage();
            korva::suite::generateDemoData(server, size,
                                           secret("KORVA_NEW_PASSWORD", "Senha do usuário DEMO"));
        }
        return 0;
    } catch (const korva::db::DbError &error) {
        std::fprintf(stderr, "korva-dbadmin: %s\n", qPrintable(error.message()));
        return 1;
    }
}
