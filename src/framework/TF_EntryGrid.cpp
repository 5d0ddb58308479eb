/*
 * Runs the list forms that open a record's table. BrowseForm builds the shared toolbar and menu of
 * commands and closes the list's query when it is destroyed. TF_EntryGrid2 filters by having the
 * TF_FiltroGlobal dialog rewrite its query's text, and remembers the last criterion, ordering and
 * extra condition for the next run; it sorts on a title click by wrapping the statement and
 * re-reads one row by its key. TF_EntryGrid5 owns a cached query and a criteria query that carries
 * the filter criteria from one dialog run to the next, and its query's signals switch its buttons
 * on and off. formShow must run before a filter or a row refresh, because it captures
 * SQL_INICIAL_Filtro, the text every filter starts from.
 */
#include "framework/TF_EntryGrid.h"

#include "framework/GridSorting.h"
#include "framework/SqlText.h"
#include "framework/TF_FiltroGlobal.h"
#include "framework/TF_Preview.h"
#include "framework/TF_Relatorio.h"
#include "platform/db/Database.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Translation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>

#include <memory>

namespace korva::framework {

namespace {

// The statement sorted by one ORDER BY line: cut at the marker when an earlier sort left
// one, otherwise wrapped once so that the ordering applies to whatever the text selects.
QStringList sortedStatement(const QString &text, const QString &orderLine)
{
    // indexOf finds the first marker in the raw text. Example: "SELECT a FROM t" has none, so it
    // becomes "SELECT * FROM (SELECT a FROM t) X". A second sort finds the marker that the first
    // one left, keeps the wrapped part, and replaces only the ORDER BY line, so the text is never
    // wrapped twice.
    const qsizetype marker = text.indexOf(orderByMarker);
    QString base = marker >= 0 ? text.left(marker)
                               : QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") X");
    // left() keeps the newline in front of the marker. Chopping it keeps split from making an
    // empty line between the statement and the marker.
    if (base.endsWith(u'\n'))
        base.chop(1);
    return base.split(u'\n') << orderByMarker << orderLine;
}

// With `toggle`, a second click on the same column turns the sort around: toggledDirection appends
// DESC when the text already sorts ascending by this column, and ASC otherwise. Without it the
// ORDER BY line carries no direction.
void sortWrapped(ui::DataGrid *grid, int column, bool toggle)
{
    db::Query *query = grid->dataset();
    if (!query)
        return;
    // The grid column's field name, written as a double-quoted identifier.
    const QString field = quotedName(gridFieldName(grid, column));
    const QString text = query->sqlText();
    QString orderLine = QStringLiteral("ORDER BY ") + field;
    if (toggle)
        orderLine += toggledDirection(text, orderLine);
    // The query runs again on the rewritten lines.
    reopenWith(*query, sortedStatement(text, orderLine));

    // The filter dialog offers this ordering next time.
    if (auto *list = qobject_cast<TF_EntryGrid2 *>(grid->window());
        list && list->MainTableFiltro == query)
        list->ULTIMO_ORDER_BY_Filtro = field;
}

// The listing titled and shown in the preview window; both go when it closes.
void previewListing(QWidget *form, TF_Relatorio_Default &listing, const QString &title)
{
    // The same title goes on the listing's label and on the report itself.
    listing.QRLabel1().text = title;
    listing.report().title = title;
    // The preview is parented to the form and lives only for this call, so it goes away once
    // Execute returns.
    TF_Preview preview(form);
    preview.Execute(listing.report());
}

} // namespace

// Sorts by the column with no direction, so clicking the same title again gives the same order.
void OrdenaColunaGrid(ui::DataGrid *grid, int column)
{
    sortWrapped(grid, column, false);
}

// ---------------------------------------------------------------------------------------
// BrowseForm

