/*
 * Drives the two list-screen bases, TF_EntryGrid2 and TF_EntryGrid5, through small subclasses over
 * the fixture's item table. The tests cover title sorting, rights-gated commands, both filter
 * dialogs, Enter and the menu shortcuts, reading one row again, and the toolbar's look. Each modal
 * dialog is answered by a handler queued on the fixture's modal script before the click that opens
 * it. Message boxes are collected in dialogs, which most tests expect to stay empty. StatementLog
 * records what the connection ran, so a test can prove which statements a step did or did not
 * send.
 */
#include "FormFixture.h"
#include "framework/SqlText.h"
#include "framework/TF_EntryGrid.h"
#include "framework/TF_FiltroGlobal.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ModalResult.h"
#include "StatementLog.h"
#include "WindowShot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>
#include <vector>

using namespace korva;
using framework::TF_EntryGrid2;
using framework::TF_EntryGrid5;
using framework::TF_FiltroGlobal;
using framework::TF_FiltroGlobal2;

namespace {

// The fixture's item statement (checked in SetUp).
const QString base =
    QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR, DATA_CADASTRO FROM KORVA_MAN.ITEM_TESTE");
// The list of the first form: items worth more than :minimo.
const QString valuedSql = base + QStringLiteral(" WHERE VALOR > :minimo");
// The list of the second form, whose statements carry their own markers.
const QStringList gridSql = {QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR, DATA_CADASTRO"),
                             QStringLiteral("  FROM KORVA_MAN.ITEM_TESTE"),
                             framework::orderByMarker, QStringLiteral("ORDER BY CODIGO")};

// Reads CODIGO of each cached row by index, without moving the cursor. On a closed query the
// isOpen check in the loop condition ends the loop at once, giving an empty list.
QList<int> codes(db::Query &query)
{
    QList<int> result;
    const int column = query.fieldIndex(QStringLiteral("CODIGO"));
    for (int row = 0; query.isOpen() && row < query.recordCount(); ++row)
        result.append(query.value(row, column).toInt());
    return result;
}

void showActive(QWidget &form)
{
    form.show();
    form.activateWindow();
    // An ASSERT inside a void helper only returns from the helper, so the calling test carries on
    // after a failure here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

void clickTitle(QTableView *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    // The x position is measured in viewport coordinates plus 10 pixels, so the click lands inside
    // the wanted section even when the header is scrolled, rather than on a border.
    const QPoint at(header->sectionViewportPosition(column) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

int occurrences(const QString &text, const QString &fragment)
{
    // Counting is case-insensitive, so it can prove that an ORDER BY appears only once however the
    // statement was wrapped.
    return int(text.count(fragment, Qt::CaseInsensitive));
}

void clickButton(QDialog &dialog, const char *name)
{
    // Buttons are found by object name; a renamed button stops the helper with that name in the
    // failure message.
    auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

void closeIfOpen(QDialog &dialog)
{
    // Cancels only when the click left the dialog open, so a dialog the click did not close does
    // not stay up and block the test.
    if (dialog.isVisible())
        dialog.done(ui::mrCancel);
}

// A list screen as the module's lists derive one: the items in a grid whose title click
// sorts, a line edit after it, and commands that record what they were asked.
class ItemList2 : public TF_EntryGrid2
{
public:
    // Built the way a derived screen builds its list: a query of its own on the default database,
    // a grid bound to it through a data source, and a line edit below it. MainTable and Grid are
    // pointed at them last, so the base's filter and sort act on this query and this grid.
    explicit ItemList2(const QString &sql = valuedSql)
    {
        setObjectName(QStringLiteral("F_ItemList2"));
        setWindowTitle(QStringLiteral("Itens de manutenção"));
        Q_Itens = new db::Query(db::DataBaseName, this);
        Q_Itens->setSql(sql);
        // Only a statement that has :minimo gets the value 40, so base and other statements
        // without the parameter still build.
        if (Q_Itens->params().find(QStringLiteral("minimo")))
            Q_Itens->paramByName(QStringLiteral("minimo")).setAsFloat(40);
        DS_Itens = new ui::DataSource(Q_Itens, this);
        DBGrid1 = new ui::DBGrid(clientArea());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(DS_Itens);
        DBGrid1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70);
        DBGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320);
        DBGrid1->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 110);
        DBGrid1->addColumn(QStringLiteral("DATA_CADASTRO"), QStringLiteral("Cadastro"), 110);
        DBGrid1->setReadOnly(true);
        // A title click passes this grid to the base's OnCliqueTitulo; the sort tests reach it
        // both through real header clicks and by calling it directly.
        DBGrid1->onTitleClick = [this](int column) { OnCliqueTitulo(DBGrid1, column); };
        contentLayout()->addWidget(DBGrid1, 1);
        edObservacao = new QLineEdit(clientArea());
        edObservacao->setObjectName(QStringLiteral("edObservacao"));
        contentLayout()->addWidget(edObservacao);
        MainTable = Q_Itens;
        Grid = DBGrid1;
    }

    db::Query *Q_Itens;
    ui::DataSource *DS_Itens;
    ui::DBGrid *DBGrid1;
    QLineEdit *edObservacao;
    // Names of the commands the overrides were asked to run, in order. Tests compare it with what
    // a button, menu item or key should have reached.
    QStringList calls;

protected:
    void B_NovoClick() override { calls << QStringLiteral("Novo"); }
    void B_AlteraClick() override { calls << QStringLiteral("Altera"); }
    void B_ExcluiClick() override { calls << QStringLiteral("Exclui"); }
    void B_PrintClick() override { calls << QStringLiteral("Imprime"); }
};

// The same for the grid base: a table view over its own MainTable.
class ItemList5 : public TF_EntryGrid5
{
public:
    // Unlike ItemList2, this uses the base's own MainTable and DS_MainTable and only sets the
    // statement lines. cxGridTV is pointed at the view so the base sorts through that view.
    explicit ItemList5(const QStringList &sql = gridSql)
    {
        setObjectName(QStringLiteral("F_ItemList5"));
        setWindowTitle(QStringLiteral("Itens de manutenção"));
        MainTable->setSql(sql);
        cxGrid1DBTableView1 = new ui::GridTableView(clientArea());
        cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
        cxGrid1DBTableView1->setDataSource(DS_MainTable);
        cxGrid1DBTableView1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70);
        cxGrid1DBTableView1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"),
                                       320);
        cxGrid1DBTableView1->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 110);
        cxGrid1DBTableView1->addColumn(QStringLiteral("DATA_CADASTRO"),
                                       QStringLiteral("Cadastro"), 110);
        cxGrid1DBTableView1->setReadOnly(true);
        // Header clicks on the view go to CliqueTituloCxGrid, which sorts without wrapping the
        // statement.
        cxGrid1DBTableView1->onHeaderClick = [this](int column) {
            CliqueTituloCxGrid(cxGrid1DBTableView1, column);
        };
        contentLayout()->addWidget(cxGrid1DBTableView1, 1);
        edObservacao = new QLineEdit(clientArea());
        edObservacao->setObjectName(QStringLiteral("edObservacao"));
        contentLayout()->addWidget(edObservacao);
        cxGridTV = cxGrid1DBTableView1;
    }

    ui::GridTableView *cxGrid1DBTableView1;
    QLineEdit *edObservacao;
    QStringList calls;

