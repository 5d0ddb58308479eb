#pragma once

#include "TempDir.h"
#include "TestConnection.h"
#include "platform/db/Database.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace korva::test {

enum class BackendKind { Sqlite, Postgres };

// Both backends, for INSTANTIATE_TEST_SUITE_P(..., ::testing::ValuesIn(allBackends()),
// BackendName()).
const std::vector<BackendKind> &allBackends();
void PrintTo(BackendKind kind, std::ostream *out); // names the backend in test output
struct BackendName
{
    std::string operator()(const ::testing::TestParamInfo<BackendKind> &info) const;
};

// The PostgreSQL server the test script starts: KORVA_TEST_PG_URL names its administrator and
// maintenance database, KORVA_TEST_PG_PASSWORD holds the password. Throws when they are not
// set, so that a test on PostgreSQL fails instead of skipping.
struct PostgresServer
{
    QString url;
    QString password;

    static const PostgresServer &get();
    // The URL of another database of the same server, as `user` (the administrator when empty).
    QString urlOf(const QString &database, const QString &user = {}) const;
};

// A database of the server opened as the host opens it. With a user, the administrator's
// session becomes that role (created when missing, a member of korva_usuarios), so that USER
// and the rights are that user's without a password.
class PostgresConnection : public TestConnection
{
public:
    PostgresConnection(const QString &databaseName, const QString &user = {},
                       const QString &dbName = db::DataBaseName);
};

// An empty database of one backend for one test, removed at the end. On PostgreSQL it has
// orafce, the dialect's support objects and the suite's schemas.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(BackendKind kind);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    BackendKind kind() const { return kind_; }
    // The SQLite file, or the name of the PostgreSQL database.
    const QString &name() const { return name_; }

    // On SQLite `user` is the connection's user name ("DEMO" when empty); on PostgreSQL see
    // PostgresConnection.
    std::unique_ptr<TestConnection>
    connect(const QString &user = {}, const QString &databaseName = db::DataBaseName);

private:
    BackendKind kind_;
    TempDir dir_;
    QString name_;
};

} // namespace korva::test
