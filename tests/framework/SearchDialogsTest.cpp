/*
 * Tests for the three search dialogs and the SQL helpers they share. Each dialog test queues a
 * callback with modal.then and then calls Open, which shows the dialog. The callback types, clicks
 * and presses keys, and the action that closes the dialog decides what Open returns. Fixture
 * helpers read rows straight from the dialog's Query, type into Word_Search, and click grid titles
 * and cells. Predicado, AlternaOrdemGrid and cutAtLastLine are also called directly, and the tests
 * check the statement text they leave and the messages recorded by dialogs. The expectations
 * assume KORVA_MAN.ITEM_TESTE holds five rows, coded 1 to 5.
 */
#include "FormFixture.h"
#include "framework/SqlText.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ModalRunner.h"
#include "WindowShot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace korva;
using framework::ColumnSearchDialog;
using framework::pgSingle;
using framework::pgWordSearch;
using framework::SearchDialog;
using framework::TF_PesquisaGlobal;
using framework::TF_PesquisaGlobal2;
using framework::TF_PesquisaGlobal5;

namespace {

// TF_PesquisaGlobal binds :wordsearch from the typed word. The column goes through UPPER, yet
// lower-case words such as "or" still match in the tests, so the bound value must be upper-cased.
const QString wordSearchSql =
    QStringLiteral("SELECT CODIGO, DESCRICAO FROM KORVA_MAN.ITEM_TESTE "
                   "WHERE UPPER(DESCRICAO) LIKE :wordsearch ORDER BY CODIGO");
// This is the caller's statement for TF_PesquisaGlobal2 and 5. Their Open wraps it between "SELECT
// * FROM (" and ")" and follows it with the where and order-by markers, as the Global2 test
// checks.
const QString itemsSql =
    QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR FROM KORVA_MAN.ITEM_TESTE ORDER BY CODIGO");

// The fixture members used below are modal (queued callbacks and the names of the dialogs shown),
// dialogs (recorded message boxes) and db(), which runs statements directly.
class SearchDialogsTest : public test::FormFixture
{
protected:
    // The modal window gets the keyboard, as the user's click on it would give it.
    static void activate(QWidget &window)
    {
        // Focus checks further on depend on the dialog being the active window, or key clicks
        // would land elsewhere.
        window.activateWindow();
        // An ASSERT in a void helper only returns from the helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // One column of the rows the dialog lists, in their order.
    static QStringList listed(SearchDialog &dialog, const QString &field = QStringLiteral("CODIGO"))
    {
        // The helper reads the query, not the grid, so it sees rows in statement order whether or
        // not a grid column is hidden.
        QStringList values;
        // Query is a pointer member, so this binds to the dialog's own query, the one its searches
        // reopen.
        db::Query &query = *dialog.Query;
        // Looking the field up by name keeps the helper right when a caller's SELECT puts the
        // columns in another order, as the test without word search does.
        const int column = query.fieldIndex(field);
        // A closed query yields an empty list instead of reading stale rows, which the "zzz" case
        // in the Global5 test relies on.
        for (int row = 0; query.isOpen() && row < query.recordCount(); ++row)
            values << query.value(row, column).toString();
        return values;
    }

    // This types the way a user would, so the dialog's own text-change handling runs.
    static void typeWord(SearchDialog &dialog, const QString &word)
    {
        // Focus comes first so the key clicks go through the line edit's event handling.
        dialog.Word_Search->setFocus();
        // Clearing first makes the new word replace the previous one rather than being appended to
        // it.
        dialog.Word_Search->clear();
        // keyClicks sends one key per character, so handlers that react to each change fire; the
        // Global5 test relies on this to enable B_Localiza.
        QTest::keyClicks(dialog.Word_Search, word);
    }

    // Enter in the search panel: the search, then the grid.
    static void searchWith(SearchDialog &dialog, const QString &word)
    {
        // Pressing Return after the word lets the dialog run the search and move focus to the
        // grid, as the word-mode cases check.
        typeWord(dialog, word);
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
    }

    static void clickTitle(QTableView *grid, int column)
    {
        // Mouse presses on a header are handled by its viewport, so positions are taken in
        // viewport coordinates.
        QHeaderView *header = grid->horizontalHeader();
        // The point is 10 px into the section, left of its right-edge resize handle, at
        // mid-height. sectionViewportPosition allows for horizontal scrolling.
        const QPoint at(header->sectionViewportPosition(column) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    static void clickRow(QTableView *grid, int row)
    {
        // Column 1 is used because column 0 can be hidden; in TF_PesquisaGlobal5 it holds ROWID,
        // and a hidden column's rect is empty.
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        // A single click moves the current row. A key or double-click afterwards decides what is
        // picked.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Only lines beginning "WHERE " are counted. After a search there should be exactly one such
    // line, and none before any search.
    static int conditionLines(const QStringList &sql)
    {
        int count = 0;
        for (const QString &line : sql)
            count += line.startsWith(QStringLiteral("WHERE ")) ? 1 : 0;
        return count;
    }
};

// ---------------------------------------------------------------------------------------------
// What the three have in common

TEST_F(SearchDialogsTest, ComponentsTextsAndKeys)
{
    // The three dialogs are built side by side to check the parts they share.
    TF_PesquisaGlobal global;
    TF_PesquisaGlobal2 global2;
    TF_PesquisaGlobal5 global5;
    // Each dialog is paired with its expected objectName, which also labels the failure through
    // SCOPED_TRACE.
    const std::vector<std::pair<SearchDialog *, QString>> dialogs = {
        {&global, "F_PesquisaGlobal"},
        {&global2, "F_PesquisaGlobal2"},
        {&global5, "F_PesquisaGlobal5"}};
    for (const auto &[dialog, name] : dialogs) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(dialog->objectName(), name);
        EXPECT_EQ(dialog->windowTitle(), "Pesquisa ");
        EXPECT_EQ(dialog->B_OK->text(), "&OK");
        EXPECT_EQ(dialog->B_Cancela->text(), "&Cancela");
        EXPECT_EQ(dialog->B_Tabela->text(), "&Tabela");
        EXPECT_TRUE(dialog->B_Tabela->isHidden());
        EXPECT_TRUE(dialog->DBGrid1->isReadOnly());
        // The query's databaseName is set by the dialog itself, not by the test.
        EXPECT_EQ(dialog->Query->databaseName(), "Data_Base");
        EXPECT_EQ(dialog->OK1->text(), "OK");
        // OK1 and Localizar1 are both bound to the keypad Enter key, while the tests below press
        // Return.
        EXPECT_EQ(dialog->OK1->shortcut(), QKeySequence(Qt::Key_Enter));
        EXPECT_EQ(dialog->Cancela1->text(), "Cancela");
        EXPECT_EQ(dialog->Cancela1->shortcut(), QKeySequence(Qt::Key_Escape));
        EXPECT_EQ(dialog->Pesquisar1->objectName(), "Pesquisar1");
        EXPECT_EQ(dialog->Pesquisar1->shortcut(), QKeySequence(Qt::Key_F3));
        EXPECT_EQ(dialog->Localizar1->text(), "&Localizar");
        EXPECT_EQ(dialog->Localizar1->shortcut(), QKeySequence(Qt::Key_Enter));
    }

    EXPECT_EQ(global.Label1->text(), "Modo de Pesquisa:");
    EXPECT_EQ(global.B_Pesquisa->text(), "&Pesquisar");
    // Each radio button is checked against its label and its tooltip text.
    const std::vector<std::tuple<QRadioButton *, QString, QString>> modes = {
        {global.RadioConteudo, "Conteúdo",
         "Considera o conteúdo do campo para executar a pesquisa"},
        {global.RadioIniciado, "Iniciado por",
         "Considera o início do campo para executar a pesquisa"},
        {global.RadioFinalizado, "Finalizado por",
         "Considera o final do campo para executar a pesquisa"}};
    for (const auto &[radio, text, hint] : modes) {
        EXPECT_EQ(radio->text(), text);
        EXPECT_EQ(radio->toolTip(), hint);
    }
    // Content matching is the starting mode, which is why the first word test needs no click.
    EXPECT_TRUE(global.RadioConteudo->isChecked());

    // The combo's items are collected in order, since the two dialogs list the same operators
    // differently.
    const auto operators = [](const QComboBox *box) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    };
    EXPECT_EQ(operators(global2.ComboBox2),
              QStringList({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
    // TF_PesquisaGlobal5 lists "Iniciado" first, yet its test expects "Contendo" current once
    // shown. Something other than item order therefore picks the operator.
    EXPECT_EQ(operators(global5.ComboBox2),
              QStringList({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
    // The casts reach the shared base, where the case radios live.
    for (ColumnSearchDialog *dialog : {static_cast<ColumnSearchDialog *>(&global2),
                                       static_cast<ColumnSearchDialog *>(&global5)}) {
        EXPECT_EQ(dialog->RadioMaiuscula->text(), "&Maiúsculas");
        EXPECT_EQ(dialog->RadioMinuscula->text(), "Mi&núsculas");
        EXPECT_EQ(dialog->RadioIdentico->text(), "&Idêntico");
        EXPECT_TRUE(dialog->RadioMaiuscula->isChecked());
    }
    EXPECT_EQ(global2.B_Pesquisa->text(), "&Pesquisar");
    EXPECT_EQ(global5.B_Localiza->text(), "&Localizar");
    EXPECT_EQ(global5.B_Localiza->toolTip(), "Localiza um registro");
}

TEST(SearchDialogsPredicate, EveryValueIsOneQuotedLiteral)
{
    struct Case
    {
        const char *operador;
        const char *valor;
        const char *expected;
    };
    // The value is trimmed, each quote inside it is doubled, and the whole is wrapped in one
    // literal with a trailing blank. For example, "' OR '1'='1" has each quote doubled and becomes
    // ''' OR ''1''=''1' inside the outer quotes. Comparison operators also get a quoted string, so
    // 10 becomes '10'. An empty Contendo value gives '%%'.
    const Case cases[] = {
        {"Contendo", " bomba ", "LIKE '%bomba%' "},
        {"Iniciado", "bo", "LIKE 'bo%' "},
        {"Finalizado", "ga", "LIKE '%ga' "},
        {"=", "D'Ávila", "= 'D''Ávila' "},
        {"<>", "' OR '1'='1", "<> ''' OR ''1''=''1' "},
        {">=", "10", ">= '10' "},
        {"Contendo", "", "LIKE '%%' "},
    };
    // SCOPED_TRACE names the operator of a failing case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operador);
        EXPECT_EQ(ColumnSearchDialog::Predicado(QString::fromUtf8(c.operador),
                                                QString::fromUtf8(c.valor)),
                  QString::fromUtf8(c.expected));
    }
}

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal

TEST_F(SearchDialogsTest, GlobalWordModesBindTheCallersParameter)
{
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql(wordSearchSql);
    // ResultField counts columns from 1. With 2, Open returns DESCRICAO, while GetResults(1) still
    // gives CODIGO.
    dialog.ResultField = 2;
    // With WordSearch set, the search panel shows and F3 is enabled, as the callback checks first.
    dialog.WordSearch = true;

    // The callback runs once Open shows the dialog. Open does not return until the callback's keys
    // close it.
    modal.then([&](QDialog &) {
        activate(dialog);
        EXPECT_TRUE(dialog.Panel_Pesquisa->isVisible());
        EXPECT_TRUE(dialog.Pesquisar1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        // An empty word lists every row.
        EXPECT_EQ(listed(dialog), QStringList({"1", "2", "3", "4", "5"}));

        struct Case
        {
            QRadioButton *mode;
            QString word;
            QStringList codes;
        };
        // Each case sets a mode and a word and expects the codes listed. " d' " is trimmed to d'
        // and, with the quote kept as text, matches code 3 only.
        const std::vector<Case> cases = {
            {dialog.RadioConteudo, "or", {"4", "5"}},
            {dialog.RadioIniciado, "mo", {"4"}},
            {dialog.RadioFinalizado, "a", {"1", "2", "3"}},
            {dialog.RadioConteudo, " d' ", {"3"}}, // a quote is text, blanks are trimmed
            {dialog.RadioConteudo, "", {"1", "2", "3", "4", "5"}},
            {dialog.RadioIniciado, "zz", {}},
        };
        // Each search moves focus to the grid, which is checked after every case.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.mode->text().toStdString() + " '" + c.word.toStdString() + "'");
            c.mode->setChecked(true);
            searchWith(dialog, c.word);
            EXPECT_EQ(listed(dialog), c.codes);
            EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        }

        // F3 searches again with what is typed.
        dialog.RadioConteudo->setChecked(true);
        // F3 is the Pesquisar1 shortcut and reruns the search with the word already typed.
        typeWord(dialog, "or");
        QTest::keyClick(dialog.Word_Search, Qt::Key_F3);
        EXPECT_EQ(listed(dialog), QStringList({"4", "5"}));

        // Enter in the grid picks the row under the cursor.
        dialog.DBGrid1->setFocus();
        // After the "or" search the rows are codes 4 and 5, so row 1 is code 5, "Correia em V".
        clickRow(dialog.DBGrid1, 1);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    // Open returns the ResultField column of the row picked.
    const QVariant picked = dialog.Open();

    EXPECT_EQ(picked.toString(), "Correia em V");
    EXPECT_EQ(dialog.GetResults(1).toInt(), 5);
    EXPECT_EQ(dialog.GetResults(2).toString(), "Correia em V");
    // Results holds one value per column of the statement: two here.
    EXPECT_EQ(dialog.Results.size(), 2);
    // The query is closed once the dialog has closed.
    EXPECT_FALSE(dialog.Query->isOpen());
}

TEST_F(SearchDialogsTest, GlobalCancelReturnsNullAndTheNextShowStartsAfresh)
{
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql(wordSearchSql);
    // ResultField is left unset, and the first pick returns a code.
    dialog.WordSearch = true;

    modal.then([&](QDialog &) {
        activate(dialog);
        searchWith(dialog, "bomba");
        clickRow(dialog.DBGrid1, 0);
        dialog.DBGrid1->setFocus();
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    // Only code 1 matches "bomba". The returned value is that code, so an unset ResultField gives
    // the first column.
    ASSERT_EQ(dialog.Open().toInt(), 1);

    // A second caller: the word is empty again, every row is listed; Esc cancels.
    QStringList shownRows;
    // The second queued callback serves the second Open of the same dialog object.
    modal.then([&](QDialog &) {
        activate(dialog);
        EXPECT_TRUE(dialog.Word_Search->text().isEmpty());
        shownRows = listed(dialog);
        // Escape in the grid triggers the Cancela1 shortcut.
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
    });
    const QVariant cancelled = dialog.Open();

    EXPECT_TRUE(cancelled.isNull());
    EXPECT_EQ(shownRows.size(), 5);
    // Cancelling leaves Results as the previous pick left them.
    EXPECT_EQ(dialog.GetResults(1).toInt(), 1); // the last row picked
    EXPECT_FALSE(dialog.Query->isOpen());
    // modal.shown records each display by objectName, so the two shows appear as two entries.
    EXPECT_EQ(modal.shown(), QStringList({"F_PesquisaGlobal", "F_PesquisaGlobal"}));
}

TEST_F(SearchDialogsTest, GlobalWithoutWordSearchListsTheCallersRows)
{
    TF_PesquisaGlobal dialog;
    // The caller's own statement and parameter are used unchanged when WordSearch is off.
    dialog.Query->setSql(
        "SELECT DESCRICAO, CODIGO FROM KORVA_MAN.ITEM_TESTE WHERE VALOR > :minimo ORDER BY CODIGO");
    // The dialog does not bind a word here, so the caller's :minimo survives; VALOR > 100 keeps
    // codes 1 and 4.
    dialog.Query->paramByName("minimo").setAsFloat(100);
    // DESCRICAO comes first in this SELECT, so ResultField 2 makes Open return CODIGO.
    dialog.ResultField = 2;
    dialog.WordSearch = false;

    modal.then([&](QDialog &) {
        activate(dialog);
        EXPECT_FALSE(dialog.Panel_Pesquisa->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        EXPECT_EQ(listed(dialog), QStringList({"1", "4"}));
        // Row 1 of rows [1, 4] is code 4, "Motor elétrico".
        const QRect cell = dialog.DBGrid1->visualRect(dialog.DBGrid1->model()->index(1, 0));
        QTest::mouseClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        // The double-click picks the row, with no Enter pressed.
        QTest::mouseDClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });

    EXPECT_EQ(dialog.Open().toInt(), 4);
    EXPECT_EQ(dialog.GetResults(1).toString(), "Motor elétrico");
}

// ---------------------------------------------------------------------------------------------
// AlternaOrdemGrid

TEST_F(SearchDialogsTest, TitleClicksOfTheGlobalSearchToggleTheDirectionAndKeepTheWord)
{
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql(wordSearchSql);
    dialog.WordSearch = true;

    modal.then([&](QDialog &) {
        activate(dialog);
        dialog.RadioConteudo->setChecked(true);
        // Content mode with "a" keeps codes 1, 2, 3 and 5.
        searchWith(dialog, "a");
        const QStringList matching = {"1", "2", "3", "5"};
        ASSERT_EQ(listed(dialog), matching);

        const QStringList ascending = {"Bomba centrífuga", "Correia em V", "Rolamento D'Ávila",
                                       "Válvula gaveta"};
        const QStringList descending(ascending.rbegin(), ascending.rend());
        // Successive clicks on one title alternate the direction, starting ascending: the three
        // clicks give ascending, descending, ascending.
        const std::vector<QStringList> clicks = {ascending, descending, ascending};
        for (const QStringList &expected : clicks) {
            clickTitle(dialog.DBGrid1, 1);
            EXPECT_EQ(listed(dialog, "DESCRICAO"), expected);
        }
        // The rewrite puts the text on one line and lower-cases the where keyword. It drops the
        // caller's ORDER BY CODIGO and ends with a comment naming the direction, which the next
        // click reads to flip it.
        EXPECT_EQ(dialog.Query->sqlText(),
                  "SELECT CODIGO, DESCRICAO FROM KORVA_MAN.ITEM_TESTE where UPPER(DESCRICAO) "
                  "LIKE :wordsearch order by \"DESCRICAO\" ASC /* ORDER ASC */");
        // Another title starts ascending on its own field.
        clickTitle(dialog.DBGrid1, 0);
        EXPECT_EQ(listed(dialog), matching);
        // The search keeps the ordering chosen.
        clickTitle(dialog.DBGrid1, 0);
        // After the second click the order is CODIGO descending. The search for "l" keeps it and
        // lists 4, 3, 2.
        searchWith(dialog, "l");
        EXPECT_EQ(listed(dialog), QStringList({"4", "3", "2"}));
        EXPECT_TRUE(dialogs.messages().empty());
    });
    dialog.Open();
}

TEST_F(SearchDialogsTest, AlternaOrdemGridRewritesTheOrdering)
{
    struct Case
    {
        QString sql;
        int column;
        QString expected;
    };
    const QString select = "SELECT CODIGO, DESCRICAO FROM KORVA_MAN.ITEM_TESTE";
    // The cases cover appending an ordering, replacing one on a multi-line statement, flipping ASC
    // and DESC through the trailing comment, and dropping a bare quoted ordering.
    const std::vector<Case> cases = {
        {select, 1, select + " order by \"DESCRICAO\" ASC /* ORDER ASC */"},
        {select + "\nWHERE VALOR > 50\nORDER BY CODIGO\n", 0,
         select + " where VALOR > 50 order by \"CODIGO\" ASC /* ORDER ASC */"},
        {select + " order by \"CODIGO\" ASC /* ORDER ASC */", 0,
         select + " order by \"CODIGO\" DESC /* ORDER DESC */"},
        {select + " order by \"CODIGO\" DESC /* ORDER DESC */", 0,
         select + " order by \"CODIGO\" ASC /* ORDER ASC */"},
        // Ordered by the bare quoted name: the click leaves the rows in the table's order.
        {select + " ORDER BY \"DESCRICAO\"", 1, select},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // Each case builds a fresh query, source and grid, because AlternaOrdemGrid works on the
        // grid's data source.
        db::Query query;
        ui::DataSource source(&query);
        ui::DBGrid grid;
        grid.setDataSource(&source);
        query.setSql(c.sql);
        query.Open();
        framework::AlternaOrdemGrid(&grid, c.column);
        EXPECT_EQ(query.sqlText(), c.expected);
        // The query is reopened with the rewritten text in every case.
        EXPECT_TRUE(query.isOpen());
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(SearchDialogsTest, AlternaOrdemGridRestoresTheStatementAfterErroNoFiltro)
{
    // The first "where" and "order by" are inside the subquery: cut there, the text breaks.
    db::Query query;
    ui::DataSource source(&query);
    ui::DBGrid grid;
    grid.setDataSource(&source);
    // The statement is kept as two lines so the restore can be checked line by line.
    const QStringList sql = {"SELECT * FROM (SELECT CODIGO, DESCRICAO FROM KORVA_MAN.ITEM_TESTE",
                             "WHERE VALOR > :minimo ORDER BY CODIGO) T"};
    query.setSql(sql);
    query.paramByName("minimo").setAsFloat(50);
    query.Open();
    // VALOR > 50 keeps three of the five rows.
    ASSERT_EQ(query.recordCount(), 3);

    // Cutting at the subquery's where and order by leaves text that fails to run, and an error
    // message is shown.
    framework::AlternaOrdemGrid(&grid, 1);

    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "Erro no filtro!");
    EXPECT_EQ(dialogs.messages()[0].type, ui::MsgDlgType::Error);
    EXPECT_EQ(dialogs.messages()[0].buttons, ui::MsgDlgButtons(ui::MsgDlgButton::Ok));
    // The caller's statement comes back exactly, with its lines as given.
    EXPECT_EQ(query.sql(), sql);
    ASSERT_TRUE(query.isOpen());
    // Three rows again means :minimo still holds 50 after the restore.
    EXPECT_EQ(query.recordCount(), 3); // the caller's value is bound again
    EXPECT_EQ(grid.model()->rowCount(), 3);
}

TEST_F(SearchDialogsTest, AlternaOrdemGridGivesBackAParameterTheBrokenRewriteDropped)
{
    // The first "order by" is inside the subquery: its parameter goes with the ordering cut
    // off, and the rewritten text does not run.
    db::Query query;
    ui::DataSource source(&query);
    ui::DBGrid grid;
    grid.setDataSource(&source);
    // :primeiro appears only in the subquery's ORDER BY, so the cut removes it along with the
    // ordering.
    const QStringList sql = {"SELECT * FROM (SELECT CODIGO, DESCRICAO FROM KORVA_MAN.ITEM_TESTE",
                             "ORDER BY CASE WHEN CODIGO = :primeiro THEN 0 ELSE 1 END, CODIGO) T"};
    query.setSql(sql);
    // The value is set before the first Open, so the restore has to put it back.
    query.paramByName("primeiro").setAsInteger(3);
    query.Open();
    ASSERT_EQ(query.recordCount(), 5);

    framework::AlternaOrdemGrid(&grid, 1);

    EXPECT_EQ(dialogs.texts(), QStringList{"Erro no filtro!"});
    EXPECT_EQ(query.sql(), sql);
    ASSERT_TRUE(query.isOpen());
    // After the failed rewrite the parameter keeps its value of 3.
    EXPECT_EQ(query.paramByName("primeiro").value().toInt(), 3);
    EXPECT_EQ(query.recordCount(), 5);
}

// ---------------------------------------------------------------------------------------------
// Cutting a statement at its last marker

TEST(SearchDialogsSqlText, CutAtLastLineKeepsWhatComesBeforeTheLastMarker)
{
    struct Case
    {
        QStringList lines;
        int from;
        QStringList kept;
    };
    // The marker a statement carries before its ordering.
    const QString order = framework::orderByMarker;
    // The kept lines are those before the last line containing the marker, searching back no
    // further than from. For example, with the marker at index 1 and index 3, the cut is at index
    // 3, leaving three lines. With no marker, every line is kept. A marker inside a longer line
    // still counts, and empty input gives an empty result.
    const std::vector<Case> cases = {
        {{"SELECT 1", order, "ORDER BY A", order, "ORDER BY B"},
         0,
         {"SELECT 1", order, "ORDER BY A"}},
        {{"SELECT 1", "FROM DUAL"}, 0, {"SELECT 1", "FROM DUAL"}},
        {{order, "SELECT 1"}, 0, {}},
        // Looking no further back than the second line, a marker on the first stays.
        {{order, "SELECT 1"}, 1, {order, "SELECT 1"}},
        {{"SELECT 1 " + order, "ORDER BY A"}, 0, {}},
        {{}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        // SCOPED_TRACE joins the lines with '|' to name the failing case.
        EXPECT_EQ(framework::cutAtLastLine(c.lines, order, c.from), c.kept);
    }
}

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal2

TEST_F(SearchDialogsTest, Global2SearchReplacesTheConditionInEachCaseMode)
{
    TF_PesquisaGlobal2 dialog;
    QStringList opened;
    modal.then([&](QDialog &) {
        activate(dialog);
        // The statement is captured on show to check the wrapping Open did and to compare the
        // first three lines after each search.
        opened = dialog.Query->sql();
        // Going by these tests, the second number passed to Open picks the ComboBox1 column (2
        // gives DESCRICAO here), and the first picks the returned column.
        EXPECT_EQ(dialog.ComboBox1->currentText(), "DESCRICAO");
        EXPECT_EQ(dialog.ComboBox2->currentText(), "Contendo");
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        EXPECT_EQ(listed(dialog).size(), 5);

        struct Case
        {
            QRadioButton *mode;
            QString field;
            QString operador;
            QString word;
            QString condition;
            QStringList codes;
        };
        // Maiúsculas wraps the column in UPPER and upper-cases the word, and Minúsculas uses LOWER
        // and lower-cases it. Idêntico compares as typed, so "motor" misses the stored "Motor
        // elétrico".
        const std::vector<Case> cases = {
            {dialog.RadioMaiuscula,
             "DESCRICAO",
             "Contendo",
             "motor",
             "WHERE UPPER(\"DESCRICAO\") LIKE '%MOTOR%' ",
             {"4"}},
            {dialog.RadioMinuscula,
             "DESCRICAO",
             "Iniciado",
             "MOT",
             "WHERE LOWER(\"DESCRICAO\") LIKE 'mot%' ",
             {"4"}},
            {dialog.RadioIdentico,
             "DESCRICAO",
             "Contendo",
             "motor",
             "WHERE \"DESCRICAO\" LIKE '%motor%' ",
             {}},
            {dialog.RadioIdentico,
             "DESCRICAO",
             "Finalizado",
             "D'Ávila",
             "WHERE \"DESCRICAO\" LIKE '%D''Ávila' ",
             {"3"}},
            {dialog.RadioIdentico,
             "DESCRICAO",
             "=",
             " Correia em V ",
             "WHERE \"DESCRICAO\" = 'Correia em V' ",
             {"5"}},
            {dialog.RadioIdentico, "VALOR", ">=", "1000", "WHERE \"VALOR\" >= '1000' ", {"1", "4"}},
            {dialog.RadioIdentico,
             "CODIGO",
             "<>",
             "3",
             "WHERE \"CODIGO\" <> '3' ",
             {"1", "2", "4", "5"}},
        };
        // Each case sets the mode, field and operator, types the word and clicks Pesquisar.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.condition.toStdString());
            c.mode->setChecked(true);
            dialog.ComboBox1->setCurrentText(c.field);
            dialog.ComboBox2->setCurrentText(c.operador);
            typeWord(dialog, c.word);
            dialog.B_Pesquisa->click();
            const QStringList sql = dialog.Query->sql();
            // The statement stays at six lines, with the new condition right after the where
            // marker, so each search replaces the last condition instead of adding one.
            EXPECT_EQ(sql, QStringList({opened[0], opened[1], opened[2], framework::whereMarker,
                                        c.condition, framework::orderByMarker}));
            EXPECT_EQ(listed(dialog), c.codes);
        }
        EXPECT_TRUE(dialogs.messages().empty());

        // Enter in the grid picks the current row.
        dialog.DBGrid1->setFocus();
        // The last case left codes 1, 2, 4, 5, so row 2 is code 4.
        clickRow(dialog.DBGrid1, 2);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });

    const QVariant picked = dialog.Open(itemsSql, 1, 2, 1, pgWordSearch);

    // The statement as the dialog first showed it: the caller's SQL wrapped as a subquery,
    // followed by the two markers.
    EXPECT_EQ(opened, QStringList({"SELECT * FROM (", itemsSql, ")", framework::whereMarker,
                                   framework::orderByMarker}));
    EXPECT_EQ(picked.toInt(), 4);
    EXPECT_FALSE(dialog.Query->isOpen());
}

TEST_F(SearchDialogsTest, Global2TitleSortsAscendingUnderTheCondition)
{
    TF_PesquisaGlobal2 dialog;
    modal.then([&](QDialog &) {
        activate(dialog);
        dialog.ComboBox2->setCurrentText("Contendo");
        // "o" matches four of the five descriptions.
        searchWith(dialog, "o");
        ASSERT_EQ(listed(dialog).size(), 4);
        // Unlike AlternaOrdemGrid, each title click here sorts ascending, so two clicks give the
        // same order.
        for (int click = 0; click < 2; ++click) {
            clickTitle(dialog.DBGrid1, 1);
            EXPECT_EQ(listed(dialog, "DESCRICAO"),
                      QStringList({"Bomba centrífuga", "Correia em V", "Motor elétrico",
                                   "Rolamento D'Ávila"}));
        }
        const QStringList sql = dialog.Query->sql();
        // The ordering sits after the order-by marker on the last line.
        EXPECT_EQ(sql.mid(sql.size() - 2),
                  QStringList({framework::orderByMarker, "ORDER BY \"DESCRICAO\""}));
        // A search after the sort keeps it and still replaces the condition.
        searchWith(dialog, "or");
        EXPECT_EQ(listed(dialog), QStringList({"5", "4"}));
        // One WHERE line shows the condition was replaced while the sort stayed.
        EXPECT_EQ(conditionLines(dialog.Query->sql()), 1);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog.Open(itemsSql, 1, 2, 1, pgWordSearch).isNull());
}

TEST_F(SearchDialogsTest, Global2SingleStyleHasNoSearch)
{
    TF_PesquisaGlobal2 dialog;
    modal.then([&](QDialog &) {
        activate(dialog);
        // pgSingle hides the search controls and disables F3, so focus starts in the grid.
        EXPECT_FALSE(dialog.Panel_Pesquisa->isVisible());
        EXPECT_FALSE(dialog.B_Pesquisa->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        // F3 does nothing here, so no condition is added.
        QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
        EXPECT_EQ(conditionLines(dialog.Query->sql()), 0);
        EXPECT_EQ(listed(dialog).size(), 5);
        // Ctrl+End moves to the last row, code 5. The first number 2 makes Open return its
        // DESCRICAO, "Correia em V".
        QTest::keyClick(dialog.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open(itemsSql, 2, 1, 1, pgSingle).toString(), "Correia em V");
}

TEST_F(SearchDialogsTest, Global2FailingSearchIsReportedAndTheDialogStaysOpen)
{
    TF_PesquisaGlobal2 dialog;
    modal.then([&](QDialog &) {
        activate(dialog);
        // Dropping the table makes the next search fail while the dialog is open.
        db().execute("DROP TABLE KORVA_MAN.ITEM_TESTE");
        searchWith(dialog, "bomba");
        // The failure is reported once, and the dialog stays up.
        EXPECT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialog.isVisible());
        dialog.B_Cancela->click();
    });
    EXPECT_TRUE(dialog.Open(itemsSql, 1, 2, 1, pgWordSearch).isNull());
    // Cancelling adds no further message.
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

// The real modal loop: the keys reach the dialog's shortcuts while exec() runs.
TEST_F(SearchDialogsTest, Global2ThroughTheRealModalLoop)
{
    TF_PesquisaGlobal2 dialog;
    // An empty driver makes Open run the real exec(); the previous driver is returned so it can be
    // put back at the end.
    const ui::ModalDriver script = ui::setModalDriver({});
    bool driven = false;
    // A zero-delay timer fires once exec() is processing events, with the dialog shown.
    QTimer::singleShot(0, &dialog, [&] {
        QWidget *shown = QApplication::activeModalWidget();
        // Nothing is driven if another modal widget is active.
        if (shown != &dialog)
            return;
        activate(dialog);
        searchWith(dialog, "gaveta");
        // The check is stored rather than asserted here, and is tested once Open has returned.
        driven = QApplication::focusWidget() == dialog.DBGrid1 && listed(dialog).size() == 1;
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    // Never left hanging: a dialog still open after the script ran is cancelled.
    QTimer::singleShot(10000, &dialog, [&] { dialog.done(ui::mrCancel); });
    const QVariant picked = dialog.Open(itemsSql, 1, 2, 1, pgWordSearch);
    // Restoring the previous driver keeps later tests on the scripted runner.
    ui::setModalDriver(script);

    EXPECT_TRUE(driven);
    // Only "Válvula gaveta", code 2, matches, and Enter picks it.
    EXPECT_EQ(picked.toInt(), 2);
}

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal5

TEST_F(SearchDialogsTest, Global5PicksASingleMatchAtOnceAndHidesRowid)
{
    TF_PesquisaGlobal5 dialog;
    // ROWID comes first, so the dialog has a column to hide and to leave out of ComboBox1.
    const QString sql = "SELECT ROWID, CODIGO, DESCRICAO FROM KORVA_MAN.ITEM_TESTE";
    bool stillOpen = false;
    modal.then([&](QDialog &) {
        activate(dialog);
        // Tag is 1 with pgWordSearch here and 0 with pgSingle in the next test.
        EXPECT_EQ(dialog.Tag, 1);
        QStringList columns;
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            columns << dialog.ComboBox1->itemText(i);
        EXPECT_EQ(columns, QStringList({"CODIGO", "DESCRICAO"}));
        EXPECT_EQ(dialog.ComboBox1->currentText(), "DESCRICAO");
        EXPECT_EQ(dialog.ComboBox2->currentText(), "Contendo");
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
        // B_Localiza is enabled only while Word_Search holds text, as the type-and-clear steps
        // show.
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());
        // Return with an empty word runs no search, so no WHERE line appears.
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return); // nothing to search yet
        EXPECT_EQ(conditionLines(dialog.Query->sql()), 0);

        typeWord(dialog, "x");
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        dialog.Word_Search->clear();
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());

        // No row: nothing changes. Two rows: the first is current, ROWID stays hidden.
        searchWith(dialog, "zzz");
        EXPECT_TRUE(listed(dialog).isEmpty());
        searchWith(dialog, "or");
        EXPECT_EQ(listed(dialog).size(), 2);
        // recNo counts from 0, so the first of the two matches is current.
        EXPECT_EQ(dialog.Query->recNo(), 0);
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
        stillOpen = dialog.isVisible();

        // One row, found by a word with a quote in it: picked at once.
        searchWith(dialog, "d'");
        EXPECT_FALSE(dialog.isVisible());
    });

    // The first number 2 points at CODIGO in this SELECT, so the pick returns 3.
    const QVariant picked = dialog.Open(sql, 2, 3, 3, pgWordSearch, {});

    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(picked.toInt(), 3);
    // The dialog was shown once: the single-match pick closed it without a second show.
    EXPECT_EQ(modal.shown(), QStringList({"F_PesquisaGlobal5"}));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(SearchDialogsTest, Global5StartsInTheGivenOrder)
{
    TF_PesquisaGlobal5 dialog;
    QStringList sql;
    modal.then([&](QDialog &) {
        activate(dialog);
        sql = dialog.Query->sql();
        EXPECT_EQ(dialog.Tag, 0);
        EXPECT_FALSE(dialog.Panel_Pesquisa->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        // The rows come back in DESCRICAO order: 1, 5, 4, 3, 2.
        EXPECT_EQ(listed(dialog), QStringList({"1", "5", "4", "3", "2"}));
        dialog.B_Cancela->click();
    });

    // The order name " DESCRICAO " is trimmed and quoted before it is appended.
    EXPECT_TRUE(dialog.Open(itemsSql, 1, 1, 1, pgSingle, " DESCRICAO ").isNull());
    EXPECT_EQ(sql, QStringList({"SELECT * FROM (", itemsSql, ")", framework::whereMarker,
                                framework::orderByMarker, "ORDER BY \"DESCRICAO\""}));
}

// ---------------------------------------------------------------------------------------------
// Looks: the panel on top, the grid filling the window, the buttons at the bottom right.

TEST_F(SearchDialogsTest, DialogsLookTidyWithRows)
{
    // The lambda checks one dialog's layout, saves a screenshot and cancels it, so each Open
    // returns.
    const auto checkLayout = [](SearchDialog &dialog, const QString &shot) {
        SCOPED_TRACE(shot.toStdString());
        activate(dialog);
        const QRect panel = dialog.Panel_Pesquisa->geometry();
        const QRect grid = dialog.DBGrid1->geometry();
        const QRect ok = dialog.B_OK->geometry();
        const QRect cancel = dialog.B_Cancela->geometry();
        EXPECT_LE(panel.bottom(), grid.top());
        // The grid must span over 90% of the dialog's width and over half its height.
        EXPECT_GT(grid.width(), dialog.width() * 9 / 10);
        EXPECT_GT(grid.height(), dialog.height() / 2);
        EXPECT_GT(ok.top(), grid.bottom());
        EXPECT_LT(ok.right(), cancel.left());
        // Cancel must end within 20 px of the right edge.
        EXPECT_GT(cancel.right(), dialog.width() - 20);
        // Every listed column shows its title and its values whole (within a width that leaves
        // room for the others).
        QHeaderView *header = dialog.DBGrid1->horizontalHeader();
        const QAbstractItemView *view = dialog.DBGrid1;
        // Hidden sections such as ROWID are skipped.
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
            // Each column must be at least as wide as its title and its widest value, with the
            // content demand capped at 320 px.
            EXPECT_GE(header->sectionSize(c), std::min(view->sizeHintForColumn(c), 320)) << c;
        }
        const QString file = test::saveWindowShot(dialog, shot);
        // A non-empty file shows the screenshot was written.
        EXPECT_TRUE(QFileInfo(file).size() > 0) << file.toStdString();
        dialog.B_Cancela->click();
    };

    TF_PesquisaGlobal global;
    global.Query->setSql(wordSearchSql);
    global.WordSearch = true;
    modal.then([&](QDialog &) { checkLayout(global, "TF_PesquisaGlobal"); });
    global.Open();

    TF_PesquisaGlobal2 global2;
    modal.then([&](QDialog &) {
        // The search runs first, so the grid is checked and shot after filtering.
        typeWord(global2, "o");
        global2.B_Pesquisa->click();
        checkLayout(global2, "TF_PesquisaGlobal2");
    });
    global2.Open(itemsSql, 1, 2, 1, pgWordSearch);

    TF_PesquisaGlobal5 global5;
    modal.then([&](QDialog &) { checkLayout(global5, "TF_PesquisaGlobal5"); });
    // Quoted aliases give titles with spaces and accents. "Descrição" names the starting order by
    // its alias.
    global5.Open("SELECT ROWID, CODIGO \"Código\", DESCRICAO \"Descrição\", VALOR \"Valor\", "
                 "DATA_CADASTRO \"Data Cadastro\" FROM KORVA_MAN.ITEM_TESTE",
                 2, 3, 3, pgWordSearch, "Descrição");
}

} // namespace
