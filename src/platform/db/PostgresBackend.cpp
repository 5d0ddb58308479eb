/*
 * Runs the module's statements on PostgreSQL through libpq, using the raw handle of a Qt QPSQL
 * connection. Bound turns each parameter into the parallel arrays libpq takes. A statement is sent
 * with PQexecParams, or, when rows are wanted, prepared and described first. Rows come back in
 * text format: columnValue turns each cell into a variant by its type oid, and fieldType gives
 * each column its FieldType. The drv* overrides are the Backend's hooks for transactions,
 * read-only runs and one-time session setup, whose progress is kept in the korva.prepared session
 * setting.
 */
#include "platform/db/PostgresBackend.h"

#include "platform/db/DayCount.h"
#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <cstdlib>
#include <libpq-fe.h>
#include <memory>

namespace korva::db {

namespace {

// Type oids of the built-in types (pg_type.h), which never change.
constexpr Oid boolOid = 16;
constexpr Oid byteaOid = 17;
constexpr Oid int8Oid = 20;
constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid textOid = 25;
constexpr Oid oidOid = 26;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;
constexpr Oid dateOid = 1082;
constexpr Oid timestampOid = 1114;
constexpr Oid timestamptzOid = 1184;
constexpr Oid intervalOid = 1186;
constexpr Oid numericOid = 1700;

struct ResultDeleter
{
    // PQclear runs when a Result goes out of scope, so each PGresult is freed on every path,
    // including a thrown DbError.
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The server's message as psql shows it ("ERROR:  ...", then the DETAIL and HINT lines; the
// position in the statement and the PL/pgSQL context are for the log, not the user).
QString errorText(PGconn *conn, const PGresult *result)
{
    // A null result, or one without a primary message, falls back to the connection's own error
    // text.
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!primary)
        return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    // The non-localized severity keeps the prefix in English whatever the server's message
    // language is; when the field is missing, ERROR is used.
    const char *severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
    QString text = QStringLiteral("%1:  %2").arg(QString::fromUtf8(severity ? severity : "ERROR"),
                                                 QString::fromUtf8(primary));
    if (const char *detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
        text += QStringLiteral("\nDETAIL:  ") + QString::fromUtf8(detail);
    if (const char *hint = PQresultErrorField(result, PG_DIAG_MESSAGE_HINT))
        text += QStringLiteral("\nHINT:  ") + QString::fromUtf8(hint);
    return text;
}

bool succeeded(const PGresult *result)
{
    // A null result counts as a fatal error. Every status other than these two, PGRES_EMPTY_QUERY
    // included, is a failure.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

QString singleValue(PGconn *conn, const char *sql)
{
    Result result(PQexec(conn, sql));
    if (!succeeded(result.get()))
        throw DbError(errorText(conn, result.get()), QString::fromUtf8(sql));
    // No row and a SQL NULL both give an empty string, which callers read as "not set".
    if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return {};
    return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

// ---------------------------------------------------------------------------------------
// Reading values from the text format

qint64 parseInteger(const char *text)
{
    // Reads base 10 with no end check: trailing text is ignored, and text with no leading digits
    // gives 0.
    return std::strtoll(text, nullptr, 10);
}

double parseDouble(const char *text)
{
    return std::strtod(text, nullptr);
}

int digits(const char *&p, int count)
{
    int value = 0;
    // Reads at most count digits, stops at the first non-digit and leaves p there; for example,
    // "7-" with count 2 gives 7 and leaves p on the dash.
    for (int i = 0; i < count && *p >= '0' && *p <= '9'; ++i, ++p)
        value = value * 10 + (*p - '0');
    return value;
}

// "2026-12-16 15:30:00[.123456][+00]" (DateStyle ISO) as the module's day count.
double parseTimestamp(const char *text)
{
    const char *p = text;
    const int year = digits(p, 4);
    // Skips one separator without checking what it is.
    ++p;
    const int month = digits(p, 2);
    ++p;
    const int day = digits(p, 2);
    double fraction = 0;
    // A bare date has no time part and gives a whole day count.
    if (*p == ' ' || *p == 'T') {
        ++p;
        const int hour = digits(p, 2);
        ++p;
        const int minute = digits(p, 2);
        ++p;
        double seconds = digits(p, 2);
        if (*p == '.') {
            double scale = 0.1;
            // Each further digit weighs a tenth of the one before it, so ".25" adds 0.2 + 0.05.
            for (++p; *p >= '0' && *p <= '9'; ++p, scale /= 10)
                seconds += (*p - '0') * scale;
        }
        // For example, 15:30:00 gives (54000 + 1800) / 86400 = 0.6458333 of a day. A zone suffix
        // after the seconds is never read.
        fraction = (hour * 3600 + minute * 60 + seconds) / 86400.0;
    }
    const qint64 days = dayCountEpoch().daysTo(QDate(year, month, day));
    // Before the epoch the fraction is subtracted instead of added, so day -1 at 06:00 gives
    // -1.25.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// An interval in ISO 8601 form (P1DT2H30M, each part with its own sign) as days.
double parseInterval(const char *text)
{
    const char *p = text;
    // The P is optional; text without it is parsed from its first character.
    if (*p == 'P')
        ++p;
    bool time = false;
    double days = 0;
    while (*p) {
        if (*p == 'T') {
            time = true;
            ++p;
            continue;
        }
        char *end = nullptr;
        // strtod reads each part's own sign, so "P-1DT2H" gives -1 + 2/24 = -0.9166667.
        const double value = std::strtod(p, &end);
        // Text that starts no number ends the loop, returning the days summed so far.
        if (end == p)
            break;
        p = end;
        switch (*p) {
        case 'Y':
            // A year counts as 365 days and, below, a month as 30, so year and month parts are
            // approximate.
            days += value * 365;
            break;
        case 'M':
            // M means months before the T and minutes after it: P1DT2H30M gives 1 + 2/24 + 30/1440
            // = 1.1041667.
            days += time ? value / 1440 : value * 30;
            break;
        case 'W':
            days += value * 7;
            break;
        case 'D':
            days += value;
            break;
        case 'H':
            days += value / 24;
            break;
        case 'S':
            days += value / 86400;
            break;
        default:
            // An unknown unit letter also ends the parse with what was summed so far.
            return days;
        }
        ++p;
    }
    return days;
}

// `fromTable`: the column is a table's, not an expression's.
FieldType fieldType(Oid type, int modifier, bool fromTable)
{
    switch (type) {
    case boolOid:
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid:
        return FieldType::Integer;
    case float4Oid:
    case float8Oid:
    case intervalOid:
        return FieldType::Float;
    case numericOid:
        // NUMERIC(p) and NUMERIC(p,0) hold whole numbers, a NUMERIC column without them any
        // number; for a computed value the values say.
        if (modifier < 0)
            return fromTable ? FieldType::Float : FieldType::Unknown;
        // The type modifier is ((precision << 16) | scale) + 4, so once the 4 is removed the low
        // 16 bits are the scale: NUMERIC(10,0) gives Integer, and NUMERIC(10,2) gives Float.
        return ((modifier - 4) & 0xFFFF) == 0 ? FieldType::Integer : FieldType::Float;
    case dateOid:
    case timestampOid:
    case timestamptzOid:
        return FieldType::DateTime;
    case byteaOid:
        return FieldType::Blob;
    default:
        // Text, character types and every oid not listed here, user types included, read as
        // String.
        return FieldType::String;
    }
}

QVariant columnValue(const PGresult *result, int row, int column, Oid type)
{
    // SQL NULL becomes the null variant for every type.
    if (PQgetisnull(result, row, column))
        return {};
    const char *text = PQgetvalue(result, row, column);
    switch (type) {
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid:
        return QVariant(parseInteger(text));
    case boolOid:
        // In text format booleans arrive as "t" or "f". They become the integers 1 and 0, which
        // matches the Integer that fieldType gives them.
        return QVariant(qint64(*text == 't' ? 1 : 0));
    case float4Oid:
    case float8Oid:
        return QVariant(parseDouble(text));
    case numericOid:
        // Text with no point and no lowercase exponent, and at most 17 characters, fits in a
        // qint64: "12345" stays an integer, while "1.50" becomes a double.
        if (!std::strchr(text, '.') && !std::strchr(text, 'e') && std::strlen(text) < 18)
            return QVariant(parseInteger(text));
        return QVariant(parseDouble(text));
    case dateOid:
    case timestampOid:
    case timestamptzOid:
        return QVariant(parseTimestamp(text));
    case intervalOid:
        return QVariant(parseInterval(text));
    case byteaOid: {
        // bytea_output is hex: \x followed by two digits a byte
        const int length = PQgetlength(result, row, column);
        // The two-character prefix is skipped and the remaining hex pairs are decoded; fromRawData
        // only wraps the text, and fromHex returns a new array of its own.
        return QVariant(QByteArray::fromHex(QByteArray::fromRawData(text + 2, length - 2)));
    }
    default:
        // The explicit length reads the whole value, up to the size libpq reports.
        return QVariant(QString::fromUtf8(text, PQgetlength(result, row, column)));
    }
}

// PostgreSQL folds unquoted names to lower case, Oracle to upper case: a name without upper
// case letters was unquoted (or quoted in lower case, which the module does not write).
QString oracleColumnName(const char *name)
{
    const QString text = QString::fromUtf8(name);
    // For example, "total" becomes "TOTAL", while "Total" is kept as written.
    return text == text.toLower() ? text.toUpper() : text;
}

// ---------------------------------------------------------------------------------------
// Binding parameters

struct Bound
{
    // Owns the bytes of each parameter. values points into these buffers, so a Bound must outlive
    // the libpq call that reads it.
    std::vector<QByteArray> data;
    // These four vectors are indexed like data, in the shapes PQexecParams takes: a pointer, a
    // length, a format (0 for text, 1 for binary) and a type oid for each parameter.
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;

    // Every vector gets its final size here and never grows, so the pointers that set stores into
    // data stay valid.
    explicit Bound(size_t count)
        : data(count)
        , values(count, nullptr)
        , lengths(count, 0)
        , formats(count, 0)
        , types(count, 0)
    {}

    // typed asks for an explicit type oid. An untyped parameter gets oid 0, which leaves the
    // server to infer its type from the statement.
    void set(size_t i, const QVariant &value, bool typed)
    {
        const int id = value.typeId();
        switch (id) {
        case QMetaType::Bool:
            // A boolean binds as the integer 1 or 0, the same form columnValue reads booleans back
            // into.
            data[i] = value.toBool() ? "1" : "0";
            types[i] = typed ? int8Oid : 0;
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            // A null integer variant leaves data[i] null, which binds as SQL NULL below.
            if (!value.isNull())
                data[i] = QByteArray::number(value.toLongLong());
            types[i] = typed ? int8Oid : 0;
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float:
            if (!value.isNull())
                data[i] = QByteArray::number(value.toDouble(), 'g', 17);
            types[i] = typed ? numericOid : 0;
            break;
        case QMetaType::QDateTime:
            // Milliseconds are kept and no zone is written, which matches the
            // timestamp-without-zone oid given below.
            if (!value.isNull() && value.toDateTime().isValid())
                data[i] = value.toDateTime()
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                              .toLatin1();
            types[i] = typed ? timestampOid : 0;
            break;
        case QMetaType::QDate:
            if (!value.isNull() && value.toDate().isValid())
                data[i] = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
            // A date binds with the timestamp oid, so the server reads it as that day at midnight.
            types[i] = typed ? timestampOid : 0;
            break;
        case QMetaType::QByteArray:
            // Raw bytes go in the binary format, which needs the type.
            if (!value.isNull())
                data[i] = value.toByteArray();
            types[i] = byteaOid;
            formats[i] = 1;
            break;
        default:
            // Oracle has no empty string: empty text is NULL.
            if (!value.isNull())
                data[i] = value.toString().toUtf8();
            types[i] = typed ? textOid : 0;
            // Converting an empty string gives an empty but non-null array; resetting it makes
            // values[i] a null pointer below.
            if (data[i].isEmpty())
                data[i] = QByteArray();
        }
        if (value.isNull() && typed && types[i] == 0)
            types[i] = textOid;
        // A null buffer becomes a null pointer, which libpq sends as SQL NULL; the length matters
        // only for the binary bytea values.
        values[i] = data[i].isNull() ? nullptr : data[i].constData();
        lengths[i] = int(data[i].size());
    }
};

} // namespace

PostgresBackend::PostgresBackend(const QSqlDatabase &connection)
    : Backend(postgresDialect())
    , conn_(handleOf(connection))
{
    // Runs as soon as the handle is taken, so the session is prepared before the backend is used;
    // a closed connection has already thrown in handleOf.
    prepareConnection();
}

PGconn *PostgresBackend::handleOf(const QSqlDatabase &connection)
{
    // Qt registers the type under the struct's name.
    PGconn *conn = driverHandle<PGconn>(connection, "QPSQL", {"pg_conn*", "PGconn*"}, "PostgreSQL");
    // A handle whose status is not CONNECTION_OK is refused here, instead of failing on the first
    // statement.
    if (PQstatus(conn) != CONNECTION_OK)
        throw DbError(
            QStringLiteral("A conexão '%1' está fechada.").arg(connection.connectionName()));
    return conn;
}

void PostgresBackend::addConnectionInitializer(const QString &name,
                                               ConnectionInitializer initializer)
{
    // The stored lambda keeps a copy of initializer. When it runs, it casts the Backend back to
    // PostgresBackend to hand the initializer the raw handle.
    addInitializer(postgresDialect(), name, [initializer](Backend &backend) {
        initializer(static_cast<PostgresBackend &>(backend).handle());
    });
}

// Which initializers already ran is kept in a setting of the session itself, so that a
// connection is prepared once whoever opened it (the module or the host).
std::optional<QStringList> PostgresBackend::drvPreparedParts()
{
    // current_setting with its second argument true yields NULL for a setting never made, and
    // singleValue returns that as an empty string.
    const QString done = singleValue(conn_, "SELECT current_setting('korva.prepared', true)");
    // nullopt tells the caller that this session has not been prepared at all.
    if (done.isEmpty())
        return std::nullopt;
    // This also reloads prepared_, so a later drvMarkPrepared appends to what the session already
    // records.
    prepared_ = done.split(u',', Qt::SkipEmptyParts);
    return prepared_;
}

void PostgresBackend::drvPrepareSession()
{
    // SYSDATE is the server's wall clock, as on Oracle: orafce's clock follows orafce.timezone
    // (GMT unless set), the session's zone may have been changed by the client, so both take
    // the zone the server was configured with.
    const QString zone =
        singleValue(conn_, "SELECT reset_val FROM pg_settings WHERE name = 'TimeZone'");
    // Both zone settings take the zone as a quoted literal. The ISO DateStyle, the iso_8601
    // IntervalStyle and hex bytea output are the forms that parseTimestamp, parseInterval and
    // columnValue read.
    postgresExec(conn_, QStringLiteral("SET search_path = oracle, pg_catalog, \"$user\", public;"
                                       "SET DateStyle = 'ISO, YMD';"
                                       "SET IntervalStyle = 'iso_8601';"
                                       "SET bytea_output = 'hex';"
                                       "SET client_min_messages = warning;"
                                       "SET TimeZone = %1;"
                                       "SET orafce.timezone = %1")
                            .arg(postgresLiteral(conn_, zone)));
    // "base" stands for this session setup; drvMarkPrepared with an empty name then stores the
    // list without adding a name to it.
    prepared_ = QStringList{QStringLiteral("base")};
    drvMarkPrepared(QString());
}

void PostgresBackend::drvMarkPrepared(const QString &initializerName)
{
    if (!initializerName.isEmpty())
        prepared_ << initializerName;
    // set_config with false lasts for the whole session, not just the transaction. The full list
    // is written each time, separated by commas.
    postgresExec(conn_, QStringLiteral("SELECT set_config('korva.prepared', %1, false)")
                            .arg(postgresLiteral(conn_, prepared_.join(u','))));
}

void PostgresBackend::installDialectSupport(PGconn *conn)
{
    // The script is read from the Qt resource system, so it travels inside the binary.
    QFile file(QStringLiteral(":/platform/db/PostgresDialect.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("O script de suporte do PostgreSQL não está disponível."));
    const QString script = QString::fromUtf8(file.readAll());
    // Two sessions setting up one database at once would both create the same objects.
    postgresExec(conn, QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(7251000);"));
    try {
        postgresExec(conn, script);
        postgresExec(conn, QStringLiteral("COMMIT"));
    } catch (...) {
        // ROLLBACK's own result is discarded, so the error that is rethrown is the one from the
        // script.
        PQclear(PQexec(conn, "ROLLBACK"));
        throw;
    }
}

void PostgresBackend::drvExec(const char *sql)
{
    postgresExec(conn_, QString::fromUtf8(sql));
}

// A transaction of our own is read-only from its start. Inside the caller's, a savepoint turns
// it read-only for a while: rolling back to the savepoint makes it writable again.
void PostgresBackend::drvBeginReadOnly()
{
    // An idle status means no transaction is open, so a fresh read-only one is begun. The flag
    // tells drvEndReadOnly which of the two forms to undo.
    readOnlyTransaction_ = !drvInTransaction();
    drvExec(readOnlyTransaction_ ? "BEGIN READ ONLY"
                                 : "SAVEPOINT korva_read; SET LOCAL transaction_read_only = on");
}

void PostgresBackend::drvEndReadOnly()
{
    // Either way, the work is rolled back, so nothing a read-only run did is kept.
    drvExec(readOnlyTransaction_
                ? "ROLLBACK"
                : "ROLLBACK TO SAVEPOINT korva_read; RELEASE SAVEPOINT korva_read");
}

void PostgresBackend::drvRun(const BackendStatement &statement, const ParameterSource &parameters,
                             ResultSet *rows, qint64 &changes)
{
    const size_t count = size_t(statement.parameters.size());
    Bound bound(count);
    for (size_t i = 0; i < count; ++i) {
        // typedParameters may be shorter than parameters; the entries past its end count as
        // untyped.
        const bool typed = i < statement.typedParameters.size() && statement.typedParameters[i];
        // The ParameterSource is asked once for each placeholder, in the order
        // statement.parameters lists them, before anything is sent.
        bound.set(i, parameters(statement.parameters[qsizetype(i)]), typed);
    }
    const QByteArray sql = statement.sql.toUtf8();
    Result result;
    if (rows) {
        // Prepared and described first: a statement without rows is refused before it runs,
        // since Open must never write.
        Result prepared(PQprepare(conn_, "", sql.constData(), int(count), bound.types.data()));
        if (!succeeded(prepared.get()))
            throw DbError(errorText(conn_, prepared.get()), statement.sql);
        Result described(PQdescribePrepared(conn_, ""));
        if (!succeeded(described.get()))
            throw DbError(errorText(conn_, described.get()), statement.sql);
        if (PQnfields(described.get()) == 0)
            throw DbError(QStringLiteral("O comando não retorna linhas."), statement.sql);
        // The last argument, 0, asks for text-format results, which columnValue parses.
        result.reset(PQexecPrepared(conn_, "", int(count), bound.values.data(),
                                    bound.lengths.data(), bound.formats.data(), 0));
    } else {
        // Without a row set the statement goes out in one round trip, with the same types and
        // formats.
        result.reset(PQexecParams(conn_, sql.constData(), int(count), bound.types.data(),
                                  bound.values.data(), bound.lengths.data(), bound.formats.data(),
                                  0));
    }
    if (!succeeded(result.get()))
        throw DbError(errorText(conn_, result.get()), statement.sql);
    PGresult *r = result.get();
    // A command status adds its affected-row count to changes on both paths. For a command that
    // reports no count, PQcmdTuples gives an empty string, which strtoll reads as 0.
    if (PQresultStatus(r) == PGRES_COMMAND_OK) {
        changes += std::strtoll(PQcmdTuples(r), nullptr, 10);
        return;
    }
    // A row-returning statement run without a row set has its rows discarded.
    if (!rows)
        return;

    const int columnCount = PQnfields(r);
    const int rowCount = PQntuples(r);
    std::vector<Oid> types(static_cast<size_t>(columnCount));
    rows->columns.clear();
    rows->rows.clear();
    rows->columns.reserve(size_t(columnCount));
    for (int c = 0; c < columnCount; ++c) {
        types[size_t(c)] = PQftype(r, c);
        // A column with a source table (PQftable is not InvalidOid) is passed as fromTable, which
        // decides the type of a NUMERIC with no modifier.
        rows->columns.push_back(
            {oracleColumnName(PQfname(r, c)),
             fieldType(types[size_t(c)], PQfmod(r, c), PQftable(r, c) != InvalidOid)});
    }
    rows->rows.reserve(size_t(rowCount));
    for (int row = 0; row < rowCount; ++row) {
        RowValues values;
        values.reserve(size_t(columnCount));
        for (int c = 0; c < columnCount; ++c)
            values.push_back(columnValue(r, row, c, types[size_t(c)]));
        rows->rows.push_back(std::move(values));
    }
    // A NUMERIC without precision (a sum, a computed value) takes its type from the first
    // value that is not null, as an expression does on SQLite.
    for (int c = 0; c < columnCount; ++c) {
        ColumnInfo &column = rows->columns[size_t(c)];
        if (column.type != FieldType::Unknown)
            continue;
        // Float stays when every value is null or the first non-null one is a double; a first
        // value read as a qint64, such as "42", makes the column Integer.
        column.type = FieldType::Float;
        for (const RowValues &values : rows->rows) {
            if (!values[size_t(c)].isNull()) {
                if (values[size_t(c)].typeId() == QMetaType::LongLong)
                    column.type = FieldType::Integer;
                break;
            }
        }
    }
}

bool PostgresBackend::drvInTransaction() const
{
    // Every status other than idle counts: active, in a transaction, failed or unknown.
    return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

void PostgresBackend::drvBeginTransaction()
{
    drvExec("BEGIN");
}

void PostgresBackend::drvCommitTransaction()
{
    // A transaction that failed ends in a rollback, which COMMIT reports without an error.
    const bool failed = PQtransactionStatus(conn_) == PQTRANS_INERROR;
    // The status is read before COMMIT, because COMMIT on a failed transaction ends it and still
    // returns success.
    postgresExec(conn_, QStringLiteral("COMMIT"));
    if (failed)
        throw DbError(QStringLiteral("A transação foi desfeita por um erro anterior."));
}

void PostgresBackend::drvRollbackTransaction()
{
    drvExec("ROLLBACK");
}

namespace {

QString escaped(PGconn *conn, const QString &text, char *(*escape)(PGconn *, const char *, size_t))
{
    const QByteArray utf8 = text.toUtf8();
    // escape is PQescapeLiteral or PQescapeIdentifier. Both return a string that PQfreemem must
    // free, or null when they fail.
    char *quoted = escape(conn, utf8.constData(), size_t(utf8.size()));
    if (!quoted)
        throw DbError(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString result = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return result;
}

} // namespace

QString postgresLiteral(PGconn *conn, const QString &text)
{
    return escaped(conn, text, PQescapeLiteral);
}

QString postgresIdentifier(PGconn *conn, const QString &name)
{
    return escaped(conn, name, PQescapeIdentifier);
}

bool isPostgresUrl(const QString &text)
{
    // Only the scheme is checked here; openPostgresConnection validates the rest of the URL.
    return text.startsWith(u"postgresql://", Qt::CaseInsensitive) ||
           text.startsWith(u"postgres://", Qt::CaseInsensitive);
}

QSqlDatabase openPostgresConnection(const QString &url, const QString &user,
                                    const QString &password, const QString &qtConnectionName)
{
    const QUrl parsed(url, QUrl::StrictMode);
    // The path without its leading slash is the database name, so "/sales" gives "sales". An empty
    // path, or one with a further slash, is refused below.
    const QString database = parsed.path().mid(1);
    if (!isPostgresUrl(url) || !parsed.isValid() || parsed.host().isEmpty() || database.isEmpty() ||
        database.contains(u'/'))
        throw DbError(QStringLiteral("Endereço de servidor inválido: '%1' (use "
                                     "postgresql://usuario@servidor:porta/banco).")
                          .arg(parsed.toString(QUrl::RemovePassword)));
    if (!parsed.password().isEmpty())
        throw DbError(QStringLiteral("A senha não pode fazer parte do endereço do servidor."));
    // An explicit user wins over the URL's. The name is trimmed and lower-cased, so "Admin " logs
    // in as "admin".
    const QString login = (user.isEmpty() ? parsed.userName() : user).trimmed().toLower();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), qtConnectionName);
        db.setHostName(parsed.host());
        // 5432 is used when the URL names no port.
        db.setPort(parsed.port(5432));
        db.setDatabaseName(database);
        db.setUserName(login);
        db.setPassword(password);
        QStringList options;
        const QUrlQuery query(parsed);
        // Each query item, fully decoded, becomes a key=value connect option for the driver.
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            options << key + u'=' + value;
        // Appended after any options taken from the URL.
        options << QStringLiteral("application_name=korva");
        db.setConnectOptions(options.join(u';'));
        if (db.open()) {
            db.setPassword(QString()); // not kept beyond the login
            return db;
        }
        const QSqlError error = db.lastError();
        // The local handle is dropped before removeDatabase, since Qt expects no QSqlDatabase to
        // still refer to a connection it removes.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(qtConnectionName);
        throw DbError(error.databaseText().isEmpty() ? error.text()
                                                     : error.databaseText().trimmed());
    }
}

void postgresExec(PGconn *conn, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // PQexec accepts several statements separated by semicolons; the first one that fails stops
    // the rest, and its error is what is reported.
    Result result(PQexec(conn, utf8.constData()));
    if (!succeeded(result.get()))
        throw DbError(errorText(conn, result.get()), sql);
}

} // namespace korva::db
