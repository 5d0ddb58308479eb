// The grid export of a list (exportGrid, the path of "Exportar para Excel") against writing
// the same cells straight to the file: libxlsxwriter alone for .xlsx, the BIFF8 writer alone
// for .xls (which holds at most 65 535 rows under its title row). The direct paths get their
// cells ready in memory beforehand; the ratio is what reading them from the view costs.
// XlsxWriterDirect is the module's .xlsx writer on those cells, and XlsxExportaGridExcel the
// user's command with its dialogs answered and its progress window.
//
//   build-release/bench/sheet_export_bench [--rows=N] [benchmark flags]
#include "BenchSupport.h"
#include "module/GridExport.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Default number of generated rows. main lets takeRows replace it from --rows before setUp reads
// it, so a change made after setUp does not reach the fixture.
int rowCount = 100000;
// The .xls list is capped at this many data rows. With --rows above it, the two .xls benchmarks
// write fewer rows than the .xlsx ones, and their times cannot be compared row for row.
constexpr int xlsRowLimit = 65535; // the format's 65 536 rows, less the title row
// Named Qt connection shared by createDatabase and main. main removes it only after the fixture,
// and with it every query on this connection, has been deleted.
const QString connectionName = QStringLiteral("sheet_bench");

// A work-order list of a plausible shape: keys, texts with accents, a date, a date and time
// (empty on open orders), a cost, codes.
std::unique_ptr<korva::db::Database> createDatabase(const QString &file, int rows)
{
    // SQLite file inside the fixture's temporary directory. Neither the open nor the statements
    // below are checked, so a failure here only shows up later as an empty list.
    QSqlDatabase qt = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    qt.setDatabaseName(file);
    qt.open();
    QSqlQuery sql(qt);
    sql.exec(QStringLiteral(
        "CREATE TABLE KORVA_MAN__EXPORT_ORDEM (SEQUENCIAL INTEGER PRIMARY KEY, NUMERO INTEGER, "
        "DESCRICAO TEXT, DATA_ABERTURA REAL, DATA_ENCERRAMENTO REAL, CUSTO REAL, "
        "NOME_FUNCIONARIO TEXT, CODIGO_RISCO INTEGER, SITUACAO TEXT)"));
    // The recursive CTE counts i from 1 to rows and derives every column from i. DATA_ABERTURA
    // moves one day every 500 rows by integer division, DATA_ENCERRAMENTO is NULL on every third
    // row so the writers meet empty cells, and CUSTO cycles from 0.00 to 99.99. For example i =
    // 1000 gives 46002 for the opening and 46000 + 1000 / 480.0 ≈ 46002.083 for the closing, a
    // whole day plus two hours.
    sql.exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO KORVA_MAN__EXPORT_ORDEM SELECT i, 100000 + i, "
            "'Manutenção do rolamento do motor ' || (i * 7919 % 977) || ' da linha de envase', "
            "46000 + i / 500, CASE WHEN i % 3 = 0 THEN NULL ELSE 46000 + i / 480.0 END, "
            "(i % 10000) / 100.0, 'João Conceição ' || (i % 300), i % 12, "
            "substr('NAEFP', 1 + i % 5, 1) FROM n")
            .arg(rows));
    // The suite's Database is attached to the same named connection, so Query objects made later
    // read the table created just above.
    auto database = std::make_unique<korva::db::Database>(korva::db::DataBaseName);
    database->attach(connectionName);
    return database;
}

