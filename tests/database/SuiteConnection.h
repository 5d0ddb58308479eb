#pragma once

#include "SqliteConnection.h"

namespace korva::test {

// A test file opened as the host opens it, with the suite registered first so that the
// connection gets the session tables and functions. Each has a Database of its own name.
class SuiteConnection : public SqliteConnection
{
public:
    explicit SuiteConnection(const QString &file, const QString &user = QStringLiteral("DEMO"));

    db::Database &db() { return database(); }
};

// A file with the newest schema installed.
void installFreshSchema(const QString &file);

} // namespace korva::test
