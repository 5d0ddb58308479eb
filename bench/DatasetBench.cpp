// Opening and walking a large query through the dataset, against the same statement read with
// the backend's own client library in the same run: the SQLite C API on the same file, and
// libpq on the same PostgreSQL database. Prints the medians and their ratios per backend.
//
//   build/bench/dataset_bench [--rows=N] [benchmark flags]
//
// PostgreSQL is measured when KORVA_TEST_PG_URL and KORVA_TEST_PG_PASSWORD name a server whose
// user may create databases (scripts/pg-cluster.sh starts one and writes them to its env file).
#include "BenchSupport.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/OracleTranslator.h"
#include "platform/db/PostgresBackend.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace {

int rowCount = 100000;
// Set by main before any benchmark runs; the temporary directory holding it lives until main
// returns.
QString databaseFile;
// The raw read names the file's own table, while the dataset at runDataset uses the schema form
// KORVA_MAN.BENCH_ORDEM for the same rows.
const char *const benchSql = "SELECT * FROM KORVA_MAN__BENCH_ORDEM";

// Orders of a plausible shape: keys, a number, two texts, a date, a cost, a situation.
void generate(const QString &file, int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // BEGIN runs with the CREATE, so every insert below goes into one transaction that the COMMIT
    // after the loop closes.
    sqlite3_exec(db,
                 "CREATE TABLE KORVA_MAN__BENCH_ORDEM (SEQUENCIAL NUMBER(10) PRIMARY KEY, "
                 "NUMERO NUMBER(11), CODIGO_EMPRESA NUMBER(4), DESCRICAO VARCHAR2(255), "
                 "OBSERVACAO VARCHAR2(255), DATA_ABERTURA DATE, CUSTO NUMBER(12,2), "
                 "SITUACAO CHAR(1)); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    // Prepared once and reset after each row, so the loop only rebinds values.
    sqlite3_prepare_v2(db, "INSERT INTO KORVA_MAN__BENCH_ORDEM VALUES (?,?,?,?,?,?,?,?)", -1,
                       &insert, nullptr);
    const char *situations = "NAEFP";
    for (int i = 1; i <= rows; ++i) {
        // The motor number repeats every 977 rows; for example, rows 5 and 982 get the same
        // description.
        const std::string description =
            "Troca do rolamento do motor " + std::to_string(i % 977) + " da linha de envase";
        // Rows whose number divides by 3 get an empty note, which is bound as NULL; for example,
        // row 3 gets NULL and row 4 gets the text.
        const std::string note = i % 3 ? "Parada programada" : "";
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_int(insert, 2, 100000 + i);
        sqlite3_bind_int(insert, 3, 1 + i % 4);
        sqlite3_bind_text(insert, 4, description.c_str(), -1, SQLITE_TRANSIENT);
        if (note.empty())
            sqlite3_bind_null(insert, 5);
        else
            sqlite3_bind_text(insert, 5, note.c_str(), -1, SQLITE_TRANSIENT);
        // DATA_ABERTURA is stored as a day count that grows by one every 500 rows; row 500 gives
        // 46001.0.
        sqlite3_bind_double(insert, 6, 46000.0 + i / 500.0);
        // CUSTO cycles every 10000 rows; for example, row 12345 gives 23.45.
        sqlite3_bind_double(insert, 7, (i % 10000) / 100.0);
        // Binds a single character of the string, chosen by i % 5; row 7 takes the character at
        // index 2.
        sqlite3_bind_text(insert, 8, situations + i % 5, 1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

using RawValue = std::variant<std::monostate, sqlite3_int64, double, std::string>;

// The raw read keeps every value, as a client that hands rows to its caller must.
void RawSqliteRead(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    // The file is opened read-only once, outside the timed loop; each iteration still prepares the
    // statement.
    sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, benchSql, -1, &stmt, nullptr);
        const int columns = sqlite3_column_count(stmt);
        // A fresh row store per iteration, so each iteration pays for the allocation and copying
        // of every value, just as the dataset does.
        std::vector<std::vector<RawValue>> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<RawValue> row;
            row.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                // Each value keeps SQLite's own storage class; the default branch turns NULL and
                // any other class into an empty value.
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_TEXT:
                    row.emplace_back(
                        std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                    size_t(sqlite3_column_bytes(stmt, c))));
                    break;
                default:
                    row.emplace_back(std::monostate());
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        // Keeps the row store from being optimised away before it is destroyed at the end of the
        // iteration.
        benchmark::DoNotOptimize(rows.data());
        state.counters["rows"] = double(rows.size());
    }
    sqlite3_close(db);
}

// ---------------------------------------------------------------------------------------
// PostgreSQL

QString serverUrl; // the administrator's URL of the benchmark server, empty without one
QString serverPassword;
// Named after the process id in generateOnServer; dropServerDatabase removes it in main after the
// run.
QString benchDatabase; // created for this run, dropped at the end
// The lowercase schema and table name under which the server stores KORVA_MAN.BENCH_ORDEM, as
// created in generateOnServer.
const char *const serverBenchSql = "SELECT * FROM korva_man.bench_ordem";

QString urlOf(const QString &database)
{
    // Keeps the administrator URL's host, user and port and replaces only the path; for example, a
    // path of /postgres becomes /korva_bench_1234.
    QUrl url(serverUrl);
    url.setPath(u'/' + database);
    return url.toString();
}

PGconn *handleOf(const QString &connection)
{
    // Passing false looks up the named connection without opening it; openServer must have run
    // first.
    return korva::db::PostgresBackend::handleOf(QSqlDatabase::database(connection, false));
}

void openServer(const QString &connection, const QString &database)
{
    korva::db::openPostgresConnection(urlOf(database), {}, serverPassword, connection);
}

void closeServer(const QString &connection)
{
    // The connection is closed before removal, and the temporary handle dies within the statement,
    // so no handle remains when the name is removed.
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

// The same rows as the SQLite file, made by the server itself.
void generateOnServer(int rows)
{
    const QUrl url(serverUrl);
    // The process id keeps simultaneous runs on one server from sharing a database.
    benchDatabase = QStringLiteral("korva_bench_%1").arg(QCoreApplication::applicationPid());
    // The administrative work runs on the URL's own database, because PostgreSQL cannot drop a
    // database from a connection to that same database.
    openServer(QStringLiteral("bench-admin"), url.path().mid(1));
    // A leftover database with the same name from an earlier process is dropped before the new one
    // is created.
    korva::db::postgresExec(handleOf(QStringLiteral("bench-admin")),
                            QStringLiteral("DROP DATABASE IF EXISTS %1").arg(benchDatabase));
    korva::db::postgresExec(handleOf(QStringLiteral("bench-admin")),
                            QStringLiteral("CREATE DATABASE %1").arg(benchDatabase));
    closeServer(QStringLiteral("bench-admin"));

    openServer(QStringLiteral("bench-setup"), benchDatabase);
    PGconn *conn = handleOf(QStringLiteral("bench-setup"));
    // Installed before the table is created through the Database below.
    korva::db::PostgresBackend::installDialectSupport(conn);
    korva::db::postgresExec(conn, QStringLiteral("CREATE SCHEMA korva_man"));
    {
        // Scoped so that this Database is destroyed before closeServer removes the "bench-setup"
        // connection.
        korva::db::Database database(QStringLiteral("bench-setup"));
        database.attach(QStringLiteral("bench-setup"));
        database.execute(
            QStringLiteral("CREATE TABLE KORVA_MAN.BENCH_ORDEM (SEQUENCIAL NUMBER(10) PRIMARY KEY, "
                           "NUMERO NUMBER(11), CODIGO_EMPRESA NUMBER(4), DESCRICAO VARCHAR2(255), "
                           "OBSERVACAO VARCHAR2(255), DATA_ABERTURA DATE, CUSTO NUMBER(12,2), "
                           "SITUACAO CHAR(1))"));
    }
    // The server builds the same rows as generate() with the same formulas; CASE without ELSE
    // leaves every third note NULL, and the day count is added to a fixed base date to make a
    // timestamp.
    korva::db::postgresExec(
        conn,
        QStringLiteral("INSERT INTO korva_man.bench_ordem SELECT i, 100000 + i, 1 + i % 4, "
                       "'Troca do rolamento do motor ' || (i % 977) || ' da linha de envase', "
                       "CASE WHEN i % 3 <> 0 THEN 'Parada programada' END, "
                       "timestamp '1899-12-30' + (46000 + i / 500.0) * interval '1 day', "
                       "(i % 10000) / 100.0, substr('NAEFP', i % 5 + 1, 1) "
                       "FROM generate_series(1, %1) i")
            .arg(rows));
    // Refreshes the planner statistics after the bulk insert, so the first timed query does not
    // run on an unanalysed table.
    korva::db::postgresExec(conn, QStringLiteral("VACUUM ANALYZE korva_man.bench_ordem"));
    closeServer(QStringLiteral("bench-setup"));
}

void dropServerDatabase()
{
    const QUrl url(serverUrl);
    openServer(QStringLiteral("bench-admin"), url.path().mid(1));
    // WITH (FORCE) also ends any sessions still connected to the benchmark database, so the drop
    // does not wait on them.
    korva::db::postgresExec(
        handleOf(QStringLiteral("bench-admin")),
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(benchDatabase));
    closeServer(QStringLiteral("bench-admin"));
}

// libpq's own read into owned values: numbers parsed by their column's type, texts (dates
// included) copied, as a client that hands rows to its caller must.
void RawPostgresRead(benchmark::State &state)
{
    openServer(QStringLiteral("bench-raw"), benchDatabase);
    PGconn *conn = handleOf(QStringLiteral("bench-raw"));
    for (auto _ : state) {
        // PQexec returns the whole result in one call, so fetching is part of the timed work, as
        // it is for the dataset's open.
        PGresult *result = PQexec(conn, serverBenchSql);
        const int columns = PQnfields(result);
        const int count = PQntuples(result);
        // The column types are looked up once per result instead of once per value.
        std::vector<Oid> types(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            types[size_t(c)] = PQftype(result, c);
        std::vector<std::vector<RawValue>> rows;
        rows.reserve(size_t(count));
        for (int r = 0; r < count; ++r) {
            std::vector<RawValue> row;
            row.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c)) {
                    row.emplace_back(std::monostate());
                    continue;
                }
                const char *text = PQgetvalue(result, r, c);
                // The first three type codes are parsed as integers and the next three as doubles;
                // every other type, dates included, is kept as its text.
                switch (types[size_t(c)]) {
                case 20:
                case 21:
                case 23:
                    row.emplace_back(sqlite3_int64(std::strtoll(text, nullptr, 10)));
                    break;
                case 700:
                case 701:
                case 1700:
                    row.emplace_back(std::strtod(text, nullptr));
                    break;
                default:
                    // PQgetlength supplies the byte count for the copy.
                    row.emplace_back(std::string(text, size_t(PQgetlength(result, r, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        // Each iteration's result is freed before the next query, so memory does not build up
        // across iterations.
        PQclear(result);
        benchmark::DoNotOptimize(rows.data());
        state.counters["rows"] = double(rows.size());
    }
    closeServer(QStringLiteral("bench-raw"));
}

// The dataset over the same data. Three depths: open only (every row read into memory),
// open and walk with first/next, and open, walk and read every field as its typed value
// (QString, qint64, double, QDateTime) as a screen does.
enum class Depth { Open, Walk, ReadFields };

void runDataset(benchmark::State &state, Depth depth, bool server)
{
    const QString connection = QStringLiteral("bench");
    if (server) {
        // The same connection name "bench" serves both backends, so the Database below attaches to
        // whichever one was opened.
        openServer(connection, benchDatabase);
    } else {
        QSqlDatabase qt = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        qt.setDatabaseName(databaseFile);
        qt.open();
    }
    {
        // Scoped so that it is destroyed before closeServer removes the connection at the end.
        korva::db::Database database(korva::db::DataBaseName);
        database.attach(connection);
        for (auto _ : state) {
            // A new Query in every iteration puts construction, statement setup and the full open
            // inside the timed part.
            korva::db::Query query;
            query.setSql(QStringLiteral("SELECT * FROM KORVA_MAN.BENCH_ORDEM"));
            query.Open();
            const int fields = query.fieldCount();
            qint64 walked = 0;
            if (depth != Depth::Open) {
                // Open depth skips this loop; its row count then comes from recordCount instead of
                // the walked count.
                for (query.first(); !query.eof(); query.next()) {
                    if (depth == Depth::ReadFields) {
                        for (int c = 0; c < fields; ++c)
                            benchmark::DoNotOptimize(query.field(c).value());
                    }
                    ++walked;
                }
            }
            state.counters["rows"] = double(depth == Depth::Open ? query.recordCount() : walked);
        }
    }
    closeServer(connection);
}

void DatasetOpen(benchmark::State &state)
{
    runDataset(state, Depth::Open, false);
}

void DatasetOpenAndWalk(benchmark::State &state)
{
    runDataset(state, Depth::Walk, false);
}

void DatasetOpenWalkAndReadFields(benchmark::State &state)
{
    runDataset(state, Depth::ReadFields, false);
}

void PgDatasetOpen(benchmark::State &state)
{
    runDataset(state, Depth::Open, true);
}

void PgDatasetOpenAndWalk(benchmark::State &state)
{
    runDataset(state, Depth::Walk, true);
}

void PgDatasetOpenWalkAndReadFields(benchmark::State &state)
{
    runDataset(state, Depth::ReadFields, true);
}

} // namespace

// Only the SQLite benchmarks are registered statically; the PostgreSQL ones are added in main, and
// only when a server URL is given.
BENCHMARK(RawSqliteRead)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(DatasetOpen)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(DatasetOpenAndWalk)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(DatasetOpenWalkAndReadFields)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char *> rest = korva::bench::takeRows(argc, argv, rowCount);
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    QTemporaryDir dir;
    databaseFile = dir.filePath(QStringLiteral("bench.db"));
    // The SQLite file is generated before any benchmark runs, so generation time is never
    // measured.
    generate(databaseFile, rowCount);

    serverUrl = qEnvironmentVariable("KORVA_TEST_PG_URL");
    serverPassword = qEnvironmentVariable("KORVA_TEST_PG_PASSWORD");
    if (!serverUrl.isEmpty()) {
        try {
            // A server error during setup ends the program before any benchmark runs, and the
            // SQLite results are not printed.
            generateOnServer(rowCount);
        } catch (const korva::db::DbError &error) {
            std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(error.message()));
            return 1;
        }
        using Function = void (*)(benchmark::State &);
        const std::pair<const char *, Function> serverBenchmarks[] = {
            {"RawPostgresRead", RawPostgresRead},
            {"PgDatasetOpen", PgDatasetOpen},
            {"PgDatasetOpenAndWalk", PgDatasetOpenAndWalk},
            {"PgDatasetOpenWalkAndReadFields", PgDatasetOpenWalkAndReadFields},
        };
        for (const auto &[name, function] : serverBenchmarks) {
            // Registered with the same unit and repetitions as the static benchmarks, so their
            // medians reach the reporter.
            benchmark::RegisterBenchmark(name, function)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(7)
                ->ReportAggregatesOnly();
        }
    } else {
        std::printf("No PostgreSQL server named (KORVA_TEST_PG_URL): SQLite only.\n");
    }

    // The prefix "Dataset" matches only the SQLite dataset benchmarks, not the "PgDataset" ones.
    // Without a server there is no RawPostgresRead median, so the second group prints nothing.
    korva::bench::MedianReporter reporter(
        {{"RawSqliteRead", "raw SQLite read", "Dataset"},
         {"RawPostgresRead", "raw PostgreSQL (libpq) read", "PgDataset"}},
        rowCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Runs after Shutdown, so the server database remains in place while any benchmark could still
    // use it.
    if (!serverUrl.isEmpty())
        dropServerDatabase();
    return 0;
}
