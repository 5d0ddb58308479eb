/*
 * Shows a query's rows in a read-only grid and returns a field of the row the user accepts.
 * SearchDialog builds the shared form: a white search panel on top, a grid bound through
 * DataSource1 to the dialog's own Query, OK and Cancela buttons, and two pop-up menus whose
 * shortcuts route Enter, Esc and F3 to those buttons. Subclasses fill the panel layout and
 * register a search button whose click runs their runSearch. TF_PesquisaGlobal binds a WordSearch
 * parameter and reopens, while ColumnSearchDialog wraps the caller's statement in marker lines and
 * rewrites the lines between them to filter on a chosen column or order by a clicked title.
 * Results are read after ShowModal returns mrOk and before the query is closed.
 */
#include "framework/TF_PesquisaGlobal.h"

#include "framework/PlainForms.h"
#include "framework/SqlText.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace korva::framework {

namespace {

const QString caption = QStringLiteral("Pesquisa ");
// The parameter bindWord fills; a statement that lacks it still opens, with no filter.
const QString wordSearchParam = QStringLiteral("WordSearch");
// Wide enough for a description, narrow enough that a long text does not hide the others.
constexpr int widestFittedColumn = 320;

// Both keys, so the actions fire from the main keyboard and from the keypad.
QList<QKeySequence> enterKeys()
{
    // Keypad Enter first: the menus show its name, "Enter".
    return {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)};
}

// The action belongs to the menu; its shortcut works only where the caller also adds it to a
// widget, with the context the caller sets.
QAction *menuItem(QMenu *menu, const QString &name, const QString &text,
                  const QList<QKeySequence> &keys)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcuts(keys);
    return action;
}

QPushButton *pushButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QRadioButton *radioButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(name);
    return button;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    shown->setObjectName(name);
    return shown;
}

// The text up to its last character, a final line break left out.
QString withoutFinalBreak(const QString &text)
{
    // The two-character break is tested first: testing only "\n" would leave the "\r" of "a\r\n"
    // behind.
    if (text.endsWith(QStringLiteral("\r\n")))
        return text.chopped(2);
    if (text.endsWith(u'\n'))
        return text.chopped(1);
    return text;
}

// Gives back values the query dropped with the names a new text no longer used (a new text
// keeps the values of the names it still uses by itself).
void restoreParams(db::Query &query, db::Params saved)
{
    // Each saved parameter is copied whole over the query's parameter of the same name; saved
    // names the query no longer has are skipped.
    for (int i = 0; i < saved.count(); ++i) {
        if (db::Param *param = query.params().find(saved.at(i).name()))
            *param = saved.at(i);
    }
}

