/*
 * Tests for the data-aware grids and the table model behind them, all working over the fixture's
 * three-row equipment query. QAbstractItemModelTester watches DatasetModel through inserts,
 * deletes, cancels, close and reopen. DBGrid and GridTableView are checked for keeping their
 * current row in step with the dataset, for sending header clicks and typed keys to screen
 * handlers, and for writing edits and ticks into fields. Further tests cover FormatFloat masks,
 * footer summaries, empty-data text, header sort indicators and an offscreen render. Errors thrown
 * by handlers are caught by the fixture's scripted dialogs, and showWindow is called before
 * anything that needs real focus.
 */
#include "platform/ui/Grids.h"

#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Translation.h"
#include "UiFixture.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryFile>

using namespace korva;
using db::DatasetState;

namespace {

class GridsTest : public test::UiFixture
{
protected:
    // Builds a grid of the given type on the fixture window, bound to the shared source, so it
    // follows equipment's rows and current record. Column indexes 0, 1 and 2 are TAG, INSTALACAO
    // and CUSTO in that order, and tests refer to them by index. The layout makes the window the
    // grid's owner.
    template<typename Grid> Grid *addGrid()
    {
        auto *grid = new Grid(&window);
        grid->setObjectName(QStringLiteral("Grade"));
        grid->setDataSource(&source);
        grid->addColumn(QStringLiteral("TAG"), QStringLiteral("Tag"), 90);
        grid->addColumn(QStringLiteral("INSTALACAO"), QStringLiteral("Instalação"), 90);
        grid->addColumn(QStringLiteral("CUSTO"), QStringLiteral("Custo"), 80);
        layout->addWidget(grid);
        return grid;
    }

    // Clicks the header of a column, in its caption row.
    static void clickHeader(QTableView *grid, int column)
    {
        QHeaderView *header = grid->horizontalHeader();
        // Clicks 10 in from the section's left edge and 6 above the header's bottom. With a band
        // row on top, that still lands on the caption row rather than the band.
        const QPoint at(header->sectionViewportPosition(column) + 10, header->height() - 6);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
};

// Collects what the model tester reports.
class TesterWarnings
{
public:
    // Replaces the process-wide Qt message handler for this object's lifetime and puts back the
    // previous one on destruction. Messages go to a function-static list because the handler is a
    // plain static function. That list outlives each use, so callers must clear it.
    TesterWarnings() { previous = qInstallMessageHandler(&TesterWarnings::handle); }
    ~TesterWarnings() { qInstallMessageHandler(previous); }
    static QStringList &seen()
    {
        static QStringList messages;
        return messages;
    }

private:
    // Only warnings and worse are kept. In Warning mode, the model tester reports its failures
    // that way.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            seen() << text;
    }
    QtMessageHandler previous;
};

// Row 1 is MOTOR-02 with ATIVO 'N'. Because the ATIVO column carries the values S and N, that cell
// reads as Unchecked. Row 2's CUSTO of 80 reads as "80" and is right-aligned.
TEST_F(GridsTest, ModelPassesTheModelTesterThroughEveryDatasetChange)
{
    TesterWarnings warnings;
    TesterWarnings::seen().clear();
    db::UpdateSql update;
    equipment.setUpdateObject(&update);
    ui::DatasetModel model;
    model.setColumns({{QStringLiteral("TAG"), {}, {}, {}, false, {}},
                      {QStringLiteral("ATIVO"),
                       QStringLiteral("Ativo"),
                       QStringLiteral("S"),
                       QStringLiteral("N"),
                       false,
                       {}},
                      {QStringLiteral("CUSTO"), {}, {}, {}, false, {}}});
    // The tester is attached before setDataset, so it also checks the change from no rows to
    // three.
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setDataset(&equipment);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "BOMBA-01");
    EXPECT_EQ(model.data(model.index(1, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), "80");
    EXPECT_EQ(model.data(model.index(2, 2), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    // Inserting while on row 1 puts the new row at index 1 and pushes MOTOR-02 to 2, giving 4
    // rows. After the post, moving to 2 and deleting removes MOTOR-02, so VALV-03 becomes row 2
    // and the count is back to 3.
    equipment.moveTo(1);
    equipment.insert(); // between the first and the second row
    EXPECT_EQ(model.rowCount(), 4);
    equipment.fieldByName(QStringLiteral("TAG")).setValue(QStringLiteral("NOVO-04"));
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "NOVO-04");
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "MOTOR-02");
    equipment.post();
    equipment.moveTo(2);
    equipment.deleteRecord();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "VALV-03");
    equipment.append();
    equipment.cancel(); // the appended row goes
    equipment.close();
    EXPECT_EQ(model.rowCount(), 0);
    equipment.Open();
    EXPECT_EQ(model.rowCount(), 3);
    // An empty column list shows one column per field of the dataset.
    model.setColumns({}); // every field
    EXPECT_EQ(model.columnCount(), equipment.fieldCount());
    EXPECT_TRUE(TesterWarnings::seen().isEmpty())
        << TesterWarnings::seen().join(u'\n').toStdString();
}

