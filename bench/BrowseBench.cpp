// The list commands over a large dataset: a title-click sort (the statement wrapped once and
// reopened under the bound grid) against opening the same sorted statement directly, and a
// filtered reopen in the read-only mode that user-written conditions run in against the same
// statement opened normally. Each pair runs in the same process (the ratio).
//
//   build-release/bench/browse_bench [--rows=N] [benchmark flags]
#include "BenchSupport.h"
#include "framework/TF_EntryGrid.h"
#include "OrderDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <memory>

namespace {

// Default row count; main replaces it with --rows=N before setUp builds the table, so both the
// table and the reporter's heading use the same value.
int rowCount = 100000;

const QString listSql =
    QStringLiteral("SELECT SEQUENCIAL, NUMERO, DESCRICAO, DATA_ABERTURA, CUSTO, SITUACAO "
                   "FROM KORVA_MAN.LISTA_ORDEM");
// The list statement wrapped as a subquery with the conditions applied outside it, so both
// filtered benchmarks open the same text and differ only in the read-only mode.
const QString filteredSql = QStringLiteral("SELECT * FROM ( ") + listSql +
                            QStringLiteral(") X where (\"SITUACAO\" <> 'E' AND \"CUSTO\" > 10)");

struct Screen
{
    QTemporaryDir dir;
    std::unique_ptr<korva::db::Database> database;
    std::unique_ptr<korva::db::Query> query;
    std::unique_ptr<korva::ui::DataSource> source;
    std::unique_ptr<korva::ui::DBGrid> grid;
};
// Built by setUp after QApplication exists, and deleted in main before the connection is removed,
// so the grid, source and query are gone before their connection.
Screen *screen = nullptr;

void setUp()
{
    // The temporary directory is a member, so the database file lives exactly as long as the
    // Screen.
    screen = new Screen;
    screen->database =
        korva::bench::createOrderDatabase(screen->dir.filePath(QStringLiteral("browse.db")),
                                          QStringLiteral("KORVA_MAN__LISTA_ORDEM"), rowCount);
    screen->query = std::make_unique<korva::db::Query>();
    screen->source = std::make_unique<korva::ui::DataSource>(screen->query.get());
    screen->grid = std::make_unique<korva::ui::DBGrid>();
    // Column order matters: SortByTitleClick sorts by column index 1, which is the "Descrição"
    // column added next.
    screen->grid->addColumn(QStringLiteral("NUMERO"), QStringLiteral("Ordem"), 90);
    screen->grid->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300);
    screen->grid->addColumn(QStringLiteral("CUSTO"), QStringLiteral("Custo"), 90);
    screen->grid->setDataSource(screen->source.get());
    screen->grid->resize(700, 500);
    screen->grid->show();
    // Lets the shown grid finish its pending layout and paint before any benchmark runs, so the
    // first timed iteration does not pay for it.
    QCoreApplication::processEvents();
}

void OpenSortedDirectly(benchmark::State &state)
{
    korva::db::Query query;
    query.setSql(listSql + QStringLiteral(" ORDER BY DESCRICAO"));
    for (auto _ : state) {
        // Closing before each open makes every iteration a full reopen; the row counter below
        // reflects the last one.
        query.close();
        query.Open();
    }
    state.counters["rows"] = query.recordCount();
}

void SortByTitleClick(benchmark::State &state)
{
    for (auto _ : state) {
        // The statement is reset to the unsorted list and reopened outside the timed part, so each
        // iteration measures only the title-click sort starting from the same unsorted state.
        state.PauseTiming();
        screen->query->setSql(listSql);
        screen->query->Open();
        state.ResumeTiming();
        korva::framework::OrdenaColunaGrid(screen->grid.get(), 1); // "Descrição"
    }
    state.counters["rows"] = screen->query->recordCount();
}

void OpenFiltered(benchmark::State &state)
{
    korva::db::Query query;
    query.setSql(filteredSql);
    for (auto _ : state) {
        query.close();
        query.Open();
    }
    state.counters["rows"] = query.recordCount();
}

void OpenFilteredReadOnly(benchmark::State &state)
{
    korva::db::Query query;
    query.setSql(filteredSql);
    // The only difference from OpenFiltered; the two run in the same process, and the reporter
    // gives this one's median as a ratio to OpenFiltered's.
    query.setReadOnly(true);
    for (auto _ : state) {
        query.close();
        query.Open();
    }
    state.counters["rows"] = query.recordCount();
}

} // namespace

// Seven repetitions with aggregates only yield the "median" rows that MedianReporter collects.
BENCHMARK(OpenSortedDirectly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(SortByTitleClick)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(OpenFiltered)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(OpenFilteredReadOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

int main(int argc, char **argv)
{
    // An offscreen platform is set only when none is chosen, so a display can still be requested
    // from the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Google Benchmark never sees --rows=N; the remaining arguments go to Initialize.
    std::vector<char *> rest = korva::bench::takeRows(argc, argv, rowCount);
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    setUp();
    // The prefix "Sort" compares SortByTitleClick with the directly sorted open; the second
    // group's prefix matches only OpenFilteredReadOnly. For example, a 40.0 ms reference and a
    // 50.0 ms sort print ratio 1.25.
    korva::bench::MedianReporter reporter(
        {{"OpenSortedDirectly", "the sorted statement opened directly", "Sort"},
         {"OpenFiltered", "the filtered statement opened normally", "OpenFilteredReadOnly"}},
        rowCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete screen;
    QSqlDatabase::removeDatabase(korva::bench::orderConnection);
    return 0;
}
