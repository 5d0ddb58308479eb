/*
 * Opens the host's database connection and prepares the session the module will run in.
 * openHostSession chooses between a PostgreSQL URL and an SQLite file (the demo file under
 * --demo), opens it under hostConnectionName and checks the login. Then, through a Database
 * attached to that same connection, it sets the company and writes the session parameters the
 * module reads. demoDatabaseFile and readPassword supply the demo path and the password.
 */
#include "HostSession.h"

#include "database/DemoData.h"
#include "database/Passwords.h"
#include "database/PostgresSuite.h"
#include "database/SuiteDatabase.h"
#include "database/TerminalSecret.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/PostgresBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QUrl>

namespace korva::host {

namespace {

void openSqlite(const QString &file, const QString &user, const QString &password)
{
    // Checked first because opening a missing file with the SQLite driver would create an empty
    // database instead of failing.
    if (!QFileInfo::exists(file))
        throw db::DbError(QStringLiteral("O arquivo de banco '%1' não existe.").arg(file));
    QSqlDatabase connection =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), hostConnectionName);
    connection.setDatabaseName(file);
    connection.setUserName(user);
    if (!connection.open())
        throw db::DbError(connection.lastError().text());
    // The SQLite driver does not check the user name it is given, so the login is verified
    // separately on the opened connection.
    suite::verifySqliteLogin(hostConnectionName, user, password);
}

// The parameters the module reads (and deletes) in DBSync, in this order. The password is
// never written: the module works on the host's open connection.
void writeSessionParameters(db::Database &database, const HostOptions &options,
                            const QString &server, const QString &user)
{
    const std::pair<QString, QString> parameters[] = {
        {QStringLiteral("SERVER NAME"), server},
        {QStringLiteral("USER NAME"), user},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
    };
    int order = 0;
    for (const auto &[name, value] : parameters) {
        // Each name carries the "*BDE*" prefix, and n_value holds the row's position, 1 to 4.
        database.execute(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) "
                                        "VALUES (:name, :valor, :ordem)"),
                         {{QStringLiteral("name"), QStringLiteral("*BDE*") + name},
                          {QStringLiteral("valor"), value},
                          {QStringLiteral("ordem"), ++order}});
    }
}

} // namespace

QString demoDatabaseFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/korva");
    // Creates the folder when it is absent so the demo database can be written there.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/demo.db");
}

QString readPassword(const QString &prompt)
{
    return suite::secretFromEnvironmentOrTerminal("KORVA_PASSWORD", prompt);
}

void openHostSession(const HostOptions &options, QString password)
{
    suite::registerSqliteSuite();
    QString server = options.demo ? demoDatabaseFile() : options.database;
    QString user = options.user;
    if (db::isPostgresUrl(server)) {
        // The login is the URL's user, or --user when the URL names none.
        QUrl url(server);
        if (!url.password().isEmpty())
            throw db::DbError(QStringLiteral("A senha não é aceita na URL: use a variável "
                                             "KORVA_PASSWORD ou digite-a quando pedida."));
        if (url.userName().isEmpty())
            url.setUserName(user.toLower());
        user = url.userName().toUpper();
        // From here on, server carries the login as well, and this text is what goes into SERVER
        // NAME.
        server = url.toString();
        suite::openPostgres(server, password, hostConnectionName);
    } else {
        // Created or refreshed before openSqlite, whose existence check would otherwise refuse a
        // first demo run.
        if (options.demo)
            suite::createDemoDatabase(server, options.demoSize, password);
        openSqlite(server, user, password);
    }
    // Blanks this function's copy of the password once either login path has used it; nothing
    // after this line needs it.
    password.fill(u'\0');

    db::Database host(QStringLiteral("Host"));
    host.attach(hostConnectionName);
    // The company is set on the session before the parameters are written, on the same connection
    // the module is handed.
    host.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                 {{QStringLiteral("empresa"), options.company}});
    writeSessionParameters(host, options, server, user);
}

} // namespace korva::host