TEST_F(GridsTest, GridAndDatasetShareTheCurrentRow)
{
    auto *grid = addGrid<ui::DBGrid>();
    showWindow();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    equipment.moveTo(2);
    EXPECT_EQ(grid->currentIndex().row(), 2);

    grid->setFocus();
    // Up from row 2 moves the dataset to 1. Clicking the middle of cell (0, 1) then moves it to
    // row 0 and makes INSTALACAO, at index 1, the selected column.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(equipment.recNo(), 1);
    const QRect first = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(equipment.recNo(), 0);
    EXPECT_EQ(grid->selectedIndex(), 1);
    EXPECT_EQ(grid->selectedField()->name(), "INSTALACAO");

    // A refused scroll leaves both on the dataset's row.
    equipment.beforeScroll = [](db::Query &) {
        ui::abortAction();
    };
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(equipment.recNo(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    equipment.beforeScroll = nullptr;

    // Rows come and go; the grid stays on the dataset's row.
    equipment.moveTo(2);
    // While on row 2, insert puts the new row at index 2. After cancel, index 2 is the old row
    // again. Reopening goes back to row 0 but keeps column 1 selected.
    equipment.insert();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    equipment.cancel();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    equipment.close();
    equipment.Open();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->selectedIndex(), 1); // the current column survives a reopen
}

TEST_F(GridsTest, HeaderClicksAndTypedKeysReachTheHandlers)
{
    auto *plain = addGrid<ui::DBGrid>();
    auto *table = addGrid<ui::GridTableView>();
    // Column 0 joins a new band and column 1 joins band 0, so the table's header has a band row
    // above its captions.
    table->column(0)->setBand(table->addBand(QStringLiteral("Equipamento")));
    table->column(1)->setBand(0);
    QList<int> titles;
    QList<int> headers;
    QString typed;
    plain->onTitleClick = [&](int column) {
        titles << column;
    };
    table->onHeaderClick = [&](int column) {
        headers << column;
        // The handler's DbError is expected to end up as a message in the fixture's scripted
        // dialogs rather than escaping the click.
        throw db::DbError(QStringLiteral("Ordenação indisponível."));
    };
    plain->onKeyPress = [&](QChar key) {
        typed += key;
    };
    showWindow();

    clickHeader(plain, 2);
    clickHeader(table, 1);
    EXPECT_EQ(titles, QList<int>{2});
    EXPECT_EQ(headers, QList<int>{1});
    EXPECT_EQ(dialogs.texts(), QStringList{"Ordenação indisponível."});
    // The band row above the captions is not a button.
    QHeaderView *header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, 4));
    EXPECT_EQ(headers.size(), 1);

    plain->setFocus();
    // Printable keys and Return reach onKeyPress as characters, with Return arriving as '\r', and
    // the dataset stays in Browse.
    QTest::keyClicks(plain, QStringLiteral("ab"));
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_EQ(typed, QStringLiteral("ab\r"));
    EXPECT_EQ(equipment.state(), DatasetState::Browse);
    // Only the screen's handler locates: the view's own search does not move the row too.
    const int row = equipment.recNo();
    // Waiting longer than the keyboard input interval makes "v" start a new keyboard search. If
    // the view searched by itself, the current row would move; an unchanged recNo shows that only
    // the screen's handler locates.
    QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search, not "ab\rv"
    QTest::keyClicks(plain, QStringLiteral("v"));
    EXPECT_EQ(equipment.recNo(), row);
}

