#pragma once

#include "TestConnection.h"
#include "platform/db/Database.h"

namespace korva::test {

// A real SQLite file opened the way the host opens it (a Qt SQL connection with a user name),
// handed to a Database of the given name ("Data_Base" unless said otherwise).
class SqliteConnection : public TestConnection
{
public:
    explicit SqliteConnection(const QString &file, const QString &user = QStringLiteral("DEMO"),
                              const QString &databaseName = db::DataBaseName);
};

} // namespace korva::test