BrowseForm::BrowseForm(Family family, const QString &leaveHint, bool withLocate, QWidget *parent)
    : PlainForm(family, parent)
{
    setSizeable(true);
    resize(900, 560);

    B_Novo = addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                       QStringLiteral("Cria um novo registro"), QStyle::SP_FileIcon);
    B_Altera =
        addButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                  QStringLiteral("Altera o registro corrente"), QStyle::SP_FileDialogDetailedView);
    B_Exclui = addButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                         QStringLiteral("Exclui o registro corrente"), QStyle::SP_TrashIcon);
    B_Filtro = addButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                         QStringLiteral("Filtra os dados"), QStyle::SP_FileDialogContentsView);
    // Only TF_EntryGrid5 asks for the locate button. No other form creates it here.
    if (withLocate) {
        B_Localiza = addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                               QStringLiteral("Localiza um registro"), QStyle::SP_ArrowForward);
        ui::onClick(B_Localiza, [this] {
            // Leaving the control writes what it holds, so a search sees it.
            if (QWidget *focus = focusWidget())
                focus->clearFocus();
        });
    }
    B_Print = addButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                        QStringLiteral("Imprime relatório de conferência"),
                        QStyle::SP_FileDialogListView);
    B_Sair = addLeaveButton(QStringLiteral("&Sair"), leaveHint); // stays last; closes the form

    // Each button calls its handler. Each menu item below is tied to its button, and the item's
    // shortcut reaches the same command.
    ui::onClick(B_Novo, [this] { B_NovoClick(); });
    ui::onClick(B_Altera, [this] {
        // A change command on an empty list has no row to act on.
        if (MainTable && (!MainTable->isOpen() || MainTable->isEmpty()))
            return;
        B_AlteraClick();
    });
    ui::onClick(B_Exclui, [this] { B_ExcluiClick(); });
    ui::onClick(B_Filtro, [this] { B_FiltroClick(); });
    ui::onClick(B_Print, [this] { B_PrintClick(); });

    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    Novo1 = addPressingItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                            QKeySequence(Qt::Key_Insert), B_Novo);
    Altera1 = addPressingItem(PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                              QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera);
    Exclui1 = addPressingItem(PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                              QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui);
    Filtro1 = addPressingItem(PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                              QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro);
    Imprime1 = addPressingItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                               QKeySequence(Qt::CTRL | Qt::Key_P), B_Print);
    Sair1 = addPressingItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                            QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair);
}

BrowseForm::~BrowseForm()
{
    // What the derived form connected must not run on a half-destroyed form when the list's
    // dataset closes (which may be a dataset the form does not own).
    cutIncomingConnections();
    if (MainTable) {
        // Only this form's own connections to the query are cut. Others stay, and then the query
        // closes, even one the form was handed.
        disconnect(MainTable, nullptr, this, nullptr);
        MainTable->close();
    }
}

// ---------------------------------------------------------------------------------------
// TF_EntryGrid2

TF_EntryGrid2::TF_EntryGrid2(QWidget *parent)
    : BrowseForm(Family::Plain, QStringLiteral("Fechar a tela"), false, parent)
{
    setObjectName(QStringLiteral("F_EntryGrid2"));
    setKeyPreview(true);
    B_Print->setEnabled(false); // screens that print their listing enable it
    // Added to the menu with no action here.
    Permissoes1 = PopupMenu1->addAction(QStringLiteral("Permissões"));
    Permissoes1->setObjectName(QStringLiteral("Permissoes1"));
}

// MainTableFiltro falls back to MainTable. The text read here is the base of every later filter,
// so filters never stack on each other, and AtualizaValueFields reads through the same text.
void TF_EntryGrid2::formShow()
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->sqlText();
    // Pending events run before the rights are read and the query opens.
    ui::processMessages();
    readRights();

    // Without the update right the change button stays enabled but is relabelled to view.
    B_Novo->setEnabled(!NO_Insert);
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());

    if (MainTable)
        MainTable->Open();
}

bool TF_EntryGrid2::formKeyPress(QKeyEvent *event)
{
    // Enter moves on wherever the focus is, a grid included.
    if (!isPlainEnter(event))
        return false;
    QWidget *focus = QApplication::focusWidget();
    // A key meant for another window, such as an open dialog, passes on. With no focus at all,
    // selectNext gets a null pointer.
    if (focus && focus->window() != this)
        return false;
    selectNext(focus);
    return true;
}

