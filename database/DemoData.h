#pragma once

#include <QString>

namespace korva::db {
class Database;
}

namespace korva::suite {

// The database user of every demo database. Its password is the caller's: the host takes it
// from its settings, never from the code.
inline constexpr char demoUser[] = "DEMO";

// Fills a database that has the newest schema and no company yet with made-up data of a
// few Brazilian industries and their maintenance (plant, code tables, service orders over
// the last six months), in one transaction. The same `size` (1 or more) always gives the
// same rows on the same day, the dates counting back from the database's current day; only
// the password salt and hash of the DEMO user differ from run to run. Refuses a database
// that already has companies.
void generateDemoData(db::Database &database, int size, const QString &demoPassword);

// Makes `sqliteFile` a demo database. A missing or empty file gets the schema and the demo
// data. An existing suite database is migrated to the newest schema and its data are left as
// they are (demo data are only added when it has no company). Any other existing file is
// refused, never overwritten.
void createDemoDatabase(const QString &sqliteFile, int size, const QString &demoPassword);

} // namespace korva::suite
