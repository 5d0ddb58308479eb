// The service-order list over a large plant: Localizar, from the click to the rows in the
// list's dataset, against the same translated statement stepped directly through SQLite with
// the same parameters (the ratio), and the memory the open list holds per row.
//
//   build-release/bench/service_order_list_bench [--rows=N] [benchmark flags]
#include "BenchSupport.h"
#include "Database.h"
#include "DayCount.h"
#include "Library.h"
#include "OracleTranslator.h"
#include "SqliteBackend.h"
#include "SqliteSuite.h"
#include "SuiteDatabase.h"
#include "TF_Ordem_Servico.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

int orderCount = 100000;
const QString hostConnection = QStringLiteral("bench_host");
const QDate lastDay(2026, 3, 10);

void exec(QSqlQuery &sql, const QString &text)
{
    if (!sql.exec(text))
        throw std::runtime_error(
            (text + QStringLiteral(": ") + sql.lastError().text()).toStdString());
}

// The plant of a large site: a year of orders over two companies, every situation, two labour
// lines on each order and a bulletin on every third one. Made by the database itself.
void generatePlant(QSqlDatabase &connection, int orders)
{
    QSqlQuery sql(connection);
    const double first = korva::db::toDayCount(QDateTime(lastDay.addDays(-364), QTime(7, 0)));
    const QStringList statements = {
        "INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
        "(1, 'Fundição Vale Verde S.A.'), (2, 'Laminação Rio Claro Ltda')",
        "INSERT INTO KORVA_MAT__PARAMETRO_MATERIAIS VALUES (1, 51), (2, 51)",
        "INSERT INTO KORVA_RH__FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, SITUACAO, "
        "CODIGO_EMPRESA) VALUES (10, 'ANA PAULA SOUZA', 'DEMO', '1', 1), "
        "(11, 'CARLOS MENDES', NULL, '1', 1), (12, 'MARTA LIMA', NULL, '1', 2)",
        "INSERT INTO KORVA_GER__OBJETO_CUSTO VALUES (100, 'MANUTENCAO MECANICA', 1), "
        "(200, 'UTILIDADES', 1), (300, 'LAMINADOR', 2)",
        "INSERT INTO KORVA_MAN__TIPO_MANUTENCAO_OS VALUES (1, 1, 'CORRETIVA', 'C'), "
        "(2, 2, 'PREVENTIVA', 'P')",
        "INSERT INTO KORVA_MAN__RISCO_SERVICO_OS VALUES (1, 1, 'BAIXO'), (2, 2, 'ALTO')",
        "INSERT INTO KORVA_MAN__SEGURANCA_OS VALUES (1, 1, 'LUVAS E OCULOS')",
        "INSERT INTO KORVA_MAN__PROVIDENCIA_OS VALUES (1, 1, 'BLOQUEIO ELETRICO')",
        "INSERT INTO KORVA_MAN__PRIORIDADE_SERVICO_OS VALUES (1, 1, 'NORMAL'), (2, 2, 'URGENTE')",
        "INSERT INTO KORVA_MAN__PROCEDIMENTO_PADRAO VALUES (1, '0', 'PADRAO GERAL')",
        "INSERT INTO KORVA_MAN__SERVICO VALUES (1, 10, 'SOLDA', 'M')",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO KORVA_MAN__OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, "
        "NUMERO_TAG, DESCRICAO, ESTADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) "
        "SELECT i, 1000 + i, 'EQ-' || i, 'EQUIPAMENTO ' || i, 'A', 100, 1 FROM n",
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO KORVA_MAN__ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, "
            "NUMERO_ORDEM_SERVICO, DESCRICAO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, "
            "CODIGO_FUNCIONARIO, SEQUENCIAL_PROVIDENCIA, SEQUENCIAL_SEGURANCA, "
            "SEQUENCIAL_RISCO, SEQUENCIAL_PRIORIDADE, SEQUENCIAL_PROCEDIMENTO_PADRAO, "
            "SEQUENCIAL_TIPO_MANUTENCAO, SEQUENCIAL_OBJETO_INDUSTRIA, DATA_ABERTURA, "
            "DATA_ENCERRAMENTO, NORMAL_FIXA, PRE_ENCERRADO, CODIGO_EMPRESA, "
            "CODIGO_RESPONSAVEL_MANUTENCAO, OBSERVACAO) "
            "SELECT i, i, 'TROCA DO ROLAMENTO DO MOTOR ' || (i * 7919 % 977) || "
            "' DA LINHA DE ENVASE', CASE WHEN i % 7 = 0 THEN 300 ELSE 100 END, 10, 1, 1, "
            "1 + i % 2, 1 + i % 2, 1, 1 + i % 2, 1 + i % 200, %2 + (i - 1) * 365.0 / %1, "
            "CASE WHEN i % 5 = 0 THEN %2 + (i - 1) * 365.0 / %1 + 2 END, "
            "CASE WHEN i % 11 = 0 THEN 'F' ELSE 'N' END, "
            "CASE WHEN i % 13 = 0 THEN '1' ELSE '0' END, CASE WHEN i % 7 = 0 THEN 2 ELSE 1 END, "
            "11, 'VERIFICAR ALINHAMENTO APOS A TROCA' FROM n")
            .arg(orders)
            .arg(first, 0, 'f', 6),
        "INSERT INTO KORVA_MAN__ORDEM_SERV_MAO_OBRA SELECT 2 * SEQUENCIAL_ORDEM_SERVICO - 1, "
        "SEQUENCIAL_ORDEM_SERVICO, 'MECANICO', DATA_ABERTURA - (DATA_ABERTURA % 1) + 0.0625 "
        "FROM KORVA_MAN__ORDEM_SERVICO",
        "INSERT INTO KORVA_MAN__ORDEM_SERV_MAO_OBRA SELECT 2 * SEQUENCIAL_ORDEM_SERVICO, "
        "SEQUENCIAL_ORDEM_SERVICO, 'ELETRICISTA', DATA_ABERTURA - (DATA_ABERTURA % 1) + 0.03125 "
        "FROM KORVA_MAN__ORDEM_SERVICO",
        "INSERT INTO KORVA_MAN__BOLETIM_SERVICO VALUES (1, 1, 46000, 11)",
        "INSERT INTO KORVA_MAN__ITEM_BOLETIM_SERVICO (SEQUENCIAL_ITEM_BOLETIM_SERVIC, "
        "SEQUENCIAL_BOLETIM_SERVICO, SEQUENCIAL_ORDEM_SERVICO, SEQUENCIAL_SERVICO, HS_NORMAIS, "
        "HS_EXTRAS) SELECT SEQUENCIAL_ORDEM_SERVICO, 1, SEQUENCIAL_ORDEM_SERVICO, 1, 60, 0 "
        "FROM KORVA_MAN__ORDEM_SERVICO WHERE SEQUENCIAL_ORDEM_SERVICO % 3 = 0",
        QStringLiteral("UPDATE KORVA_SEQUENCE SET LAST_VALUE = %1 "
                       "WHERE NAME = 'KORVA_MAN__SQ_ORDEM_SERVICO'")
            .arg(orders),
    };
    exec(sql, QStringLiteral("BEGIN"));
    for (const QString &statement : statements)
        exec(sql, statement);
    exec(sql, QStringLiteral("COMMIT"));
    exec(sql, QStringLiteral("ANALYZE"));
}