// One exported column: the field read from the query, its heading in the file, and the type that
// decides how cellsOf converts the value and which writer call the direct paths use.
struct Column
{
    const char *field;
    const char *caption;
    korva::db::FieldType type;
};
// This order is the column order of the view, of the flat cell vectors and of both files; cellsOf,
// XlsxDirect and writeDirect all index into it by column number.
const Column columns[] = {
    {"NUMERO", "Ordem Serviço", korva::db::FieldType::Integer},
    {"DESCRICAO", "Descrição Ordem Serviço", korva::db::FieldType::String},
    {"DATA_ABERTURA", "Data Abertura", korva::db::FieldType::DateTime},
    {"DATA_ENCERRAMENTO", "Data Encerramento", korva::db::FieldType::DateTime},
    {"CUSTO", "Custo", korva::db::FieldType::Float},
    {"NOME_FUNCIONARIO", "Nome Funcionário", korva::db::FieldType::String},
    {"CODIGO_RISCO", "Risco", korva::db::FieldType::Integer},
    {"SITUACAO", "Situação", korva::db::FieldType::String},
};
// Turns a flat cell index into a position: index i sits in row i / columnCount + 1 (row 0 holds
// the titles) and column i % columnCount. With 8 columns, index 17 is row 3, column 1.
constexpr int columnCount = int(std::size(columns));

// A list as its screen shows it: a dataset under the list screens' table view.
struct List
{
    // Members are destroyed in reverse order, so the view goes first, then the data source, then
    // the query that both of them point at.
    std::unique_ptr<korva::db::Query> query;
    std::unique_ptr<korva::ui::DataSource> source;
    std::unique_ptr<korva::ui::GridTableView> view;
};

List makeList(int rows)
{
    List list;
    list.query = std::make_unique<korva::db::Query>();
    // Limiting by SEQUENCIAL lets the .xls list reuse the same table with fewer rows. ORDER BY
    // keeps the grid and the prepared cells in the same row order.
    list.query->setSql(QStringLiteral("SELECT * FROM KORVA_MAN.EXPORT_ORDEM WHERE SEQUENCIAL <= "
                                      "%1 ORDER BY SEQUENCIAL")
                           .arg(rows));
    // Declared as date-times so the two REAL columns come back as date-time values, which cellsOf
    // turns into day counts.
    list.query->declareFieldType(QStringLiteral("DATA_ABERTURA"), korva::db::FieldType::DateTime);
    list.query->declareFieldType(QStringLiteral("DATA_ENCERRAMENTO"),
                                 korva::db::FieldType::DateTime);
    list.query->Open();
    list.source = std::make_unique<korva::ui::DataSource>(list.query.get());
    list.view = std::make_unique<korva::ui::GridTableView>();
    for (const Column &c : columns)
        list.view->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
    list.view->setDataSource(list.source.get());
    return list;
}

// The same cells, ready to write: texts, numbers and day counts.
using Cell = std::variant<std::monostate, QString, double>;
// utf8 gets one entry for every entry of values, empty for non-text cells, so utf8[i] and
// values[i] always describe the same cell.
struct Cells
{
    std::vector<Cell> values;      // row by row
    std::vector<std::string> utf8; // the texts in UTF-8, for libxlsxwriter
};

Cells cellsOf(korva::db::Query &query)
{
    Cells cells;
    // Reads through the query that makeList already opened, so none of this work falls inside the
    // timed loops. fieldIndex is looked up again for every cell.
    for (int row = 0; row < query.recordCount(); ++row) {
        for (const Column &c : columns) {
            const QVariant value = query.value(row, query.fieldIndex(QString::fromLatin1(c.field)));
            // NULL becomes monostate, which both direct writers skip, so the cell stays empty in
            // the file.
            if (value.isNull())
                cells.values.emplace_back();
            else if (c.type == korva::db::FieldType::String)
                cells.values.emplace_back(value.toString());
            else if (c.type == korva::db::FieldType::DateTime)
                cells.values.emplace_back(
                    double(QDate(1899, 12, 30).daysTo(value.toDateTime().date())) +
                    value.toDateTime().time().msecsSinceStartOfDay() / 86400000.0);
            else
                cells.values.emplace_back(value.toDouble());
            const QString *text = std::get_if<QString>(&cells.values.back());
            cells.utf8.push_back(text ? text->toStdString() : std::string());
        }
    }
    return cells;
}