// A 1-based position of a list as an index, kept inside the list.
int listIndex(int position, int count)
{
    // Examples with 5 items: position 3 gives 2, position 0 gives 0, position 9 gives 4; an empty
    // list gives -1, leaving the combo with no selection.
    return count == 0 ? -1 : std::clamp(position - 1, 0, count - 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// AlternaOrdemGrid

void AlternaOrdemGrid(ui::DataGrid *Grid, int Column)
{
    // Held in an optional so the failure path can drop the hourglass before the message; otherwise
    // it ends at return.
    std::optional<ui::HourglassCursor> hourglass(std::in_place);
    // No grid, or a grid without a dataset, leaves everything as it is.
    db::Query *query = Grid ? Grid->dataset() : nullptr;
    if (!query)
        return;
    // A column with no field behind it has an empty name and is ignored.
    const QString field = Grid->datasetModel()->fieldName(Column);
    if (field.isEmpty())
        return;
    const QString quoted = quotedName(field);

    // Kept so the failure path can put the statement and its parameter values back.
    const db::Params oldParams = query->params();
    const QStringList oldSql = query->sql();
    const QString oldText = query->sqlText();

    // The keywords are found without regard to case, by their first occurrence in the whole text.
    const QString lower = oldText.toLower();
    const int where = int(lower.indexOf(QStringLiteral("where")));
    const int orderBy = int(lower.indexOf(QStringLiteral("order by")));
    // The slices run up to the text's end minus any final line break.
    const int end = int(withoutFinalBreak(oldText).size());

    // The head ends at whichever keyword comes first. Example: "select * from T where A=1 order by
    // B" gives "select * from T".
    int headEnd = end;
    if (where >= 0)
        headEnd = std::min(headEnd, where);
    if (orderBy >= 0)
        headEnd = std::min(headEnd, orderBy);
    // Blanks before the cut would pile up, one more on each click.
    QString text = oldText.left(headEnd);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);

    if (where >= 0) {
        // The condition runs from after the 5 letters of "where" to "order by" when that follows,
        // else to the end; in the example it is "A=1".
        const int conditionEnd = orderBy > where ? orderBy : end;
        const QString condition =
            oldText.mid(where + 5, std::max(0, conditionEnd - where - 5)).trimmed();
        if (!condition.isEmpty())
            text += QStringLiteral(" where ") + condition;
    }
    // Whatever follows the 8 characters of "order by", trimmed; "B" in the example.
    const QString ordering =
        orderBy >= 0 ? oldText.mid(orderBy + 8, std::max(0, end - orderBy - 8)).trimmed()
                     : QString();

    const QString orderByField = QStringLiteral(" order by ") + quoted;
    const QString direction = toggledDirection(oldText, orderByField);
    // When the present ordering is exactly this column with nothing after it, the statement is
    // left without ordering; otherwise the column's ordering, with the suffix toggledDirection
    // derives from the old text, replaces any previous one.
    if (ordering != quoted)
        text += orderByField + direction;

    query->setSql(text);
    // ui::Abort passes through untouched; only other exceptions count as a statement that does not
    // run.
    try {
        query->Open();
    } catch (const ui::Abort &) {
        throw;
    } catch (const std::exception &) {
        // The grid never stays on a statement that does not run.
        hourglass.reset();
        // Shown after the hourglass is gone, so the message has the normal cursor.
        ui::MessageDlg(QStringLiteral("Erro no filtro!"), ui::MsgDlgType::Error,
                       ui::MsgDlgButton::Ok);
        // The rewrite may have cut off a parameter (one in an ordering inside a subquery).
        query->setSql(oldSql);
        restoreParams(*query, oldParams);
        // Reopens the old statement; an exception here is not caught and reaches the caller.
        query->Open();
    }
}

// ---------------------------------------------------------------------------------------------
// SearchDialog

SearchDialog::SearchDialog(const QString &name, QWidget *parent)
    : ui::Form(parent)
{
    // The name the subclass passes becomes the form's object name.
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    setMinimumSize(480, 320);
    resize(680, 460);

    // The dialog owns this query; the grid shows it through DataSource1, and subclasses or callers
    // set its statement.
    Query = new db::Query(db::DataBaseName, this);
    Query->setObjectName(QStringLiteral("Query"));
    DataSource1 = new ui::DataSource(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    // No margins on the outer layout, so the white panel reaches the window's edges; the body
    // below gets its own.
    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    buildSearchPanel(*formLayout);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(8);
    // Stretch 1 gives the body, and so the grid, all extra height; the panel keeps its size.
    formLayout->addLayout(body, 1);
    // Order matters: buildGridMenu adds actions to DBGrid1 and the buttons must exist when the
    // menus click them, so grid and buttons come before the menus.
    buildGrid(*body);
    buildButtons(*body);
    buildGridMenu();
    buildSearchPanelMenu();
}

void SearchDialog::buildSearchPanel(QVBoxLayout &formLayout)
{
    // The search panel: a white strip on top, as the tool-bar strip of the other windows.
    Panel_Pesquisa = new QFrame(this);
    Panel_Pesquisa->setObjectName(QStringLiteral("Panel_Pesquisa"));
    Panel_Pesquisa->setFrameShape(QFrame::NoFrame);
    paintBackground(Panel_Pesquisa, Qt::white);
    // Left empty here; each subclass places its controls in it through panelLayout().
    panelLayout_ = new QGridLayout(Panel_Pesquisa);
    panelLayout_->setContentsMargins(10, 8, 10, 8);
    panelLayout_->setHorizontalSpacing(8);
    panelLayout_->setVerticalSpacing(4);
    formLayout.addWidget(Panel_Pesquisa);

    // A one-pixel separator under the panel, hidden together with it by setSearchPanelVisible.
    panelLine_ = new QFrame(this);
    panelLine_->setFixedHeight(1);
    paintBackground(panelLine_, QApplication::palette().color(QPalette::Mid));
    formLayout.addWidget(panelLine_);

    // Created here so every dialog has the value field, but placed in the layout by the
    // subclasses.
    Word_Search = new QLineEdit(Panel_Pesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setClearButtonEnabled(true);
}

void SearchDialog::buildGrid(QVBoxLayout &body)
{
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    body.addWidget(DBGrid1, 1);
    // fitColumns runs on each model reset, after the new columns are known.
    connect(DBGrid1->datasetModel(), &QAbstractItemModel::modelReset, this,
            &SearchDialog::fitColumns);
}

void SearchDialog::buildButtons(QVBoxLayout &body)
{
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    B_Tabela = pushButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), this);
    // Created hidden, at the left of the stretch; nothing in this file shows it.
    B_Tabela->setVisible(false);
    B_OK = pushButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), this);
    B_OK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    B_Cancela = pushButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), this);
    B_Cancela->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QPushButton *button : {B_Tabela, B_OK, B_Cancela}) {
        button->setMinimumWidth(96);
        button->setAutoDefault(false); // Enter belongs to the grid and the search panel
    }
    buttons->addWidget(B_Tabela);
    buttons->addStretch(1);
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancela);
    body.addLayout(buttons);
    // Both buttons only set the modal result that ShowModal returns to the Open methods.
    ui::onClick(B_OK, [this] { B_OKClick(); });
    ui::onClick(B_Cancela, [this] { B_CancelaClick(); });
}

