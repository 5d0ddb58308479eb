/*
 * Collects the SQL run on one Qt SQLite connection by hooking SQLite's statement trace on its raw
 * handle. The constructor registers trace with this as context and the destructor unregisters it,
 * so the log must stay at one address while registered.
 */
#include "StatementLog.h"

#include "platform/db/SqliteBackend.h"

#include <QSqlDatabase>

#include <sqlite3.h>

namespace korva::test {

StatementLog::StatementLog(const QString &qtConnectionName)
    : db_(db::SqliteBackend::handleOf(QSqlDatabase::database(qtConnectionName, false)))
{
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementLog::trace, this);
}

StatementLog::~StatementLog()
{
    // A zero mask with a null callback removes the trace, so no callback reaches a destroyed log.
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
}

int StatementLog::trace(unsigned, void *context, void *statement, void *text)
{
    auto *log = static_cast<StatementLog *>(context);
    // A trigger starting inside a statement comes as "-- TRIGGER name", not as its statement.
    const QString unexpanded = QString::fromUtf8(static_cast<const char *>(text));
    if (unexpanded.startsWith(QLatin1String("--"))) {
        log->statements_ << unexpanded;
        return 0;
    }
    // The expanded text has bound parameter values written in. A null result skips the statement,
    // and a non-null one must be released with sqlite3_free.
    char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
    if (sql) {
        log->statements_ << QString::fromUtf8(sql);
        sqlite3_free(sql);
    }
    return 0;
}

bool StatementLog::ran(const QString &fragment) const
{
    // Linear scan that stops at the first statement containing the fragment.
    for (const QString &statement : statements_) {
        if (statement.contains(fragment, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace korva::test
