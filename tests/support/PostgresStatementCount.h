#pragma once

#include <QString>

#include <cstdio>

typedef struct pg_conn PGconn;

namespace korva::test {

// Counts the statements a database of the PostgreSQL test server runs while a session works on
// it, and that session's round trips.
//
// From the server's pg_stat_statements (scripts/pg-cluster.sh preloads it with track = all):
// the statements sent, those run inside functions and triggers, and apart from them the
// queries the server runs to check foreign keys. In PL/pgSQL, an expression the server
// evaluates without a query (an assignment, a condition, a RETURN of plain values) is no
// statement; every other query is, PERFORM included, and so is each call of a non-inlined SQL
// function. A prepared statement counts once per execution; PREPARE and DEALLOCATE do not
// count. These counts cover every session of the database; they are read and reset through a
// connection of the administrator to the maintenance database, which adds none.
//
// From libpq's trace of the session's own connection: its round trips, the requests it sends
// and waits on (a Sync of the extended protocol, or a simple Query).
class PostgresStatementCount
{
public:
    // Counting starts now, for that Qt connection and its database; stop it before the
    // connection closes.
    explicit PostgresStatementCount(const QString &qtConnectionName);
    ~PostgresStatementCount();
    PostgresStatementCount(const PostgresStatementCount &) = delete;
    PostgresStatementCount &operator=(const PostgresStatementCount &) = delete;

    struct Counts
    {
        qint64 sent = 0;             // run at the top level: what the sessions sent
        qint64 inside = 0;           // run inside functions and triggers
        qint64 foreignKeyChecks = 0; // the server's own, run inside each insert or update
        qint64 roundTrips = 0;       // of the session's connection
    };
    // Since the start, and counting stops. Throws when the server had to drop counts in
    // between (more distinct statements than pg_stat_statements.max), as they would be short.
    Counts stop();

private:
    void untrace();

    QString connection_;
    QString admin_;
    qint64 database_ = 0;
    qint64 dropped_ = 0;
    PGconn *traced_ = nullptr;
    char *trace_ = nullptr; // libpq's trace, one message a line
    size_t traceSize_ = 0;
    FILE *traceFile_ = nullptr;
};

} // namespace korva::test