// The grid's pop-up menu: OK (Enter), Cancela (Esc) and Pesquisar (F3).
void SearchDialog::buildGridMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    OK1 = menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), enterKeys());
    // Enter accepts only while the focus is in the grid, so Enter in the search panel stays with
    // Localizar1.
    OK1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    DBGrid1->addAction(OK1);
    Cancela1 = menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                        {QKeySequence(Qt::Key_Escape)});
    // Esc and F3 work anywhere in the window.
    Cancela1->setShortcutContext(Qt::WindowShortcut);
    addAction(Cancela1);
    PopupMenu1->addSeparator();
    Pesquisar1 = menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("Pesquisar"),
                          {QKeySequence(Qt::Key_F3)});
    Pesquisar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Pesquisar1);
    // The actions click the buttons, so keys, menu and buttons share one path.
    ui::onTrigger(OK1, [this] { B_OK->click(); });
    ui::onTrigger(Cancela1, [this] { B_Cancela->click(); });
    // F3 does nothing until a subclass registers a search button.
    ui::onTrigger(Pesquisar1, [this] {
        if (searchButton_)
            searchButton_->click();
    });
    DBGrid1->onDblClick = [this] {
        B_OK->click();
    };
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
}

// The search panel's pop-up menu: Localizar (Enter).
void SearchDialog::buildSearchPanelMenu()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                          enterKeys());
    // Enter in any control of the panel (value field, combos, radios) runs the search; the buttons
    // there have auto-default off so they do not take it.
    Localizar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Panel_Pesquisa->addAction(Localizar1);
    ui::onTrigger(Localizar1, [this] { Localizar1Click(); });
    Panel_Pesquisa->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel_Pesquisa, &QWidget::customContextMenuRequested, PopupMenu2,
            [this](const QPoint &at) { PopupMenu2->popup(Panel_Pesquisa->mapToGlobal(at)); });
}

SearchDialog::~SearchDialog() = default;

// Called by each subclass with its own button; a click then runs the subclass's runSearch.
void SearchDialog::setSearchButton(QPushButton *button)
{
    searchButton_ = button;
    button->setAutoDefault(false);
    ui::onClick(button, [this] { runSearch(); });
}

// Clicking the button keeps one path for Enter and click; the focus moves to the grid only while
// the dialog is shown.
void SearchDialog::Localizar1Click()
{
    if (searchButton_)
        searchButton_->click();
    if (isVisible())
        DBGrid1->setFocus();
}

void SearchDialog::B_OKClick()
{
    setModalResult(ui::mrOk);
}

