/*
 * Counts what a PostgreSQL test session makes the server do, from two sources set up in the
 * constructor and read in stop. A separate administrator connection checks that pg_stat_statements
 * tracks every level, creates the extension when missing, resets the counts of the session's
 * database and notes how many entries the server has evicted so far. libpq then traces the
 * session's connection into an in-memory stream. stop counts the client's requests in that trace,
 * untraces, and sums the database's rows; stop has to come before the session's connection closes.
 */
#include "PostgresStatementCount.h"

#include "platform/db/DbError.h"
#include "platform/db/PostgresBackend.h"
#include "ScratchDatabase.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cstdlib>
#include <libpq-fe.h>
#include <stdexcept>

namespace korva::test {

namespace {

// Prepares, binds in order, runs and steps to the first row; any failure or an empty result
// throws, so callers read value(n) straight away.
QSqlQuery run(const QString &connection, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    if (!query.next())
        throw std::runtime_error("no row from " + sql.toStdString());
    return query;
}

void closeConnection(const QString &name)
{
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

} // namespace

PostgresStatementCount::PostgresStatementCount(const QString &qtConnectionName)
    : connection_(qtConnectionName)
    , admin_(QStringLiteral("statement-count-") + QUuid::createUuid().toString(QUuid::Id128))
{
    const QString database = QSqlDatabase::database(connection_, false).databaseName();
    const PostgresServer &server = PostgresServer::get();
    db::openPostgresConnection(server.url, {}, server.password, admin_);
    try {
        PGconn *admin = db::PostgresBackend::handleOf(QSqlDatabase::database(admin_, false));
        // The setting exists once the library is loaded.
        const QString track =
            run(admin_, QStringLiteral("SELECT current_setting('pg_stat_statements.track', true)"))
                .value(0)
                .toString();
        // With missing_ok true, current_setting gives an empty value instead of an error when the
        // library is not loaded; that and any value but all both stop counting before it starts.
        if (track != QLatin1String("all"))
            throw std::runtime_error(
                track.isEmpty()
                    ? std::string("the server has not loaded pg_stat_statements: start it with "
                                  "scripts/pg-cluster.sh")
                    : "pg_stat_statements.track is '" + track.toStdString() +
                          "', so statements inside functions go uncounted: start the server "
                          "with scripts/pg-cluster.sh");
        // Tests running at once may create the extension at the same moment.
        db::postgresExec(admin, QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM "
                                               "pg_extension WHERE extname = "
                                               "'pg_stat_statements') THEN CREATE EXTENSION "
                                               "pg_stat_statements; END IF; EXCEPTION WHEN "
                                               "duplicate_object OR unique_violation THEN NULL; "
                                               "END $$"));
        // pg_stat_statements keys its rows by database oid, so the name is turned into one here,
        // once.
        database_ =
            run(admin_, QStringLiteral("SELECT oid FROM pg_database WHERE datname = ?"), {database})
                .value(0)
                .toLongLong();
        // Those of databases dropped since (other tests') go too, leaving room for new ones.
        db::postgresExec(admin, QStringLiteral("DO $$ BEGIN PERFORM pg_stat_statements_reset(0, "
                                               "dbid, 0) FROM (SELECT DISTINCT dbid FROM "
                                               "pg_stat_statements WHERE dbid = %1 OR dbid NOT IN "
                                               "(SELECT oid FROM pg_database)) s; END $$")
                                    .arg(database_));
        // dealloc counts entries the server evicted for lack of room; stop compares against it to
        // tell whether counts were lost.
        dropped_ = run(admin_, QStringLiteral("SELECT dealloc FROM pg_stat_statements_info"))
                       .value(0)
                       .toLongLong();
        // open_memstream grows trace_ as libpq writes; trace_ and traceSize_ are up to date only
        // after a flush or close.
        traceFile_ = open_memstream(&trace_, &traceSize_);
        if (!traceFile_)
            throw std::runtime_error("no memory for the connection's trace");
        traced_ = db::PostgresBackend::handleOf(QSqlDatabase::database(connection_, false));
        PQtrace(traced_, traceFile_);
        // Without timestamps each line starts with F or B, which stop's parsing expects.
        PQsetTraceFlags(traced_, PQTRACE_SUPPRESS_TIMESTAMPS);
    } catch (...) {
        // A throwing constructor runs no destructor, so whatever was set up is undone here before
        // rethrowing.
        untrace();
        closeConnection(admin_);
        throw;
    }
}

PostgresStatementCount::~PostgresStatementCount()
{
    untrace();
    closeConnection(admin_);
}

void PostgresStatementCount::untrace()
{
    // traced_ is null once stop has run, so this untrace only happens when stop was never called.
    if (traced_) {
        try {
            // The same connection still: libpq would write to a closed file otherwise.
            if (db::PostgresBackend::handleOf(QSqlDatabase::database(connection_, false)) ==
                traced_)
                PQuntrace(traced_);
        } catch (const db::DbError &) {
            // Closed: its trace went with it.
        }
        traced_ = nullptr;
    }
    if (traceFile_) {
        std::fclose(traceFile_);
        traceFile_ = nullptr;
    }
    // free of a null pointer does nothing, so untrace can run after stop and again from the
    // destructor.
    std::free(trace_);
    trace_ = nullptr;
    traceSize_ = 0;
}

PostgresStatementCount::Counts PostgresStatementCount::stop()
{
    Counts counts;
    // untrace clears traceFile_, so a null file means stop already ran.
    if (!traceFile_)
        throw std::logic_error("counting has stopped already");
    PQuntrace(traced_);
    traced_ = nullptr;
    std::fflush(traceFile_);
    // One message a line, "F" (from the client) or "B", its length, its type, its fields.
    for (const QByteArray &line :
         QByteArray::fromRawData(trace_, qsizetype(traceSize_)).split('\n')) {
        if (!line.startsWith("F\t"))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // The client waits for the server after each Sync or simple Query, so each counts one
        // round trip; a prepared statement's Parse, Bind, Execute and Sync make one.
        if (fields.size() >= 3 && (fields[2] == "Sync" || fields[2] == "Query"))
            ++counts.roundTrips;
    }
    untrace();

    // Foreign keys are checked by queries of this form, and no statement of ours has it.
    QSqlQuery totals = run(admin_,
                           QStringLiteral("SELECT COALESCE(SUM(calls) FILTER (WHERE toplevel), 0), "
                                          "COALESCE(SUM(calls) FILTER (WHERE NOT toplevel AND "
                                          "NOT key_check), 0), "
                                          "COALESCE(SUM(calls) FILTER (WHERE key_check), 0), "
                                          "(SELECT dealloc FROM pg_stat_statements_info) "
                                          "FROM (SELECT toplevel, calls, NOT toplevel AND query "
                                          "LIKE 'SELECT % FROM ONLY % FOR KEY SHARE OF x' "
                                          "key_check FROM pg_stat_statements WHERE dbid = ?) s"),
                           {database_});
    // A different dealloc means the server evicted entries while counting, so the sums could be
    // short.
    if (totals.value(3).toLongLong() != dropped_)
        throw std::runtime_error("pg_stat_statements dropped counts while counting: raise "
                                 "pg_stat_statements.max");
    counts.sent = totals.value(0).toLongLong();
    counts.inside = totals.value(1).toLongLong();
    counts.foreignKeyChecks = totals.value(2).toLongLong();
    return counts;
}

} // namespace korva::test
