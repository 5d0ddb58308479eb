#pragma once

#include "Backend.h"

#include <QSqlDatabase>

#include <functional>

struct sqlite3;

namespace korva::db {

// SQLite through the C API on the handle of a Qt SQL connection: Qt owns the connection,
// we prepare, bind and step ourselves to read declared column types and to keep reads fast.
class SqliteBackend final : public Backend
{
public:
    // The connection must be open; it is prepared for the module (see prepareConnection).
    explicit SqliteBackend(const QSqlDatabase &connection);

    const Dialect &dialect() const override { return sqliteDialect(); }
    qint64 execute(const Translation &translation, const ParameterSource &parameters,
                   ResultSet *rows) override;
    qint64 executeReadOnly(const Translation &translation, const ParameterSource &parameters,
                           ResultSet *rows) override;

    bool inTransaction() const override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

    sqlite3 *handle() const { return db_; }

    // The raw handle of an open QSQLITE connection.
    static sqlite3 *handleOf(const QSqlDatabase &connection);

    // Registers the dialect's functions, DUAL and the catalog views on a connection, then runs
    // every initializer added below, each once per connection, whoever opened it (the module
    // or the host). Calling it again runs only initializers added since.
    static void prepareConnection(const QSqlDatabase &connection);

    // Code that the suite database runs on each connection (its functions, its
    // session-private tables), identified by name.
    using ConnectionInitializer = std::function<void(sqlite3 *)>;
    static void addConnectionInitializer(const QString &name, ConnectionInitializer initializer);

protected:
    OracleTranslator &translator() override;

private:
    void run(const BackendStatement &statement, const ParameterSource &parameters, ResultSet *rows,
             qint64 &changes);

    sqlite3 *db_;
};

// Runs one plain statement on a raw handle; throws DbError with SQLite's message.
void sqliteExec(sqlite3 *db, const QString &sql);

} // namespace korva::db
