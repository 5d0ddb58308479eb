// The service-order list over a large plant: Localizar, from the click to the rows in the
// list's dataset, against the physical limit: the same rows and columns read the same way (a
// dataset on the same connection) from a plain table that holds the list's result, made once
// from the list's own statement. On SQLite also the list's statement stepped directly and the
// memory the open list holds per row.
//
//   build-release/bench/service_order_list_bench [--rows=N] [benchmark flags]
//
// PostgreSQL is measured as well when KORVA_TEST_PG_URL and KORVA_TEST_PG_PASSWORD name a
// server whose user may create databases (scripts/pg-cluster.sh writes them to its env file).
#include "BenchSupport.h"
#include "database/PostgresSuite.h"
#include "database/SuiteDatabase.h"
#include "library/Library.h"
#include "platform/db/Database.h"
#include "platform/db/DayCount.h"
#include "platform/db/DbError.h"
#include "platform/db/OracleTranslator.h"
#include "platform/db/PostgresBackend.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteBackend.h"
#include "platform/db/SqliteFunctionSupport.h"
#include "service_orders/TF_Ordem_Servico.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

int orderCount = 100000;
const QString hostConnection = QStringLiteral("bench_host");
const QDate lastDay(2026, 3, 10);
const QDateTime firstOpening(lastDay.addDays(-364), QTime(7, 0));

void exec(QSqlQuery &sql, const QString &text)
{
    if (!sql.exec(text))
        throw std::runtime_error(
            (text + QStringLiteral(": ") + sql.lastError().text()).toStdString());
}

// Statements that fill the plant on both backends; %S.%T names are written per backend.
const QStringList commonRows = {
    "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
    "(1, 'Fundição Vale Verde S.A.'), (2, 'Laminação Rio Claro Ltda')",
    "INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, TP_MOV_OS_MANUT_INDUSTRIAL) "
    "VALUES (1, 51), (2, 51)",
    "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, SITUACAO, "
    "CODIGO_EMPRESA) VALUES (10, 'ANA PAULA SOUZA', 'DEMO', '1', 1), "
    "(11, 'CARLOS MENDES', NULL, '1', 1), (12, 'MARTA LIMA', NULL, '1', 2)",
    "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CODIGO_EMPRESA) "
    "VALUES (100, 'MANUTENCAO MECANICA', 1), "
    "(200, 'UTILIDADES', 1), (300, 'LAMINADOR', 2)",
    "INSERT INTO KORVA_MAN.TIPO_MANUTENCAO_OS VALUES (1, 1, 'CORRETIVA', 'C'), "
    "(2, 2, 'PREVENTIVA', 'P')",
    "INSERT INTO KORVA_MAN.RISCO_SERVICO_OS VALUES (1, 1, 'BAIXO'), (2, 2, 'ALTO')",
    "INSERT INTO KORVA_MAN.SEGURANCA_OS VALUES (1, 1, 'LUVAS E OCULOS')",
    "INSERT INTO KORVA_MAN.PROVIDENCIA_OS VALUES (1, 1, 'BLOQUEIO ELETRICO')",
    "INSERT INTO KORVA_MAN.PRIORIDADE_SERVICO_OS VALUES (1, 1, 'NORMAL'), (2, 2, 'URGENTE')",
    "INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO VALUES (1, '0', 'PADRAO GERAL')",
    "INSERT INTO KORVA_MAN.SERVICO VALUES (1, 10, 'SOLDA', 'M')",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, "
    "NUMERO_TAG, DESCRICAO, ESTADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) "
    "SELECT i, 1000 + i, 'EQ-' || i, 'EQUIPAMENTO ' || i, 'A', 100, 1 FROM n",
};

