#include "SuiteBackends.h"

#include "database/PostgresSuite.h"
#include "database/SuiteDatabase.h"

#include <QUuid>

namespace korva::test {

namespace {

QString uniqueDatabaseName()
{
    suite::registerSqliteSuite();
    suite::registerPostgresSuite();
    return QStringLiteral("Data_Base_") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

std::unique_ptr<TestConnection> SuiteTest::connect(const QString &user)
{
    return scratch.connect(user, uniqueDatabaseName());
}

std::unique_ptr<TestConnection> SuiteTest::connectAsOwner()
{
    return scratch.connect(onPostgres() ? QString() : QStringLiteral("DEMO"), uniqueDatabaseName());
}

void SuiteTest::installSchema()
{
    suite::installSchema(connectAsOwner()->database());
}

} // namespace korva::test