void SearchDialog::B_CancelaClick()
{
    setModalResult(ui::mrCancel);
}

// resultField is 1-based; a closed or empty query gives a null QVariant.
QVariant SearchDialog::currentValue(int resultField)
{
    if (!Query->isOpen() || Query->isEmpty())
        return {};
    return Query->field(resultField - 1).value();
}

void SearchDialog::setSearchPanelVisible(bool visible)
{
    Panel_Pesquisa->setVisible(visible);
    panelLine_->setVisible(visible);
}

void SearchDialog::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    fitColumns();
}

// Every reopen gives the grid back its default widths: the columns are fitted to what they
// show again. A hidden grid measures with the wrong font and width, so it waits for the show.
void SearchDialog::fitColumns()
{
    // Does nothing while the query is closed or the grid hidden; showEvent calls it again once
    // shown.
    if (!Query->isOpen() || !DBGrid1->isVisible())
        return;
    DBGrid1->resizeColumnsToContents();
    QHeaderView *header = DBGrid1->horizontalHeader();
    // Fitted widths above the cap are cut: a column measured at 500 becomes 320, one at 150 stays.
    for (int i = 0; i < header->count(); ++i) {
        if (header->sectionSize(i) > widestFittedColumn)
            header->resizeSection(i, widestFittedColumn);
    }
    // The last column takes the room left again, after the fitting gave it its own width.
    header->setStretchLastSection(false);
    header->setStretchLastSection(true);
}

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent)
    : SearchDialog(QStringLiteral("F_PesquisaGlobal"), parent)
{
    // The buddy makes Alt+V put the focus in Word_Search.
    Label_Valor = label(QStringLiteral("Label_Valor"), QStringLiteral("&Valor:"), Panel_Pesquisa);
    Label_Valor->setBuddy(Word_Search);
    Word_Search->setPlaceholderText(QStringLiteral("Texto a pesquisar"));
    B_Pesquisa =
        pushButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), Panel_Pesquisa);
    // Registering the button wires its click, F3 and Enter in the panel to runSearch.
    setSearchButton(B_Pesquisa);

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Modo de Pesquisa:"), Panel_Pesquisa);
    RadioConteudo =
        radioButton(QStringLiteral("RadioConteudo"), QStringLiteral("Conteúdo"), Panel_Pesquisa);
    RadioConteudo->setToolTip(
        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioIniciado = radioButton(QStringLiteral("RadioIniciado"), QStringLiteral("Iniciado por"),
                                Panel_Pesquisa);
    RadioIniciado->setToolTip(
        QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioFinalizado = radioButton(QStringLiteral("RadioFinalizado"),
                                  QStringLiteral("Finalizado por"), Panel_Pesquisa);
    RadioFinalizado->setToolTip(
        QStringLiteral("Considera o final do campo para executar a pesquisa"));
    RadioConteudo->setChecked(true);

    // Row 0 holds label, word and button; row 1 the search modes; column 1 takes the spare width.
    QGridLayout *panel = panelLayout();
    panel->addWidget(Label_Valor, 0, 0);
    panel->addWidget(Word_Search, 0, 1);
    panel->addWidget(B_Pesquisa, 0, 2);
    auto *modes = new QHBoxLayout;
    modes->setSpacing(14);
    modes->addWidget(RadioConteudo);
    modes->addWidget(RadioIniciado);
    modes->addWidget(RadioFinalizado);
    modes->addStretch(1);
    panel->addWidget(Label1, 1, 0);
    panel->addLayout(modes, 1, 1, 1, 2);
    panel->setColumnStretch(1, 1);

    setTabOrder(Word_Search, B_Pesquisa);
    setTabOrder(B_Pesquisa, RadioConteudo);
    setTabOrder(RadioConteudo, DBGrid1);
    setTabOrder(DBGrid1, B_OK);
    setTabOrder(B_OK, B_Cancela);

    // Title clicks rewrite the statement text itself through AlternaOrdemGrid, toggling the
    // ordering by that column.
    DBGrid1->onTitleClick = [this](int column) {
        AlternaOrdemGrid(DBGrid1, column);
    };
}

// The query is closed after the dialog, so the chosen value and Results are taken first. Results
// is rebuilt only on OK; on cancel the returned value is null.
QVariant TF_PesquisaGlobal::Open()
{
    const int result = ShowModal();
    QVariant value;
    if (result == ui::mrOk) {
        value = currentValue(ResultField);
        Results.clear();
        // One entry per column, column 1 at index 0, matching GetResults' 1-based numbers.
        for (int column = 1; column <= Query->fieldCount(); ++column)
            Results.append(currentValue(column));
    }
    Query->close();
    return value;
}

QVariant TF_PesquisaGlobal::GetResults(int column) const
{
    // 1-based; a number outside the list gives a null QVariant.
    return Results.value(column - 1);
}

void TF_PesquisaGlobal::formShow()
{
    // WordSearch decides whether the panel and F3 are available.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    setSearchPanelVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        // The cleared word is bound too: in the Conteúdo mode that gives "%%", which the statement
        // receives before its first open.
        bindWord();
    } else {
        DBGrid1->setFocus();
    }
    // Closed and reopened so the bound value takes effect even when the query was already open.
    Query->close();
    Query->Open();
}

