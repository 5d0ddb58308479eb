#pragma once

#include "ScratchDatabase.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

namespace korva::test {

// What the host does before it calls the module: a suite database (a file, or a database of
// the test server) opened as the host's Qt connection by the user DEMO, with one company, and
// the session's parameters written for DBSync.
class HostFixture
{
public:
    explicit HostFixture(BackendKind kind = BackendKind::Sqlite);
    ~HostFixture();

    const QString &connectionName() const { return host_->qtConnectionName(); }
    db::Database &hostDatabase() { return host_->database(); }
    TestConnection &host() { return *host_; }
    // What the host writes as SERVER NAME: the file, or the server's URL.
    QString serverName() const;
    BackendKind kind() const { return scratch_.kind(); }

    void writeSessionRow(const QString &name, const QString &value, int order);
    QStringList sessionRows(); // "name=value" in order

    // Another workstation's session on the same database, as `user`, under a Database of the
    // given name.
    std::unique_ptr<TestConnection> connectAnother(const QString &user,
                                                   const QString &databaseName)
    {
        return scratch_.connect(user, databaseName);
    }

    // The server's clock stands still at this moment (the suite's SYSDATE of this connection;
    // SQLite only).
    void freezeServerClock(const QDateTime &now);

private:
    ScratchDatabase scratch_;
    std::unique_ptr<TestConnection> host_;
};

} // namespace korva::test
