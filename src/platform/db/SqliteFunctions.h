#pragma once

struct sqlite3;

namespace korva::db::sqlite {

// Registers on one connection the Oracle built-ins that the dialect translator maps to.
// Throws DbError when SQLite refuses a registration.
void registerOracleFunctions(sqlite3 *db);

} // namespace korva::db::sqlite
