// A list screen's table over a large dataset, drawn offscreen: reopening the dataset under
// the bound view and painting the first page, painting a page alone, and going to the last
// row. The dataset's own reopen runs in the same process as the reference (the ratio).
//
//   build-release/bench/grid_bench [--rows=N] [benchmark flags]
#include "BenchSupport.h"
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

// Default row count; main applies --rows=N before setUp, and GridGoToLastRowAndPaint checks its
// final row against this value.
int rowCount = 100000;

// The screen under test: one database, one list query, one table view with a footer.
struct Screen
{
    QTemporaryDir dir;
    std::unique_ptr<korva::db::Database> database;
    std::unique_ptr<korva::db::Query> query;
    std::unique_ptr<korva::ui::DataSource> source;
    std::unique_ptr<korva::ui::GridTableView> view;
};
// Built in setUp after QApplication exists; main deletes it before removing the connection.
Screen *screen = nullptr;

void setUp()
{
    screen = new Screen;
    screen->database =
        korva::bench::createOrderDatabase(screen->dir.filePath(QStringLiteral("grid.db")),
                                          QStringLiteral("KORVA_MAN__GRID_ORDEM"), rowCount);

    screen->query = std::make_unique<korva::db::Query>();
    // The ORDER BY on the key makes the last dataset row the table's highest key, the row that
    // GridGoToLastRowAndPaint expects to reach.
    screen->query->setSql(
        QStringLiteral("SELECT SEQUENCIAL, NUMERO, DESCRICAO, DATA_ABERTURA, CUSTO, SITUACAO "
                       "FROM KORVA_MAN.GRID_ORDEM ORDER BY SEQUENCIAL"));
    // The table stores this column as REAL, and this call declares the dataset field as DateTime
    // for the view.
    screen->query->declareFieldType(QStringLiteral("DATA_ABERTURA"),
                                    korva::db::FieldType::DateTime);
    screen->source = std::make_unique<korva::ui::DataSource>(screen->query.get());

    auto *view = new korva::ui::GridTableView;
    // Ownership goes to the Screen right after creation, so the view is destroyed with the other
    // screen parts.
    screen->view.reset(view);
    // The first two columns are grouped under the "Ordem" band; the remaining columns have no
    // band.
    const int band = view->addBand(QStringLiteral("Ordem"));
    view->addColumn(QStringLiteral("NUMERO"), QStringLiteral("Ordem Serviço"), 100).setBand(band);
    view->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300).setBand(band);
    view->addColumn(QStringLiteral("DATA_ABERTURA"), QStringLiteral("Data Abertura"), 100);
    view->addColumn(QStringLiteral("CUSTO"), QStringLiteral("Custo"), 90);
    view->addColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 70);
    // Column 0 gets a count summary, which the footer enabled next displays.
    view->column(0)->setSummary(korva::ui::SummaryKind::Count, QStringLiteral("Total:,0"));
    view->setFooterVisible(true);
    view->setDataSource(screen->source.get());
    view->resize(900, 600);
    view->show();
    QCoreApplication::processEvents();
}

// Paints the view as the screen shows it (header, rows, footer) into a picture.
void paint()
{
    // grab() renders the whole visible widget into a pixmap, which is what each "paint" step
    // costs.
    benchmark::DoNotOptimize(screen->view->grab());
}

// The reference: a separate Query with the screen's statement but no view bound to it, so its
// reopen has no view work to do.
void DatasetReopen(benchmark::State &state)
{
    korva::db::Query query;
    query.setSql(screen->query->sqlText());
    for (auto _ : state) {
        query.close();
        query.Open();
    }
    state.counters["rows"] = query.recordCount();
}

void GridReopenAndPaintFirstPage(benchmark::State &state)
{
    for (auto _ : state) {
        screen->query->close();
        screen->query->Open();
        paint();
    }
    // Counts the rows the view's model reports after the last reopen, showing that the view saw
    // the whole dataset.
    state.counters["rows"] = screen->view->model()->rowCount();
}

void GridPaintPage(benchmark::State &state)
{
    // Moves to the first row once; every iteration then repaints the same first page.
    screen->query->first();
    for (auto _ : state)
        paint();
}

void GridGoToLastRowAndPaint(benchmark::State &state)
{
    for (auto _ : state) {
        // Going back to the first row and painting it are untimed, so each iteration times only
        // the jump to the last row and one paint.
        state.PauseTiming();
        screen->query->first();
        paint();
        state.ResumeTiming();
        screen->query->last(); // the view follows the dataset to the end
        paint();
    }
    // The view must have moved with the dataset; for example, with 100000 rows the current row
    // must be 99999.
    if (screen->view->currentIndex().row() != rowCount - 1)
        state.SkipWithError("the view did not follow the dataset to the last row");
}

// Unlike the previous benchmark, this scrolls the view alone and leaves the dataset's current row
// unchanged.
void GridScrollToEndAndPaint(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        screen->view->scrollToTop();
        paint();
        state.ResumeTiming();
        screen->view->scrollToBottom();
        paint();
    }
}

} // namespace

BENCHMARK(DatasetReopen)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(GridReopenAndPaintFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(GridPaintPage)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(GridGoToLastRowAndPaint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(GridScrollToEndAndPaint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char *> rest = korva::bench::takeRows(argc, argv, rowCount);
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    setUp();
    // An empty prefix compares every other benchmark with the dataset's reopen.
    korva::bench::MedianReporter reporter({{"DatasetReopen", "dataset close and reopen", ""}},
                                          rowCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete screen;
    QSqlDatabase::removeDatabase(korva::bench::orderConnection);
    return 0;
}