struct Fixture
{
    // Declared first so it is destroyed last: the database file and the outputs are removed only
    // after the queries and the Database are gone.
    QTemporaryDir dir;
    std::unique_ptr<korva::db::Database> database;
    List list;    // every row
    List xlsList; // the rows an .xls holds
    Cells cells;
    Cells xlsCells;
};
// Created by setUp after the arguments are parsed and deleted by main after the runs. Every
// benchmark dereferences it without a check.
Fixture *fixture = nullptr;

void setUp()
{
    fixture = new Fixture;
    fixture->database =
        createDatabase(fixture->dir.filePath(QStringLiteral("export.db")), rowCount);
    fixture->list = makeList(rowCount);
    // The .xls list is a second query over the first min(rows, 65 535) keys, not a slice of the
    // first list.
    fixture->xlsList = makeList(std::min(rowCount, xlsRowLimit));
    fixture->cells = cellsOf(*fixture->list.query);
    fixture->xlsCells = cellsOf(*fixture->xlsList.query);
}

QString outFile(const char *name)
{
    return fixture->dir.filePath(QString::fromLatin1(name));
}

void XlsxDirect(benchmark::State &state)
{
    const QByteArray file = outFile("direct.xlsx").toUtf8();
    const Cells &cells = fixture->cells;
    for (auto _ : state) {
        // constant_memory makes libxlsxwriter flush a row once a later row is started, so cells
        // must be written row by row; the row-major loop below keeps that order. use_zip64 lets
        // large row counts go past the classic ZIP size limits.
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Plan1");
        lxw_format *date = workbook_add_format(workbook);
        format_set_num_format(date, "dd/mm/yyyy");
        lxw_format *dateTime = workbook_add_format(workbook);
        format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
        // Title row 0 has no format. Captions go in as the UTF-8 literals of the table.
        for (int c = 0; c < columnCount; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].caption, nullptr);
        for (size_t i = 0; i < cells.values.size(); ++i) {
            const lxw_row_t row = lxw_row_t(i / columnCount + 1);
            const int c = int(i % columnCount);
            const Cell &cell = cells.values[i];
            if (std::holds_alternative<QString>(cell)) {
                worksheet_write_string(sheet, row, lxw_col_t(c), cells.utf8[i].c_str(), nullptr);
            } else if (const double *number = std::get_if<double>(&cell)) {
                // Whole day counts get the date format and fractional ones the date-and-time
                // format: 46002.0 shows as a date, 46002.083 as a date with 02:00:00. Numbers in
                // other columns are written without a format.
                lxw_format *format = nullptr;
                if (columns[c].type == korva::db::FieldType::DateTime)
                    format = *number == std::trunc(*number) ? date : dateTime;
                worksheet_write_number(sheet, row, lxw_col_t(c), *number, format);
            }
        }
        // workbook_close writes the file and frees the workbook. On failure the run is marked as
        // an error instead of being reported as a time.
        if (workbook_close(workbook) != LXW_NO_ERROR)
            state.SkipWithError("libxlsxwriter did not write the file");
    }
}

// The module's own writer, fed from the prepared cells, so the only difference to exportGrid is
// reading the view. The date-or-number choice per column matches XlsxDirect; the date format
// itself is left to writeDate.
void writeDirect(const Cells &cells, korva::sheet::SheetFormat format, const QString &file)
{
    auto writer = korva::sheet::createSheetWriter(format, file, QStringLiteral("Plan1"));
    for (int c = 0; c < columnCount; ++c)
        writer->writeText(0, c, QString::fromUtf8(columns[c].caption));
    for (size_t i = 0; i < cells.values.size(); ++i) {
        const int row = int(i / columnCount + 1);
        const int c = int(i % columnCount);
        const Cell &cell = cells.values[i];
        if (const QString *text = std::get_if<QString>(&cell))
            writer->writeText(row, c, *text);
        else if (const double *number = std::get_if<double>(&cell)) {
            if (columns[c].type == korva::db::FieldType::DateTime)
                writer->writeDate(row, c, *number);
            else
                writer->writeNumber(row, c, *number);
        }
    }
    // Nothing is on disk until save, and save falls inside the timed loop of both callers.
    writer->save();
}

