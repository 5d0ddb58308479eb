/*
 * Adapts the suite to a PostgreSQL server on top of the platform's PostgreSQL backend. A
 * connection initializer, registered once, calls korva.inicia_sessao on every new connection when
 * that function exists. Schema installation runs preparePostgresSchema before the numbered scripts
 * and installPostgresPackages after them. Roles and passwords go straight through libpq on the
 * handle that postgresHandle gets from an opened Database.
 */
#include "database/PostgresSuite.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/OracleTranslator.h"
#include "platform/db/PostgresBackend.h"

#include <QFile>
#include <QSqlDatabase>

#include <libpq-fe.h>
#include <mutex>

namespace korva::suite {

namespace {

QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("O script %1 não está disponível.").arg(path));
    return QString::fromUtf8(file.readAll());
}

void startSession(PGconn *conn)
{
    // Before the schema is installed there is no session state to start.
    db::postgresExec(conn,
                     QStringLiteral("DO $$ BEGIN "
                                    "IF to_regprocedure('korva.inicia_sessao()') IS NOT NULL THEN "
                                    "PERFORM korva.inicia_sessao(); END IF; END $$"));
}

} // namespace

void registerPostgresSuite()
{
    static std::once_flag once;
    // Initializers are keyed by name, and call_once keeps repeated or concurrent calls from adding
    // it twice.
    std::call_once(once, [] {
        db::PostgresBackend::addConnectionInitializer(QStringLiteral("korva.suite"), startSession);
    });
}

void openPostgres(const QString &url, const QString &password, const QString &qtConnectionName)
{
    registerPostgresSuite();
    db::openPostgresConnection(url, QString(), password, qtConnectionName);
}

PGconn *postgresHandle(db::Database &database)
{
    // The database is opened first so that the named Qt connection exists when its handle is
    // taken.
    database.open();
    return db::PostgresBackend::handleOf(QSqlDatabase::database(database.connectionName(), false));
}

void preparePostgresSchema(db::Database &database)
{
    PGconn *conn = postgresHandle(database);
    db::PostgresBackend::installDialectSupport(conn);
    QString sql;
    for (const QString &schema : db::suiteSchemas())
        sql += QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1;").arg(schema.toLower());
    db::postgresExec(conn, sql);
}

void installPostgresPackages(db::Database &database)
{
    PGconn *conn = postgresHandle(database);
    db::postgresExec(conn, resourceText(QStringLiteral(":/database/postgres/suite.sql")));
    // The connection was initialized before the packages existed, so its session is started here
    // once they are installed.
    startSession(conn);
}

void setPostgresPassword(db::Database &database, const QString &user, const QString &password)
{
    PGconn *conn = postgresHandle(database);
    // Unquoted role names are lower case; the module shows them upper case, as Oracle does.
    const QByteArray role = user.trimmed().toLower().toUtf8();
    const QByteArray secret = password.toUtf8();
    char *verifier =
        PQencryptPasswordConn(conn, secret.constData(), role.constData(), "scram-sha-256");
    if (!verifier)
        throw db::DbError(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString hashed = db::postgresLiteral(conn, QString::fromUtf8(verifier));
    PQfreemem(verifier);
    const QString name = db::postgresIdentifier(conn, QString::fromUtf8(role));
    // CREATE ROLE fails when the role exists, ALTER ROLE when it does not: one of the two.
    db::postgresExec(conn,
                     QStringLiteral("DO $$ BEGIN "
                                    "IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN "
                                    "ALTER ROLE %2 LOGIN PASSWORD %3; "
                                    "ELSE CREATE ROLE %2 LOGIN PASSWORD %3; END IF; "
                                    "GRANT korva_usuarios TO %2; END $$")
                         .arg(db::postgresLiteral(conn, QString::fromUtf8(role)), name, hashed));
}

} // namespace korva::suite