void TF_PesquisaGlobal::runSearch()
{
    // The typed text goes through refuseUnusableText before anything is bound or reopened.
    refuseUnusableText(Word_Search->text());
    ui::HourglassCursor hourglass;
    bindWord();
    Query->close();
    Query->Open();
}

void TF_PesquisaGlobal::bindWord()
{
    // Example: " ab " in the Iniciado mode gives "AB%", Finalizado "%AB", Conteúdo "%AB%".
    const QString word = upperAscii(Word_Search->text()).trimmed();
    QString value;
    if (RadioIniciado->isChecked())
        value = word + u'%';
    else if (RadioFinalizado->isChecked())
        value = u'%' + word;
    else
        value = u'%' + word + u'%';
    // A statement without the parameter simply lists its rows.
    if (db::Param *param = Query->params().find(wordSearchParam))
        param->setAsString(value);
}

// ---------------------------------------------------------------------------------------------
// ColumnSearchDialog

ColumnSearchDialog::ColumnSearchDialog(const QString &name, const QStringList &operators,
                                       const QString &buttonName, const QString &buttonCaption,
                                       const QString &buttonHint, QWidget *parent)
    : SearchDialog(name, parent)
{
    // The operator list comes from the subclass; its order decides which operator
    // DefaultOperator's 1-based number picks.
    Label_Campo = label(QStringLiteral("Label_Campo"), QStringLiteral("C&ampo:"), Panel_Pesquisa);
    Label_Operador =
        label(QStringLiteral("Label_Operador"), QStringLiteral("Op&erador:"), Panel_Pesquisa);
    Label_Valor = label(QStringLiteral("Label_Valor"), QStringLiteral("&Valor:"), Panel_Pesquisa);

    ComboBox1 = new QComboBox(Panel_Pesquisa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(170);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(16);
    ComboBox2 = new QComboBox(Panel_Pesquisa);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    ComboBox2->setMinimumWidth(110);
    Label_Campo->setBuddy(ComboBox1);
    Label_Operador->setBuddy(ComboBox2);
    Label_Valor->setBuddy(Word_Search);

    // Name, caption and hint differ per subclass; the button is registered as the search button.
    auto *button = pushButton(buttonName, buttonCaption, Panel_Pesquisa);
    button->setToolTip(buttonHint);
    setSearchButton(button);

    RadioMaiuscula = radioButton(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"),
                                 Panel_Pesquisa);
    RadioMinuscula = radioButton(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"),
                                 Panel_Pesquisa);
    RadioIdentico =
        radioButton(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), Panel_Pesquisa);
    // Maiúsculas is the starting mode, so searches compare upper-cased text unless the user
    // chooses otherwise.
    RadioMaiuscula->setChecked(true);

    // Row 0 holds the labels, row 1 column, operator, value and button, row 2 the case modes
    // across all four columns; the value column stretches.
    QGridLayout *panel = panelLayout();
    panel->addWidget(Label_Campo, 0, 0);
    panel->addWidget(Label_Operador, 0, 1);
    panel->addWidget(Label_Valor, 0, 2);
    panel->addWidget(ComboBox1, 1, 0);
    panel->addWidget(ComboBox2, 1, 1);
    panel->addWidget(Word_Search, 1, 2);
    panel->addWidget(button, 1, 3);
    auto *modes = new QHBoxLayout;
    modes->setContentsMargins(0, 4, 0, 0);
    modes->setSpacing(14);
    modes->addWidget(RadioMaiuscula);
    modes->addWidget(RadioMinuscula);
    modes->addWidget(RadioIdentico);
    modes->addStretch(1);
    panel->addLayout(modes, 2, 0, 1, 4);
    panel->setColumnStretch(2, 1);

    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, button);
    setTabOrder(button, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, DBGrid1);
    setTabOrder(DBGrid1, B_OK);
    setTabOrder(B_OK, B_Cancela);

    DBGrid1->onTitleClick = [this](int column) {
        DBGrid1TitleClick(column);
    };
}

