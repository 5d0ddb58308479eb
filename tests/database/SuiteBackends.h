#pragma once

#include "ScratchDatabase.h"

#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace korva::db {
class Database;
}

namespace korva::test {

// Runs the schema scripts up to `lastVersion` only, statement by statement, in the caller's
// transaction: a database as an earlier version of the program left it.
void runSchemaScriptsUpTo(db::Database &database, int lastVersion);

// A fresh suite database on one backend per test: the tests of the suite's objects run on
// both from one parametrised suite.
class SuiteTest : public ::testing::TestWithParam<BackendKind>
{
protected:
    bool onPostgres() const { return GetParam() == BackendKind::Postgres; }

    // A session opened as the host opens it, with the suite's session state; each has a
    // Database of its own name. On PostgreSQL the user is a role of the server.
    std::unique_ptr<TestConnection> connect(const QString &user = QStringLiteral("DEMO"));
    // A session of the database's owner, who installs the schema and manages users.
    std::unique_ptr<TestConnection> connectAsOwner();
    // The newest schema, installed by the owner.
    void installSchema();

    // One row with its values bound by column name.
    static void insert(TestConnection &c, const QString &table, const QVariantMap &values);
    static void execute(TestConnection &c, std::initializer_list<const char *> statements);

    ScratchDatabase scratch{GetParam()};
};

} // namespace korva::test
