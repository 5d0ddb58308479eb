#include "platform/db/SqliteBackend.h"

#include "platform/db/DayCount.h"
#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/db/SqliteFunctionSupport.h"

#include <QHash>
#include <QSqlDriver>
#include <QStringList>

#include <optional>
#include <sqlite3.h>

namespace korva::db {

namespace {

QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// What the module keeps per connection: the user it was opened for, the last value each
// sequence gave. Owned by SQLite, freed when the connection closes.
struct ConnectionState
{
    QByteArray user;
    QHash<QString, qint64> lastSequenceValues;
};

void destroyState(void *state)
{
    delete static_cast<ConnectionState *>(state);
}

ConnectionState &stateOf(sqlite3_context *context)
{
    return *static_cast<ConnectionState *>(sqlite3_user_data(context));
}

void userFunction(sqlite3_context *context, int, sqlite3_value **)
{
    const QByteArray &user = stateOf(context).user;
    if (user.isEmpty())
        sqlite3_result_null(context);
    else
        sqlite3_result_text(context, user.constData(), int(user.size()), SQLITE_TRANSIENT);
}

QString sequenceArgument(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)))
        .trimmed()
        .toUpper();
}

void resultMissingSequence(sqlite3_context *context, const QString &name)
{
    sqlite::resultError(context, QStringLiteral("sequence does not exist: %1").arg(name));
}

// A sequence is a row of KORVA_SEQUENCE moved on by this function. Unlike Oracle, a value
// drawn inside a transaction that rolls back is drawn again later; the rows that used it
// were rolled back with it.
void nextvalFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString name = sequenceArgument(argv[0]);
    const QByteArray oracleName =
        (QString(name).replace(QStringLiteral("__"), QStringLiteral(".")) +
         QStringLiteral(".NEXTVAL"))
            .toUtf8();
    sqlite::refuseInReadOnlyRead(sqlite3_context_db_handle(context), oracleName.constData());
    std::optional<sqlite::FunctionStatement> stmt;
    try {
        stmt.emplace(context, "UPDATE KORVA_SEQUENCE SET LAST_VALUE = LAST_VALUE + INCREMENT_BY "
                              "WHERE NAME = ?1 RETURNING LAST_VALUE");
    } catch (const DbError &) {
        resultMissingSequence(context, name); // no sequence table yet
        return;
    }
    stmt->bind(1, name);
    if (!stmt->step()) {
        resultMissingSequence(context, name);
        return;
    }
    const qint64 value = sqlite3_column_int64(stmt->get(), 0);
    stmt.reset(); // the update is done once the statement is reset
    stateOf(context).lastSequenceValues.insert(name, value);
    sqlite3_result_int64(context, value);
}

void currvalFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString name = sequenceArgument(argv[0]);
    const auto &values = stateOf(context).lastSequenceValues;
    if (auto found = values.constFind(name); found != values.constEnd()) {
        sqlite3_result_int64(context, *found);
        return;
    }
    sqlite::resultError(
        context,
        QStringLiteral("sequence %1.CURRVAL is not yet defined in this session").arg(name));
}

