/*
 * Registers the suite's SQLite connection hooks and brings a database to the newest schema
 * version. installSchema reads the stored version through schemaVersion, which first asks
 * tableExists whether KORVA.SCHEMA_VERSION is present. It then applies each newer script from
 * schemaScripts in its own transaction, and ends with the server's packages or the file's
 * triggers. tableExists chooses its catalog query by the dialect's schema separator, so the same
 * code serves SQLite and PostgreSQL.
 */
#include "database/SuiteDatabase.h"

#include "database/Passwords.h"
#include "database/PostgresSuite.h"
#include "database/SqliteSuite.h"
#include "database/SqlScript.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteBackend.h"

#include <QFile>
#include <QSqlDatabase>

#include <mutex>

namespace korva::suite {

namespace {

// The triggers of a file database, in SQLite's own dialect, after the schema scripts (each
// is created only when missing).
void installSqliteTriggers(db::Database &database)
{
    // The script comes from the Qt resource system; a missing resource is reported as a DbError
    // rather than skipped.
    QFile file(QStringLiteral(":/database/sqlite/triggers.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("O script %1 não está disponível.").arg(file.fileName()));
    // QSqlDatabase::database is called with open set to false, so the connection is opened here
    // first. The whole script then goes in one call to sqliteExec on the native handle.
    database.open();
    db::sqliteExec(
        db::SqliteBackend::handleOf(QSqlDatabase::database(database.connectionName(), false)),
        QString::fromUtf8(file.readAll()));
}

} // namespace

void registerSqliteSuite()
{
    // call_once registers the initializer and the verifier a single time, even when several
    // threads call this together.
    static std::once_flag once;
    std::call_once(once, [] {
        db::SqliteBackend::addConnectionInitializer(QStringLiteral("korva.suite"),
                                                    initializeSqliteConnection);
        db::Database::setLoginVerifier(
            [](const QString &qtConnectionName, const QString &user, const QString &password) {
                // A server checks its own logins; only a file database keeps its users.
                if (QSqlDatabase::database(qtConnectionName, false).driverName() == u"QSQLITE")
                    verifySqliteLogin(qtConnectionName, user, password);
            });
    });
}

bool tableExists(db::Database &database, const QString &schema, const QString &name)
{
    db::Query query(database.name());
    const db::Dialect &dialect = database.backend().dialect();
    // A separator without a dot means schemas are folded into table names, so sqlite_master is
    // searched for the joined, upper-cased name.
    if (!dialect.schemaSeparator.contains(u'.')) {
        // Schemas are flattened into the name: KORVA.SCHEMA_VERSION is KORVA__SCHEMA_VERSION.
        query.setSql(QStringLiteral("SELECT COUNT(*) N FROM sqlite_master "
                                    "WHERE type = 'table' AND UPPER(name) = :name"));
        query.paramByName(QStringLiteral("name"))
            .setAsString((schema + dialect.schemaSeparator + name).toUpper());
    } else {
        query.setSql(QStringLiteral("SELECT COUNT(*) N FROM information_schema.tables "
                                    "WHERE UPPER(table_schema) = :schema "
                                    "AND UPPER(table_name) = :name"));
        query.paramByName(QStringLiteral("schema")).setAsString(schema.toUpper());
        query.paramByName(QStringLiteral("name")).setAsString(name.toUpper());
    }
    query.Open();
    // Both branches alias the count as N, so the same field is read whichever query ran.
    return query.fieldByName(QStringLiteral("N")).asInteger() > 0;
}

int schemaVersion(db::Database &database)
{
    if (!tableExists(database, QStringLiteral("KORVA"), QStringLiteral("SCHEMA_VERSION")))
        return 0;
    db::Query query(database.name());
    // NVL turns the NULL that MAX gives on an empty table into 0.
    query.setSql(QStringLiteral("SELECT NVL(MAX(VERSION), 0) VERSION FROM KORVA.SCHEMA_VERSION"));
    query.Open();
    return int(query.fieldByName(QStringLiteral("VERSION")).asInteger());
}

int latestSchemaVersion()
{
    // The last script is taken as the newest, so schemaScripts must be in ascending version order.
    return schemaScripts().back().version;
}

void installSchema(db::Database &database)
{
    const int latest = latestSchemaVersion();
    const int current = schemaVersion(database);
    // A database written by a newer program is refused before any script runs.
    if (current > latest)
        throw db::DbError(QStringLiteral("O banco de dados está na versão %1 do esquema, mais nova "
                                         "que a versão %2 deste programa.")
                              .arg(current)
                              .arg(latest));
    // The dialect is compared by address with the one PostgreSQL dialect object; any other backend
    // is treated as a file database.
    const bool server = &database.backend().dialect() == &db::postgresDialect();
    if (server)
        preparePostgresSchema(database);
    for (const SchemaScript &script : schemaScripts()) {
        // Example: with version 2 stored and scripts 1 to 4, only scripts 3 and 4 run.
        if (script.version <= current)
            continue;
        db::TransactionGuard transaction(database);
        // Another program may have applied it while we waited for the write lock.
        if (schemaVersion(database) >= script.version)
            continue;
        for (const QString &statement : splitScript(script.text)) {
            try {
                database.execute(statement);
            } catch (const db::DbError &error) {
                // The script's file name is added to the message and the failing statement is
                // kept, so the caller sees which script broke.
                throw db::DbError(QStringLiteral("Erro no script %1 do esquema: %2")
                                      .arg(script.fileName, error.message()),
                                  error.statement());
            }
        }
        // The new version is written inside the same transaction as the script's statements,
        // before the commit.
        database.execute(QStringLiteral("UPDATE KORVA.SCHEMA_VERSION SET VERSION = :version"),
                         {{QStringLiteral("version"), script.version}});
        transaction.commit();
    }
    if (server)
        installPostgresPackages(database);
    else
        installSqliteTriggers(database);
}

} // namespace korva::suite