void XlsxWriterDirect(benchmark::State &state)
{
    for (auto _ : state)
        writeDirect(fixture->cells, korva::sheet::SheetFormat::Xlsx, outFile("writer.xlsx"));
}

void XlsxGridExport(benchmark::State &state)
{
    for (auto _ : state)
        korva::exportGrid(*fixture->list.view, outFile("grid.xlsx"),
                          korva::sheet::SheetFormat::Xlsx);
    // Read after the loop, this records how many rows the view holds and so how many rows each
    // iteration wrote.
    state.counters["rows"] = fixture->list.view->model()->rowCount();
}

// The user's whole road: the save dialog answered with the file, the replace question with
// Yes, then the export under its progress window and the closing message.
class AnsweringDialogs final : public korva::ui::DialogService
{
public:
    explicit AnsweringDialogs(QString fileName)
        : fileName_(std::move(fileName))
    {}
    // Any message offering Yes, such as the replace question, is answered Yes; every other
    // message, such as the closing one, is answered Ok.
    int message(const korva::ui::Message &message) override
    {
        return message.buttons.testFlag(korva::ui::MsgDlgButton::Yes) ? korva::ui::mrYes
                                                                      : korva::ui::mrOk;
    }
    // Every text prompt is answered as cancelled.
    std::optional<QString> input(const korva::ui::InputRequest &) override { return {}; }
    // Accepts the save dialog with the fixed file, so every iteration writes the same path.
    bool fileDialog(korva::ui::FileDialogRequest &request) override
    {
        request.fileName = fileName_;
        return true;
    }

private:
    QString fileName_;
};

void XlsxExportaGridExcel(benchmark::State &state)
{
    // installDialogService hands back the service it replaces. That service is put back after the
    // loop, so later benchmarks use the original dialogs again.
    auto previous =
        korva::ui::installDialogService(std::make_unique<AnsweringDialogs>(outFile("dialog.xlsx")));
    for (auto _ : state)
        korva::ExportaGridExcel(fixture->list.view.get());
    korva::ui::installDialogService(std::move(previous));
}

void XlsDirect(benchmark::State &state)
{
    for (auto _ : state)
        writeDirect(fixture->xlsCells, korva::sheet::SheetFormat::Xls, outFile("direct.xls"));
}

void XlsGridExport(benchmark::State &state)
{
    for (auto _ : state)
        korva::exportGrid(*fixture->xlsList.view, outFile("grid.xls"),
                          korva::sheet::SheetFormat::Xls);
    // As for .xlsx, this records the number of rows written, here at most 65 535.
    state.counters["rows"] = fixture->xlsList.view->model()->rowCount();
}

} // namespace

BENCHMARK(XlsxDirect)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(XlsxWriterDirect)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(XlsxGridExport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(XlsxExportaGridExcel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(XlsDirect)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(XlsGridExport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

int main(int argc, char **argv)
{
    // Without a display Qt needs the offscreen platform, and a QT_QPA_PLATFORM already set is
    // kept. It must be set before QApplication, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // takeRows removes --rows from the arguments and stores its value in rowCount; only the other
    // arguments go on to the benchmark library.
    std::vector<char *> rest = korva::bench::takeRows(argc, argv, rowCount);
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    // Runs after Initialize and before any benchmark, so building the database and the cells is
    // not measured.
    setUp();
    // The reporter gets a label and a name for each of the two direct benchmarks, along with
    // rowCount.
    korva::bench::MedianReporter reporter({{"XlsxDirect", "libxlsxwriter alone", "Xlsx"},
                                           {"XlsDirect", "BIFF8 writer alone", "XlsGrid"}},
                                          rowCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The fixture is deleted before the connection is removed, so no query or Database still uses
    // the connection at that point.
    delete fixture;
    QSqlDatabase::removeDatabase(connectionName);
    return 0;
}
