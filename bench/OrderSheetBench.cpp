// The order sheets of layout A for a large print: pages per second and the memory held, from
// the ticked orders' keys to the PDF file, against the physical limit: the same orders read
// with one statement and their sheets drawn straight onto a QPdfWriter with QPainter, one
// page each, without the report engine (no per-order look-ups, no sub-reports, no layout).
//
//   build-release/bench/order_sheet_bench [--rows=N] [benchmark flags]   (N orders, 1 000)
//
// "peak_MiB" is the process's peak resident set (VmHWM) reached during the benchmark, reset
// before it starts (/proc/self/clear_refs).
#include "BenchSupport.h"
#include "database/SuiteDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DayCount.h"
#include "platform/report/Render.h"
#include "service_orders/TF_ROrdemServicoNovo.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

// Default number of orders; main replaces it with --rows=N before createPlant inserts the orders.
int orderCount = 1000;
const QString hostConnection = QStringLiteral("bench_host");
// Deleted at the end of main, after the connection is removed, which also deletes the database and
// PDF files.
QTemporaryDir *folder = nullptr;
// Attached to the host connection for the whole run, and reset in main before that connection is
// closed.
std::unique_ptr<korva::db::Database> module;
int enginePages = 0;

void exec(QSqlQuery &sql, const QString &text)
{
    // A failed statement throws with its text and the driver's message; main catches it and exits
    // with 1.
    if (!sql.exec(text))
        throw std::runtime_error((text + QStringLiteral(": ") + sql.lastError().text()).toStdString());
}

// A plant of 200 pieces of equipment and the orders on them, the orders' keys under key 1.
void createPlant()
{
    // Registered before installSchema runs on the new connection.
    korva::suite::registerSqliteSuite();
    folder = new QTemporaryDir;
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), hostConnection);
    connection.setDatabaseName(folder->filePath(QStringLiteral("plant.db")));
    // The user name matches the employee row with USERNAME 'DEMO' inserted below.
    connection.setUserName(QStringLiteral("DEMO"));
    if (!connection.open())
        throw std::runtime_error(connection.lastError().text().toStdString());
    {
        // Scoped so that the installer is released as soon as the schema is installed.
        korva::db::Database installer(QStringLiteral("bench_installer"));
        installer.attach(hostConnection);
        korva::suite::installSchema(installer);
    }
    // Order i opens i × 0.3 days after this day count; for example, order 10 opens 3 days later.
    const double first = korva::db::toDayCount(QDateTime(QDate(2026, 1, 2), QTime(7, 0)));
    const QStringList statements = {
        "INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
        "(1, 'Fundição Vale Verde S.A.')",
        "INSERT INTO KORVA_RH__FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, SITUACAO, "
        "CODIGO_EMPRESA) VALUES (10, 'ANA PAULA SOUZA', 'DEMO', '1', 1), "
        "(11, 'CARLOS MENDES', NULL, '1', 1)",
        "INSERT INTO KORVA_GER__OBJETO_CUSTO VALUES (100, 'MANUTENCAO MECANICA', 1)",
        "INSERT INTO KORVA_MAN__TIPO_MANUTENCAO_OS VALUES (1, 1, 'CORRETIVA', 'C')",
        "INSERT INTO KORVA_MAN__RISCO_SERVICO_OS VALUES (1, 1, 'BAIXO')",
        "INSERT INTO KORVA_MAN__SEGURANCA_OS VALUES (1, 1, 'LUVAS E OCULOS')",
        "INSERT INTO KORVA_MAN__PROVIDENCIA_OS VALUES (1, 1, 'BLOQUEIO ELETRICO')",
        "INSERT INTO KORVA_MAN__PRIORIDADE_SERVICO_OS VALUES (1, 1, 'NORMAL')",
        "INSERT INTO KORVA_MAN__PROCEDIMENTO_PADRAO VALUES (1, '0', 'PADRAO GERAL')",
        "INSERT INTO KORVA_MAN__PROCEDIMENTO_PADRAO_ITEM VALUES (1, 1, '1', "
        "'ISOLAR E SINALIZAR A AREA'), (2, 1, '2', 'EXECUTAR E LIMPAR O LOCAL')",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO KORVA_MAN__OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, "
        "NUMERO_TAG, DESCRICAO, ESTADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) "
        "SELECT i, 1000 + i, 'EQ-' || i, 'EQUIPAMENTO ' || i, 'A', 100, 1 FROM n",
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO KORVA_MAN__ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, NUMERO_ORDEM_SERVICO, "
            "DESCRICAO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO, "
            "SEQUENCIAL_PROVIDENCIA, SEQUENCIAL_SEGURANCA, SEQUENCIAL_RISCO, "
            "SEQUENCIAL_PRIORIDADE, SEQUENCIAL_PROCEDIMENTO_PADRAO, SEQUENCIAL_TIPO_MANUTENCAO, "
            "SEQUENCIAL_OBJETO_INDUSTRIA, DATA_ABERTURA, CODIGO_EMPRESA, "
            "CODIGO_RESPONSAVEL_MANUTENCAO, OBSERVACAO) "
            "SELECT i, i, 'TROCA DO ROLAMENTO DO MOTOR ' || (i * 7919 % 977) || "
            "' DA LINHA DE ENVASE', 100, 10, 1, 1, 1, 1, 1, 1, 1 + i % 200, %2 + i * 0.3, 1, 11, "
            "'VERIFICAR ALINHAMENTO APOS A TROCA' FROM n")
            .arg(orderCount)
            .arg(first, 0, 'f', 6),
        "INSERT INTO KORVA__CLAUSULA_IN (CHAVE, NUMERO) "
        "SELECT 1, SEQUENCIAL_ORDEM_SERVICO FROM KORVA_MAN__ORDEM_SERVICO",
    };
    QSqlQuery sql(connection);
    // All inserts run in one transaction; ANALYZE afterwards gives the planner statistics for the
    // view query.
    exec(sql, QStringLiteral("BEGIN"));
    for (const QString &statement : statements)
        exec(sql, statement);
    exec(sql, QStringLiteral("COMMIT"));
    exec(sql, QStringLiteral("ANALYZE"));
    module = std::make_unique<korva::db::Database>(korva::db::DataBaseName);
    module->attach(hostConnection);
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// VmHWM is given in kB; for example, "VmHWM: 204800 kB" gives 200.0 MiB. Returns 0 if the file or
// the line is missing.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void countPages(benchmark::State &state, int pages)
{
    state.counters["pages"] = pages;
    // As a rate, the page count is divided by the measured time; with one iteration, 1000 pages in
    // 2 s show 500.
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    // Read after the loop, so this is the peak reached since resetPeak was called.
    state.counters["peak_MiB"] = peakMiB();
}