void TF_EntryGrid2::B_FiltroClick()
{
    // Passes the remembered extra condition without storing what the dialog makes of it.
    runFilter(ULTIMA_CONDICAO_EXTRA, false);
}

void TF_EntryGrid2::B_PrintClick()
{
    const QString title = QStringLiteral("Listagem ") + windowTitle();
    if (Grid) {
        TF_Listagem listing;
        listing.CriaRelatorio(Grid);
        previewListing(this, listing, title);
    } else if (cxGridTV) {
        TF_Listagem5 listing;
        listing.CriaRelatorio(cxGridTV.data());
        previewListing(this, listing, title);
    } else if (cxGridBandTV) {
        TF_Listagem5 listing;
        listing.CriaRelatorioBandas(cxGridBandTV);
        previewListing(this, listing, title);
    }
}

void TF_EntryGrid2::AplicaFiltro(const QString &Condicao)
{
    // The caller's condition becomes the remembered extra condition, but only when the filter
    // changes the text.
    runFilter(Condicao, true);
}

void TF_EntryGrid2::runFilter(const QString &extraCondition, bool rememberExtra)
{
    if (!MainTableFiltro)
        return;
    // The text before the dialog. If the dialog's result equals it, nothing is remembered and
    // nothing reopens.
    const QString kept = MainTableFiltro->sqlText();

    QString sql;
    QString criterio;
    QString ordem;
    QString extra;
    std::vector<FilterParameter> parameters;
    {
        // The dialog is destroyed at the end of this block, before the query reopens.
        TF_FiltroGlobal dialog(this);
        // The dialog always starts from the text captured at show, not from the current filtered
        // text.
        dialog.SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dialog.MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
        dialog.CONDICAO_EXTRA = extraCondition;
        dialog.ListFieldOrderSelect->addItems(
            TF_FiltroGlobal::orderingItems(ULTIMO_ORDER_BY_Filtro));
        sql = dialog.Filtro(MainTableFiltro, false);
        parameters = dialog.ParametersValues;
        criterio = dialog.MemoWhere->toPlainText();
        ordem = dialog.orderingText();
        extra = dialog.CONDICAO_EXTRA;
    }
    // An exact comparison: a literal whose case changed selects other rows.
    if (sql == kept)
        return;

    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    if (rememberExtra)
        ULTIMA_CONDICAO_EXTRA = extra;

    // The condition is the user's own text: the filtered read may read, never write. A
    // statement that the dialog's test passed but the database refuses now leaves the list as
    // it was.
    db::Query &query = *MainTableFiltro;
    // The parameter values are set inside the callback, so they are in place when the reopened
    // query runs.
    reopenReadOnly(query, sql.split(u'\n'), [&] {
        for (const FilterParameter &parameter : parameters) {
            db::Param &param = query.paramByName(parameter.name);
            param.setValue(parameter.value);
            param.setDataType(parameter.dataType);
        }
    });
}