TEST_F(GridsTest, TypingIntoAnEditableGridWritesTheField)
{
    auto *grid = addGrid<ui::DBGrid>();
    // The new column is index 3. Its check values make S a tick and N no tick.
    auto &active = grid->addColumn(QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 50);
    active.setCheckValues(QStringLiteral("S"), QStringLiteral("N"));
    showWindow();
    grid->setSelectedIndex(2);
    grid->setFocus();
    // The first key goes to the grid and opens an editor on CUSTO; the rest go to whatever widget
    // then has the focus, as they would for a user.
    for (const char key : {'5', '5'}) // as a user types: into whatever has the focus
        QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle(); // the editor hands its text over from the event loop
    EXPECT_EQ(equipment.state(), DatasetState::Edit);
    EXPECT_DOUBLE_EQ(equipment.fieldByName(QStringLiteral("CUSTO")).asFloat(), 55);
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "55");

    // A tick stores the column's values.
    QAbstractItemModel *rows = grid->model();
    // Ticking row 1 moves the dataset there, which posts the edit on row 0, then stores "S" in
    // ATIVO. The dataset remains in Edit afterwards, so it is posted explicitly.
    EXPECT_EQ(rows->index(1, 3).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(rows->setData(rows->index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(equipment.recNo(), 1); // the row typed into was posted on leaving it
    EXPECT_EQ(fieldText("ATIVO"), "S");
    equipment.post();

    // A new row stays inserted while its cells are typed: moving onto the row it is already
    // on would cancel it (untouched) or post it half-filled.
    equipment.append();
    const int added = equipment.recNo();
    EXPECT_TRUE(rows->setData(rows->index(added, 0), QStringLiteral("BMB-9"), Qt::EditRole));
    EXPECT_TRUE(rows->setData(rows->index(added, 2), 12, Qt::EditRole));
    EXPECT_EQ(equipment.state(), DatasetState::Insert);
    EXPECT_EQ(fieldText("TAG"), "BMB-9");
    equipment.cancel();

    // Read-only (as a view-only lock makes it): keys and ticks change nothing.
    grid->setReadOnly(true);
    active.setReadOnly(false);
    EXPECT_FALSE(rows->setData(rows->index(1, 3), Qt::Unchecked, Qt::CheckStateRole));
    grid->setFocus();
    QTest::keyClicks(grid, QStringLiteral("77"));
    EXPECT_EQ(equipment.state(), DatasetState::Browse);
    EXPECT_EQ(fieldText("ATIVO"), "S");
}

TEST_F(GridsTest, FormatFloatMasks)
{
    const QLocale previous;
    // The masks are read with ',' as the grouping sign and '.' as the decimal sign. The output
    // uses the default locale's signs, which under pt-BR turns 1234567.5 into "1.234.567,50". A
    // ';' splits positive and negative sections, and the negative section adds no minus of its
    // own, so -12 gives "(12,00)". "0" rounds 2.5 to "3", "0.##" drops the trailing zero of 1,50,
    // and quoted text is copied as it is.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const struct
    {
        const char *mask;
        double value;
        const char *text;
    } cases[] = {
        {"Total:,0", 1234, "Total:1.234"},
        {"Total:,0", 3, "Total:3"},
        {"#,##0.00", 1234567.5, "1.234.567,50"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"0.00", 0.004, "0,00"},
        {"0", 2.5, "3"},
        {"00000000000", 123, "00000000123"},
        {" ,0.00;- ,0.00", -3, "- 3,00"},
        {" ,0.00;- ,0.00", 1500.25, " 1.500,25"},
        {"#,0.00;(#,0.00)", -12, "(12,00)"},
        {"0.##", 1.5, "1,5"},
        {"'Itens: '0", 7, "Itens: 7"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ui::FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.text))
            << c.mask << " " << c.value;
    }
    // EXPECT failures do not stop the loop, so the default locale taken before the change is
    // always put back.
    QLocale::setDefault(previous);
}

TEST_F(GridsTest, FooterSummariesAndEmptyText)
{
    auto *table = addGrid<ui::GridTableView>();
    table->column(0)->setSummary(ui::SummaryKind::Count, QStringLiteral("Total:,0"));
    table->column(2)->setSummary(ui::SummaryKind::Sum, QStringLiteral("0.00"));
    table->setFooterVisible(true);
    // The default locale is not fixed here, so the expected decimal sign is read from it.
    const QString decimal = QLocale().decimalPoint();
    // Count gives 3 rows. The Sum over CUSTO is 1250.5 + 80 = 1330.50, with the NULL cost of row 2
    // adding nothing. Column 1 has no summary and shows an empty text.
    EXPECT_EQ(table->footerText(0), "Total:3");
    EXPECT_EQ(table->footerText(1), "");
    EXPECT_EQ(table->footerText(2), "1330" + decimal + "50");

    // An unposted appended row already counts: 4 rows and 1340.50. Cancelling it brings the count
    // back to 3.
    equipment.append();
    equipment.fieldByName(QStringLiteral("CUSTO")).setValue(10);
    EXPECT_EQ(table->footerText(0), "Total:4");
    EXPECT_EQ(table->footerText(2), "1340" + decimal + "50");
    equipment.cancel();
    EXPECT_EQ(table->footerText(0), "Total:3");

    // The footer sits under the rows, as wide as they are.
    showWindow();
    // The last child widget found is taken as the footer. Its top must sit one pixel below the
    // viewport's bottom.
    const auto *footer = table->findChildren<QWidget *>().back();
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->geometry().top(), table->viewport()->geometry().bottom() + 1);

    EXPECT_EQ(table->emptyText(), "<Sem dados para exibir>");
    QTemporaryFile texts;
    ASSERT_TRUE(texts.open());
    texts.write("[Português]\nscxGridNoDataInfoText=<Nenhum registro>\n");
    texts.close();
    ui::GridLocalizer localizer;
    ASSERT_TRUE(localizer.loadFromFile(texts.fileName()));
    // A localizer that is only loaded and activated changes the table's empty text without being
    // attached to the table. The file has a single section, and no language is selected.
    localizer.setActive(true);
    EXPECT_EQ(table->emptyText(), "<Nenhum registro>");
}

