/*
 * Records what a session does to its database while a test's action runs. DatabaseWatch hands each
 * call to the one backend helper its constructor made: the SQLite helper hooks the session
 * connection's own statement trace and hashes each table's sorted rows with SHA-256 through that
 * same connection, while the PostgreSQL helper opens two connections of its own, one in the
 * maintenance database that resets and reads pg_stat_statements for the session's database, and
 * one in the session's database that runs a single prebuilt digest query. Callers take a checksum,
 * call start, run the action, call stop, take a second checksum and pass both to changedTables. A
 * checksum taken between start and stop is recorded among the statements on both backends.
 */
#include "DatabaseWatch.h"

#include "platform/db/PostgresBackend.h"
#include "platform/db/SqliteBackend.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>
#include <stdexcept>

namespace korva::test {

namespace {

// True for any name containing korva_session or clausula_in in any case, schema-qualified or not,
// e.g. "korva.KORVA_SESSION"; such tables are left out of both backends' checksums.
bool sessionPrivate(const QString &table)
{
    return table.contains(QLatin1String("korva_session"), Qt::CaseInsensitive) ||
           table.contains(QLatin1String("clausula_in"), Qt::CaseInsensitive);
}

// Runs one statement on the named connection, looked up without being opened, and throws
// std::runtime_error carrying the driver's text and the statement on any failure. Values are bound
// in order to ? markers after a prepare; with none the text is executed as it is. The query comes
// back forward-only, before its first row.
QSqlQuery run(const QString &connection, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    // Without values the text goes as it is: the server prepares no DO block.
    if (!values.isEmpty() && !query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString() + " in " +
                                 sql.toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (values.isEmpty() ? !query.exec(sql) : !query.exec())
        throw std::runtime_error(query.lastError().text().toStdString() + " in " +
                                 sql.toStdString());
    return query;
}

// The given word, a dash and 32 hex digits, so each watch's connection names differ from every
// other connection's.
QString uniqueName(const char *what)
{
    return QString::fromLatin1(what) + u'-' + QUuid::createUuid().toString(QUuid::Id128);
}

void closeConnection(const QString &name)
{
    // The temporary handle is destroyed before removeDatabase, as Qt expects when a connection is
    // removed.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// ---------------------------------------------------------------------------------------------

class DatabaseWatch::Sqlite
{
public:
    // The helper works on the session's own connection and its sqlite3 handle, so everything the
    // session runs passes through the trace.
    explicit Sqlite(const QString &connection)
        : connection_(connection)
        , db_(db::SqliteBackend::handleOf(QSqlDatabase::database(connection, false)))
    {}
    // The trace is cleared here as well, so a watch destroyed while recording leaves no callback
    // pointing at freed memory.
    ~Sqlite() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }

    QMap<QString, QString> checksum()
    {
        QStringList tables;
        // SQLite's internal sqlite_ tables are skipped; the ESCAPE makes the underscore literal,
        // so a table named e.g. sqliteX stays in.
        QSqlQuery names = run(connection_, QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                                          "type = 'table' AND name NOT LIKE "
                                                          "'sqlite\\_%' ESCAPE '\\'"));
        while (names.next())
            tables << names.value(0).toString();
        QMap<QString, QString> sums;
        for (const QString &table : std::as_const(tables)) {
            if (sessionPrivate(table))
                continue;
            QSqlQuery rows = run(connection_, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            QStringList lines;
            while (rows.next()) {
                QStringList values;
                // Each value becomes text: NULL as <null>, a blob as hex, anything else by
                // QVariant's conversion; a row (1, NULL, x'0A') becomes "1|<null>|0a".
                for (int c = 0; c < rows.record().count(); ++c) {
                    const QVariant value = rows.value(c);
                    values << (value.isNull() ? QStringLiteral("<null>")
                               : value.typeId() == QMetaType::QByteArray
                                   ? QString::fromLatin1(value.toByteArray().toHex())
                                   : value.toString());
                }
                lines << values.join(u'|');
            }
            // Sorting the row lines makes the digest independent of the order the rows come back
            // in.
            lines.sort();
            sums.insert(table,
                        QString::fromLatin1(QCryptographicHash::hash(lines.join(u'\n').toUtf8(),
                                                                     QCryptographicHash::Sha256)
                                                .toHex()));
        }
        return sums;
    }

    void start()
    {
        statements_.clear();
        // Recording begins on an empty list, with this object handed to the callback as its
        // context.
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Sqlite::trace, this);
    }

    QStringList stop()
    {
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
        return statements_;
    }

private:
    // Called by SQLite as each statement starts and returns 0 in every case. Only the statement's
    // prepared text is kept, so bound values never appear in the list.
    static int trace(unsigned, void *context, void *statement, void *text)
    {
        auto *self = static_cast<Sqlite *>(context);
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        // A trigger's start comes as "-- TRIGGER name"; a statement that starts while another
        // of the connection is still running was started by a function of that statement.
        if (QByteArray(static_cast<const char *>(text)).startsWith("--"))
            return 0;
        for (sqlite3_stmt *other = sqlite3_next_stmt(self->db_, nullptr); other;
             other = sqlite3_next_stmt(self->db_, other)) {
            if (other != stmt && sqlite3_stmt_busy(other))
                return 0;
        }
        self->statements_ << QString::fromUtf8(sqlite3_sql(stmt));
        return 0;
    }

    QString connection_;
    sqlite3 *db_;
    QStringList statements_;
};

// ---------------------------------------------------------------------------------------------

class DatabaseWatch::Postgres
{
public:
    // Throws std::runtime_error when the server does not track every statement or the session's
    // database is not found.
    explicit Postgres(const QString &hostConnection)
        : counter_(uniqueName("hostile-statements"))
        , reader_(uniqueName("hostile-checksum"))
    {
        const QString database = QSqlDatabase::database(hostConnection, false).databaseName();
        const PostgresServer &server = PostgresServer::get();
        // Statements are counted from the maintenance database, so that counting adds none to
        // the session's; the rows are read in the session's database between two countings.
        db::openPostgresConnection(server.url, {}, server.password, counter_);
        db::openPostgresConnection(server.urlOf(database), {}, server.password, reader_);
        QSqlQuery track = run(
            counter_, QStringLiteral("SELECT current_setting('pg_stat_statements.track', true)"));
        // current_setting with true gives NULL for an unknown setting, which fails this check too.
        if (!track.next() || track.value(0).toString() != QLatin1String("all"))
            throw std::runtime_error("the test server does not track every statement: start "
                                     "it with scripts/pg-cluster.sh");
        // The handler swallows the errors raised when the extension comes into being between the
        // check and the CREATE, as when another process creates it at the same moment.
        run(counter_, QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_extension WHERE "
                                     "extname = 'pg_stat_statements') THEN CREATE EXTENSION "
                                     "pg_stat_statements; END IF; EXCEPTION WHEN "
                                     "duplicate_object OR unique_violation THEN NULL; END $$"));
        // The oid is what pg_stat_statements stores as dbid, so start and stop both filter by it.
        QSqlQuery oid = run(counter_,
                            QStringLiteral("SELECT oid FROM pg_database WHERE "
                                           "datname = ?"),
                            {database});
        if (!oid.next())
            throw std::runtime_error("no database " + database.toStdString());
        database_ = oid.value(0).toLongLong();

