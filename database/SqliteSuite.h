#pragma once

struct sqlite3;

namespace korva::suite {

// What the suite database needs on every SQLite connection, run by the connection
// initializer: the session-private tables and the package functions (KORVA.PKG_KORVA,
// KORVA.PKG_ERRO, KORVA.SET_NLS_PARAMETERS). Throws DbError when SQLite refuses.
void initializeSqliteConnection(sqlite3 *db);

} // namespace korva::suite
