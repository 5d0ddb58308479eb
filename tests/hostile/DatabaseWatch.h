#pragma once

#include "ScratchDatabase.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace korva::test {

// What a session did to its database while a user's action ran, for tests that feed windows
// hostile input: a checksum of every table's rows (and, on PostgreSQL, of every sequence),
// and the statements the session itself sent, apart from those that functions and triggers
// ran inside them.
//
// On SQLite the statements come from the connection's trace (a statement that starts while
// another of the connection is running is an inner one); on PostgreSQL from the server's
// pg_stat_statements (scripts/pg-cluster.sh loads it), read through an administrator's
// connection of its own, so that the counting adds nothing to the session's database. The
// rows of the session-private tables (korva_session, CLAUSULA_IN) are each session's own
// scratch: they are left out of the checksum.
class DatabaseWatch
{
public:
    DatabaseWatch(BackendKind kind, const QString &hostConnectionName);
    ~DatabaseWatch();
    DatabaseWatch(const DatabaseWatch &) = delete;
    DatabaseWatch &operator=(const DatabaseWatch &) = delete;

    // Table (or sequence) name -> a digest of its rows in a fixed order.
    QMap<QString, QString> checksum();

    // Recording starts afresh; stop returns what the session sent since, each statement once
    // (on PostgreSQL in the server's normalised form, literals as $n).
    void start();
    QStringList stop();

private:
    class Sqlite;
    class Postgres;
    std::unique_ptr<Sqlite> sqlite_;
    std::unique_ptr<Postgres> postgres_;
};

// The checksums' differences, "table" for each table whose rows changed, appeared or went.
QStringList changedTables(const QMap<QString, QString> &before,
                          const QMap<QString, QString> &after);

} // namespace korva::test
