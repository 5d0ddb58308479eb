#pragma once

#include <QString>

namespace korva::db {
class Database;
}

namespace korva::suite {

// Makes every SQLite connection prepared from now on a suite database connection (session
// tables, package functions) and checks the logins of the module's own connections against
// KORVA.USUARIO_BANCO. Call once at start-up, before any connection is opened; later calls
// do nothing.
void registerSqliteSuite();

// Brings the database to the newest schema version: each numbered script above the stored
// version runs in a transaction of its own, with the new version. Running it again on an
// up-to-date database does nothing. Needs the connection outside any transaction; refuses a
// database newer than this program.
void installSchema(db::Database &database);

// The version stored in the database; 0 when no schema was installed yet.
int schemaVersion(db::Database &database);

// The version installSchema brings a database to.
int latestSchemaVersion();

// Whether the database has the table SCHEMA.NAME.
bool tableExists(db::Database &database, const QString &schema, const QString &name);

} // namespace korva::suite