        // One statement reads a digest of every table and sequence of the suite's schemas.
        QSqlQuery tables = run(reader_, QStringLiteral("SELECT table_schema, table_name FROM "
                                                       "information_schema.tables WHERE "
                                                       "table_schema LIKE 'korva%' AND "
                                                       "table_type = 'BASE TABLE' ORDER BY 1, "
                                                       "2"));
        QStringList parts;
        while (tables.next()) {
            const QString name = tables.value(0).toString() + u'.' + tables.value(1).toString();
            if (sessionPrivate(name))
                continue;
            // string_agg ordered by each row's text makes the digest independent of row order;
            // COALESCE turns an empty table's NULL into '', so an empty table still gets a digest.
            parts << QStringLiteral("SELECT '%1', md5(COALESCE(string_agg(t::text, E'\\n' ORDER "
                                    "BY t::text), '')) FROM \"%2\".\"%3\" t")
                         .arg(name, tables.value(0).toString(), tables.value(1).toString());
        }
        // A sequence whose last_value is still NULL gives ''.
        parts << QStringLiteral("SELECT schemaname || '.' || sequencename, "
                                "COALESCE(last_value::text, '') FROM pg_sequences WHERE "
                                "schemaname LIKE 'korva%'");
        // All parts joined by UNION ALL, so one checksum costs one statement in the session's
        // database.
        checksumSql_ = parts.join(QStringLiteral("\nUNION ALL\n"));
    }

    ~Postgres()
    {
        closeConnection(counter_);
        closeConnection(reader_);
    }

    QMap<QString, QString> checksum()
    {
        QMap<QString, QString> sums;
        QSqlQuery rows = run(reader_, checksumSql_);
        while (rows.next())
            sums.insert(rows.value(0).toString(), rows.value(1).toString());
        return sums;
    }

    void start()
    {
        // Zero for the user and the query id resets every entry of the session's database; entries
        // of other databases stay.
        run(counter_, QStringLiteral("SELECT pg_stat_statements_reset(0, ?, 0)"), {database_});
    }

    QStringList stop()
    {
        // toplevel keeps only what the session sent itself, not what functions and triggers ran
        // inside it; each entry is a normalised statement, listed once and sorted by text.
        QSqlQuery sent = run(counter_,
                             QStringLiteral("SELECT query FROM pg_stat_statements "
                                            "WHERE dbid = ? AND toplevel ORDER BY "
                                            "query"),
                             {database_});
        QStringList statements;
        while (sent.next())
            statements << sent.value(0).toString();
        return statements;
    }

private:
    QString counter_;
    QString reader_;
    qint64 database_ = 0;
    QString checksumSql_;
};

// ---------------------------------------------------------------------------------------------

DatabaseWatch::DatabaseWatch(BackendKind kind, const QString &hostConnectionName)
{
    // Exactly one helper exists for the watch's whole life, and checksum, start and stop forward
    // to it.
    if (kind == BackendKind::Sqlite)
        sqlite_ = std::make_unique<Sqlite>(hostConnectionName);
    else
        postgres_ = std::make_unique<Postgres>(hostConnectionName);
}

// Defined here, where Sqlite and Postgres are complete types, as unique_ptr's deleter needs.
DatabaseWatch::~DatabaseWatch() = default;

QMap<QString, QString> DatabaseWatch::checksum()
{
    return sqlite_ ? sqlite_->checksum() : postgres_->checksum();
}

void DatabaseWatch::start()
{
    if (sqlite_)
        sqlite_->start();
    else
        postgres_->start();
}

QStringList DatabaseWatch::stop()
{
    return sqlite_ ? sqlite_->stop() : postgres_->stop();
}

// A table whose digest differs or that is missing from after is found by the first pass, one that
// is new by the second: before {a:1, b:2} and after {a:1, b:3, c:4} give [b, c].
QStringList changedTables(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList changed;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value())
            changed << it.key();
    }
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            changed << it.key();
    }
    return changed;
}

} // namespace korva::test
