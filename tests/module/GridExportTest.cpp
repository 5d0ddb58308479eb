// The grid export over real table views on a real SQLite dataset; each file is read back by a
// real reader (xlrd, openpyxl).

#include "module/GridExport.h"

#include "platform/db/Query.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ModalResult.h"
#include "ScriptedDialogs.h"
#include "SheetReader.h"
#include "SqliteConnection.h"
#include "TempDir.h"

#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace korva;
using test::SheetCell;

namespace {

// 30 characters repeated 70 times gives 2100, and left cuts this to 2000, filling the
// VARCHAR2(2000) column exactly. The export must write it back whole.
const QString longText = QStringLiteral("Inspeção da bomba de recalque ").repeated(70).left(2000);

// Each test gets a SQLite file in its own temporary folder with four rows in ORDEM, an open query
// over them, and a grid bound to that query through a data source.
class GridExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db().execute(QStringLiteral("CREATE TABLE ORDEM (NUMERO NUMBER(11), DESCRICAO "
                                    "VARCHAR2(2000), ABERTURA DATE, CUSTO NUMBER(12,2), "
                                    "SITUACAO VARCHAR2(1))"));
        // Row 2 has no cost and row 3 no opening date. The expected cells leave those positions
        // out, so a null is written as no cell at all.
        const struct
        {
            int numero;
            QString descricao;
            QVariant abertura;
            QVariant custo;
            const char *situacao;
        } rows[] = {
            {1, QStringLiteral("Manutenção preventiva"), QDateTime(QDate(2026, 2, 1), QTime()),
             150.5, "A"},
            {2, QStringLiteral("Troca de óleo"), QDateTime(QDate(2026, 2, 3), QTime(14, 30)),
             QVariant(), "N"},
            {3, longText, QVariant(), 99, "E"},
            {4, QStringLiteral("Alinhamento do eixo"), QDateTime(QDate(2026, 1, 20), QTime()), 12,
             "A"},
        };
        for (const auto &r : rows)
            db().execute(QStringLiteral("INSERT INTO ORDEM VALUES (:numero, :descricao, "
                                        ":abertura, :custo, :situacao)"),
                         {{QStringLiteral("numero"), r.numero},
                          {QStringLiteral("descricao"), r.descricao},
                          {QStringLiteral("abertura"), r.abertura},
                          {QStringLiteral("custo"), r.custo},
                          {QStringLiteral("situacao"), QString::fromLatin1(r.situacao)}});
        query.setSql(QStringLiteral(
            "SELECT NUMERO, DESCRICAO, ABERTURA, CUSTO, SITUACAO FROM ORDEM ORDER BY NUMERO"));
        // Declared as DateTime so the export writes date cells for ABERTURA, which the reader
        // reports as "date".
        query.declareFieldType(QStringLiteral("ABERTURA"), db::FieldType::DateTime);
        query.Open();

        // The list screens' view: a column shown through a text of its own, one hidden.
        grid.addColumn(QStringLiteral("NUMERO"), QStringLiteral("Ordem Serviço"))
            .setDisplayText([](const QVariant &v) {
                // Zero-pads to 11 digits: 1 becomes "00000000001", exported as text rather than as
                // the number.
                return QStringLiteral("%1").arg(v.toLongLong(), 11, 10, QLatin1Char('0'));
            });
        grid.addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
        grid.addColumn(QStringLiteral("ABERTURA"), QStringLiteral("Data Abertura"));
        grid.addColumn(QStringLiteral("CUSTO"), QStringLiteral("Custo"));
        // SITUACAO is hidden, so the sheet has four columns, 0 to 3, with no Situação.
        grid.addColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação")).setVisible(false);
        grid.setDataSource(&source);
    }

    db::Database &db() { return connection.database(); }

    test::TempDir dir;
    // Declared after dir because the database file lives in it. Members are destroyed in reverse,
    // so the grid and query go before the connection and the folder.
    test::SqliteConnection connection{dir.file(QStringLiteral("ordens.db"))};
    db::Query query;
    ui::DataSource source{&query};
    ui::GridTableView grid;
};

// Every row of the list view as the reader sees it.
const std::vector<SheetCell> wholeGrid = {
    {0, 0, "text", "Ordem Serviço"},
    {0, 1, "text", "Descrição"},
    {0, 2, "text", "Data Abertura"},
    {0, 3, "text", "Custo"},
    {1, 0, "text", "00000000001"},
    {1, 1, "text", "Manutenção preventiva"},
    {1, 2, "date", "2026-02-01T00:00:00"},
    {1, 3, "number", "150.5"},
    {2, 0, "text", "00000000002"},
    {2, 1, "text", "Troca de óleo"},
    {2, 2, "date", "2026-02-03T14:30:00"},
    {3, 0, "text", "00000000003"},
    {3, 1, "text", longText},
    {3, 3, "number", "99"},
    {4, 0, "text", "00000000004"},
    {4, 1, "text", "Alinhamento do eixo"},
    {4, 2, "date", "2026-01-20T00:00:00"},
    {4, 3, "number", "12"},
};

