#pragma once

#include "ScratchDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace korva::test {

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

    ScratchDatabase scratch{GetParam()};
};

} // namespace korva::test
