#pragma once

#include "platform/db/Backend.h"

#include <QSqlDatabase>

#include <functional>

typedef struct pg_conn PGconn;

namespace korva::db {

// PostgreSQL through libpq on the handle of a Qt QPSQL connection: Qt owns the connection, we
// send each statement with its parameters and read the rows ourselves, to know the column
// types, keep the server's whole message and read fast. The database needs the orafce
// extension and the dialect's support objects (installDialectSupport).
class PostgresBackend final : public Backend
{
public:
    // The connection must be open; it is prepared for the module: the session set up as the
    // translated statements expect it (search_path with orafce's schema first, SYSDATE in the
    // server's time zone, dates and intervals in ISO form), then every initializer added below,
    // each once per connection.
    explicit PostgresBackend(const QSqlDatabase &connection);

    PGconn *handle() const { return conn_; }

    // The raw handle of an open QPSQL connection.
    static PGconn *handleOf(const QSqlDatabase &connection);

    // What the suite database runs on each connection (its session-private tables),
    // identified by name.
    using ConnectionInitializer = std::function<void(PGconn *)>;
    static void addConnectionInitializer(const QString &name, ConnectionInitializer initializer);

    // Creates the orafce extension and the functions, operators and views the dialect's
    // translations call, in a database that lacks them. Needs a role that may create them
    // (the database's owner); running it again does nothing.
    static void installDialectSupport(PGconn *conn);

protected:
    void drvRun(const BackendStatement &statement, const ParameterSource &parameters,
                ResultSet *rows, qint64 &changes) override;
    void drvExec(const char *sql) override;
    bool drvInTransaction() const override;
    void drvBeginTransaction() override;
    void drvCommitTransaction() override;
    void drvRollbackTransaction() override;
    void drvBeginReadOnly() override;
    void drvEndReadOnly() override;
    std::optional<QStringList> drvPreparedParts() override;
    void drvPrepareSession() override;
    void drvMarkPrepared(const QString &initializerName) override;

private:
    PGconn *conn_;
    QStringList prepared_;             // the initializers that ran on the connection
    bool readOnlyTransaction_ = false; // the read-only run has a transaction of its own
};

// Runs plain statements on a raw handle; throws DbError with the server's message.
void postgresExec(PGconn *conn, const QString &sql);

// Text as an SQL literal or a quoted identifier, as libpq quotes them for this connection.
QString postgresLiteral(PGconn *conn, const QString &text);
QString postgresIdentifier(PGconn *conn, const QString &name);

// postgresql://[user@]host[:port]/dbname[?libpq options], the form a server is named by.
bool isPostgresUrl(const QString &text);

// Opens a QPSQL connection named `qtConnectionName` to the server and database of `url`, as
// `user` (the URL's user when empty; unquoted role names are lower case, so is this one).
// The password goes to the driver only. Throws DbError with the server's message and leaves
// no connection behind on failure.
QSqlDatabase openPostgresConnection(const QString &url, const QString &user,
                                    const QString &password, const QString &qtConnectionName);

} // namespace korva::db
