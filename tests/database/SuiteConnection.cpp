/*
 * Opens SQLite test files as the host opens them. The SQLite suite is registered before the base
 * connection is built, each connection gets a random Database name of its own, and
 * installFreshSchema uses one such connection to lay down the newest schema.
 */
#include "SuiteConnection.h"

#include "database/SuiteDatabase.h"

#include <QUuid>

namespace korva::test {

namespace {

QString registeredSuiteName()
{
    suite::registerSqliteSuite();
    return QStringLiteral("Data_Base_") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

SuiteConnection::SuiteConnection(const QString &file, const QString &user)
    : SqliteConnection(file, user, registeredSuiteName())
{}

void installFreshSchema(const QString &file)
{
    SuiteConnection connection(file);
    suite::installSchema(connection.db());
}

} // namespace korva::test