QString ColumnSearchDialog::Predicado(const QString &operador, const QString &valor)
{
    // Example: Contendo with " ab " gives "LIKE " plus the quoted "%ab%" and a blank; any other
    // operator is used as written, e.g. ">= " plus the quoted value. The value is always a quoted
    // literal and each result ends in a blank.
    const QString value = valor.trimmed();
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE ") + quotedLiteral(u'%' + value + u'%') + u' ';
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE ") + quotedLiteral(value + u'%') + u' ';
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE ") + quotedLiteral(u'%' + value) + u' ';
    return operador + u' ' + quotedLiteral(value) + u' ';
}

void ColumnSearchDialog::Word_SearchChange()
{
    // The search button is enabled only while the value holds more than blanks.
    searchButton()->setEnabled(!Word_Search->text().trimmed().isEmpty());
}

QVariant ColumnSearchDialog::openSearch(const QString &SQL, int ResultField, int DefaultField,
                                        int DefaultOperator, SearchStyle Style,
                                        const QString &OrderField)
{
    Query->close();
    // The caller's statement becomes a subquery followed by the where and order-by marker lines;
    // runSearch rewrites between the markers and DBGrid1TitleClick cuts at the last one.
    QStringList lines = {QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), whereMarker,
                         orderByMarker};
    // A blank OrderField adds no ordering; " NOME " adds ORDER BY with the quoted NOME.
    if (!OrderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedName(OrderField.trimmed());
    Query->setSql(lines);
    // Opened before the dialog shows, so ComboBox1 can list the statement's columns.
    Query->Open();

    const bool wordSearch = Style == pgWordSearch;
    setSearchPanelVisible(wordSearch);
    searchButton()->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        ComboBox1->clear();
        for (const db::ColumnInfo &column : Query->columns())
            ComboBox1->addItem(column.name);
        // The 1-based defaults are kept inside the lists: DefaultField 0 selects the first column.
        ComboBox1->setCurrentIndex(listIndex(DefaultField, ComboBox1->count()));
        ComboBox2->setCurrentIndex(listIndex(DefaultOperator, ComboBox2->count()));
    }
    // Runs after the column list is filled, for subclasses that adjust it.
    columnsListed(Style);

    const int result = ShowModal();
    const QVariant value = result == ui::mrOk ? currentValue(ResultField) : QVariant();
    Query->close();
    return value;
}

void ColumnSearchDialog::runSearch()
{
    // Without a selected column nothing is searched.
    if (ComboBox1->currentIndex() < 0)
        return;
    refuseUnusableText(Word_Search->text());
    {
        ui::HourglassCursor hourglass;
        QStringList lines = Query->sql();
        const int where = lastLineContaining(lines, whereMarker);
        // Without a where marker the statement is left as it is and searched() does not run.
        if (where < 0)
            return;
        const int orderBy = lastLineContaining(lines, orderByMarker);
        if (orderBy > where) // the previous condition goes
            lines.erase(lines.begin() + where, lines.begin() + orderBy);

        QString column = quotedName(ComboBox1->currentText());
        QString word = Word_Search->text();
        // Maiúsculas wraps the column in UPPER and upper-cases the word, Minúsculas uses LOWER and
        // lower case, Idêntico compares both as they are.
        if (RadioMaiuscula->isChecked()) {
            column = QStringLiteral("UPPER(") + column + u')';
            word = upperAscii(word);
        } else if (RadioMinuscula->isChecked()) {
            column = QStringLiteral("LOWER(") + column + u')';
            word = lowerAscii(word);
        }
        lines.insert(where, whereMarker);
        lines.insert(where + 1, QStringLiteral("WHERE ") + column + u' ' +
                                    Predicado(ComboBox2->currentText(), word));
        Query->setSql(lines);
        Query->Open();
    }
    // Runs after the block, with the hourglass gone; a subclass may accept the dialog here.
    searched();
}

