/*
 * Builds the host's side of a module test on a scratch suite database. The constructor installs
 * the schema and one company through a short-lived owner connection, then keeps a second
 * connection, opened as DEMO, as the host's. Session rows are written to korva.korva_session
 * through that host connection and read back in n_value order. freezeServerClock works on the host
 * connection's SQLite handle, so it needs the constructor to have run and affects that connection
 * alone.
 */
#include "HostFixture.h"

#include "database/PostgresSuite.h"
#include "database/SuiteDatabase.h"
#include "platform/db/DayCount.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteBackend.h"

#include <QSqlDatabase>

#include <sqlite3.h>
#include <stdexcept>

namespace korva::test {

namespace {

// Ignores its arguments and returns the day count held as user data, so every KORVA_SYSDATE call
// on the connection gives the same moment.
void frozenSysdate(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_double(context, *static_cast<double *>(sqlite3_user_data(context)));
}

sqlite3 *handleOf(const QString &qtConnectionName)
{
    // The false argument keeps Qt from opening the connection; an already open Qt connection is
    // looked up by name to reach its sqlite3 handle.
    return db::SqliteBackend::handleOf(QSqlDatabase::database(qtConnectionName, false));
}

} // namespace

HostFixture::HostFixture(BackendKind kind)
    : scratch_(kind)
{
    suite::registerSqliteSuite();
    suite::registerPostgresSuite();
    {
        // Scoped so the owner connection, with its empty user, has closed before the host
        // connects.
        const auto owner = scratch_.connect({}, QStringLiteral("HostOwner"));
        suite::installSchema(owner->database());
        owner->database().execute(
            QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                           "VALUES (1, 'Fundição Vale Verde S.A.')"));
    }
    host_ = scratch_.connect(QStringLiteral("DEMO"), QStringLiteral("Host"));
}

HostFixture::~HostFixture() = default;

QString HostFixture::serverName() const
{
    return kind() == BackendKind::Sqlite ? scratch_.name()
                                         : PostgresServer::get().urlOf(scratch_.name());
}

void HostFixture::writeSessionRow(const QString &name, const QString &value, int order)
{
    host_->database().execute(
        QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) "
                       "VALUES (:name, :valor, :ordem)"),
        {{QStringLiteral("name"), name},
         {QStringLiteral("valor"), value},
         {QStringLiteral("ordem"), order}});
}

QStringList HostFixture::sessionRows()
{
    QStringList rows;
    for (const QString &row : host_->rows(
             QStringLiteral("SELECT name, c_value FROM korva.korva_session ORDER BY n_value")))
        rows << QString(row).replace(u'|', u'=');
    return rows;
}

void HostFixture::freezeServerClock(const QDateTime &now)
{
    // Throws before allocating, so a refused call leaks nothing.
    if (kind() != BackendKind::Sqlite)
        throw std::logic_error("the server clock stands still on SQLite only");
    // Owned by SQLite from here on; freed when the function is replaced or the file closes.
    auto *dayCount = new double(db::toDayCount(now));
    // Zero arguments, UTF-8. A second call replaces the function, and SQLite runs the deleter on
    // the earlier day count.
    sqlite3_create_function_v2(handleOf(connectionName()), "KORVA_SYSDATE", 0, SQLITE_UTF8,
                               dayCount, frozenSysdate, nullptr, nullptr,
                               [](void *p) { delete static_cast<double *>(p); });
}

} // namespace korva::test