void registerConnectionFunctions(sqlite3 *db, const QString &user)
{
    auto *state = new ConnectionState{user.toUpper().toUtf8(), {}};
    // The first registration owns the state; SQLite frees it with the connection.
    int rc =
        sqlite3_create_function_v2(db, "KORVA_USER", 0, SQLITE_UTF8, state,
                                   sqlite::guarded<userFunction>, nullptr, nullptr, destroyState);
    if (rc != SQLITE_OK) {
        throw DbError(lastError(db));
    }
    rc = sqlite3_create_function_v2(db, "KORVA_NEXTVAL", 1, SQLITE_UTF8, state,
                                    sqlite::guarded<nextvalFunction>, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc =
            sqlite3_create_function_v2(db, "KORVA_CURRVAL", 1, SQLITE_UTF8, state,
                                       sqlite::guarded<currvalFunction>, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        throw DbError(lastError(db));
}

// SCHEMA__NAME split back into owner and name for the catalog view.
const char *const catalogSql = R"(
CREATE TEMP VIEW IF NOT EXISTS KORVA_ALL_TRIGGERS AS
SELECT CASE WHEN INSTR(name, '__') > 0 THEN UPPER(SUBSTR(name, 1, INSTR(name, '__') - 1)) END
           AS OWNER,
       UPPER(CASE WHEN INSTR(name, '__') > 0 THEN SUBSTR(name, INSTR(name, '__') + 2)
                  ELSE name END) AS TRIGGER_NAME,
       CASE WHEN INSTR(tbl_name, '__') > 0
            THEN UPPER(SUBSTR(tbl_name, 1, INSTR(tbl_name, '__') - 1)) END AS TABLE_OWNER,
       UPPER(CASE WHEN INSTR(tbl_name, '__') > 0 THEN SUBSTR(tbl_name, INSTR(tbl_name, '__') + 2)
                  ELSE tbl_name END) AS TABLE_NAME,
       'ENABLED' AS STATUS
  FROM sqlite_master WHERE type = 'trigger'
)";

// The initializers that already ran on a connection, or nothing when the connection was never
// prepared. Kept in a table of the connection itself, so a new connection that reuses a freed
// handle's address is never taken for a prepared one.
std::optional<QStringList> preparedParts(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT NAME FROM temp.KORVA_CONNECTION", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    QStringList names;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

void prepareBase(sqlite3 *db, const QString &user)
{
    sqlite3_busy_timeout(db, 10000);
    sqliteExec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    // Oracle's LIKE tells upper from lower case; searches that should not say UPPER().
    sqliteExec(db, QStringLiteral("PRAGMA case_sensitive_like = ON"));
    // A double-quoted word names a column, as in Oracle: an unknown one is an error, never the
    // text of the word (which would let a misspelt filter column match nothing, silently).
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite::registerOracleFunctions(db);
    registerConnectionFunctions(db, user);
    sqliteExec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1))"));
    sqliteExec(db, QStringLiteral("INSERT INTO temp.DUAL (DUMMY) SELECT 'X' "
                                  "WHERE NOT EXISTS (SELECT 1 FROM temp.DUAL)"));
    sqliteExec(db, QString::fromUtf8(catalogSql));
    sqliteExec(db, QStringLiteral("CREATE TEMP TABLE KORVA_CONNECTION (NAME TEXT PRIMARY KEY)"));
}

FieldType typeFromDeclaration(const char *declared)
{
    if (!declared)
        return FieldType::Unknown;
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return FieldType::String;
    if (type.startsWith("DATE") || type.startsWith("TIMESTAMP"))
        return FieldType::DateTime;
    if (type.contains("BLOB") || type.contains("RAW"))
        return FieldType::Blob;
    if (type.contains("INT"))
        return FieldType::Integer;
    if (type.startsWith("NUMBER")) {
        // NUMBER(p) and NUMBER(p,0) hold whole numbers; NUMBER and NUMBER(p,s) do not.
        const qsizetype open = type.indexOf('(');
        if (open < 0)
            return FieldType::Float;
        const QByteArray inside = type.mid(open + 1, type.indexOf(')') - open - 1);
        const QList<QByteArray> parts = inside.split(',');
        return parts.size() == 1 || parts[1].trimmed() == "0" ? FieldType::Integer
                                                              : FieldType::Float;
    }
    return FieldType::Float; // NUMERIC, FLOAT, REAL, DOUBLE
}

void bind(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_double(stmt, index, toDayCount(value.toDateTime()));
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_double(stmt, index, toDayCount(value.toDate().startOfDay()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            // Oracle has no empty string: empty text is NULL.
            rc = text.isEmpty() ? sqlite3_bind_null(stmt, index)
                                : sqlite3_bind_text64(stmt, index, text.constData(),
                                                      sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                                      SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw DbError(lastError(sqlite3_db_handle(stmt)));
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant();
    }
}

bool onlyBlanks(const char *tail)
{
    return !tail || QByteArray(tail).trimmed().isEmpty();
}

class Statement
{
public:
    Statement(sqlite3 *db, const BackendStatement &statement)
        : sql_(statement.sql)
    {
        const QByteArray utf8 = statement.sql.toUtf8();
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt_, &tail) != SQLITE_OK)
            throw DbError(lastError(db), sql_);
        if (!onlyBlanks(tail)) // the translator refuses these; never run a second statement
            throw DbError(QStringLiteral("Construção SQL não suportada: mais de um comando (;)"),
                          sql_);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return stmt_; }
    const QString &sql() const { return sql_; }

private:
    sqlite3_stmt *stmt_ = nullptr;
    QString sql_;
};

} // namespace

SqliteBackend::SqliteBackend(const QSqlDatabase &connection)
    : Backend(sqliteDialect())
    , db_(handleOf(connection))
    , user_(connection.userName())
{
    prepareConnection();
}

