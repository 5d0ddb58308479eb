#pragma once

#include "platform/db/Backend.h"

#include <QSqlDatabase>

#include <functional>

struct sqlite3;

namespace korva::db {

// SQLite through the C API on the handle of a Qt SQL connection: Qt owns the connection,
// we prepare, bind and step ourselves to read declared column types and to keep reads fast.
class SqliteBackend final : public Backend
{
public:
    // The connection must be open; it is prepared for the module (see addConnectionInitializer).
    explicit SqliteBackend(const QSqlDatabase &connection);

    sqlite3 *handle() const { return db_; }

    // The raw handle of an open QSQLITE connection.
    static sqlite3 *handleOf(const QSqlDatabase &connection);

    // Code that the suite database runs on each connection (its functions, its
    // session-private tables), identified by name. Every connection gets the dialect's
    // functions, DUAL and the catalog views first, then each initializer once, whoever opened
    // it (the module or the host); one added later runs on the next use of a connection.
    using ConnectionInitializer = std::function<void(sqlite3 *)>;
    static void addConnectionInitializer(const QString &name, ConnectionInitializer initializer);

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
    sqlite3 *db_;
    QString user_;
};

// Runs one plain statement on a raw handle; throws DbError with SQLite's message.
void sqliteExec(sqlite3 *db, const QString &sql);

} // namespace korva::db