TEST_F(GridExportTest, ExportaGridExcelWritesTheChosenFileInTheFormatOfItsExtension)
{
    const QString done = QStringLiteral("Exportação do grid concluída.");
    const QString replace = QStringLiteral("Arquivo já existe. Deseja substituí-lo?");
    const QString unsupported = QStringLiteral("Extensão de arquivo não suportada!");
    struct Case
    {
        QString typed;    // the name typed in the dialog; empty: cancelled
        int filterIndex;  // the filter chosen: 0 .xlsx, 1 .xls
        bool exists;      // a file of that name is there before
        int replaceReply; // the answer to the question about it
        QString written;  // the file that must hold the grid afterwards; empty: none
        QStringList messages;
        QString error; // raised to the error window
    };
    // Extensions match regardless of case. A name without an extension takes the one of the chosen
    // filter, while a typed extension wins over the filter ("lista.xlsx" under the .xls filter
    // stays .xlsx). A .csv name raises an error with no message. Answering No to the replace
    // question keeps the old file.
    const Case cases[] = {
        {"Lista.XLSX", 0, false, 0, "Lista.XLSX", {done}, {}},
        {"lista.xlsx", 1, false, 0, "lista.xlsx", {done}, {}},
        {"LISTA.XLS", 0, false, 0, "LISTA.XLS", {done}, {}},
        {"lista", 0, false, 0, "lista.xlsx", {done}, {}},
        {"lista", 1, false, 0, "lista.xls", {done}, {}},
        {"lista.csv", 0, false, 0, {}, {}, unsupported},
        {"lista.xls", 1, true, ui::mrNo, {}, {replace}, {}},
        {"lista.xls", 1, true, ui::mrYes, "lista.xls", {replace, done}, {}},
        {{}, 0, false, 0, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " filter " + std::to_string(c.filterIndex));
        test::TempDir out;
        // Only a case marked as existing gets a file made in advance, holding "anterior".
        const QString existing = c.exists ? out.file(c.typed) : QString();
        if (c.exists) {
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("anterior");
        }
        test::ScriptedDialogs dialogs;
        // nullopt stands for a cancelled dialog, which must write nothing and show no message.
        dialogs.answerFile(c.typed.isEmpty() ? std::nullopt : std::optional(out.file(c.typed)),
                           c.filterIndex);
        if (c.exists)
            dialogs.answer({c.replaceReply});
        QString raised;
        // The hook captures the error text instead of opening the error window, so each case can
        // compare it.
        ui::setExceptionHook(
            [&](QObject *, const std::exception &e) { raised = ui::errorText(e); });
        ui::guarded(&grid, [&] { ExportaGridExcel(&grid); });
        ui::clearExceptionHook();

        ASSERT_EQ(dialogs.fileRequests().size(), 1u);
        const ui::FileDialogRequest &request = dialogs.fileRequests().front();
        EXPECT_EQ(request.title, QStringLiteral("Exportar dados do grid"));
        EXPECT_EQ(request.filter,
                  QStringLiteral("Excel XLSX (*.xlsx *.XLSX);;Excel XLS (*.xls *.XLS)"));
        EXPECT_EQ(request.kind, ui::FileDialogKind::Save);
        EXPECT_EQ(dialogs.texts(), c.messages);
        for (const ui::Message &message : dialogs.messages()) {
            const bool question = message.text == replace;
            EXPECT_EQ(message.type,
                      question ? ui::MsgDlgType::Confirmation : ui::MsgDlgType::Information);
            EXPECT_EQ(message.buttons, question ? ui::MsgDlgButton::Yes | ui::MsgDlgButton::No
                                                : ui::MsgDlgButtons(ui::MsgDlgButton::Ok));
        }
        EXPECT_EQ(raised, c.error);
        const QStringList files = QDir(out.file({})).entryList(QDir::Files);
        // When nothing should be written, the folder holds at most the pre-existing file, and its
        // contents must be unchanged.
        if (c.written.isEmpty()) {
            EXPECT_EQ(files, c.exists ? QStringList{c.typed} : QStringList());
            if (c.exists) {
                QFile file(existing);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), "anterior");
            }
        } else {
            EXPECT_EQ(files, QStringList{c.written});
            // Whatever the format, the reader must get back the same cells as the list view shows.
            EXPECT_EQ(test::readSheet(out.file(c.written)).cells, wholeGrid);
        }
    }
}