protected:
    void B_NovoClick() override { calls << QStringLiteral("Novo"); }
    void B_AlteraClick() override { calls << QStringLiteral("Altera"); }
    void B_ExcluiClick() override { calls << QStringLiteral("Exclui"); }
};

class BrowseForms : public test::FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // Every test here relies on the fixture's item statement being base; a mismatch stops the
        // test before any form is built.
        ASSERT_EQ(base, itemSql());
    }

    // Drives the filter dialog of the first form: the condition, the ordering, then OK.
    static test::ModalScript::Handler filterWith(const QString &memo,
                                                 const QStringList &ordering = {},
                                                 QString *extraSeen = nullptr)
    {
        // The lambda copies memo, ordering and the extraSeen pointer, so the handler can run after
        // filterWith returns. The string that extraSeen points to must outlive the dialog.
        return [=](QDialog &shown) {
            auto &dialog = static_cast<TF_FiltroGlobal &>(shown);
            if (extraSeen)
                *extraSeen = dialog.CONDICAO_EXTRA;
            dialog.MemoWhere->setPlainText(memo);
            // The ordering list is cleared first, so an empty ordering means the dialog sends no
            // ORDER BY.
            dialog.ListFieldOrderSelect->clear();
            dialog.ListFieldOrderSelect->addItems(ordering);
            clickButton(shown, "B_OK");
            closeIfOpen(shown);
        };
    }

    int nextSequenceValue()
    {
        // Reads through the fixture's connection. The test that creates SQ_X starts it at 1, so a
        // reading of 1 means nothing else drew a value.
        return connection->value(QStringLiteral("SELECT KORVA_MAN.SQ_X.NEXTVAL FROM DUAL")).toInt();
    }
};

// ---------------------------------------------------------------------------------------------
// Sorting by a title

