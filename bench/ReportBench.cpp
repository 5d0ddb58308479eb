// A list screen's listing over a large dataset: building it from the table view and laying it
// out (every row read once, every page placed), and writing the first pages to a PDF. The
// reference is the least any listing does: reading the display text of every cell the view
// shows, once, in the same process (the ratio).
//
//   build-release/bench/report_bench [--rows=N] [benchmark flags]
#include "BenchSupport.h"
#include "OrderDatabase.h"
#include "framework/TF_Relatorio.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Render.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <memory>

namespace {

// Default number of generated rows; `setUp` runs only after `takeRows` in `main` has handled the
// command line, so the database size follows any `--rows` given there.
int rowCount = 100000;

// Members are destroyed in reverse order, so the view goes before the source, the source before
// the query, and the query before the database; the temporary directory holding the file is
// removed last.
struct Screen
{
    QTemporaryDir dir;
    std::unique_ptr<korva::db::Database> database;
    std::unique_ptr<korva::db::Query> query;
    std::unique_ptr<korva::ui::DataSource> source;
    std::unique_ptr<korva::ui::GridTableView> view;
};
Screen *screen = nullptr;

void setUp()
{
    screen = new Screen;
    screen->database =
        korva::bench::createOrderDatabase(screen->dir.filePath(QStringLiteral("report.db")),
                                          QStringLiteral("KORVA_MAN__GRID_ORDEM"), rowCount);
    screen->query = std::make_unique<korva::db::Query>();
    screen->query->setSql(
        QStringLiteral("SELECT SEQUENCIAL, NUMERO, DESCRICAO, DATA_ABERTURA, CUSTO, SITUACAO "
                       "FROM KORVA_MAN.GRID_ORDEM ORDER BY SEQUENCIAL"));
    screen->query->declareFieldType(QStringLiteral("DATA_ABERTURA"),
                                    korva::db::FieldType::DateTime);
    screen->source = std::make_unique<korva::ui::DataSource>(screen->query.get());
    // The raw pointer is handed to the unique_ptr at once, and the columns are then added through
    // it.
    auto *view = new korva::ui::GridTableView;
    screen->view.reset(view);
    view->addColumn(QStringLiteral("NUMERO"), QStringLiteral("Ordem Serviço"), 100);
    view->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300);
    view->addColumn(QStringLiteral("DATA_ABERTURA"), QStringLiteral("Data Abertura"), 100);
    view->addColumn(QStringLiteral("CUSTO"), QStringLiteral("Custo"), 90);
    view->addColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 70);
    view->setDataSource(screen->source.get());
    // Opening comes last, after the view is attached to the source and the source to the query.
    screen->query->Open();
}

void ReadEveryCell(benchmark::State &state)
{
    // Taken once outside the timed loop; the row and column counts are still asked on every pass
    // of the inner loops.
    const QAbstractItemModel *model = screen->view->model();
    for (auto _ : state) {
        // Summing the text lengths gives `DoNotOptimize` one value that depends on every cell
        // read, so none of the reads can be dropped.
        qsizetype characters = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                characters += model->index(row, column).data().toString().size();
        benchmark::DoNotOptimize(characters);
    }
}

void ListingLayout(benchmark::State &state)
{
    int pages = 0;
    for (auto _ : state) {
        // A fresh listing each iteration, so construction is timed too; only the last iteration's
        // page count reaches the counter.
        korva::framework::TF_Listagem5 listing;
        listing.CriaRelatorio(screen->view.get());
        pages = listing.layout().pageCount();
    }
    state.counters["pages"] = pages;
}

void ListingLayoutAndPdfOf20Pages(benchmark::State &state)
{
    const QString file = screen->dir.filePath(QStringLiteral("listing.pdf"));
    for (auto _ : state) {
        korva::framework::TF_Listagem5 listing;
        listing.CriaRelatorio(screen->view.get());
        korva::report::Layout layout = listing.layout();
        // Keeps at most 20 pages: 35 becomes 20, while 12 stays 12 because `min` picks the smaller
        // size.
        layout.pages.resize(std::min<size_t>(layout.pages.size(), 20));
        // Each iteration overwrites the same file inside the temporary directory.
        korva::report::exportPdf(layout, file);
    }
}

} // namespace

// Seven repetitions, with only the aggregates reported; `MedianReporter` takes `ReadEveryCell` as
// its reference.
BENCHMARK(ReadEveryCell)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(ListingLayout)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(ListingLayoutAndPdfOf20Pages)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

int main(int argc, char **argv)
{
    // A platform the caller already chose is kept; otherwise offscreen lets the widgets run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char *> rest = korva::bench::takeRows(argc, argv, rowCount);
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    setUp();
    korva::bench::MedianReporter reporter(
        {{"ReadEveryCell", "reading every cell's text once", ""}}, rowCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // `screen` is deleted before the connection is removed, so no query or database object still
    // uses it.
    delete screen;
    QSqlDatabase::removeDatabase(korva::bench::orderConnection);
    return 0;
}