// The orders: %1 their number, %2 the opening of the n-th (1-based, `i`) as the backend writes
// it given the days since the first, %3 the day count of the first.
const QString ordersSql = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
    "INSERT INTO KORVA_MAN.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, "
    "NUMERO_ORDEM_SERVICO, DESCRICAO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, "
    "CODIGO_FUNCIONARIO, SEQUENCIAL_PROVIDENCIA, SEQUENCIAL_SEGURANCA, "
    "SEQUENCIAL_RISCO, SEQUENCIAL_PRIORIDADE, SEQUENCIAL_PROCEDIMENTO_PADRAO, "
    "SEQUENCIAL_TIPO_MANUTENCAO, SEQUENCIAL_OBJETO_INDUSTRIA, DATA_ABERTURA, "
    "DATA_ENCERRAMENTO, NORMAL_FIXA, PRE_ENCERRADO, CODIGO_EMPRESA, "
    "CODIGO_RESPONSAVEL_MANUTENCAO, OBSERVACAO) "
    "SELECT i, i, 'TROCA DO ROLAMENTO DO MOTOR ' || (i * 7919 % 977) || "
    "' DA LINHA DE ENVASE', CASE WHEN i % 7 = 0 THEN 300 ELSE 100 END, 10, 1, 1, "
    "1 + i % 2, 1 + i % 2, 1, 1 + i % 2, 1 + i % 200, %2, "
    "CASE WHEN i % 5 = 0 THEN %3 END, "
    "CASE WHEN i % 11 = 0 THEN 'F' ELSE 'N' END, "
    "CASE WHEN i % 13 = 0 THEN '1' ELSE '0' END, CASE WHEN i % 7 = 0 THEN 2 ELSE 1 END, "
    "11, 'VERIFICAR ALINHAMENTO APOS A TROCA' FROM n");

// Two labour lines on every order (%1 the opening day plus 1h30, %2 plus 45 min), a bulletin
// (%3 its date) with hours booked on every third order.
const QStringList labourAndHours = {
    "INSERT INTO KORVA_MAN.ORDEM_SERV_MAO_OBRA SELECT 2 * SEQUENCIAL_ORDEM_SERVICO - 1, "
    "SEQUENCIAL_ORDEM_SERVICO, 'MECANICO', %1 FROM KORVA_MAN.ORDEM_SERVICO",
    "INSERT INTO KORVA_MAN.ORDEM_SERV_MAO_OBRA SELECT 2 * SEQUENCIAL_ORDEM_SERVICO, "
    "SEQUENCIAL_ORDEM_SERVICO, 'ELETRICISTA', %2 FROM KORVA_MAN.ORDEM_SERVICO",
    "INSERT INTO KORVA_MAN.BOLETIM_SERVICO VALUES (1, 1, %3, 11)",
    "INSERT INTO KORVA_MAN.ITEM_BOLETIM_SERVICO (SEQUENCIAL_ITEM_BOLETIM_SERVIC, "
    "SEQUENCIAL_BOLETIM_SERVICO, SEQUENCIAL_ORDEM_SERVICO, SEQUENCIAL_SERVICO, HS_NORMAIS, "
    "HS_EXTRAS) SELECT SEQUENCIAL_ORDEM_SERVICO, 1, SEQUENCIAL_ORDEM_SERVICO, 1, 60, 0 "
    "FROM KORVA_MAN.ORDEM_SERVICO WHERE SEQUENCIAL_ORDEM_SERVICO % 3 = 0",
};

// Each statement of labourAndHours with its own one of the three values.
QString withValues(QString statement, const QString &first, const QString &second,
                   const QString &third)
{
    return statement.replace(QStringLiteral("%1"), first)
        .replace(QStringLiteral("%2"), second)
        .replace(QStringLiteral("%3"), third);
}

// KORVA_MAN.ORDEM_SERVICO as SQLite's file names it (KORVA_MAN__ORDEM_SERVICO).
QString flattened(QString sql)
{
    for (const QString &schema : korva::db::suiteSchemas())
        sql.replace(schema + u'.', schema + QStringLiteral("__"));
    return sql;
}