// The module's path: the report window's query, look-ups and sub-reports, its pagination and
// the PDF.
void EngineSheetsToPdf(benchmark::State &state)
{
    // If clear_refs cannot be opened, the peak is not reset and counts from the start of the
    // process.
    resetPeak();
    const QString file = folder->filePath(QStringLiteral("engine.pdf"));
    int pages = 0;
    for (auto _ : state) {
        // A new report object in every iteration, so its queries, look-ups and pagination are all
        // timed each time.
        korva::service_orders::TF_ROrdemServicoNovo report;
        // The callback never returns false.
        report.progress = [](int, int) { return true; };
        const korva::report::Layout layout =
            report.paginate(korva::service_orders::TF_ROrdemServicoNovo::Layout::A);
        // Every iteration writes the same file again; the page count comes from the last layout.
        korva::report::exportPdf(layout, file);
        pages = layout.pageCount();
    }
    enginePages = pages;
    countPages(state, pages);
}

// The pagination alone, nothing painted.
void EngineLayoutOnly(benchmark::State &state)
{
    resetPeak();
    int pages = 0;
    for (auto _ : state) {
        korva::service_orders::TF_ROrdemServicoNovo report;
        report.progress = [](int, int) { return true; };
        pages = report.paginate(korva::service_orders::TF_ROrdemServicoNovo::Layout::A).pageCount();
    }
    countPages(state, pages);
}