TEST_F(BrowseForms, TitleSortWrapsOnceTogglesAndKeepsTheParameters)
{
    ItemList2 form;
    showActive(form);
    // With :minimo at 40 the fifth item is already left out, so the list opens with four rows.
    ASSERT_EQ(codes(*form.Q_Itens), (QList<int>{1, 2, 3, 4}));

    struct Step
    {
        const char *name;
        std::function<void()> sort;
        QString orderLine;
        QList<int> rows;
    };
    // The first step is a plain sort, which gives an order line with no direction. Title clicks
    // toggle one column between ASC and DESC, each marked by a comment, and clicking another title
    // starts that column ascending.
    const std::vector<Step> steps = {
        {"plain sort by the description",
         [&] { framework::OrdenaColunaGrid(form.DBGrid1, 1); },
         "ORDER BY \"DESCRICAO\"",
         {1, 4, 3, 2}},
        {"title click on the value",
         [&] { clickTitle(form.DBGrid1, 2); },
         "ORDER BY \"VALOR\" ASC /* ORDER ASC */",
         {3, 2, 1, 4}},
        {"the same title again",
         [&] { clickTitle(form.DBGrid1, 2); },
         "ORDER BY \"VALOR\" DESC /* ORDER DESC */",
         {4, 1, 2, 3}},
        {"and once more",
         [&] { form.OnCliqueTitulo(form.DBGrid1, 2); },
         "ORDER BY \"VALOR\" ASC /* ORDER ASC */",
         {3, 2, 1, 4}},
        {"another title starts ascending",
         [&] { form.OnCliqueTitulo(form.DBGrid1, 1); },
         "ORDER BY \"DESCRICAO\" ASC /* ORDER ASC */",
         {1, 4, 3, 2}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.sort();
        // The list's statement is wrapped once as the derived table X, never again on later sorts;
        // only the line after the marker changes.
        EXPECT_EQ(form.Q_Itens->sql(),
                  (QStringList{QStringLiteral("SELECT * FROM (") + valuedSql + QStringLiteral(") X"),
                               framework::orderByMarker, step.orderLine}));
        // A single ORDER BY over the whole text shows that the previous order line was replaced,
        // not added to.
        EXPECT_EQ(occurrences(form.Q_Itens->sqlText(), QStringLiteral("ORDER BY \"")), 1);
        EXPECT_EQ(codes(*form.Q_Itens), step.rows);
        // :minimo keeps 40 through every reopen a sort causes.
        EXPECT_EQ(form.Q_Itens->paramByName(QStringLiteral("minimo")).value().toDouble(), 40.0);
        // No busy cursor is left over after the sort.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    // The filter dialog offers the title's column next time.
    EXPECT_EQ(form.ULTIMO_ORDER_BY_Filtro, "\"DESCRICAO\"");
    // The dialog is expected to offer the last title column, without its quotes, as the only entry
    // of the order list.
    QStringList offered;
    modal.then([&](QDialog &shown) {
        auto &dialog = static_cast<TF_FiltroGlobal &>(shown);
        for (int i = 0; i < dialog.ListFieldOrderSelect->count(); ++i)
            offered << dialog.ListFieldOrderSelect->item(i)->text();
    });
    form.B_Filtro->click();
    EXPECT_EQ(offered, QStringList{"DESCRICAO"});
}

TEST_F(BrowseForms, SortTheDatabaseRefusesLeavesTheListAsItWas)
{
    // A line comment at the end swallows the wrapper's closing parenthesis.
    const QString commented = base + QStringLiteral(" -- os itens");
    // The wrapper around this statement cannot run, so the sort must report exactly one error and
    // leave the original statement open with its rows.
    ItemList2 form(commented);
    showActive(form);
    std::vector<QString> hooked;
    // Errors raised during the click are collected here so the test can count them, instead of
    // going to the default handling.
    ui::setExceptionHook([&](QObject *, const std::exception &error) {
        hooked.push_back(ui::errorText(error));
    });
    clickTitle(form.DBGrid1, 1);
    // The hook is cleared before the assertions, so later errors go back to the default handling.
    ui::clearExceptionHook();

    EXPECT_EQ(hooked.size(), 1u);
    EXPECT_TRUE(form.Q_Itens->isOpen());
    EXPECT_EQ(form.Q_Itens->sqlText(), commented);
    // Five rows: this statement has no :minimo condition.
    EXPECT_EQ(codes(*form.Q_Itens), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BrowseForms, TitleSortOfAnotherDatasetLeavesTheFilterOrderingAlone)
{
    ItemList2 form;
    // A second query on the default database, not MainTable, shown in an extra grid on the same
    // form.
    db::Query detail(db::DataBaseName);
    detail.setSql(base);
    ui::DataSource source(&detail);
    auto *grid = new ui::DBGrid(form.clientArea());
    grid->setDataSource(&source);
    form.contentLayout()->addWidget(grid);
    showActive(form);
    detail.Open();

    form.OnCliqueTitulo(grid, 2); // every field shown: the third is VALOR
    // Value ascending puts item 5 first; the main list, which filters on :minimo, leaves that item
    // out.
    EXPECT_EQ(codes(detail), (QList<int>{5, 3, 2, 1, 4}));
    // Sorting that other grid leaves the remembered filter ordering and the list's own statement
    // as they were.
    EXPECT_TRUE(form.ULTIMO_ORDER_BY_Filtro.isEmpty());
    EXPECT_EQ(form.Q_Itens->sqlText(), valuedSql);
}

TEST_F(BrowseForms, GridFormSortsWithoutWrapping)
{
    ItemList5 form;
    // The plain DBGrid shares the form's data source, so CliqueTitulo on it sorts the same
    // MainTable that the view shows.
    auto *plain = new ui::DBGrid(form.clientArea());
    plain->setDataSource(form.DS_MainTable);
    form.contentLayout()->addWidget(plain);
    showActive(form);
    ui::GridTableView *view = form.cxGrid1DBTableView1;
    const QStringList head = gridSql.mid(0, 2);
    // The grid base keeps the statement's first two lines, adds the WHERE and ORDER BY markers,
    // and puts the order line after them. The statement's own ORDER BY CODIGO line is gone after
    // the first sort.
    const QStringList marked = QStringList(head) << framework::whereMarker << framework::orderByMarker;

    struct Step
    {
        const char *name;
        std::function<void()> sort;
        QString orderLine;
        QList<int> rows;
        ui::SortOrder shown; // the value column's header
    };
    // The value header's arrow shows the direction just applied. A plain grid sort leaves the view
    // unmarked, and sorting by another header clears the value column's arrow. Order lines from
    // the view carry no direction comment.
    const std::vector<Step> steps = {
        {"grid title: description",
         [&] { form.CliqueTitulo(plain, 1); },
         "ORDER BY \"DESCRICAO\"",
         {1, 5, 4, 3, 2},
         ui::SortOrder::None},
        {"view header: value, shown unsorted",
         [&] { clickTitle(view, 2); },
         "ORDER BY \"VALOR\" ASC",
         {5, 3, 2, 1, 4},
         ui::SortOrder::Ascending},
        {"the same header, shown ascending",
         [&] { clickTitle(view, 2); },
         "ORDER BY \"VALOR\" DESC",
         {4, 1, 2, 3, 5},
         ui::SortOrder::Descending},
        {"and again",
         [&] { form.CliqueTituloCxGrid(view, 2); },
         "ORDER BY \"VALOR\" ASC",
         {5, 3, 2, 1, 4},
         ui::SortOrder::Ascending},
        {"another header",
         [&] { clickTitle(view, 0); },
         "ORDER BY \"CODIGO\" ASC",
         {1, 2, 3, 4, 5},
         ui::SortOrder::None},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.sort();
        EXPECT_EQ(form.MainTable->sql(), QStringList(marked) << step.orderLine);
        EXPECT_EQ(codes(*form.MainTable), step.rows);
        EXPECT_EQ(view->column(2)->sortOrder(), step.shown);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // One SELECT: unlike the first base, the statement was never wrapped in a derived table.
    EXPECT_EQ(occurrences(form.MainTable->sqlText(), QStringLiteral("SELECT")), 1);
    // Code is the last column sorted, so it keeps the ascending arrow.
    EXPECT_EQ(view->column(0)->sortOrder(), ui::SortOrder::Ascending);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Rights and the commands they gate

TEST_F(BrowseForms, RightsGateTheCommandsOnShow)
{
    struct Case
    {
        bool noInsert, noUpdate, noDelete;
    };
    const std::vector<Case> cases = {
        {false, false, false}, {true, false, false}, {false, true, false},
        {false, false, true},  {true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "no insert " << c.noInsert << ", no update "
                                        << c.noUpdate << ", no delete " << c.noDelete);
        // Rights are set before the forms are built, and each case builds new forms, so each case
        // tests the gating done on show.
        setRights(c.noInsert, c.noUpdate, c.noDelete);

        ItemList2 list;
        // Print starts disabled, and showing the form does not enable it.
        EXPECT_FALSE(list.B_Print->isEnabled());
        showActive(list);
        EXPECT_EQ(list.B_Novo->isEnabled(), !c.noInsert);
        EXPECT_EQ(list.Novo1->isEnabled(), !c.noInsert);
        // Without the update right the change button becomes a view button but stays enabled.
        EXPECT_EQ(list.B_Altera->text(), c.noUpdate ? "&Visualiza" : "&Altera");
        EXPECT_TRUE(list.B_Altera->isEnabled());
        EXPECT_TRUE(list.Altera1->isEnabled());
        EXPECT_EQ(list.B_Exclui->isEnabled(), !c.noDelete);
        EXPECT_EQ(list.Exclui1->isEnabled(), !c.noDelete);
        EXPECT_FALSE(list.B_Print->isEnabled());
        EXPECT_TRUE(list.Q_Itens->isOpen());

        ItemList5 grid;
        showActive(grid);
        // Showing the grid form opens its list with all five items.
        ASSERT_EQ(grid.MainTable->recordCount(), 5);
        EXPECT_EQ(grid.B_Novo->isEnabled(), !c.noInsert);
        EXPECT_EQ(grid.B_Altera->text(), "&Altera");
        EXPECT_TRUE(grid.B_Altera->isEnabled());
        EXPECT_EQ(grid.B_Exclui->isEnabled(), !c.noDelete);
        // Each menu item must match its button's enabled state.
        for (auto [item, button] : {std::pair{grid.Novo1, grid.B_Novo},
                                    std::pair{grid.Altera1, grid.B_Altera},
                                    std::pair{grid.Exclui1, grid.B_Exclui}})
            EXPECT_EQ(item->isEnabled(), button->isEnabled()) << item->objectName().toStdString();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }
}

TEST_F(BrowseForms, FailingRightsReadDoesNotOpenTheList)
{
    // The rights table replaced by a view that fails as it is read.
    db().execute(QStringLiteral("DROP TABLE KORVA.DIREITO_USUARIO"));
    // Evaluating the view's USERNAME expression fails as rows are read; the checks below expect
    // the error text to mention an overflow.
    db().execute(QStringLiteral(
        "CREATE VIEW KORVA.DIREITO_USUARIO AS SELECT "
        "CAST(ABS(-9223372036854775808) AS VARCHAR2(30)) USERNAME, 0 NO_INSERT, "
        "0 NO_UPDATE, 0 NO_DELETE FROM KORVA.CONFIG_KORVA"));

    ItemList2 list;
    ItemList5 grid;
    // Both forms must react alike: one error message each, and no query on the item table.
    for (QWidget *form : {static_cast<QWidget *>(&list), static_cast<QWidget *>(&grid)}) {
        SCOPED_TRACE(form->objectName().toStdString());
        dialogs.clear();
        // A log made for each form, so only that form's statements are checked.
        test::StatementLog log(qtConnectionName());
        showActive(*form);
        ASSERT_EQ(dialogs.messages().size(), 1u) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(dialogs.messages().front().type, ui::MsgDlgType::Error);
        EXPECT_TRUE(dialogs.texts().front().contains("overflow", Qt::CaseInsensitive))
            << dialogs.texts().front().toStdString();
        // The rights query ran, which selects NO_INSERT, but the list query did not: a failed
        // rights read stops the list from opening.
        EXPECT_TRUE(log.ran(QStringLiteral("NO_INSERT")));
        EXPECT_FALSE(log.ran(QStringLiteral("ITEM_TESTE"))) << log.statements().join(u'\n').toStdString();
    }
    EXPECT_FALSE(list.Q_Itens->isOpen());
    EXPECT_FALSE(grid.MainTable->isOpen());
}

TEST_F(BrowseForms, GridFormCommandsFollowTheRows)
{
    struct Case
    {
        bool noInsert, noDelete;
    };
    for (const Case &c : std::vector<Case>{{false, false}, {true, true}, {false, true}}) {
        SCOPED_TRACE(testing::Message() << "no insert " << c.noInsert << ", no delete " << c.noDelete);
        setRights(c.noInsert, false, c.noDelete);
        // A statement of its own, with :ultimo in place of the order lines. At 5, no code is
        // higher, so the list shows empty.
        ItemList5 form({gridSql[0], gridSql[1], QStringLiteral(" WHERE CODIGO > :ultimo")});
        form.MainTable->paramByName(QStringLiteral("ultimo")).setAsInteger(5);
        showActive(form);
        // Insert follows only the right. Change and delete follow whether the cache holds rows,
        // and delete also needs the right. Each menu item, printing included, follows its button.
        const auto expect = [&](bool rows) {
            EXPECT_EQ(form.B_Novo->isEnabled(), !c.noInsert);
            EXPECT_EQ(form.B_Altera->isEnabled(), rows);
            EXPECT_EQ(form.B_Exclui->isEnabled(), rows && !c.noDelete);
            for (auto [item, button] : {std::pair{form.Novo1, form.B_Novo},
                                        std::pair{form.Altera1, form.B_Altera},
                                        std::pair{form.Exclui1, form.B_Exclui},
                                        std::pair{form.Imprime1, form.B_Print}})
                EXPECT_EQ(item->isEnabled(), button->isEnabled())
                    << item->objectName().toStdString();
        };
        {
            SCOPED_TRACE("empty on show");
            ASSERT_TRUE(form.MainTable->isEmpty());
            expect(false);
        }
        {
            SCOPED_TRACE("reopened with rows");
            form.MainTable->close();
            form.MainTable->paramByName(QStringLiteral("ultimo")).setAsInteger(4);
            form.MainTable->Open();
            ASSERT_EQ(form.MainTable->recordCount(), 1);
            expect(true);
        }
        {
            SCOPED_TRACE("its one row deleted from the cache");
            // A deletion made in the cache alone, never applied, still counts as an empty list for
            // the commands.
            form.MainTable->deleteRecord();
            expect(false);
        }
        {
            SCOPED_TRACE("a row posted to the cache");
            form.MainTable->append();
            form.MainTable->fieldByName(QStringLiteral("CODIGO")).setAsInteger(9);
            form.MainTable->fieldByName(QStringLiteral("DESCRICAO")).setAsString("Novo item");
            // Posting an appended row to the cache brings the row commands back.
            form.MainTable->post();
            expect(true);
        }
        // The cached changes are dropped; the stored items must then equal the fixture's rows,
        // showing nothing was written.
        form.MainTable->cancelUpdates();
        EXPECT_EQ(storedItems(), itemRows());
    }
}

// ---------------------------------------------------------------------------------------------
// The filter flows

TEST_F(BrowseForms, FilterReopensOnlyWhenTheStatementChanges)
{
    ItemList2 form(base);
    showActive(form);
    // Counting opened signals tells a real reopen apart from a kept result.
    QSignalSpy reopened(form.Q_Itens, &db::Query::opened);
    const auto step = [&](const char *name, test::ModalScript::Handler handler, int reopenings,
                          const QList<int> &rows) {
        SCOPED_TRACE(name);
        reopened.clear();
        modal.then(std::move(handler));
        form.B_Filtro->click();
        EXPECT_EQ(reopened.count(), reopenings);
        EXPECT_EQ(codes(*form.Q_Itens), rows);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    };

    // Cancelling keeps the statement and remembers no criterion, even though text was typed.
    step("cancelled", [](QDialog &shown) {
        static_cast<TF_FiltroGlobal &>(shown).MemoWhere->setPlainText("CODIGO = 1");
        clickButton(shown, "B_Cancela");
    }, 0, {1, 2, 3, 4, 5});
    EXPECT_EQ(form.Q_Itens->sqlText(), base);
    EXPECT_TRUE(form.ULTIMO_CRITERIO_Filtro.isEmpty());

    // The ordering typed as VALOR desc is remembered with its column quoted.
    step("applied", filterWith("DESCRICAO = 'Motor elétrico' OR CODIGO <= 2",
                               {"VALOR desc"}),
         1, {4, 1, 2});
    EXPECT_EQ(form.ULTIMO_CRITERIO_Filtro, "DESCRICAO = 'Motor elétrico' OR CODIGO <= 2");
    EXPECT_EQ(form.GetCriterioFiltro(), form.ULTIMO_CRITERIO_Filtro);
    EXPECT_EQ(form.ULTIMO_ORDER_BY_Filtro, "\"VALOR\" desc");
    // GetSQLPrincipal stays the unfiltered statement the list started with.
    EXPECT_EQ(form.GetSQLPrincipal(), base);
    const QString applied = form.Q_Itens->sqlText();

    QString memoSeen;
    // OK on the memo as it was offered builds the same statement, so nothing reopens.
    step("the same again", [&](QDialog &shown) {
        memoSeen = static_cast<TF_FiltroGlobal &>(shown).MemoWhere->toPlainText();
        clickButton(shown, "B_OK");
        closeIfOpen(shown);
    }, 0, {4, 1, 2});
    EXPECT_EQ(memoSeen, "DESCRICAO = 'Motor elétrico' OR CODIGO <= 2");
    EXPECT_EQ(form.Q_Itens->sqlText(), applied);

    // A change of case inside a string literal makes a different statement, so the list reopens.
    // The literal's case is kept, which drops item 4.
    step("only the case of a literal changed",
         filterWith("DESCRICAO = 'MOTOR elétrico' OR CODIGO <= 2", {"VALOR desc"}), 1, {1, 2});
    EXPECT_EQ(form.ULTIMO_CRITERIO_Filtro, "DESCRICAO = 'MOTOR elétrico' OR CODIGO <= 2");
}

TEST_F(BrowseForms, AplicaFiltroRemembersItsExtraConditionAndBindsTheParameters)
{
    ItemList2 form;
    showActive(form);
    // AplicaFiltro shows the filter dialog, so a handler that types no condition is queued first.
    modal.then(filterWith({}));
    form.AplicaFiltro(QStringLiteral("VALOR > 100"));
    // VALOR > 100 together with :minimo at 40 leaves items 1 and 4.
    EXPECT_EQ(codes(*form.Q_Itens), (QList<int>{1, 4}));
    EXPECT_EQ(form.ULTIMA_CONDICAO_EXTRA, "VALOR > 100");
    EXPECT_EQ(form.Q_Itens->paramByName(QStringLiteral("minimo")).value().toDouble(), 40.0);

    // The button offers the remembered condition and joins it to the user's.
    QString extraSeen;
    // The dialog receives the remembered extra condition, and the result joins it with the typed
    // CODIGO > 1, leaving only item 4.
    modal.then(filterWith(QStringLiteral("CODIGO > 1"), {}, &extraSeen));
    form.B_Filtro->click();
    EXPECT_EQ(extraSeen, "VALOR > 100");
    EXPECT_EQ(codes(*form.Q_Itens), QList<int>{4});

    // The parameter keeps its value, bound as a number, through another filter run.
    form.Q_Itens->close();
    // The parameter is changed while the query is closed; after another filter run the rows are
    // expected to be the same two as before.
    form.Q_Itens->paramByName(QStringLiteral("minimo")).setAsFloat(1000);
    form.Q_Itens->Open();
    modal.then(filterWith(QStringLiteral("CODIGO >= 1")));
    form.B_Filtro->click();
    EXPECT_EQ(codes(*form.Q_Itens), (QList<int>{1, 4}));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(BrowseForms, ConditionThatWritesIsRefusedInTheDialog)
{
    // The sequence starts at 1, so nextSequenceValue later shows whether testing the refused
    // condition drew a value.
    db().execute(QStringLiteral("CREATE SEQUENCE KORVA_MAN.SQ_X START WITH 1"));
    ItemList2 form(base);
    showActive(form);
    modal.then(filterWith(QStringLiteral("CODIGO <= 3")));
    form.B_Filtro->click();
    ASSERT_EQ(codes(*form.Q_Itens), (QList<int>{1, 2, 3}));
    const QString before = form.Q_Itens->sqlText();

    std::vector<QString> hooked;
    ui::setExceptionHook([&](QObject *, const std::exception &error) {
        hooked.push_back(ui::errorText(error));
    });
    test::StatementLog log(qtConnectionName());
    // Stays -1 unless the handler records the dialog's result after OK.
    int accepted = -1;
    modal.then([&](QDialog &shown) {
        static_cast<TF_FiltroGlobal &>(shown).MemoWhere->setPlainText(
            "CODIGO < KORVA_MAN.SQ_X.NEXTVAL");
        clickButton(shown, "B_OK");
        accepted = shown.result();
        closeIfOpen(shown);
    });
    form.B_Filtro->click();
    ui::clearExceptionHook();

    // The dialog's test reads as the list will, so the dialog itself refuses the condition.
    EXPECT_NE(accepted, ui::mrOk);
    EXPECT_TRUE(hooked.empty()) << hooked.front().toStdString();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().front().startsWith(QStringLiteral(
        "Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n")))
        << dialogs.texts().front().toStdString();
    // The statement naming the sequence did reach the database while the dialog tested the
    // condition.
    EXPECT_TRUE(log.ran(QStringLiteral("NEXTVAL")) || log.ran(QStringLiteral("SQ_X")));
    EXPECT_TRUE(form.Q_Itens->isOpen());
    EXPECT_EQ(form.Q_Itens->sqlText(), before);
    EXPECT_EQ(codes(*form.Q_Itens), (QList<int>{1, 2, 3}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(nextSequenceValue(), 1) << "the refused filter consumed a sequence value";
    EXPECT_EQ(storedItems(), itemRows());
}

TEST_F(BrowseForms, ReadOnlyModeHoldsForTheFilteredReadOnly)
{
    // What the screen runs on its list query after the filter writes as before.
    const auto writesAfterwards = [&](db::Query &query) {
        // After the filter the query is not left read-only, and an UPDATE run through it changes
        // one row.
        EXPECT_FALSE(query.readOnly());
        query.setSql(QStringLiteral("UPDATE KORVA_MAN.ITEM_TESTE SET VALOR = 1 WHERE CODIGO = 1"));
        EXPECT_NO_THROW(query.ExecSQL());
        EXPECT_EQ(query.rowsAffected(), 1);
    };
    {
        SCOPED_TRACE("condition memo");
        ItemList2 form(base);
        showActive(form);
        modal.then(filterWith(QStringLiteral("CODIGO <= 3")));
        form.B_Filtro->click();
        ASSERT_EQ(codes(*form.Q_Itens), (QList<int>{1, 2, 3}));
        writesAfterwards(*form.Q_Itens);
    }
    {
        SCOPED_TRACE("criteria rows");
        ItemList5 form;
        showActive(form);
        // Builds one criteria row: CODIGO, the MENOR operator, and 3. activated is emitted by hand
        // because setCurrentIndex does not emit it.
        modal.then([&](QDialog &shown) {
            auto &dialog = static_cast<TF_FiltroGlobal2 &>(shown);
            dialog.B_Insere->click();
            QComboBox *field = dialog.criteriaRow(0).DBComboBox1;
            field->setCurrentIndex(field->findText(QStringLiteral("CODIGO")));
            Q_EMIT field->activated(field->currentIndex());
            QComboBox *op = dialog.criteriaRow(0).DBComboBox2;
            op->setCurrentIndex(op->findText(QStringLiteral("MENOR")));
            Q_EMIT op->activated(op->currentIndex());
            QTest::keyClicks(dialog.criteriaRow(0).DBEdit1, "3");
            clickButton(shown, "B_OK");
            closeIfOpen(shown);
        });
        form.B_Filtro->click();
        // Only items with a code below 3 remain.
        ASSERT_EQ(codes(*form.MainTable), (QList<int>{1, 2}));
        writesAfterwards(*form.MainTable);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(BrowseForms, GridFilterCriteriaLiveAsLongAsTheForm)
{
    ItemList5 form;
    showActive(form);
    const auto choose = [](QComboBox *combo, const QString &text) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    };
    // Each criteria row as its trimmed field values joined by a bar, so whole rows can be compared
    // as strings.
    const auto criteria = [](db::Query &query) {
        QStringList rows;
        for (int row = 0; query.isOpen() && row < query.recordCount(); ++row) {
            QStringList values;
            for (int c = 0; c < query.fieldCount(); ++c)
                values << query.value(row, c).toString().trimmed();
            rows << values.join(u'|');
        }
        return rows;
    };
    // The one criterion typed below, as the criteria query holds it; the last field is empty.
    const QStringList typed{"E|VALOR|MAIOR|100|"};

    modal.then([&](QDialog &shown) {
        auto &dialog = static_cast<TF_FiltroGlobal2 &>(shown);
        EXPECT_TRUE(criteria(*dialog.Q_Criterio).isEmpty());
        dialog.B_Insere->click();
        choose(dialog.criteriaRow(0).DBComboBox1, "VALOR");
        choose(dialog.criteriaRow(0).DBComboBox2, "MAIOR");
        QTest::keyClicks(dialog.criteriaRow(0).DBEdit1, "100");
        clickButton(shown, "B_OK");
        closeIfOpen(shown);
    });
    form.B_Filtro->click();
    EXPECT_EQ(codes(*form.MainTable), (QList<int>{1, 4}));
    // After OK the form keeps the accepted criteria in a query of its own.
    EXPECT_EQ(criteria(*form.Q_Criterio_Filtro2), typed);

    // Open again: the criteria are there; changed and cancelled, the memory keeps them.
    QStringList offered;
    modal.then([&](QDialog &shown) {
        auto &dialog = static_cast<TF_FiltroGlobal2 &>(shown);
        offered = criteria(*dialog.Q_Criterio);
        // The row is deleted in the dialog and then cancelled, which must leave the form's copy
        // untouched.
        dialog.B_Exclui->click();
        clickButton(shown, "B_Cancela");
    });
    form.B_Filtro->click();
    EXPECT_EQ(offered, typed);
    EXPECT_EQ(criteria(*form.Q_Criterio_Filtro2), typed);
    EXPECT_EQ(codes(*form.MainTable), (QList<int>{1, 4}));
    EXPECT_TRUE(form.F_FiltroGlobal2.isNull()) << "the dialog is released";

    // Closed and shown again: nothing remembered.
    form.B_Sair->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Q_Criterio_Filtro2->isOpen());
    showActive(form);
    modal.then([&](QDialog &shown) {
        offered = criteria(*static_cast<TF_FiltroGlobal2 &>(shown).Q_Criterio);
        clickButton(shown, "B_Cancela");
    });
    form.B_Filtro->click();
    EXPECT_TRUE(offered.isEmpty()) << offered.join(u',').toStdString();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    // Three filter dialogs were shown in all, one for each click.
    EXPECT_EQ(modal.shown(), (QStringList{"F_FiltroGlobal2", "F_FiltroGlobal2", "F_FiltroGlobal2"}));
}

// ---------------------------------------------------------------------------------------------
// Keys and menu

TEST_F(BrowseForms, EnterMovesOn)
{
    {
        SCOPED_TRACE("list: the next control, from the grid too");
        ItemList2 form;
        showActive(form);
        // In the list, Return on the grid moves focus to the next control without changing the
        // grid's column; keypad Enter on the line edit wraps back to the grid.
        form.DBGrid1->setFocus();
        const int column = form.DBGrid1->currentIndex().column();
        QTest::keyClick(form.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form.edObservacao);
        EXPECT_EQ(form.DBGrid1->currentIndex().column(), column);
        QTest::keyClick(form.edObservacao, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(QApplication::focusWidget(), form.DBGrid1);
    }
    {
        SCOPED_TRACE("grid form: the next column of the grid, then back to the first");
        ItemList5 form;
        showActive(form);
        ui::GridTableView *view = form.cxGrid1DBTableView1;
        view->setFocus();
        // Starting at row 2, column 0, each Return in the view moves to the next column of the
        // same row, wrapping from the last column to the first, and focus stays in the view.
        view->setCurrentIndex(view->model()->index(2, 0));
        std::vector<int> visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(view, Qt::Key_Return);
            visited.push_back(view->currentIndex().column());
            EXPECT_EQ(view->currentIndex().row(), 2);
        }
        EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 0}));
        EXPECT_EQ(QApplication::focusWidget(), view);
        form.edObservacao->setFocus();
        // Return in the line edit brings focus back into the view.
        QTest::keyClick(form.edObservacao, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), view);
    }
}

TEST_F(BrowseForms, MenuItemsAndShortcutsPressTheirButtons)
{
    struct Case
    {
        const char *item;
        QKeySequence shortcut;
        QString call; // recorded by the screen; empty for filter and leave
    };
    const std::vector<Case> cases = {
        {"Novo1", QKeySequence(Qt::Key_Insert), "Novo"},
        {"Altera1", QKeySequence(Qt::ALT | Qt::Key_Return), "Altera"},
        {"Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete), "Exclui"},
        {"Filtro1", QKeySequence(Qt::CTRL | Qt::Key_F), {}},
        {"Imprime1", QKeySequence(Qt::CTRL | Qt::Key_P), "Imprime"},
        {"Sair1", QKeySequence(Qt::ALT | Qt::Key_F4), {}},
    };
    // Each case builds a new form and runs once by triggering the item and once by its key on the
    // focused grid.
    for (const bool byKey : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.item) + (byKey ? " by its shortcut" : " triggered"));
            ItemList2 form;
            showActive(form);
            form.B_Print->setEnabled(true); // as a screen with a listing enables it
            auto *item = form.findChild<QAction *>(QString::fromLatin1(c.item));
            ASSERT_NE(item, nullptr);
            // Each command is in the popup menu with the expected shortcut.
            EXPECT_TRUE(form.PopupMenu1->actions().contains(item));
            EXPECT_EQ(item->shortcut(), c.shortcut);
            const QStringList shownBefore = modal.shown();
            if (byKey) {
                form.DBGrid1->setFocus();
                // The key and modifiers of the sequence's first combination are sent as one key
                // click.
                const QKeyCombination key = c.shortcut[0];
                QTest::keyClick(form.DBGrid1, key.key(), key.keyboardModifiers());
            } else {
                item->trigger();
            }
            EXPECT_EQ(form.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
            // Only the filter opens a modal window, and only leaving hides the form.
            EXPECT_EQ(modal.shown().size() - shownBefore.size(),
                      c.item == std::string("Filtro1") ? 1 : 0);
            EXPECT_EQ(form.isVisible(), c.item != std::string("Sair1"));
        }
    }

    // A disabled command stays still, from the menu and from its key.
    setRights(true, false, true);
    ItemList2 form;
    showActive(form);
    // Without insert and delete rights those items and keys do nothing. Print was not enabled on
    // this form, so Ctrl+P does nothing either.
    form.Novo1->trigger();
    form.Exclui1->trigger();
    QTest::keyClick(form.DBGrid1, Qt::Key_Insert);
    QTest::keyClick(form.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(form.DBGrid1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(form.calls.isEmpty()) << form.calls.join(u',').toStdString();
    // The rights item is there with its caption.
    EXPECT_EQ(form.Permissoes1->text(), "Permissões");

    // The grid form's menu follows its buttons the same way.
    ItemList5 grid;
    showActive(grid);
    // Insert is refused by the rights still in force; Alt+Return reaches the change command.
    grid.Novo1->trigger();
    QTest::keyClick(grid.cxGrid1DBTableView1, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(grid.calls, QStringList{"Altera"}); // no insert right
    // Its listing shows: the button, the item and the key open the listing's preview; the
    // search stays hidden.
    EXPECT_TRUE(grid.B_Print->isVisibleTo(&grid));
    EXPECT_TRUE(grid.Imprime1->isVisible());
    EXPECT_TRUE(grid.Imprime1->isEnabled());
    EXPECT_FALSE(grid.B_Pesquisa_Principal->isVisibleTo(&grid));
    // On the grid form, Ctrl+P opens one F_Preview window; calls is unchanged because this
    // subclass has no print override.
    const qsizetype windowsBefore = modal.shown().size();
    QTest::keyClick(grid.cxGrid1DBTableView1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(modal.shown().mid(windowsBefore), QStringList{"F_Preview"});
    EXPECT_EQ(grid.calls, QStringList{"Altera"});
    QTest::keyClick(grid.cxGrid1DBTableView1, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(grid.isVisible());
}

TEST_F(BrowseForms, ChangeCommandOnAnEmptyListDoesNothing)
{
    // No item has a negative code, so the list is empty; every way of asking for a change must
    // then be ignored.
    ItemList2 form(base + QStringLiteral(" WHERE CODIGO < 0"));
    showActive(form);
    ASSERT_TRUE(form.Q_Itens->isEmpty());
    form.B_Altera->click();
    form.Altera1->trigger();
    form.DBGrid1->setFocus();
    QTest::keyClick(form.DBGrid1, Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(form.calls.isEmpty()) << form.calls.join(u',').toStdString();

    // With a row again, the command reaches the screen.
    form.Q_Itens->setSql(base);
    form.Q_Itens->Open();
    form.B_Altera->click();
    EXPECT_EQ(form.calls, QStringList{"Altera"});
}

// ---------------------------------------------------------------------------------------------
// One row read again

TEST_F(BrowseForms, AtualizaValueFieldsShowsWhatAnotherSessionStored)
{
    ItemList2 form;
    showActive(form);
    // A filter first: the row is found through the statement the list started with.
    modal.then(filterWith(QStringLiteral("CODIGO <> 1")));
    form.B_Filtro->click();
    ASSERT_EQ(codes(*form.Q_Itens), (QList<int>{2, 3, 4}));
    // The cursor is placed on item 3; that position must survive the reread.
    ASSERT_TRUE(form.Q_Itens->Locate(QStringLiteral("CODIGO"), 3));
    const int row = form.Q_Itens->recNo();

    // Changed through the fixture's own connection, as another session would change it.
    db().execute(QStringLiteral("UPDATE KORVA_MAN.ITEM_TESTE SET DESCRICAO = 'Rolamento 6204', "
                                "VALOR = 51.2 WHERE CODIGO = 3"));
    QSignalSpy reopened(form.Q_Itens, &db::Query::opened);
    test::StatementLog log(qtConnectionName());
    // Rereads the current row by its CODIGO key. The new values must show in the fields and in the
    // grid, the old values must match so nothing is pending, and the query must not reopen or send
    // any write.
    form.AtualizaValueFields(QStringLiteral("CODIGO"));

    EXPECT_EQ(form.Q_Itens->recNo(), row);
    EXPECT_EQ(form.Q_Itens->fieldByName("DESCRICAO").asString(), "Rolamento 6204");
    EXPECT_EQ(form.Q_Itens->fieldByName("VALOR").asFloat(), 51.2);
    EXPECT_EQ(form.DBGrid1->model()->index(row, 1).data().toString(), "Rolamento 6204");
    EXPECT_EQ(codes(*form.Q_Itens), (QList<int>{2, 3, 4}));
    EXPECT_EQ(form.Q_Itens->fieldByName("DESCRICAO").oldValue().toString(), "Rolamento 6204");
    EXPECT_FALSE(form.Q_Itens->updatesPending());
    EXPECT_EQ(reopened.count(), 0);
    for (const QString &statement : log.statements()) {
        for (const char *write : {"UPDATE", "INSERT", "DELETE"})
            EXPECT_FALSE(statement.contains(QLatin1String(write), Qt::CaseInsensitive))
                << statement.toStdString();
    }
    EXPECT_EQ(storedItems()[2], "3|Rolamento 6204|51.2");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// ---------------------------------------------------------------------------------------------
// The look

TEST_F(BrowseForms, WindowShots)
{
    ItemList2 list(base);
    // An extra screen command is added to both strips before they are shown.
    list.addButton(QStringLiteral("B_Etiqueta"), QStringLiteral("E&tiqueta"));
    list.resize(760, 360);
    showActive(list);
    list.DBGrid1->setFocus();
    const QString listShot = test::saveWindowShot(list, QStringLiteral("entry_grid2"));
    // An empty name here means no shot was saved.
    EXPECT_FALSE(listShot.isEmpty());

    ItemList5 grid;
    grid.addButton(QStringLiteral("B_Etiqueta"), QStringLiteral("E&tiqueta"));
    grid.resize(760, 360);
    showActive(grid);
    const QString gridShot = test::saveWindowShot(grid, QStringLiteral("entry_grid5"));
    EXPECT_FALSE(gridShot.isEmpty());

    // The screen's own command comes ahead of the leave button; every command of the strip
    // shows its whole caption.
    const std::vector<std::pair<framework::BrowseForm *, QStringList>> strips = {
        {&list, {"B_Novo", "B_Altera", "B_Exclui", "B_Filtro", "B_Print", "B_Etiqueta", "B_Sair"}},
        {&grid, {"B_Novo", "B_Altera", "B_Exclui", "B_Filtro", "B_Localiza", "B_Print", "B_Etiqueta",
                 "B_Sair"}},
    };
    for (const auto &[form, expected] : strips) {
        QStringList shown;
        // Only visible actions that have a button widget count, in toolbar order. The grid form
        // adds B_Localiza, and the added B_Etiqueta sits just before B_Sair.
        for (QAction *action : form->ToolBar1->actions()) {
            if (QWidget *button = form->ToolBar1->widgetForAction(action); button && action->isVisible())
                shown << button->objectName();
        }
        EXPECT_EQ(shown, expected);
        // Each visible speed button is at least as wide as its size hint, so no caption is cut
        // off.
        for (ui::SpeedButton *button : form->findChildren<ui::SpeedButton *>()) {
            if (!button->isVisibleTo(form))
                continue;
            EXPECT_GE(button->width(), button->sizeHint().width())
                << button->objectName().toStdString();
        }
    }
}

} // namespace