// The plant of a large site: a year of orders over two companies, every situation, two labour
// lines on each order and a bulletin on every third one. Made by the database itself.
void generateSqlitePlant(QSqlDatabase &connection, int orders)
{
    QSqlQuery sql(connection);
    const double first = korva::db::toDayCount(firstOpening);
    const QString opening =
        QStringLiteral("%1 + (i - 1) * 365.0 / %2").arg(first, 0, 'f', 6).arg(orders);
    QStringList statements;
    for (const QString &statement : commonRows)
        statements << flattened(statement);
    statements << flattened(ordersSql.arg(orders).arg(opening, opening + QStringLiteral(" + 2")));
    const QString day = QStringLiteral("DATA_ABERTURA - (DATA_ABERTURA % 1)");
    for (const QString &statement : labourAndHours)
        statements << flattened(withValues(statement, day + QStringLiteral(" + 0.0625"),
                                           day + QStringLiteral(" + 0.03125"),
                                           QStringLiteral("46000")));
    statements << QStringLiteral("UPDATE KORVA_SEQUENCE SET LAST_VALUE = %1 "
                                 "WHERE NAME = 'KORVA_MAN__SQ_ORDEM_SERVICO'")
                      .arg(orders);
    exec(sql, QStringLiteral("BEGIN"));
    for (const QString &statement : statements)
        exec(sql, statement);
    exec(sql, QStringLiteral("COMMIT"));
    exec(sql, QStringLiteral("ANALYZE"));
}

// The same plant on a server: timestamps where SQLite has day counts.
void generatePostgresPlant(PGconn *conn, int orders)
{
    const QString first = QStringLiteral("timestamp '%1'")
                              .arg(firstOpening.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const QString opening =
        QStringLiteral("%1 + (i - 1) * 365.0 / %2 * interval '1 day'").arg(first).arg(orders);
    QStringList statements;
    statements << commonRows;
    statements << ordersSql.arg(orders).arg(opening,
                                            opening + QStringLiteral(" + interval '2 days'"));
    const QString day = QStringLiteral("date_trunc('day', DATA_ABERTURA)");
    for (const QString &statement : labourAndHours)
        statements << withValues(statement, day + QStringLiteral(" + interval '90 minutes'"),
                                 day + QStringLiteral(" + interval '45 minutes'"),
                                 QStringLiteral("date '1899-12-30' + 46000"));
    statements << QStringLiteral("SELECT setval('korva_man.sq_ordem_servico', %1)").arg(orders);
    korva::db::postgresExec(conn, QStringLiteral("BEGIN"));
    for (const QString &statement : statements)
        korva::db::postgresExec(conn, statement);
    korva::db::postgresExec(conn, QStringLiteral("COMMIT"));
    korva::db::postgresExec(conn, QStringLiteral("VACUUM ANALYZE"));
}

struct Plant
{
    korva::service_orders::TF_Ordem_Servico *list = nullptr;
    int columns = 0;
    int rows = 0;
};
Plant *plant = nullptr;

// The list's parameter values, as the list binds them: every company, the whole year.
QVariant listParameter(const QString &name)
{
    if (name == QStringLiteral("EMPRESA"))
        return 0;
    if (name == QStringLiteral("DATA_INICIAL"))
        return QDateTime(lastDay.addDays(-364), QTime(0, 0));
    return QDateTime(lastDay, QTime(0, 0));
}

// Opens the list on the host's connection, set to list the whole year, every company and
// situation, and runs Localizar once (the statement and the situations under key 1 that the
// benchmarks run).
void openList(korva::db::Database &host)
{
    host.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
    host.execute(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) "
                                "VALUES ('*BDE*USER NAME', 'DEMO', 1)"));
    korva::library::loadLibrary();
    DBSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
    Ex_F_Ordem_Servico(nullptr, false);
    plant->list = korva::library::F_Ordem_Servico();
    if (!plant->list)
        throw std::runtime_error("the list did not open");
    plant->list->deValor1->setDate(lastDay.addDays(-364));
    plant->list->deValor2->setDate(lastDay);
    plant->list->DBLookupComboBox1->setCurrentIndex(plant->list->DBLookupComboBox1->findData(0));
    for (QCheckBox *box : {plant->list->cbNovas, plant->list->cbAbertas, plant->list->cbEncerradas,
                           plant->list->cbFixas, plant->list->cbPreEncerradas})
        box->setChecked(true);
    plant->list->B_Filtro->click();
    plant->rows = plant->list->Q_Ordem_Servico->recordCount();
    plant->columns = plant->list->Q_Ordem_Servico->fieldCount();
}

// The list's statement as the backend runs it.
korva::db::BackendStatement listStatement(const korva::db::Dialect &dialect)
{
    korva::db::OracleTranslator translator(dialect);
    const auto translation = translator.translate(plant->list->Q_Ordem_Servico->sql().join(u'\n'));
    return translation->statements.front();
}