// The limit: one statement over the view and the sheet's texts and rules drawn by hand.
void RawPainterToPdf(benchmark::State &state)
{
    resetPeak();
    const QString file = folder->filePath(QStringLiteral("raw.pdf"));
    int pages = 0;
    for (auto _ : state) {
        // Uses the host connection directly instead of the module's Database, with one statement
        // for all sheets.
        QSqlQuery sql(QSqlDatabase::database(hostConnection, false));
        // The same ticked keys as the engine uses (key 1 in KORVA__CLAUSULA_IN), read from the
        // view in order-number order.
        exec(sql, QStringLiteral(
                      "SELECT V.* FROM KORVA_MAN__V_ORDEM_SERVICO V WHERE "
                      "V.SEQUENCIAL_ORDEM_SERVICO IN (SELECT NUMERO FROM KORVA__CLAUSULA_IN "
                      "WHERE CHAVE = 1) ORDER BY V.NUMERO_ORDEM_SERVICO"));
        // A new writer per iteration, which rewrites raw.pdf each time.
        QPdfWriter pdf(file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(1200);
        QPainter painter(&pdf);
        // Dots per millimetre at 1200 dpi, about 47.24; for example, the 10 mm margin is about 472
        // dots.
        const double mm = 1200 / 25.4;
        // The page margins are zero, so the 10 mm margin is added here; each text box is 4.5 mm
        // high and its contents are centred vertically.
        const auto text = [&](double x, double y, double w, const QString &t, bool bold = false) {
            QFont f = korva::report::reportFont(8, bold);
            painter.setFont(f);
            painter.drawText(QRectF((10 + x) * mm, (10 + y) * mm, w * mm, 4.5 * mm),
                             Qt::AlignLeft | Qt::AlignVCenter, t);
        };
        pages = 0;
        while (sql.next()) {
            // The writer starts on its first page, so a new page is added only before the second
            // and later orders.
            if (pages++ > 0)
                pdf.newPage();
            const auto v = [&](const char *field) { return sql.value(field).toString(); };
            text(45, 4, 100, QStringLiteral("Ordem de Serviço"), true);
            painter.drawLine(QPointF(10 * mm, 28.5 * mm), QPointF(200 * mm, 28.5 * mm));
            const QStringList labels = {"Tipo Manutenção:", "Solicitante:", "Equipamento:",
                                        "Objeto Custo:", "Descrição:", "Resp. Manutenção 1:",
                                        "Prioridade:", "Risco:", "EPI'S:", "Procedimentos (POP):"};
            const QStringList values = {
                v("CODIGO_TIPO_MANUTENCAO") + " - " + v("DESCRICAO_TIPO_MANUTENCAO"),
                v("CODIGO_FUNCIONARIO") + " - " + v("NOME_FUNCIONARIO"),
                v("CODIGO_OBJETO_INDUSTRIA") + " - " + v("DESCRICAO_OBJETO_INDUSTRIA"),
                v("CODIGO_OBJETO_CUSTO") + " - " + v("DESCRICAO_OBJETO_CUSTO"),
                v("DESCRICAO_ORDEM_SERVICO"),
                v("CODIGO_RESPONSAVEL_MANUTENCAO") + " - " + v("NOME_RESPONSAVEL"),
                v("CODIGO_PRIORIDADE") + " - " + v("DESCRICAO_PRIORIDADE"),
                v("CODIGO_RISCO") + " - " + v("DESCRICAO_RISCO"),
                v("CODIGO_SEGURANCA") + " - " + v("DESCRICAO_SEGURANCA"),
                v("PROCEDIMENTO_PADRAO") + " - " + v("DESCRICAO_PROCEDIMENTO_PADRAO")};
            // Label rows are 5 mm apart starting at 22 mm, so the tenth row sits at 67 mm; the
            // values start 35 mm to the right of their labels.
            for (int i = 0; i < labels.size(); ++i) {
                text(0, 22 + i * 5, 35, labels[i], true);
                text(35, 22 + i * 5, 155, values[i]);
            }
            text(128, 22, 12, QStringLiteral("O.S:"), true);
            // The order number is zero-padded to 11 digits; for example, 42 becomes 00000000042.
            text(140, 22, 50, QStringLiteral("%1").arg(sql.value("NUMERO_ORDEM_SERVICO").toLongLong(),
                                                       11, 10, QLatin1Char('0')));
            // A grid of 7 rows by 9 cells, each 21 × 6.5 mm, starting at 100 mm; it spans 189 mm
            // across.
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 9; ++c)
                    painter.drawRect(QRectF((10 + c * 21) * mm, (100 + r * 6.5) * mm, 21 * mm,
                                            6.5 * mm));
            text(0, 160, 60, QStringLiteral("Assinatura Inspetor"));
            text(0, 275, 60, QStringLiteral("KORVA - Sistemas Corporativos"));
            // The page number is the running count, because each order takes exactly one page.
            text(150, 275, 40, QStringLiteral("Página %1").arg(pages));
        }
        // Ends painting, which finishes the PDF before the writer and query are destroyed at the
        // end of the iteration.
        painter.end();
    }
    countPages(state, pages);
}

void timed(const char *name, void (*function)(benchmark::State &))
{
    // One iteration per repetition, so every repetition is a full print, and five repetitions give
    // the median that the reporter reads.
    benchmark::RegisterBenchmark(name, function)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv)
{
    // Set unconditionally here, unlike the other benchmarks, so this one always runs offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char *> args = korva::bench::takeRows(argc, argv, orderCount);
    int count = int(args.size());
    QApplication app(argc, argv);
    benchmark::Initialize(&count, args.data());
    try {
        // The plant is built before the benchmarks are registered, so building it is never
        // measured, and a failure stops the program before any run.
        createPlant();
        timed("RawPainterToPdf", RawPainterToPdf);
        timed("EngineLayoutOnly", EngineLayoutOnly);
        timed("EngineSheetsToPdf", EngineSheetsToPdf);
        // The prefix "Engine" compares both EngineLayoutOnly and EngineSheetsToPdf with the
        // hand-drawn sheets.
        korva::bench::MedianReporter reporter(
            {{"RawPainterToPdf", "the sheets drawn straight onto a QPdfWriter", "Engine"}},
            orderCount);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // The Database is released before its connection is closed and removed, and the temporary
    // folder is deleted only after that.
    module.reset();
    QSqlDatabase::database(hostConnection, false).close();
    QSqlDatabase::removeDatabase(hostConnection);
    delete folder;
    benchmark::Shutdown();
    return 0;
}