sqlite3 *SqliteBackend::handleOf(const QSqlDatabase &connection)
{
    return driverHandle<sqlite3>(connection, "QSQLITE", {"sqlite3*"}, "SQLite");
}

void SqliteBackend::addConnectionInitializer(const QString &name, ConnectionInitializer initializer)
{
    addInitializer(sqliteDialect(), name, [initializer](Backend &backend) {
        initializer(static_cast<SqliteBackend &>(backend).handle());
    });
}

std::optional<QStringList> SqliteBackend::drvPreparedParts()
{
    return preparedParts(db_);
}

void SqliteBackend::drvPrepareSession()
{
    prepareBase(db_, user_);
}

void SqliteBackend::drvMarkPrepared(const QString &initializerName)
{
    sqliteExec(db_, QStringLiteral("INSERT INTO temp.KORVA_CONNECTION (NAME) VALUES ('%1')")
                        .arg(QString(initializerName).replace(u'\'', QStringLiteral("''"))));
}

void SqliteBackend::drvExec(const char *sql)
{
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(lastError(db_), QString::fromUtf8(sql));
}

// query_only holds for everything the connection runs meanwhile, the statements of the suite's
// own functions included, and leaves any open transaction alone.
void SqliteBackend::drvBeginReadOnly()
{
    drvExec("PRAGMA query_only = ON");
}

void SqliteBackend::drvEndReadOnly()
{
    drvExec("PRAGMA query_only = OFF");
}

void SqliteBackend::drvRun(const BackendStatement &statement, const ParameterSource &parameters,
                           ResultSet *rows, qint64 &changes)
{
    // Around the statement: the functions it calls keep their statements until it ends.
    sqlite::StatementScope functionStatements(db_);
    Statement stmt(db_, statement);
    functionStatements.setReadOnly(sqlite3_stmt_readonly(stmt.get()) != 0);
    for (qsizetype i = 0; i < statement.parameters.size(); ++i)
        bind(stmt.get(), int(i + 1), parameters(statement.parameters[i]));

    const int columnCount = rows ? sqlite3_column_count(stmt.get()) : 0;
    if (rows && columnCount == 0) // refused before it runs: Open must never write
        throw DbError(QStringLiteral("O comando não retorna linhas."), stmt.sql());
    if (rows) {
        rows->columns.clear();
        rows->rows.clear();
        rows->columns.reserve(size_t(columnCount));
        for (int c = 0; c < columnCount; ++c) {
            rows->columns.push_back({QString::fromUtf8(sqlite3_column_name(stmt.get(), c)),
                                     typeFromDeclaration(sqlite3_column_decltype(stmt.get(), c))});
        }
    }
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (!rows)
            continue;
        RowValues values;
        values.reserve(size_t(columnCount));
        for (int c = 0; c < columnCount; ++c)
            values.push_back(columnValue(stmt.get(), c));
        rows->rows.push_back(std::move(values));
    }
    if (rc != SQLITE_DONE)
        throw DbError(lastError(db_), stmt.sql());
    if (!sqlite3_stmt_readonly(stmt.get()))
        changes += sqlite3_changes64(db_);

    if (rows) {
        // An expression has no declared type: take it from the first value that is not null.
        for (int c = 0; c < columnCount; ++c) {
            ColumnInfo &column = rows->columns[size_t(c)];
            if (column.type != FieldType::Unknown)
                continue;
            column.type = FieldType::String;
            for (const RowValues &row : rows->rows) {
                const QVariant &v = row[size_t(c)];
                if (v.isNull())
                    continue;
                column.type = v.typeId() == QMetaType::LongLong     ? FieldType::Integer
                              : v.typeId() == QMetaType::Double     ? FieldType::Float
                              : v.typeId() == QMetaType::QByteArray ? FieldType::Blob
                                                                    : FieldType::String;
                break;
            }
        }
    }
}

bool SqliteBackend::drvInTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

void SqliteBackend::drvBeginTransaction()
{
    // IMMEDIATE takes the write lock now, so that two writers wait instead of failing later.
    drvExec("BEGIN IMMEDIATE");
}

void SqliteBackend::drvCommitTransaction()
{
    drvExec("COMMIT");
}

void SqliteBackend::drvRollbackTransaction()
{
    drvExec("ROLLBACK");
}

void sqliteExec(sqlite3 *db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_exec(db, utf8.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(lastError(db), sql);
}

} // namespace korva::db