void bindListParameters(sqlite3_stmt *stmt, const korva::db::BackendStatement &statement)
{
    for (int i = 0; i < statement.parameters.size(); ++i) {
        const QVariant value = listParameter(statement.parameters[i]);
        if (value.typeId() == QMetaType::QDateTime)
            sqlite3_bind_double(stmt, i + 1, korva::db::toDayCount(value.toDateTime()));
        else
            sqlite3_bind_int(stmt, i + 1, value.toInt());
    }
}

sqlite3 *sqliteHandle()
{
    return korva::db::SqliteBackend::handleOf(QSqlDatabase::database(hostConnection, false));
}

PGconn *postgresHandle()
{
    return korva::db::PostgresBackend::handleOf(QSqlDatabase::database(hostConnection, false));
}

// The plain table KORVA_MAN.LISTA_PLANA: the list's result, made by its own statement.
void createPlainTable(bool server)
{
    const korva::db::BackendStatement statement =
        listStatement(server ? korva::db::postgresDialect() : korva::db::sqliteDialect());
    if (!server) {
        korva::db::sqlite::StatementScope functionStatements(sqliteHandle());
        const QByteArray sql = "CREATE TABLE KORVA_MAN__LISTA_PLANA AS " + statement.sql.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(sqliteHandle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(sqliteHandle()));
        bindListParameters(stmt, statement);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqliteHandle()));
        return;
    }
    PGconn *conn = postgresHandle();
    QStringList arguments;
    for (const QString &name : statement.parameters) {
        const QVariant value = listParameter(name);
        arguments << (value.typeId() == QMetaType::QDateTime
                          ? QStringLiteral("'%1'").arg(
                                value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                          : value.toString());
    }
    korva::db::postgresExec(conn, QStringLiteral("PREPARE lista_os AS ") + statement.sql);
    korva::db::postgresExec(conn, QStringLiteral("CREATE TABLE korva_man.lista_plana AS "
                                                 "EXECUTE lista_os(%1)")
                                      .arg(arguments.join(u',')));
    korva::db::postgresExec(conn, QStringLiteral("DEALLOCATE lista_os"));
    korva::db::postgresExec(conn, QStringLiteral("VACUUM ANALYZE korva_man.lista_plana"));
}

QTemporaryDir *sqliteDir = nullptr;
QString serverUrl; // the administrator's URL of the benchmark server, empty without one
QString serverPassword;
QString serverDatabase; // created for this run, dropped at the end

void setUpSqlite()
{
    korva::suite::registerSqliteSuite();
    sqliteDir = new QTemporaryDir;
    plant = new Plant;
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), hostConnection);
    connection.setDatabaseName(sqliteDir->filePath(QStringLiteral("plant.db")));
    connection.setUserName(QStringLiteral("DEMO"));
    if (!connection.open())
        throw std::runtime_error(connection.lastError().text().toStdString());
    korva::db::Database host(QStringLiteral("bench_installer"));
    host.attach(hostConnection);
    korva::suite::installSchema(host);
    generateSqlitePlant(connection, orderCount);
    openList(host);
    createPlainTable(false);
}

QString serverUrlOf(const QString &database)
{
    QUrl url(serverUrl);
    url.setPath(u'/' + database);
    return url.toString();
}

void adminExec(const QString &sql)
{
    const QString admin = QStringLiteral("bench_admin");
    korva::db::openPostgresConnection(serverUrlOf(QUrl(serverUrl).path().mid(1)), {},
                                      serverPassword, admin);
    korva::db::postgresExec(
        korva::db::PostgresBackend::handleOf(QSqlDatabase::database(admin, false)), sql);
    QSqlDatabase::database(admin, false).close();
    QSqlDatabase::removeDatabase(admin);
}

void setUpPostgres()
{
    serverDatabase = QStringLiteral("korva_list_bench_%1").arg(QCoreApplication::applicationPid());
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(serverDatabase));
    adminExec(QStringLiteral("CREATE DATABASE %1").arg(serverDatabase));
    plant = new Plant;
    korva::suite::openPostgres(serverUrlOf(serverDatabase), serverPassword, hostConnection);
    korva::db::Database host(QStringLiteral("bench_installer"));
    host.attach(hostConnection);
    korva::suite::installSchema(host);
    generatePostgresPlant(postgresHandle(), orderCount);
    openList(host);
    createPlainTable(true);
}

