/*
 * Creates a throwaway database for a test and hands out connections to it, on SQLite or on the
 * PostgreSQL test server. For SQLite the database is a file name and connect opens a
 * SqliteConnection on it, with DEMO as the user when none is given. For PostgreSQL the constructor
 * creates a uniquely named database through an administrator session on the server URL's own
 * database, then installs dialect support and the suite's schemas in it through a second session;
 * the destructor drops it with FORCE. PostgresServer reads the URL and password once from the
 * environment and derives each database's URL from them.
 */
#include "ScratchDatabase.h"

#include "platform/db/DbError.h"
#include "platform/db/OracleTranslator.h"
#include "platform/db/PostgresBackend.h"
#include "SqliteConnection.h"

#include <QSqlDatabase>
#include <QUrl>
#include <QUuid>

#include <stdexcept>

namespace korva::test {

namespace {

// A Qt connection of the administrator, for setting databases up and removing them.
class AdminSession
{
public:
    // A uuid-based Qt connection name keeps sessions of several tests in one process apart.
    explicit AdminSession(const QString &database)
        : name_(QStringLiteral("test-admin-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        const PostgresServer &server = PostgresServer::get();
        db::openPostgresConnection(server.urlOf(database), {}, server.password, name_);
    }
    ~AdminSession()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    AdminSession(const AdminSession &) = delete;
    AdminSession &operator=(const AdminSession &) = delete;

    PGconn *handle() const
    {
        return db::PostgresBackend::handleOf(QSqlDatabase::database(name_, false));
    }
    void exec(const QString &sql) { db::postgresExec(handle(), sql); }

private:
    QString name_;
};

// Roles are the cluster's: tests running at once may create the same one.
QString ensureRoleSql(const QString &role)
{
    // The shared group role comes first so the user's role can join it; each DO block swallows
    // only the errors of a role that already exists.
    return QStringLiteral("DO $$ BEGIN "
                          "CREATE ROLE korva_usuarios NOLOGIN; "
                          "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$;"
                          "DO $$ BEGIN "
                          "CREATE ROLE %1 NOLOGIN IN ROLE korva_usuarios; "
                          "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$")
        .arg(role);
}

QString roleName(const QString &user)
{
    // Names fold to lower case as unquoted PostgreSQL identifiers do, so " Demo " becomes demo.
    const QString role = user.trimmed().toLower();
    for (QChar c : role) {
        // The role goes into SQL unquoted, so only ASCII letters, digits and underscores pass;
        // "joão" throws at its ã, which is above 127.
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 127)
            throw std::invalid_argument("test role names are plain identifiers");
    }
    return role;
}

} // namespace

const std::vector<BackendKind> &allBackends()
{
    static const std::vector<BackendKind> kinds = {BackendKind::Sqlite, BackendKind::Postgres};
    return kinds;
}

void PrintTo(BackendKind kind, std::ostream *out)
{
    *out << (kind == BackendKind::Sqlite ? "SQLite" : "PostgreSQL");
}

std::string BackendName::operator()(const ::testing::TestParamInfo<BackendKind> &info) const
{
    return ::testing::PrintToString(info.param);
}

const PostgresServer &PostgresServer::get()
{
    // The environment is read on first use; if the lambda throws, the static stays uninitialised
    // and the next call tries again.
    static const PostgresServer server = [] {
        PostgresServer s{qEnvironmentVariable("KORVA_TEST_PG_URL"),
                         qEnvironmentVariable("KORVA_TEST_PG_PASSWORD")};
        if (s.url.isEmpty() || s.password.isEmpty())
            throw std::runtime_error("No PostgreSQL test server: KORVA_TEST_PG_URL and "
                                     "KORVA_TEST_PG_PASSWORD are set by scripts/test.sh, which "
                                     "starts one (scripts/pg-cluster.sh).");
        return s;
    }();
    return server;
}

QString PostgresServer::urlOf(const QString &database, const QString &user) const
{
    QUrl other(url);
    // Only the path changes, to the given database; host, port and the URL's user stay unless a
    // user is given.
    other.setPath(u'/' + database);
    if (!user.isEmpty())
        other.setUserName(user);
    return other.toString();
}

PostgresConnection::PostgresConnection(const QString &databaseName, const QString &user,
                                       const QString &dbName)
{
    const PostgresServer &server = PostgresServer::get();
    db::openPostgresConnection(server.urlOf(databaseName), {}, server.password, qtConnectionName());
    // With a user, the session switches to that user's role, created when missing, so statements
    // run with that role's rights.
    if (!user.isEmpty()) {
        const QString role = roleName(user);
        PGconn *conn =
            db::PostgresBackend::handleOf(QSqlDatabase::database(qtConnectionName(), false));
        db::postgresExec(conn, ensureRoleSql(role));
        db::postgresExec(conn, QStringLiteral("SET SESSION AUTHORIZATION %1").arg(role));
    }
    attach(dbName);
}

ScratchDatabase::ScratchDatabase(BackendKind kind)
    : kind_(kind)
{
    if (kind_ == BackendKind::Sqlite) {
        name_ = dir_.file(QStringLiteral("korva.db"));
        return;
    }
    // Id128 gives plain hex digits without braces or dashes, so the name stays an unquoted
    // identifier and concurrent tests get their own.
    name_ = QStringLiteral("korva_t_") + QUuid::createUuid().toString(QUuid::Id128);
    // A database cannot be created from inside itself, so a temporary session on the database in
    // the server URL's path does it and closes at the end of the statement.
    AdminSession(QUrl(PostgresServer::get().url).path().mid(1))
        .exec(QStringLiteral("CREATE DATABASE %1").arg(name_));
    AdminSession admin(name_);
    db::PostgresBackend::installDialectSupport(admin.handle());
    QString schemas;
    for (const QString &schema : db::suiteSchemas())
        schemas += QStringLiteral("CREATE SCHEMA %1;").arg(schema.toLower());
    // All schemas go to the server as one batch of CREATE SCHEMA statements.
    admin.exec(schemas);
}

ScratchDatabase::~ScratchDatabase()
{
    if (kind_ != BackendKind::Postgres)
        return;
    try {
        // WITH (FORCE) ends sessions still connected, which would otherwise block the drop.
        AdminSession(QUrl(PostgresServer::get().url).path().mid(1))
            .exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (const db::DbError &) {
        // The throwaway cluster goes away with its databases anyway.
    }
}

std::unique_ptr<TestConnection> ScratchDatabase::connect(const QString &user,
                                                         const QString &databaseName)
{
    if (kind_ == BackendKind::Sqlite)
        return std::make_unique<SqliteConnection>(
            name_, user.isEmpty() ? QStringLiteral("DEMO") : user, databaseName);
    return std::make_unique<PostgresConnection>(name_, user, databaseName);
}

} // namespace korva::test
