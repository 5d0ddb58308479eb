/*
 * Gives the parametrised suite tests their sessions on either backend. Every connection goes
 * through the scratch database under a fresh, unique Database name, made only after both suite
 * registrations have run. installSchema, insert and execute each act on the database of the
 * session they are given. runSchemaScriptsUpTo replays the schema scripts in order, statement by
 * statement, stopping at a chosen version.
 */
#include "SuiteBackends.h"

#include "database/PostgresSuite.h"
#include "database/SqlScript.h"
#include "database/SuiteDatabase.h"

#include <QUuid>

namespace korva::test {

namespace {

QString uniqueDatabaseName()
{
    // Both registrations run before each name is made, so a session opened under that name finds
    // the suite registered whichever backend the parameter picks.
    suite::registerSqliteSuite();
    suite::registerPostgresSuite();
    // Id128 writes the random id as bare hex, with no braces or dashes, so every connection of a
    // test gets a name of its own.
    return QStringLiteral("Data_Base_") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

std::unique_ptr<TestConnection> SuiteTest::connect(const QString &user)
{
    return scratch.connect(user, uniqueDatabaseName());
}

std::unique_ptr<TestConnection> SuiteTest::connectAsOwner()
{
    // On PostgreSQL an empty user is passed; on the other backend the owner is the same DEMO user
    // that connect uses by default.
    return scratch.connect(onPostgres() ? QString() : QStringLiteral("DEMO"), uniqueDatabaseName());
}

void SuiteTest::installSchema()
{
    suite::installSchema(connectAsOwner()->database());
}

void SuiteTest::insert(TestConnection &c, const QString &table, const QVariantMap &values)
{
    QStringList params;
    // QVariantMap keys come out sorted, and the column list is built from the same keys, so
    // {VALOR:2, CODIGO:1} gives (CODIGO,VALOR) VALUES (:CODIGO,:VALOR).
    for (const QString &name : values.keys())
        params << u':' + name;
    c.database().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, values.keys().join(u','), params.join(u',')),
                         values);
}

void SuiteTest::execute(TestConnection &c, std::initializer_list<const char *> statements)
{
    for (const char *sql : statements)
        c.database().execute(QString::fromUtf8(sql));
}

void runSchemaScriptsUpTo(db::Database &database, int lastVersion)
{
    for (const suite::SchemaScript &script : suite::schemaScripts()) {
        // Breaking at the first script past lastVersion relies on schemaScripts listing the
        // scripts in ascending version order.
        if (script.version > lastVersion)
            break;
        for (const QString &statement : suite::splitScript(script.text))
            database.execute(statement);
    }
}

} // namespace korva::test