void tearDown()
{
    LibExit();
    delete plant;
    plant = nullptr;
    QSqlDatabase::database(hostConnection, false).close();
    QSqlDatabase::removeDatabase(hostConnection);
    delete sqliteDir;
    sqliteDir = nullptr;
    if (!serverDatabase.isEmpty())
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase));
    serverDatabase.clear();
}

void Localizar(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        plant->list->B_Filtro->click();
        rows = plant->list->Q_Ordem_Servico->recordCount();
    }
    state.counters["rows"] = rows;
}

// The physical limit: the list's rows and columns read the same way, a dataset on the list's
// own connection, from a table that holds them.
void PlainTableRead(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        korva::db::Query query(korva::db::DataBaseName);
        query.setSql(QStringLiteral("SELECT * FROM KORVA_MAN.LISTA_PLANA"));
        query.Open();
        rows = query.recordCount();
        if (rows != plant->rows || query.fieldCount() != plant->columns)
            throw std::runtime_error("the plain table does not hold the list's result");
    }
    state.counters["rows"] = rows;
}

// The statement Localizar ran, as the SQLite backend runs it (the functions keep their
// statements while it runs), every column of every row read.
void TranslatedStatementDirectly(benchmark::State &state)
{
    const korva::db::BackendStatement statement = listStatement(korva::db::sqliteDialect());
    sqlite3 *db = sqliteHandle();
    int rows = 0;
    for (auto _ : state) {
        korva::db::sqlite::StatementScope functionStatements(db);
        sqlite3_stmt *stmt = nullptr;
        const QByteArray text = statement.sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        bindListParameters(stmt, statement);
        rows = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++rows;
        }
        sqlite3_finalize(stmt);
    }
    state.counters["rows"] = rows;
}

// Heap held by the open list: the dataset closed, then opened again by Localizar.
void MemoryPerRow(benchmark::State &state)
{
    double perRow = 0;
    for (auto _ : state) {
        plant->list->Q_Ordem_Servico->close();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        plant->list->B_Filtro->click();
        const size_t after = mallinfo2().uordblks;
        const int rows = plant->list->Q_Ordem_Servico->recordCount();
        perRow = rows > 0 ? double(after - before) / rows : 0;
    }
    state.counters["bytes_per_row"] = perRow;
}

void timed(const char *name, void (*function)(benchmark::State &))
{
    benchmark::RegisterBenchmark(name, function)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char *> args = korva::bench::takeRows(argc, argv, orderCount);
    int count = int(args.size());
    QApplication app(argc, argv);
    benchmark::Initialize(&count, args.data());
    try {
        setUpSqlite();
        timed("PlainTableRead", PlainTableRead);
        timed("Localizar", Localizar);
        timed("TranslatedStatementDirectly", TranslatedStatementDirectly);
        benchmark::RegisterBenchmark("MemoryPerRow", MemoryPerRow)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        const std::string limit = "SQLite: the list's result read from a plain table";
        korva::bench::MedianReporter reporter(
            {{"PlainTableRead", limit, "Localizar"}, {"PlainTableRead", limit, "Translated"}},
            orderCount);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        tearDown();

        serverUrl = qEnvironmentVariable("KORVA_TEST_PG_URL");
        serverPassword = qEnvironmentVariable("KORVA_TEST_PG_PASSWORD");
        if (serverUrl.isEmpty()) {
            std::printf("No PostgreSQL server named (KORVA_TEST_PG_URL): SQLite only.\n");
        } else {
            benchmark::ClearRegisteredBenchmarks();
            setUpPostgres();
            timed("PgPlainTableRead", PlainTableRead);
            timed("PgLocalizar", Localizar);
            korva::bench::MedianReporter serverReporter(
                {{"PgPlainTableRead", "PostgreSQL: the list's result read from a plain table",
                  "PgLocalizar"}},
                orderCount);
            benchmark::RunSpecifiedBenchmarks(&serverReporter);
            tearDown();
        }
    } catch (const korva::db::DbError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