struct Plant
{
    QTemporaryDir dir;
    korva::service_orders::TF_Ordem_Servico *list = nullptr;
    sqlite3 *handle = nullptr;
};
Plant *plant = nullptr;

void setUp()
{
    korva::suite::registerSqliteSuite();
    plant = new Plant;
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), hostConnection);
    connection.setDatabaseName(plant->dir.filePath(QStringLiteral("plant.db")));
    connection.setUserName(QStringLiteral("DEMO"));
    if (!connection.open())
        throw std::runtime_error(connection.lastError().text().toStdString());
    korva::db::Database host(QStringLiteral("bench_installer"));
    host.attach(hostConnection);
    korva::suite::installSchema(host);
    generatePlant(connection, orderCount);
    host.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
    host.execute(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) "
                                "VALUES ('*BDE*USER NAME', 'DEMO', 1)"));

    korva::library::loadLibrary();
    DBSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
    Ex_F_Ordem_Servico(nullptr, false);
    plant->list = korva::library::F_Ordem_Servico();
    if (!plant->list)
        throw std::runtime_error("the list did not open");
    // The whole year, every company, every situation.
    plant->list->deValor1->setDate(lastDay.addDays(-364));
    plant->list->deValor2->setDate(lastDay);
    plant->list->DBLookupComboBox1->setCurrentIndex(plant->list->DBLookupComboBox1->findData(0));
    for (QCheckBox *box : {plant->list->cbNovas, plant->list->cbAbertas, plant->list->cbEncerradas,
                           plant->list->cbFixas, plant->list->cbPreEncerradas})
        box->setChecked(true);
    // The statement and the situations under key 1 that both benchmarks run.
    plant->list->B_Filtro->click();
    plant->handle = korva::db::SqliteBackend::handleOf(connection);
}

void tearDown()
{
    LibExit();
    delete plant;
    QSqlDatabase::removeDatabase(hostConnection);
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

// The statement Localizar ran, as SQLite runs it, every column of every row read.
void TranslatedStatementDirectly(benchmark::State &state)
{
    korva::db::Query &query = *plant->list->Q_Ordem_Servico;
    korva::db::OracleTranslator translator(korva::db::sqliteDialect());
    const auto translation = translator.translate(query.sql().join(u'\n'));
    const korva::db::BackendStatement &statement = translation->statements.front();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray text = statement.sql.toUtf8();
        if (sqlite3_prepare_v2(plant->handle, text.constData(), int(text.size()), &stmt, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(plant->handle));
        for (int i = 0; i < statement.parameters.size(); ++i) {
            const QString &name = statement.parameters[i];
            if (name == QStringLiteral("EMPRESA"))
                sqlite3_bind_int(stmt, i + 1, 0);
            else if (name == QStringLiteral("DATA_INICIAL"))
                sqlite3_bind_double(
                    stmt, i + 1,
                    korva::db::toDayCount(QDateTime(lastDay.addDays(-364), QTime(0, 0))));
            else
                sqlite3_bind_double(stmt, i + 1,
                                    korva::db::toDayCount(QDateTime(lastDay, QTime(0, 0))));
        }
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

} // namespace

BENCHMARK(TranslatedStatementDirectly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Localizar)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(MemoryPerRow)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char *> args = korva::bench::takeRows(argc, argv, orderCount);
    int count = int(args.size());
    QApplication app(argc, argv);
    benchmark::Initialize(&count, args.data());
    setUp();
    korva::bench::MedianReporter reporter(
        {{"TranslatedStatementDirectly", "the translated statement stepped directly", "Localizar"}},
        orderCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    tearDown();
    benchmark::Shutdown();
    return 0;
}