// A view under a sort and filter proxy, with a column moved, a column and a row hidden (as a
// list hides the rows it leaves out of an export): the file holds what the user sees, in
// the order seen.
TEST_F(GridExportTest, ExportsTheVisibleRowsAndColumnsInTheOrderShown)
{
    ui::DatasetModel model;
    // The model has no display text of its own, so NUMERO is exported here as the number, not as
    // padded text.
    model.setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Número"), {}, {}, false, {}},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), {}, {}, false, {}},
                      {QStringLiteral("ABERTURA"), QStringLiteral("Abertura"), {}, {}, false, {}},
                      {QStringLiteral("CUSTO"), QStringLiteral("Custo"), {}, {}, false, {}},
                      {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), {}, {}, false, {}}});
    model.setDataset(&query);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // Filters on column 4 (SITUACAO), keeping A and N and dropping order 3, whose situation is E.
    proxy.setFilterKeyColumn(4);
    proxy.setFilterRegularExpression(QRegularExpression(QStringLiteral("^[AN]$"))); // not E
    // By description the three kept rows are Alinhamento (4), Manutenção (1) and Troca (2), so
    // proxy row 2 is Troca de óleo.
    proxy.sort(1, Qt::AscendingOrder); // by description
    QTableView view;
    view.setModel(&proxy);
    view.setColumnHidden(3, true);              // Custo
    view.horizontalHeader()->moveSection(2, 0); // Abertura first
    view.setRowHidden(2, true);                 // "Troca de óleo", third by description
    const std::vector<SheetCell> expected = {
        {0, 0, "text", "Abertura"},
        {0, 1, "text", "Número"},
        {0, 2, "text", "Descrição"},
        {0, 3, "text", "Situação"},
        {1, 0, "date", "2026-01-20T00:00:00"},
        {1, 1, "number", "4"},
        {1, 2, "text", "Alinhamento do eixo"},
        {1, 3, "text", "A"},
        {2, 0, "date", "2026-02-01T00:00:00"},
        {2, 1, "number", "1"},
        {2, 2, "text", "Manutenção preventiva"},
        {2, 3, "text", "A"},
    };
    for (const sheet::SheetFormat format : {sheet::SheetFormat::Xls, sheet::SheetFormat::Xlsx}) {
        // formatName supplies the suffix, giving a separate file for each format.
        const QString file = dir.file(QStringLiteral("visivel") + sheet::formatName(format));
        exportGrid(view, file, format);
        EXPECT_EQ(test::readSheet(file).cells, expected) << file.toStdString();
    }
}

// Rows hidden in the list, and rows a filter of the export leaves out (a list's unticked
// rows), are not written.
TEST_F(GridExportTest, RowsHiddenOrFilteredOutAreLeftOut)
{
    // Grid row 0 (order 1) is hidden, and the filter drops grid row 2 (order 3). Orders 2 and 4
    // remain and move up to sheet rows 1 and 2, under the title row.
    grid.setRowHidden(0, true);
    const QString file = dir.file(QStringLiteral("marcadas.xlsx"));
    test::ScriptedDialogs dialogs;
    dialogs.answerFile(file);
    ExportaGridExcel(&grid, [](int row) { return row != 2; });
    std::vector<SheetCell> expected;
    for (const SheetCell &cell : wholeGrid) {
        if (cell.row == 0 || cell.row == 2)
            expected.push_back({cell.row == 0 ? 0 : 1, cell.column, cell.type, cell.value});
        else if (cell.row == 4)
            expected.push_back({2, cell.column, cell.type, cell.value});
    }
    EXPECT_EQ(test::readSheet(file).cells, expected);
}

TEST_F(GridExportTest, AGridBeyondTheXlsRowLimitIsRefusedBeforeAnyFileIsWritten)
{
    // The recursive select inserts NUMERO 5 to 65535, which is 65531 rows. Together with the four
    // fixture rows that makes 65535 data rows.
    db().execute(QStringLiteral(
        "INSERT INTO ORDEM (NUMERO, SITUACAO) WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL "
        "SELECT i + 1 FROM n WHERE i < 65535) SELECT i, 'A' FROM n"));
    query.close();
    query.Open();
    ASSERT_EQ(query.recordCount(), 65535); // with the title row, 65 536 rows: the limit
    const QString file = dir.file(QStringLiteral("grande.xls"));
    exportGrid(grid, file, sheet::SheetFormat::Xls);
    // Sheet rows are zero-based, so a last row of 65535 means 65536 rows with the titles: the most
    // .xls can take.
    EXPECT_EQ(test::readSheet(file).cells.back().row, 65535);

    // One row more makes 65537 with the titles, so the export must refuse.
    db().execute(QStringLiteral("INSERT INTO ORDEM (NUMERO, SITUACAO) VALUES (65536, 'A')"));
    query.close();
    query.Open();
    // The first file is removed so the check at the end shows whether the refused export wrote
    // anything.
    QFile::remove(file);
    try {
        exportGrid(grid, file, sheet::SheetFormat::Xls);
        ADD_FAILURE() << "no error";
    } catch (const sheet::SheetError &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("O formato .xls comporta no máximo 65.536 linhas, e o grid tem "
                                 "65.537 (com a linha dos títulos). Exporte para .xlsx ou filtre "
                                 "o grid."));
    }
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
