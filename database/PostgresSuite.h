#pragma once

#include <QString>

typedef struct pg_conn PGconn;

namespace korva::db {
class Database;
}

namespace korva::suite {

// Makes every PostgreSQL connection prepared from now on a suite database session: what a
// finished session left in the session tables under the same server process is removed and
// the package state starts empty. Call once at start-up; later calls do nothing.
void registerPostgresSuite();

// Opens the host's connection to a suite database on a server, for db::Database::attach:
// `url` is postgresql://user@host:port/dbname (libpq options may follow after '?'), the
// password is the login role's. Registers the suite first. Throws db::DbError with the
// server's message; no connection is left behind on failure.
void openPostgres(const QString &url, const QString &password, const QString &qtConnectionName);

// What installSchema does around the numbered scripts on a server: before them, the orafce
// extension, the dialect's support objects and the suite's schemas; after them, the session
// tables, the packages and the users' rights (postgres/suite.sql).
void preparePostgresSchema(db::Database &database);
void installPostgresPackages(db::Database &database);

// The raw handle of a Database on PostgreSQL; throws DbError on another backend.
PGconn *postgresHandle(db::Database &database);

// Creates the login role of a suite user or replaces its password, as a member of
// korva_usuarios. The password reaches the server only as a SCRAM-SHA-256 verifier computed
// here, so that it is never in a statement or a server log. Needs a role with CREATEROLE.
void setPostgresPassword(db::Database &database, const QString &user, const QString &password);

} // namespace korva::suite
