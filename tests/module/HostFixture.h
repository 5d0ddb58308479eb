#pragma once

#include "SqliteConnection.h"
#include "TempDir.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

struct sqlite3;

namespace korva::test {

// What the host does before it calls the module: a suite database file opened as the host's
// Qt connection, with the session's parameters written for DBSync.
class HostFixture
{
public:
    HostFixture();
    ~HostFixture();

    const QString &connectionName() const { return host_->qtConnectionName(); }
    db::Database &hostDatabase() { return host_->database(); }
    SqliteConnection &host() { return *host_; }
    QString file() const { return file_; }

    void writeSessionRow(const QString &name, const QString &value, int order);
    QStringList sessionRows(); // "name=value" in order

    // The server's clock stands still at this moment (the suite's SYSDATE of this connection).
    void freezeServerClock(const QDateTime &now);

private:
    TempDir dir_;
    QString file_;
    std::unique_ptr<SqliteConnection> host_;
};

// Records the statements the database runs on one connection, as SQLite sees them.
class StatementLog
{
public:
    explicit StatementLog(const QString &qtConnectionName);
    ~StatementLog();
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    QStringList statements() const { return statements_; }
    bool ran(const QString &fragment) const; // any statement containing it, ignoring case

private:
    static int trace(unsigned type, void *context, void *statement, void *);
    sqlite3 *db_;
    QStringList statements_;
};

} // namespace korva::test