void ColumnSearchDialog::DBGrid1TitleClick(int column)
{
    const QString field = DBGrid1->datasetModel()->fieldName(column);
    if (field.isEmpty())
        return;
    ui::HourglassCursor hourglass;
    // Keeps the lines before the last order-by marker, then appends the marker and the new
    // ordering. Each click orders ascending by that column; there is no toggling here.
    QStringList lines = cutAtLastLine(Query->sql(), orderByMarker);
    lines << orderByMarker << QStringLiteral("ORDER BY ") + quotedName(field);
    Query->setSql(lines);
    Query->Open();
}

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal2

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : ColumnSearchDialog(QStringLiteral("F_PesquisaGlobal2"),
                         {QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                          QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
                          QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                          QStringLiteral("<>")},
                         QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), {}, parent)
{
    // Contendo is first in this list, so DefaultOperator 1 means Contendo.
    B_Pesquisa = searchButton();
    // A carriage return typed in the grid accepts the current row.
    DBGrid1->onKeyPress = [this](QChar key) {
        if (key == u'\r')
            B_OK->click();
    };
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, SearchStyle Style)
{
    // This dialog takes no ordering field.
    return openSearch(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}

void TF_PesquisaGlobal2::formShow()
{
    // isVisibleTo tests the field against this form, so it works while the form is still being
    // shown.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal5

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : ColumnSearchDialog(QStringLiteral("F_PesquisaGlobal5"),
                         {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                          QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                          QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                          QStringLiteral("<>")},
                         QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                         QStringLiteral("Localiza um registro"), parent)
{
    // Iniciado is first here; the button starts disabled and follows the text from then on.
    B_Localiza = searchButton();
    B_Localiza->setEnabled(false);
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
    // After the grid's own handling of a reopen, which shows every column again.
    connect(DBGrid1->datasetModel(), &QAbstractItemModel::modelReset, this,
            &TF_PesquisaGlobal5::hideRowId);
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, SearchStyle Style, const QString &OrderField)
{
    // Brings the button's state in line with any text left from the previous open.
    Word_SearchChange();
    return openSearch(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::formShow()
{
    // Tag is set by columnsListed: 1 when the search panel is shown.
    if (Tag == 1) {
        Word_Search->setFocus();
        // Selecting the previous word lets typing replace it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::columnsListed(SearchStyle style)
{
    if (style != pgWordSearch) {
        Tag = 0;
        return;
    }
    // Walks backwards so removing an item does not shift the ones still to visit; every ROWID
    // entry goes, whatever its case.
    for (int i = ComboBox1->count() - 1; i >= 0; --i) {
        if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID"))
            ComboBox1->removeItem(i);
    }
    Tag = 1;
}

void TF_PesquisaGlobal5::searched()
{
    // Exactly one row accepts the dialog at once; several move to the first; none leaves the grid
    // as it is.
    const int rows = Query->recordCount();
    if (rows == 1)
        B_OK->click();
    else if (rows > 1)
        Query->first();
}

void TF_PesquisaGlobal5::hideRowId()
{
    ui::DatasetModel *model = DBGrid1->datasetModel();
    // Each ROWID column is hidden, through the grid's own column object when it has one, otherwise
    // by hiding the view column.
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->fieldName(column).toUpper() != QLatin1String("ROWID"))
            continue;
        if (ui::GridColumn *own = DBGrid1->column(column))
            own->setVisible(false);
        else
            DBGrid1->setColumnHidden(column, true);
    }
}

} // namespace korva::framework