TEST_F(GridsTest, SortOrderShowsAsTheHeaderIndicator)
{
    auto *table = addGrid<ui::GridTableView>();
    table->column(1)->setSortOrder(ui::SortOrder::Descending);
    table->column(2)->setHeaderAlignment(Qt::AlignCenter);
    QStyleOptionHeader option;
    // The protected virtual, reached through a member pointer (the header is the table's own).
    struct Probe : QHeaderView
    {
        // initStyleOptionForIndex is protected. A class derived from QHeaderView may take its
        // address, and the result is a member pointer that can be called on the table's own
        // header.
        static auto styleOption() { return &Probe::initStyleOptionForIndex; }
    };
    const QHeaderView *header = table->horizontalHeader();
    (header->*Probe::styleOption())(&option, 1);
    // Descending is expected to show as SortUp, and a column with no sort order shows no
    // indicator.
    EXPECT_EQ(option.sortIndicator, QStyleOptionHeader::SortUp);
    (header->*Probe::styleOption())(&option, 2);
    EXPECT_EQ(option.sortIndicator, QStyleOptionHeader::None);
    EXPECT_EQ(option.textAlignment, Qt::AlignCenter);
}

// A list screen's table drawn offscreen: bands, sort indicator, footer, twenty rows. Set
// KORVA_UI_SHOTS to a folder to keep the picture.
TEST_F(GridsTest, TableViewRendersTidily)
{
    db::Database &db = connection->database();
    // Adds ids 4 to 22, which is 19 rows and 22 in all. Tags are zero-padded to two digits, as in
    // EQP-04. The cost is id times 137.25, and the installation date is derived from the id.
    for (int id = 4; id <= 22; ++id) {
        db.execute(QStringLiteral("INSERT INTO KORVA_MAN.EQUIPAMENTO (ID, TAG, DESCRICAO, CUSTO, "
                                  "INSTALACAO, ATIVO, TIPO) VALUES (:id, :tag, :d, :c, :i, 'S', "
                                  "'P')"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("tag"), QStringLiteral("EQP-%1").arg(id, 2, 10, QChar(u'0'))},
                    {QStringLiteral("d"), QStringLiteral("Redutor da linha %1").arg(id % 5)},
                    {QStringLiteral("c"), id * 137.25},
                    {QStringLiteral("i"), QDate(2023, 1, id).startOfDay()}});
    }
    // Reopening makes the query read the rows inserted behind it.
    equipment.close();
    equipment.Open();
    auto *table = new ui::GridTableView(&window);
    table->setDataSource(&source);
    const int band = table->addBand(QStringLiteral("Equipamento"));
    table->addColumn(QStringLiteral("ID"), QStringLiteral("Código"), 70).setBand(band);
    table->addColumn(QStringLiteral("TAG"), QStringLiteral("Tag"), 90).setBand(band);
    table->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 170);
    table->addColumn(QStringLiteral("INSTALACAO"), QStringLiteral("Instalação"), 90)
        .setSortOrder(ui::SortOrder::Ascending);
    table->addColumn(QStringLiteral("CUSTO"), QStringLiteral("Custo"), 90)
        .setSummary(ui::SummaryKind::Sum, QStringLiteral("#,##0.00"));
    table->column(0)->setSummary(ui::SummaryKind::Count, QStringLiteral("Total:,0"));
    table->column(2)->setHeaderAlignment(Qt::AlignCenter);
    table->setFooterVisible(true);
    layout->addWidget(table);
    window.resize(560, 420);
    showWindow();
    equipment.moveTo(4);
    QCoreApplication::processEvents();

    const QByteArray folder = qgetenv("KORVA_UI_SHOTS");
    // The picture goes to the fixture's temporary folder unless KORVA_UI_SHOTS names a folder to
    // keep it in.
    const QString file = folder.isEmpty() ? dir.file(QStringLiteral("grid.png"))
                                          : QString::fromLocal8Bit(folder) + "/grid.png";
    const QImage image = table->grab().toImage();
    ASSERT_TRUE(image.save(file));
    // Scrolled to the end, the last row shows above the footer.
    table->scrollToBottom();
    QCoreApplication::processEvents();
    // Index 21 is the last of the 22 rows. After scrolling to the bottom, its bottom edge must be
    // within the viewport's height.
    const QRect last = table->visualRect(table->model()->index(21, 0));
    EXPECT_LE(last.bottom(), table->viewport()->height());
    if (!folder.isEmpty())
        table->grab().save(QString::fromLocal8Bit(folder) + "/grid-end.png");
    EXPECT_EQ(table->footerText(0), "Total:22");
    equipment.close();
    // With the dataset closed there are no rows, and Count gives "Total:0".
    EXPECT_EQ(table->footerText(0), "Total:0");
    if (!folder.isEmpty())
        table->grab().save(QString::fromLocal8Bit(folder) + "/grid-empty.png");
    // Reading the saved file back confirms it holds an image of the grabbed size.
    EXPECT_EQ(QImage(file).size(), image.size());
}

} // namespace