// Re-reads the current row through the initial statement and writes the values into it. Example:
// pChaveUnica "ID" gives "SELECT * FROM ( initial ) WHERE ID = :pChaveUnica". The key name goes
// into the text as given.
void TF_EntryGrid2::AtualizaValueFields(const QString &pChaveUnica)
{
    if (!MainTable || !MainTable->isOpen() || MainTable->isEmpty())
        return;
    db::Query row(MainTable->databaseName());
    row.setSql(
        QStringList{QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"),
                    QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica")});
    db::Params &params = row.params();
    for (int i = 0; i < params.count(); ++i) {
        db::Param &param = params.at(i);
        // The key parameter gets the value and type of the current row's key field.
        if (param.name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            const db::Field key = MainTable->fieldByName(pChaveUnica);
            param.setValue(key.value());
            param.setDataType(key.dataType());
            continue;
        }
        // The list's own parameters, by name where the list still has it, else by position.
        const db::Param *source = MainTable->params().find(param.name());
        // Falling back to the same index means the list's parameter at that position is used.
        if (!source && i < MainTable->params().count())
            source = &MainTable->params().at(i);
        if (source) {
            param.setValue(source->value());
            param.setDataType(source->dataType());
        }
    }
    row.Open();
    // No row matches any more, and the list's row is left as it was.
    if (row.isEmpty())
        return;
    std::vector<QVariant> values;
    // The values follow the column order of the initial statement's SELECT *.
    values.reserve(size_t(row.fieldCount()));
    for (int c = 0; c < row.fieldCount(); ++c)
        values.push_back(row.field(c).value());
    MainTable->refreshCurrentRow(values);
}

void TF_EntryGrid2::OnCliqueTitulo(ui::DataGrid *grid, int column)
{
    // Toggles, so a repeated click on a title reverses the order.
    sortWrapped(grid, column, true);
}

// ---------------------------------------------------------------------------------------
// TF_EntryGrid5

TF_EntryGrid5::TF_EntryGrid5(QWidget *parent)
    : BrowseForm(Family::WithSeparator, QStringLiteral("Fechar a janela"), true, parent)
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    setKeyPreview(false);

    // The form owns this cached query, which writes through UPD_MainTable. MainTable points at it
    // unless a derived form sets it otherwise.
    Q_MainTable = new db::Query(db::DataBaseName, this);
    Q_MainTable->setObjectName(QStringLiteral("MainTable"));
    Q_MainTable->setCachedUpdates(true);
    Q_MainTable->setUpdateObject(&UPD_MainTable);
    MainTable = Q_MainTable;
    DS_MainTable = new ui::DataSource(Q_MainTable, this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    // Opening, resetting the rows or removing one can empty the list, so each refreshes the button
    // states.
    connect(Q_MainTable, &db::Query::opened, this, &TF_EntryGrid5::Ativa_Desativa_Botoes);
    connect(Q_MainTable, &db::Query::rowsReset, this, &TF_EntryGrid5::Ativa_Desativa_Botoes);
    connect(Q_MainTable, &db::Query::rowRemoved, this, &TF_EntryGrid5::Ativa_Desativa_Botoes);
    connect(Q_MainTable, &db::Query::stateChanged, this, [this](db::DatasetState state) {
        if (state == db::DatasetState::Browse) // after a post, or a cancel
            Ativa_Desativa_Botoes();
    });

    // Holds the filter criteria the user last confirmed, kept between dialog runs.
    Q_Criterio_Filtro2 = new db::Query(db::DataBaseName, this);
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    defineCriteriaQuery(*Q_Criterio_Filtro2);

    B_Pesquisa_Principal =
        addButton(QStringLiteral("B_Pesquisa_Principal"), QStringLiteral("&Pesquisa"));
    // Hides the toolbar action that holds the search button. The button itself is still created
    // and stays a child of the form.
    for (QAction *action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == B_Pesquisa_Principal)
            action->setVisible(false);

    siLang = new ui::FormTranslation(this);
    siLang->setObjectName(QStringLiteral("siLang_F_EntryGrid5"));
    const auto translate = [this](QObject *button, QAction *item, const ui::Texts &texts) {
        siLang->addProperty(button, "text", texts);
        if (item)
            siLang->addProperty(item, "text", texts);
    };
    translate(B_Novo, Novo1,
              {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")});
    translate(B_Altera, Altera1,
              {QStringLiteral("&Altera"), QStringLiteral("&Edita"), QStringLiteral("&Edit")});
    translate(B_Exclui, Exclui1,
              {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")});
    translate(B_Filtro, Filtro1,
              {QStringLiteral("&Filtro"), QStringLiteral("&Filtro"), QStringLiteral("&Filter")});
    // The locate button has no menu item, so only the button gets the text.
    translate(B_Localiza, nullptr,
              {QStringLiteral("&Localiza"), QStringLiteral("En&contra"), QStringLiteral("&Find")});
    translate(B_Print, Imprime1,
              {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")});
    translate(B_Sair, Sair1,
              {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
    // The prefix of the print title.
    siLang->addString(
        QStringLiteral("IDS_0"),
        {QStringLiteral("Listagem "), QStringLiteral("Listado"), QStringLiteral("Report")});
}

void TF_EntryGrid5::formShow()
{
    Q_Criterio_Filtro2->close();
    Q_Criterio_Filtro2->Open(); // always empty: nothing remembered yet
    ui::processMessages();
    readRights();
    // The query opens before the buttons are set, so they see its rows.
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::formClose()
{
    Q_Criterio_Filtro2->close(); // the remembered criteria go with the form
}

// Example: an open list with no rows turns change, print and delete off, and new follows only the
// insert right. A button hidden from the form keeps its state.
void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    const bool hasRows = MainTable && MainTable->isOpen() && !MainTable->isEmpty();
    for (ui::SpeedButton *button : {B_Altera, B_Print, B_Exclui}) {
        if (!button->isVisibleTo(this))
            continue;
        // Without the delete right, delete stays off even when the list shows rows.
        button->setEnabled(hasRows && (button != B_Exclui || !NO_Delete));
    }
    // The menu items copy the buttons, so a shortcut can never do what a disabled button cannot.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

// Always uses TF_Listagem5, even for Grid. The sources are tried in the order Grid, table view,
// banded view, and with none the click does nothing.
void TF_EntryGrid5::B_PrintClick()
{
    const QString title = siLang->string(QStringLiteral("IDS_0")) + windowTitle();
    TF_Listagem5 listing;
    if (Grid)
        listing.CriaRelatorio(Grid);
    else if (cxGridTV)
        listing.CriaRelatorio(cxGridTV.data());
    else if (cxGridBandTV)
        listing.CriaRelatorioBandas(cxGridBandTV);
    else
        return;
    previewListing(this, listing, title);
}

void TF_EntryGrid5::B_FiltroClick()
{
    F_FiltroGlobal2 = new TF_FiltroGlobal2(this);
    // The unique_ptr deletes the dialog when this function returns, even though it was created
    // with this form as its parent.
    const std::unique_ptr<TF_FiltroGlobal2> dialog(F_FiltroGlobal2.data());
    // The dialog starts from the remembered criteria. Its own criteria are copied back only when
    // it ends with OK, so a cancel keeps the previous ones.
    copyCriteria(*Q_Criterio_Filtro2, *dialog->Q_Criterio);
    dialog->Filtro(MainTable);
    if (dialog->OK)
        copyCriteria(*dialog->Q_Criterio, *Q_Criterio_Filtro2);
}

void TF_EntryGrid5::keyPressEvent(QKeyEvent *event)
{
    // Without key preview only keys that no control took arrive here.
    if (isPlainEnter(event)) {
        QWidget *focus = QApplication::focusWidget();
        // Enter first moves inside a grid. Outside one, or with no focus, it goes to the next
        // control.
        if (!focus || !moveInGrid(focus))
            selectNext(focus);
        // Accepted, so the key goes no further up.
        event->accept();
        return;
    }
    BrowseForm::keyPressEvent(event);
}

void TF_EntryGrid5::CliqueTitulo(ui::DataGrid *grid, int column)
{
    sortByTitle(grid, column);
}

// A negative column keeps the focused column as it is.
void TF_EntryGrid5::CliqueTituloCxGrid(ui::GridTableView *pGrid, int column)
{
    // The clicked title becomes the focused column, so the sort follows the click.
    if (column >= 0)
        pGrid->setFocusedColumn(column);
    const int focused = pGrid->focusedColumn();
    ui::GridColumn *shown = pGrid->column(focused);
    // Example: a column now ascending sorts " DESC" and shows Descending. Any other state, none or
    // descending, sorts " ASC".
    const bool ascending = shown && shown->sortOrder() == ui::SortOrder::Ascending;
    sortByTitle(pGrid, focused, ascending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // The header shows the order the rows now have.
    for (ui::GridColumn *other : pGrid->columns())
        other->setSortOrder(ui::SortOrder::None);
    if (shown)
        shown->setSortOrder(ascending ? ui::SortOrder::Descending : ui::SortOrder::Ascending);
}

} // namespace korva::framework
