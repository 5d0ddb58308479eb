/*
 * Two filter dialogs that rebuild a list's query. TF_FiltroGlobal collects a typed condition and a
 * column ordering over the columns of the caller's query. It wraps the base statement as SELECT *
 * FROM ( … ) X with that condition and an ORDER BY after orderByMarker, test-runs the result
 * read-only with the caller's parameters rebound by name, and hands the text back.
 * TF_FiltroGlobal2 keeps criteria rows in an in-memory cached query (Q_Criterio) shown through a
 * fixed set of reusable row widgets and a scroll offset (top_). It turns them into WHERE lines
 * after whereMarker, tests them under an always-false condition, and then reopens the caller's
 * query itself with parameters rebound by position. Both dialogs record the caller's parameters
 * when Filtro starts and stop bad input through refuse.
 */
#include "framework/TF_FiltroGlobal.h"

#include "framework/GridSorting.h"
#include "framework/SqlText.h"
#include "platform/db/Database.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/ValueText.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace korva::framework {

namespace {

// A page of the dialog's tabs, laid out as a grid with the dialog's spacing.
QGridLayout *addPage(QTabWidget *tabs, QWidget *page, const QString &name, const QString &caption)
{
    // The page is parentless until addTab, which gives the tab widget ownership of it; the layout
    // is installed on the page, so its children are laid out by the grid returned here.
    page->setObjectName(name);
    tabs->addTab(page, caption);
    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(4);
    return layout;
}

const QString filterError = QStringLiteral("Erro no filtro!");
const QString filterHint = QStringLiteral("Verifique se o CRITÉRIO DE SELEÇÃO não possui erros.");
const QString criteriaError = QStringLiteral("Erro no Critério de Seleção!");
// The suffix that marks a descending ordering item, its leading blank included, so that
// splitOrderItem, AjustaOrdem and addOrder can append or strip it with a plain concatenation or
// chopped(desc.size()).
const QString desc = QStringLiteral(" desc");

// Column aliases of the criteria statement built by defineCriteriaQuery; fieldByName and
// fieldIndex in TF_FiltroGlobal2 find the criterion's parts by these names.
const QString fConector = QStringLiteral("conector");
const QString fCampo = QStringLiteral("campo");
const QString fOperador = QStringLiteral("operador");
const QString fValor1 = QStringLiteral("valor1");
const QString fValor2 = QStringLiteral("valor2");

// The widths of the criteria grid's columns.
constexpr int connectorWidth = 62;
constexpr int columnWidth = 200;
constexpr int operatorWidth = 130;
constexpr int valueWidth = 160;

// The operator choices of a criteria row, in combo-box order. showRow selects a row's stored
// operator by its index in this list (a name not found gives -1, an empty combo), and operatorSql
// maps each of these twelve names to SQL.
const QStringList operatorNames = {
    QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"),      QStringLiteral("DIFERENTE"),
    QStringLiteral("ENTRE"),    QStringLiteral("FINALIZADO"),  QStringLiteral("IGUAL"),
    QStringLiteral("INICIADO"), QStringLiteral("MAIOR"),       QStringLiteral("MAIOR IGUAL"),
    QStringLiteral("MENOR"),    QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO"),
};

// Stops the running action after telling the user why.
[[noreturn]] void refuse(const QString &text)
{
    // Every caller relies on this not returning: the function is [[noreturn]], so refuse can end a
    // branch like a throw, for example in valueLiteral where no value follows it.
    ui::MessageDlg(text, ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
    ui::abortAction();
}

// A number as typed by the user (comma or point before the decimals, no thousands
// separators), written the way a statement reads it; none when it is not a number.
std::optional<QString> numberLiteral(const QString &text)
{
    // An optional sign, then digits with an optional decimal part, or a decimal part alone;
    // thousands separators, exponents and inner blanks fail the match. Example: " -,5 " trims to
    // "-,5", digits ",5" become ".5" then "0.5", giving "-0.5"; "12," gives "12"; a leading "+" is
    // dropped, so "+3" gives "3".
    static const QRegularExpression number(QStringLiteral(R"(^([+-]?)(\d+(?:[.,]\d*)?|[.,]\d+)$)"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString digits = match.captured(2).replace(u',', u'.');
    if (digits.startsWith(u'.'))
        digits.prepend(u'0');
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return (match.captured(1) == u"-" ? QStringLiteral("-") : QString()) + digits;
}

// A value written as a statement reads it for a column of the given kind. A date or a number
// that does not read is reported (dateTail names the valid form) and stops the action.
QString valueLiteral(db::FieldType type, const QString &value, const QString &dateTail)
{
    // The kind comes from typeOf over the columns read from the caller's statement, so a name the
    // lookup does not find reaches the default branch as Unknown.
    switch (type) {
    case db::FieldType::String:
        return quotedLiteral(value);
    case db::FieldType::DateTime: {
        // A date that does not parse or parses invalid stops the action; a good one is written
        // back as dd/MM/yyyy and read by the database through TO_DATE.
        const std::optional<QDate> date = ui::DateEdit::parse(value.trimmed());
        if (!date || !date->isValid())
            refuse(QStringLiteral("Data Inválida!\n") + dateTail);
        return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')")
            .arg(date->toString(QStringLiteral("dd/MM/yyyy")));
    }
    // Integer and Float share one rule: the typed text must read as a number, with comma or point
    // accepted before the decimals.
    case db::FieldType::Integer:
    case db::FieldType::Float:
        if (const auto number = numberLiteral(value))
            return *number;
        // refuse does not return, so control never falls through into the default branch.
        refuse(QStringLiteral("Número Inválido!\n'%1' não é um número.").arg(value.trimmed()));
    // Kinds other than text, date and number, including Unknown, take the first reading that fits.
    default:
        // A column whose kind the database does not tell: a number when it reads as one,
        // otherwise text. Never raw text in the statement.
        if (const auto number = numberLiteral(value))
            return *number;
        return quotedLiteral(value);
    }
}

// The caller's parameters as they are now, to be bound again to the statement built from it.
std::vector<FilterParameter> recordParameters(db::Query &query)
{
    // Value, name and data type of each parameter in the caller's order; TF_FiltroGlobal binds
    // them again by name in buildCommand, TF_FiltroGlobal2 by position in bindByPosition, and
    // columnsOf by position on its probe.
    std::vector<FilterParameter> recorded;
    for (int i = 0; i < query.params().count(); ++i) {
        const db::Param &param = query.params().at(i);
        recorded.push_back({param.value(), param.name(), param.dataType()});
    }
    return recorded;
}

// The name is compared case-insensitively, so a column typed in other case still finds its kind; a
// name not among the columns gives Unknown.
db::FieldType typeOf(const std::vector<db::ColumnInfo> &columns, const QString &name)
{
    for (const db::ColumnInfo &column : columns) {
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return column.type;
    }
    return db::FieldType::Unknown;
}

bool isPlainName(const QString &name)
{
    // A letter or underscore first, then letters, digits, _, $ or #; orderingText quotes any name
    // that fails this, such as one with a blank.
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_$#]*$)"));
    return plain.match(name).hasMatch();
}

// An ordering item split into its name (without quotes) and direction.
std::pair<QString, bool> splitOrderItem(const QString &item)
{
    // Example: an item "\"Data Venda\" desc" gives the name Data Venda and true; "NOME" gives NOME
    // and false. The suffix is matched case-insensitively.
    QString name = item.trimmed();
    const bool descending = name.endsWith(desc, Qt::CaseInsensitive);
    if (descending)
        name = name.chopped(desc.size()).trimmed();
    // Quotes come off only when both ends carry one, and doubled quotes inside turn single, so a
    // name holding a quote mark survives the round trip.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return {name, descending};
}

QString orderItemName(const QString &item)
{
    return splitOrderItem(item).first;
}

// The items of a comma-separated list as the statement lexer reads it: a comma inside a
// literal or a quoted name does not split. Each item keeps its text, without the blanks around.
QStringList commaSeparated(const QString &list)
{
    // Starts with one empty item so text before the first comma has a slot; an empty list yields
    // one empty item, which every caller skips. Example: a, 'x,y', b gives three items, the middle
    // one still 'x,y' because the comma sits inside a literal token.
    QStringList items{QString()};
    for (const db::SqlToken &token : db::tokenize(list)) {
        if (token.isOp(u","))
            items.append(QString());
        else
            items.last() += token.text;
    }
    for (QString &item : items)
        item = item.trimmed();
    return items;
}

// A quoted name without its quotes, its doubled quotes made single.
QString unquotedName(const QString &quoted)
{
    // mid(1) drops the opening quote; the closing one is dropped only when present, so a quoted
    // token that never closes still yields its inner text.
    QString inner = quoted.mid(1);
    if (inner.endsWith(u'"'))
        inner.chop(1);
    return inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// The columns of a statement: those of the open dataset, or those the statement gives over
// an always-false condition.
std::vector<db::ColumnInfo> columnsOf(db::Query &dataset, db::Query &probe,
                                      const QString &statement,
                                      const std::vector<FilterParameter> &parameters)
{
    // An open dataset already describes its columns, so no statement runs in that case.
    if (dataset.isOpen())
        return dataset.columns();
    probe.close();
    // Wrapping under 1 = 0 makes the database describe the result columns while returning no row.
    probe.setSql(QStringLiteral("SELECT * FROM ( %1) X where 1 = 0").arg(statement));
    // Parameters are bound by position up to the shorter of the two lists, in the order
    // recordParameters read them from the caller.
    for (int i = 0; i < probe.params().count() && i < int(parameters.size()); ++i) {
        probe.params().at(i).setDataType(parameters[size_t(i)].dataType);
        probe.params().at(i).setValue(parameters[size_t(i)].value);
    }
    probe.Open();
    std::vector<db::ColumnInfo> columns = probe.columns();
    probe.close();
    return columns;
}

QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QFont statementFont()
{
    // The system's fixed-pitch font, at least 10 points, so that typed conditions line up in the
    // memo.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(std::max(font.pointSize(), 10));
    return font;
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// OK and Cancela at the bottom right of a dialog.
QHBoxLayout *closeButtons(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    // OK is the default button, so Enter accepts unless a list's event filter takes the key first;
    // Cancela is not auto-default, so focusing it does not move Enter onto it. The caller wires
    // Escape.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    ok = new QPushButton(QStringLiteral("&OK"), dialog);
    ok->setObjectName(QStringLiteral("B_OK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Cancela"), dialog);
    cancel->setObjectName(QStringLiteral("B_Cancela"));
    cancel->setAutoDefault(false);
    for (QPushButton *button : {ok, cancel}) {
        button->setMinimumWidth(90);
        row->addWidget(button);
    }
    return row;
}

} // namespace

// Makes a query the store of filter criteria: the statement returns no row and only fixes five
// text columns, each as wide as its blank literal, and cached updates with comment-only update
// statements keep posted rows in the query's cache.
void defineCriteriaQuery(db::Query &query)
{
    // Rows posted here stay in the cache: there is nothing to write them to.
    static const db::UpdateSql memoryOnly{
        {QStringLiteral("/* critérios do filtro: só em memória */")},
        {QStringLiteral("/* critérios do filtro: só em memória */")},
        {QStringLiteral("/* critérios do filtro: só em memória */")},
    };
    // Closed first so that the statement, cache mode and update object can be set before the next
    // Open.
    query.close();
    query.setSql(QStringList{
        QStringLiteral("SELECT '  ' conector,"),
        QStringLiteral("       '                              ' campo,"),
        QStringLiteral("       '               ' operador,"),
        QStringLiteral("       '                                        ' valor1,"),
        QStringLiteral("       '                                        ' valor2"),
        QStringLiteral("  FROM DUAL"),
        QStringLiteral(" WHERE 1 = 0"),
    });
    query.setCachedUpdates(true);
    query.setUpdateObject(&memoryOnly);
    // Each of the five fields is declared String, matching the text TF_FiltroGlobal2 reads with
    // asString and stores with QString values.
    for (const QString &field : {fConector, fCampo, fOperador, fValor1, fValor2})
        query.declareFieldType(field, db::FieldType::String);
}

// Fills `to` with copies of the rows of `from`, copying fields by position over the columns both
// have. `to` is closed and reopened before anything else, so it is left open even when `from` is
// closed and nothing is copied.
void copyCriteria(db::Query &from, db::Query &to)
{
    to.close();
    to.Open();
    if (!from.isOpen())
        return;
    // A pending edit or insert in `from` is posted first, so the row being typed is copied too.
    if (from.state() == db::DatasetState::Edit || from.state() == db::DatasetState::Insert)
        from.post();
    // The current row of `from` is kept and restored after the walk; a negative recNo (no current
    // row) leaves it where the loop ended.
    const int keep = from.recNo();
    const int columns = std::min(from.fieldCount(), to.fieldCount());
    for (int row = 0; row < from.recordCount(); ++row) {
        from.moveTo(row);
        to.append();
        for (int c = 0; c < columns; ++c)
            to.field(c).setValue(from.field(c).value());
        to.post();
    }
    if (keep >= 0)
        from.moveTo(keep);
    // `to` ends positioned on its first row.
    to.first();
}

// ---------------------------------------------------------------------------------------------

TF_FiltroGlobal::TF_FiltroGlobal(QWidget *parent)
    : ui::Form(parent)
    , Query1(new db::Query(db::DataBaseName, this))
{
    // Query1 is read-only: it only serves as the column probe in columnsOf and as the test run in
    // buildCommand.
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setReadOnly(true);

    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(10, 10, 10, 10);
    formLayout->setSpacing(8);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    formLayout->addWidget(PageControl1, 1);
    buildCriteriaPage();
    buildOrderPage();
    formLayout->addLayout(closeButtons(this, B_OK, B_Cancela));
    resize(700, 470);

    // The connections come after both pages are built, because they use the buttons and lists the
    // builders store in members.
    connectCriteriaPage();
    connectOrderPage();
    ui::onClick(B_OK, [this] { B_OKClick(); });
    ui::onClick(B_Cancela, [this] { setModalResult(ui::mrCancel); });
    // Escape clicks Cancela, which ends the modal loop with mrCancel.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, B_Cancela, &QPushButton::click);
}

// Selection page: columns, the condition, and the buttons that write into it.
void TF_FiltroGlobal::buildCriteriaPage()
{
    TabCriterio = new QWidget;
    auto *whereLayout = addPage(PageControl1, TabCriterio, QStringLiteral("TabCriterio"),
                                QStringLiteral("Critério de &Seleção"));

    ListFieldWhere = new QListWidget(TabCriterio);
    ListFieldWhere->setObjectName(QStringLiteral("ListFieldWhere"));
    ListFieldWhere->setSortingEnabled(true);
    ListFieldWhere->setToolTip(
        QStringLiteral("Enter ou duplo clique: escreve o campo no critério"));
    ListFieldWhere->setMinimumWidth(190);
    // The filter turns Enter in this list into writing the current column into the condition (see
    // eventFilter).
    ListFieldWhere->installEventFilter(this);

    MemoWhere = new QPlainTextEdit(TabCriterio);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    MemoWhere->setFont(statementFont());
    // Tab moves focus out of the memo instead of inserting a tab character into the condition.
    MemoWhere->setTabChangesFocus(true);
    MemoWhere->setMinimumWidth(360);

    // The column list spans rows 1 and 2 of column 0; the memo sits in row 1 and its buttons in
    // row 2 of column 1; the operator box runs across both columns in row 3.
    whereLayout->addWidget(
        caption(QStringLiteral("Campos &disponíveis"), ListFieldWhere, TabCriterio), 0, 0);
    whereLayout->addWidget(ListFieldWhere, 1, 0, 2, 1);
    whereLayout->addWidget(caption(QStringLiteral("Crit&ério"), MemoWhere, TabCriterio), 0, 1);
    whereLayout->addWidget(MemoWhere, 1, 1);

    auto *memoButtons = new QHBoxLayout;
    memoButtons->setSpacing(4);
    // Limpar empties the memo; Restaurar puts back StrWhere, the text the memo held when Filtro
    // opened the dialog.
    SpeedButton1 = new ui::SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&Limpar"),
                                       QStringLiteral("Apaga o critério"), TabCriterio);
    SpeedButton2 =
        new ui::SpeedButton(QStringLiteral("SpeedButton2"), QStringLiteral("&Restaurar"),
                            QStringLiteral("Volta ao critério da abertura da janela"), TabCriterio);
    memoButtons->addStretch(1);
    memoButtons->addWidget(SpeedButton1);
    memoButtons->addWidget(SpeedButton2);
    whereLayout->addLayout(memoButtons, 2, 1);

    whereLayout->addWidget(buildOperators(), 3, 0, 1, 2);
    whereLayout->setColumnStretch(1, 1);
    whereLayout->setRowStretch(1, 1);
}

// The buttons that write comparisons, connectives and patterns into the condition.
QGroupBox *TF_FiltroGlobal::buildOperators()
{
    auto *operators = new QGroupBox(QStringLiteral("Operadores"), TabCriterio);
    operators->setObjectName(QStringLiteral("GroupOperadores"));
    auto *operatorLayout = new QGridLayout(operators);
    operatorLayout->setContentsMargins(8, 6, 8, 8);
    operatorLayout->setSpacing(4);
    // Each entry carries a pointer to the dialog member that receives its button, so
    // connectCriteriaPage can reach the buttons by name. Row 0 fills ten columns with one-column
    // buttons; row 1 spans 3, 2, 3 and 2 columns to fill the same ten.
    struct Button
    {
        QPushButton *TF_FiltroGlobal::*member;
        const char *name;
        QString text;
        QString hint;
        int row;
        int column;
        int span;
    };
    // clang-format off
    const Button buttons[] = {
        {&TF_FiltroGlobal::B_Igual, "B_Igual", QStringLiteral("="),
         QStringLiteral("Valor igual a"), 0, 0, 1},
        {&TF_FiltroGlobal::B_Diferente, "B_Diferente", QStringLiteral("<>"),
         QStringLiteral("Diferente de"), 0, 1, 1},
        {&TF_FiltroGlobal::B_Menor, "B_Menor", QStringLiteral("<"),
         QStringLiteral("Menor que"), 0, 2, 1},
        {&TF_FiltroGlobal::B_Maior, "B_Maior", QStringLiteral(">"),
         QStringLiteral("Maior que"), 0, 3, 1},
        {&TF_FiltroGlobal::B_MenorIgual, "B_MenorIgual", QStringLiteral("<="),
         QStringLiteral("Menor ou igual a"), 0, 4, 1},
        {&TF_FiltroGlobal::B_MaiorIgual, "B_MaiorIgual", QStringLiteral(">="),
         QStringLiteral("Maior ou igual a"), 0, 5, 1},
        {&TF_FiltroGlobal::B_E, "B_E", QStringLiteral("E"),
         QStringLiteral("As duas condições"), 0, 6, 1},
        {&TF_FiltroGlobal::B_OU, "B_OU", QStringLiteral("OU"),
         QStringLiteral("Uma das condições"), 0, 7, 1},
        {&TF_FiltroGlobal::B_AbreParentese, "B_AbreParentese", QStringLiteral("("),
         QStringLiteral("Abre parêntese"), 0, 8, 1},
        {&TF_FiltroGlobal::B_FechaParentese, "B_FechaParentese", QStringLiteral(")"),
         QStringLiteral("Fecha parêntese"), 0, 9, 1},
        {&TF_FiltroGlobal::B_Iniciado, "B_Iniciado", QStringLiteral("Iniciado por"),
         QStringLiteral("Texto que começa com o valor"), 1, 0, 3},
        {&TF_FiltroGlobal::B_Contendo, "B_Contendo", QStringLiteral("Contendo"),
         QStringLiteral("Texto que contém o valor"), 1, 3, 2},
        {&TF_FiltroGlobal::B_Finalizado, "B_Finalizado", QStringLiteral("Finalizado por"),
         QStringLiteral("Texto que termina com o valor"), 1, 5, 3},
        {&TF_FiltroGlobal::B_Periodo, "B_Periodo", QStringLiteral("Período"),
         QStringLiteral("Entre um valor inicial e um final"), 1, 8, 2},
    };
    // clang-format on
    for (const Button &b : buttons) {
        auto *button = new QPushButton(b.text, operators);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(b.hint);
        // The buttons take no focus, so a click leaves the current, selected item of the column
        // list as it is; selectedColumn reads that item for the comparison, pattern and period
        // buttons.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setMinimumWidth(44);
        operatorLayout->addWidget(button, b.row, b.column, 1, b.span);
        // Stores the new button in the member the table names for it.
        this->*b.member = button;
    }
    return operators;
}

// Ordering page: available columns on the left, the chosen order on the right.
void TF_FiltroGlobal::buildOrderPage()
{
    TabClassificacao = new QWidget;
    auto *orderLayout = addPage(PageControl1, TabClassificacao, QStringLiteral("TabClassificacao"),
                                QStringLiteral("C&lassificação"));

    ListFieldOrder = new QListWidget(TabClassificacao);
    ListFieldOrder->setObjectName(QStringLiteral("ListFieldOrder"));
    ListFieldOrder->setSortingEnabled(true);
    ListFieldOrder->installEventFilter(this);
    ListFieldOrderSelect = new QListWidget(TabClassificacao);
    ListFieldOrderSelect->setObjectName(QStringLiteral("ListFieldOrderSelect"));
    // Both ordering lists get the filter so Enter moves the current item across instead of
    // accepting the dialog.
    ListFieldOrderSelect->installEventFilter(this);

    B_adiciona = new QPushButton(QStringLiteral("&Adiciona >>"), TabClassificacao);
    B_adiciona->setObjectName(QStringLiteral("B_adiciona"));
    B_adiciona->setAutoDefault(false);
    B_Remove = new QPushButton(QStringLiteral("<< &Remove"), TabClassificacao);
    B_Remove->setObjectName(QStringLiteral("B_Remove"));
    B_Remove->setAutoDefault(false);
    // The box is read when a column is added, so each chosen item keeps the direction that was
    // ticked at that moment.
    ckDesc = new QCheckBox(QStringLiteral("Decrescente"), TabClassificacao);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    ckDesc->setToolTip(QStringLiteral("O próximo campo adicionado fica em ordem decrescente"));

    auto *moveButtons = new QVBoxLayout;
    moveButtons->setSpacing(6);
    moveButtons->addStretch(1);
    moveButtons->addWidget(B_adiciona);
    moveButtons->addWidget(B_Remove);
    moveButtons->addSpacing(8);
    moveButtons->addWidget(ckDesc);
    moveButtons->addStretch(2);

    orderLayout->addWidget(
        caption(QStringLiteral("Campos &disponíveis"), ListFieldOrder, TabClassificacao), 0, 0);
    orderLayout->addWidget(ListFieldOrder, 1, 0);
    orderLayout->addLayout(moveButtons, 1, 1);
    orderLayout->addWidget(
        caption(QStringLiteral("Classificar p&or"), ListFieldOrderSelect, TabClassificacao), 0, 2);
    orderLayout->addWidget(ListFieldOrderSelect, 1, 2);
    orderLayout->setColumnStretch(0, 1);
    orderLayout->setColumnStretch(2, 1);
}

void TF_FiltroGlobal::connectCriteriaPage()
{
    ui::onClick(SpeedButton1, [this] { MemoWhere->clear(); });
    ui::onClick(SpeedButton2, [this] { MemoWhere->setPlainText(StrWhere); });
    // The prompt and operator of each comparison button are copied into its lambda, since this
    // table lives only for this call.
    const struct
    {
        QPushButton *button;
        QString prompt;
        QString op;
    } comparisons[] = {
        {B_Igual, QStringLiteral("Valor igual a"), QStringLiteral("=")},
        {B_Diferente, QStringLiteral("Diferente de"), QStringLiteral("<>")},
        {B_Menor, QStringLiteral("Menor que"), QStringLiteral("<")},
        {B_Maior, QStringLiteral("Maior que"), QStringLiteral(">")},
        {B_MenorIgual, QStringLiteral("Menor ou igual a"), QStringLiteral("<=")},
        {B_MaiorIgual, QStringLiteral("Maior ou igual a"), QStringLiteral(">=")},
    };
    for (const auto &c : comparisons)
        ui::onClick(c.button, [this, prompt = c.prompt, op = c.op] { Expressao(prompt, op); });
    // Connectives and parentheses are appended with blanks on both sides so they never run into
    // the neighbouring text.
    ui::onClick(B_E, [this] { appendToMemo(QStringLiteral(" AND ")); });
    ui::onClick(B_OU, [this] { appendToMemo(QStringLiteral(" OR ")); });
    ui::onClick(B_AbreParentese, [this] { appendToMemo(QStringLiteral(" ( ")); });
    ui::onClick(B_FechaParentese, [this] { appendToMemo(QStringLiteral(" ) ")); });
    // ExpressaoLike's option numbers: 1 begins with, 2 contains, 3 ends with.
    ui::onClick(B_Iniciado, [this] { ExpressaoLike(1); });
    ui::onClick(B_Contendo, [this] { ExpressaoLike(2); });
    ui::onClick(B_Finalizado, [this] { ExpressaoLike(3); });
    ui::onClick(B_Periodo, [this] { B_PeriodoClick(); });
    // A double click writes the column as a quoted name, so names that are not plain identifiers
    // still read as one column.
    connect(ListFieldWhere, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { appendToMemo(u' ' + quotedName(item->text())); });
}

void TF_FiltroGlobal::connectOrderPage()
{
    ui::onClick(B_adiciona, [this] { addOrder(); });
    ui::onClick(B_Remove, [this] { removeOrder(); });
    // A double click moves the column across, the same as the button beside each list.
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this, [this] { addOrder(); });
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this, [this] { removeOrder(); });
}

// The column is checked before any question; a cancelled or empty answer to either question ends
// quietly, leaving the memo unchanged. Example: a Float column VALOR with answers 10 and 20,5
// appends its quoted name followed by BETWEEN 10 AND 20.5.
void TF_FiltroGlobal::B_PeriodoClick()
{
    const QString column = selectedColumn();
    if (column.isEmpty())
        refuse(QStringLiteral("Selecione um campo disponível!"));
    const auto first = ui::InputQuery(QStringLiteral("Valor Inicial"), column);
    if (!first || first->isEmpty())
        return;
    const auto last = ui::InputQuery(QStringLiteral("Valor Final"), column);
    if (!last || last->isEmpty())
        return;
    // Both values are formatted for the selected column's kind before anything is appended, so one
    // bad value refuses the whole period.
    const QString from = FormataValor(*first);
    const QString to = FormataValor(*last);
    appendToMemo(u' ' + quotedName(column) + QStringLiteral(" BETWEEN ") + from +
                 QStringLiteral(" AND ") + to);
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

bool TF_FiltroGlobal::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a list acts on its item instead of accepting the dialog.
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
        if (watched == ListFieldWhere) {
            if (QListWidgetItem *item = ListFieldWhere->currentItem())
                appendToMemo(u' ' + quotedName(item->text()));
            // The key is consumed even without a current item, so Enter in this list never reaches
            // the default OK button.
            return true;
        }
        if (watched == ListFieldOrder) {
            B_adiciona->click();
            return true;
        }
        if (watched == ListFieldOrderSelect) {
            B_Remove->click();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// Shows the dialog, or with Oculto applies the remembered filter without it, and returns the
// statement the caller should run: the tested command on success, otherwise MainTable's current
// text. buildCommand wraps SQL_MAINTABLE itself, so that member must hold the base statement
// before this call.
QString TF_FiltroGlobal::Filtro(db::Query *MainTable, bool Oculto)
{
    MTable = MainTable;
    // Parameters are recorded before any statement runs, because the probe and the test both
    // rebind them.
    ParametersValues = recordParameters(*MTable);
    ParametersCount = int(ParametersValues.size());

    loadColumns();
    // Snapshot for Restaurar, taken before the user can type.
    StrWhere = MemoWhere->toPlainText();
    ResultCommand.clear();

    // Hidden use reuses the memo text and chosen ordering left from an earlier showing of this
    // dialog.
    if (Oculto)
        return buildCommand() ? ResultCommand : MTable->sqlText();

    PageControl1->setCurrentIndex(0);
    // A first column is made current so Enter and the operator buttons have an item to act on.
    if (ListFieldWhere->count() > 0 && !ListFieldWhere->currentItem())
        ListFieldWhere->setCurrentRow(0);
    ListFieldWhere->setFocus();
    if (ShowModal() == ui::mrOk)
        return ResultCommand;
    return MTable->sqlText();
}

void TF_FiltroGlobal::loadColumns()
{
    // The base statement is SQL_MAINTABLE when set, otherwise the dataset's own text.
    const QString base = SQL_MAINTABLE.isEmpty() ? MTable->sqlText() : SQL_MAINTABLE;
    columns_ = columnsOf(*MTable, *Query1, base, ParametersValues);

    ListFieldWhere->clear();
    ListFieldOrder->clear();
    // Columns already chosen for ordering stay out of the available list, compared
    // case-insensitively by name without the direction suffix.
    QStringList chosen;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        chosen.append(orderItemName(ListFieldOrderSelect->item(i)->text()));
    for (const db::ColumnInfo &column : columns_) {
        ListFieldWhere->addItem(column.name);
        if (!chosen.contains(column.name, Qt::CaseInsensitive))
            ListFieldOrder->addItem(column.name);
    }
}

// Example: A = 1 becomes (A = 1); A = 1 -- note becomes (A = 1 -- note, a line break, then ), so
// the parenthesis falls after the comment.
QString TF_FiltroGlobal::enclosedCondition(const QString &condition)
{
    // A line comment at the end would swallow the closing parenthesis.
    const db::SqlTokens tokens = db::tokenize(condition);
    const bool lineCommentLast = !tokens.empty() && tokens.back().kind == db::SqlToken::Comment &&
                                 tokens.back().text.startsWith(QStringLiteral("--"));
    return u'(' + condition + (lineCommentLast ? QStringLiteral("\n)") : QStringLiteral(")"));
}

// Returns the reason the condition cannot be used, or empty. An empty condition passes: it
// encloses to (), whose last token closes the first.
QString TF_FiltroGlobal::conditionProblem(const QString &condition)
{
    if (const QString problem = db::unusableTextProblem(condition); !problem.isEmpty())
        return problem;
    if (hasStatementSeparator(condition))
        return QStringLiteral("O critério não pode conter ';': um filtro é um único comando "
                              "de consulta.");
    // Read as the statement will hold it: only the last token may close the opening one.
    const db::SqlTokens tokens = db::tokenize(enclosedCondition(condition));
    // When the last token is not the closing parenthesis, an unterminated literal, quoted name or
    // comment has swallowed it.
    if (!tokens.back().isOp(u")"))
        return QStringLiteral("O critério tem um texto entre aspas, um nome entre aspas duplas "
                              "ou um comentário que não termina.");
    // Example: (A) OR (B) encloses to ((A) OR (B)); before the last token the depth goes 1, 2, 1,
    // 2, 1, never 0, and ends at 1, so it passes. A) OR (B drops to 0 at its first ) and is
    // refused, since it would close the enclosing parenthesis early.
    int depth = 0;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].isOp(u"("))
            ++depth;
        else if (tokens[i].isOp(u")") && --depth == 0)
            return QStringLiteral("Os parênteses do critério não estão balanceados.");
    }
    // A depth above 1 means an opening parenthesis in the condition never closes.
    if (depth != 1)
        return QStringLiteral("Os parênteses do critério não estão balanceados.");
    return {};
}

// Builds and test-runs the filtered statement, storing it in ResultCommand only when the test
// succeeds. Example: memo A = 1, extra B = 2 and ordering NOME give SELECT * FROM ( base) X where
// (A = 1) AND (B = 2), a line break, the order-by marker, a line break, and order by NOME.
bool TF_FiltroGlobal::buildCommand()
{
    const QString memo = MemoWhere->toPlainText().trimmed();
    const QString extra = CONDICAO_EXTRA.trimmed();
    auto report = [](const QString &reason) {
        ui::MessageDlg(filterError + u'\n' + filterHint + u'\n' + reason, ui::MsgDlgType::Error,
                       ui::MsgDlgButton::Ok);
        return false;
    };
    // Each part is checked on its own, because each must balance before it is enclosed and joined
    // with AND.
    for (const QString &part : {memo, extra}) {
        if (const QString problem = conditionProblem(part); !problem.isEmpty())
            return report(problem);
    }

    QString condition;
    if (!memo.isEmpty() && !extra.isEmpty())
        condition = enclosedCondition(memo) + QStringLiteral(" AND ") + enclosedCondition(extra);
    else if (!memo.isEmpty() || !extra.isEmpty())
        condition = enclosedCondition(memo.isEmpty() ? extra : memo);

    QString command = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    if (!condition.isEmpty())
        command += QStringLiteral(" where ") + condition;
    if (const QString order = orderingText(); !order.isEmpty())
        command += u'\n' + orderByMarker + QStringLiteral("\n order by ") + order;
    // Checked again on the whole text, since the base statement and the ordering are not covered
    // by the per-part checks.
    if (hasStatementSeparator(command))
        return report(QStringLiteral("O filtro não pode ter mais de um comando."));
    // The test runs the statement as the list will, read-only, up to its first row: an
    // always-false test would never evaluate the condition, and a call the read-only read
    // refuses (a sequence's NEXTVAL) would pass it and fail only at the list.
    const QString test =
        QStringLiteral("SELECT 1 FROM DUAL WHERE EXISTS (\n") + command + QStringLiteral("\n)");

    try {
        ui::HourglassCursor hourglass;
        Query1->close();
        Query1->setSql(test);
        // Binding is by name; a recorded parameter whose name the test statement lacks is skipped.
        for (const FilterParameter &recorded : ParametersValues) {
            if (db::Param *param = Query1->params().find(recorded.name)) {
                param->setDataType(recorded.dataType);
                param->setValue(recorded.value);
            }
        }
        Query1->Open();
        Query1->close();
    } catch (const std::exception &error) {
        Query1->close();
        return report(ui::errorText(error));
    }
    // Set only after the test passed, so Filtro never hands back an untested command.
    ResultCommand = command;
    return true;
}

void TF_FiltroGlobal::B_OKClick()
{
    if (buildCommand())
        setModalResult(ui::mrOk);
}

QString TF_FiltroGlobal::selectedColumn() const
{
    // The current item must also be selected: a current but deselected item gives an empty name,
    // which the buttons refuse.
    const QListWidgetItem *item = ListFieldWhere->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

db::FieldType TF_FiltroGlobal::columnType(const QString &column) const
{
    return typeOf(columns_, column);
}

void TF_FiltroGlobal::appendToMemo(const QString &text)
{
    // Text always goes at the end of the condition, wherever the caret was, and the caret follows
    // it.
    QTextCursor cursor = MemoWhere->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    MemoWhere->setTextCursor(cursor);
}

// Example: with Integer column QTDE selected, = and a typed 1,5 append the quoted name of QTDE,
// then = 1.5.
void TF_FiltroGlobal::Expressao(const QString &titulo, const QString &operador)
{
    const QString column = selectedColumn();
    const auto value = ui::InputQuery(titulo, column);
    if (column.isEmpty())
        refuse(QStringLiteral("Selecione um campo disponível!"));
    if (!value || value->isEmpty())
        return;
    appendToMemo(u' ' + quotedName(column) + u' ' + operador + u' ' + FormataValor(*value));
}

void TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString column = selectedColumn();
    if (column.isEmpty()) // reported by the application's exception hook, not here
        throw std::runtime_error("Nenhum campo foi selecionado !");
    static const QString titles[] = {QStringLiteral("Iniciado por"), QStringLiteral("Contendo"),
                                     QStringLiteral("Finalizado por")};
    // Options outside 1 to 3 are clamped to the nearest one.
    const int kind = std::clamp(opcao, 1, 3);
    const auto value = ui::InputQuery(titles[kind - 1], column);
    if (!value || value->isEmpty())
        return;
    const QString text = value->trimmed();
    // The pattern is always text whatever the column holds, with blanks around the typed value
    // removed. Example: Contendo with " abc " gives '%abc%' after quoting.
    const QString pattern = kind == 1 ? text + u'%' : kind == 2 ? u'%' + text + u'%' : u'%' + text;
    appendToMemo(u' ' + quotedName(column) + QStringLiteral(" like ") + quotedLiteral(pattern));
}

QString TF_FiltroGlobal::FormataValor(const QString &valor)
{
    // The kind comes from the column selected at the moment of the call, so values are formatted
    // while that column is still selected.
    return valueLiteral(columnType(selectedColumn()), valor,
                        QStringLiteral("Estilo válido : DD/MM/AAAA"));
}

void TF_FiltroGlobal::addOrder()
{
    QListWidgetItem *item = ListFieldOrder->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    // The direction is kept in the item text itself as the " desc" suffix, which splitOrderItem
    // reads back.
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? name + desc : name);
    ListFieldOrderSelect->setCurrentRow(ListFieldOrderSelect->count() - 1);
    // takeItem hands ownership back, so the item is deleted here; the new item stays current in
    // the chosen list.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
}

void TF_FiltroGlobal::removeOrder()
{
    QListWidgetItem *item = ListFieldOrderSelect->currentItem();
    if (!item)
        return;
    // The bare name goes back to the available list, whose sorting puts it in place; the direction
    // is dropped.
    ListFieldOrder->addItem(orderItemName(item->text()));
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
}

// Example: chosen items NOME and Data Venda desc give NOME (a plain name) and the quoted whole
// text Data Venda desc; AjustaOrdem then rewrites the latter as the quoted Data Venda followed by
// desc. A descending item is always quoted.
QString TF_FiltroGlobal::orderingText() const
{
    QStringList items;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i) {
        const auto [name, descending] = splitOrderItem(ListFieldOrderSelect->item(i)->text());
        if (name.isEmpty())
            continue;
        // An item with a blank is quoted whole; AjustaOrdem then moves " desc" out.
        const QString item = descending ? name + desc : name;
        items.append(descending || !isPlainName(name) ? quotedName(item) : item);
    }
    return AjustaOrdem(items.join(QStringLiteral(", ")));
}

// Reads an ORDER BY list back into the item texts the chosen list uses. Example: "Data Venda"
// DESC, NOME gives Data Venda desc and NOME. Anything after the name other than exactly desc, such
// as asc, counts as ascending.
QStringList TF_FiltroGlobal::orderingItems(const QString &ordem)
{
    QStringList items;
    for (const QString &text : commaSeparated(ordem)) {
        if (text.isEmpty())
            continue;
        QString name;
        QString rest;
        const db::SqlTokens tokens = db::tokenize(text);
        if (tokens.front().kind == db::SqlToken::QuotedIdentifier) {
            name = unquotedName(tokens.front().text);
            rest = text.mid(tokens.front().text.size()).trimmed();
        } else {
            static const QRegularExpression space(QStringLiteral("\\s"));
            const qsizetype blank = text.indexOf(space);
            name = blank < 0 ? text : text.left(blank);
            rest = blank < 0 ? QString() : text.mid(blank).trimmed();
        }
        const bool descending = rest.compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0;
        items.append(descending ? name + desc : name);
    }
    return items;
}

QString TF_FiltroGlobal::AjustaOrdem(const QString &ordem)
{
    db::SqlTokens tokens = db::tokenize(ordem);
    for (db::SqlToken &token : tokens) {
        // Only quoted names can carry a trapped suffix; every other token is kept as it is.
        if (token.kind != db::SqlToken::QuotedIdentifier || token.text.size() < 2)
            continue;
        const QString inner = token.text.mid(1, token.text.size() - 2)
                                  .replace(QStringLiteral("\"\""), QStringLiteral("\""));
        // Moves the " desc" written inside the quotes out of them, so the database reads a
        // direction instead of a column name ending in desc.
        if (inner.endsWith(desc, Qt::CaseInsensitive))
            token.text = quotedName(inner.chopped(desc.size()).trimmed()) + desc;
    }
    return db::joinTokens(tokens);
}

// ---------------------------------------------------------------------------------------------

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget *parent)
    : ui::Form(parent)
    , Q_Criterio(new db::Query(db::DataBaseName, this))
    , QryTeste(new db::Query(db::DataBaseName, this))
{
    // Both queries belong to the dialog: Q_Criterio holds the criteria rows, QryTeste serves the
    // column probe and the criteria test.
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    QryTeste->setObjectName(QStringLiteral("QryTeste"));
    QryTeste->setReadOnly(true);
    defineCriteriaQuery(*Q_Criterio);
    // Each new row starts as E, IGUAL and CampoDefault (the first column of the last Filtro call),
    // the column only when none is set yet.
    Q_Criterio->onNewRecord = [this](db::Query &query) {
        query.fieldByName(fConector).setValue(QStringLiteral("E"));
        query.fieldByName(fOperador).setValue(QStringLiteral("IGUAL"));
        if (query.fieldByName(fCampo).asString().trimmed().isEmpty())
            query.fieldByName(fCampo).setValue(CampoDefault);
    };

    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(10, 10, 10, 10);
    formLayout->setSpacing(6);
    buildTitleAndNavigator(formLayout);
    formLayout->addWidget(buildCriteriaGrid(), 1);
    formLayout->addLayout(closeButtons(this, B_OK, B_Cancela));

    connectCommands();
    resize(780, 420);
    // Q_Criterio is still closed here, so every row slot is hidden and the scroll bar disabled
    // until Filtro opens it.
    showRows();
}

void TF_FiltroGlobal2::buildTitleAndNavigator(QVBoxLayout *formLayout)
{
    auto *title = new QLabel(QStringLiteral("Critério de Seleção"), this);
    title->setObjectName(QStringLiteral("LabelCriterio"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    title->setFont(titleFont);
    formLayout->addWidget(title);

    // The navigator: new criterion, delete the current one (no confirmation).
    auto *navigator = new QHBoxLayout;
    navigator->setSpacing(2);
    B_Insere = new ui::SpeedButton(QStringLiteral("B_Insere"), QStringLiteral("&Insere"),
                                   QStringLiteral("Insere um critério (Insert)"), this);
    B_Exclui = new ui::SpeedButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                                   QStringLiteral("Exclui o critério corrente (Ctrl+Del)"), this);
    navigator->addWidget(B_Insere);
    navigator->addWidget(B_Exclui);
    navigator->addStretch(1);
    formLayout->addLayout(navigator);
}

// The control grid: a heading, the visible rows of criteria and the scroll bar beside them.
QFrame *TF_FiltroGlobal2::buildCriteriaGrid()
{
    // The frame holds visibleRows fixed row widgets that show whichever criteria begin at top_;
    // scrolling changes top_ and refills them, no widget is created per criterion.
    auto *grid = new QFrame(this);
    grid->setObjectName(QStringLiteral("DBCtrlGrid1"));
    grid->setFrameShape(QFrame::StyledPanel);
    auto *gridLayout = new QHBoxLayout(grid);
    gridLayout->setContentsMargins(1, 1, 1, 1);
    gridLayout->setSpacing(0);
    auto *rowsLayout = new QVBoxLayout;
    rowsLayout->setSpacing(0);
    gridLayout->addLayout(rowsLayout, 1);

    rowsLayout->addWidget(buildGridHeading(grid));
    for (int i = 0; i < visibleRows; ++i)
        rowsLayout->addWidget(buildCriteriaRow(i, grid));
    rowsLayout->addStretch(1);

    scroll_ = new QScrollBar(Qt::Vertical, grid);
    scroll_->setObjectName(QStringLiteral("ScrollCriterios"));
    scroll_->setFocusPolicy(Qt::NoFocus);
    gridLayout->addWidget(scroll_);
    // showRows sets the bar's value with its signals blocked, so a redraw does not come back here.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        top_ = value;
        showRows();
    });
    // The frame's filter gives the wheel to the scroll bar (see eventFilter).
    grid->installEventFilter(this);
    return grid;
}

QWidget *TF_FiltroGlobal2::buildGridHeading(QWidget *grid)
{
    auto *heading = new QWidget(grid);
    auto *headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(6, 4, 6, 4);
    headingLayout->setSpacing(6);
    // A width of 0 makes the label stretch, matching the value edits that stretch in each row; the
    // fixed widths match the row controls so the heading lines up with them.
    const auto headingLabel = [&](const QString &text, int width) {
        auto *label = new QLabel(text, heading);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        if (width > 0)
            label->setFixedWidth(width);
        headingLayout->addWidget(label, width > 0 ? 0 : 1);
    };
    headingLabel(QString(), connectorWidth);
    headingLabel(QStringLiteral("Campo"), columnWidth);
    headingLabel(QStringLiteral("Operador"), operatorWidth);
    headingLabel(QStringLiteral("Valor"), 0);
    heading->setAutoFillBackground(true);
    QPalette headingPalette = heading->palette();
    headingPalette.setColor(QPalette::Window, palette().color(QPalette::Button));
    heading->setPalette(headingPalette);
    return heading;
}

// Visible row i: connector, column, operator and the two values, each storing what the user
// chooses or types into the criterion shown there.
QWidget *TF_FiltroGlobal2::buildCriteriaRow(int i, QWidget *grid)
{
    // criteriaRows_ holds one entry per visible slot; slot i always shows row top_ + i of
    // Q_Criterio.
    CriteriaRow &criteriaRow = criteriaRows_[size_t(i)];
    criteriaRow.panel = new QWidget(grid);
    criteriaRow.panel->setObjectName(QStringLiteral("Linha%1").arg(i + 1));
    criteriaRow.panel->setAutoFillBackground(true);
    auto *rowLayout = new QHBoxLayout(criteriaRow.panel);
    rowLayout->setContentsMargins(6, 3, 6, 3);
    rowLayout->setSpacing(6);

    criteriaRow.DBComboBox3 = new QComboBox(criteriaRow.panel);
    criteriaRow.DBComboBox3->setObjectName(QStringLiteral("DBComboBox3"));
    criteriaRow.DBComboBox3->addItems({QStringLiteral("E"), QStringLiteral("OU")});
    criteriaRow.DBComboBox3->setFixedWidth(connectorWidth);
    criteriaRow.DBComboBox1 = new QComboBox(criteriaRow.panel);
    criteriaRow.DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    criteriaRow.DBComboBox1->setFixedWidth(columnWidth);
    criteriaRow.DBComboBox2 = new QComboBox(criteriaRow.panel);
    criteriaRow.DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    criteriaRow.DBComboBox2->addItems(operatorNames);
    criteriaRow.DBComboBox2->setFixedWidth(operatorWidth);
    criteriaRow.DBEdit1 = new QLineEdit(criteriaRow.panel);
    criteriaRow.DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // Both value edits accept at most 40 characters.
    criteriaRow.DBEdit1->setMaxLength(40);
    criteriaRow.DBEdit1->setMinimumWidth(valueWidth);
    criteriaRow.DBEdit2 = new QLineEdit(criteriaRow.panel);
    criteriaRow.DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    criteriaRow.DBEdit2->setMaxLength(40);
    criteriaRow.DBEdit2->setMinimumWidth(valueWidth);

    // Hidden controls keep their size, so a slot past the last criterion stays as tall as a filled
    // one and the grid does not jump. The filter handles focus, Up and Down keys and the wheel for
    // each control.
    for (QWidget *control : std::initializer_list<QWidget *>{
             criteriaRow.DBComboBox3, criteriaRow.DBComboBox1, criteriaRow.DBComboBox2,
             criteriaRow.DBEdit1, criteriaRow.DBEdit2}) {
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        control->setSizePolicy(policy);
        control->installEventFilter(this);
        rowLayout->addWidget(control, qobject_cast<QLineEdit *>(control) ? 1 : 0);
    }

    // activated and textEdited fire only on the user's own changes, not on setCurrentIndex or
    // setText from showRow, so a redraw never writes back into the criteria.
    connect(criteriaRow.DBComboBox3, &QComboBox::activated, this, [this, i](int) {
        store(i, fConector, criteriaRows_[size_t(i)].DBComboBox3->currentText());
    });
    connect(criteriaRow.DBComboBox1, &QComboBox::activated, this, [this, i](int) {
        store(i, fCampo, criteriaRows_[size_t(i)].DBComboBox1->currentText());
    });
    connect(criteriaRow.DBComboBox2, &QComboBox::activated, this, [this, i](int) {
        store(i, fOperador, criteriaRows_[size_t(i)].DBComboBox2->currentText());
    });
    connect(criteriaRow.DBEdit1, &QLineEdit::textEdited, this,
            [this, i](const QString &text) { store(i, fValor1, text); });
    connect(criteriaRow.DBEdit2, &QLineEdit::textEdited, this,
            [this, i](const QString &text) { store(i, fValor2, text); });
    return criteriaRow.panel;
}

void TF_FiltroGlobal2::connectCommands()
{
    // Any reset, open, close, insertion or removal of criteria redraws the slots.
    for (auto signal : {&db::Query::rowsReset, &db::Query::opened, &db::Query::closed})
        connect(Q_Criterio, signal, this, [this] { showRows(); });
    connect(Q_Criterio, &db::Query::rowInserted, this, [this] { showRows(); });
    connect(Q_Criterio, &db::Query::rowRemoved, this, [this] { showRows(); });

    ui::onClick(B_Insere, [this] { insertRow(); });
    ui::onClick(B_Exclui, [this] { deleteRow(); });
    ui::onClick(B_OK, [this] { B_OKClick(); });
    ui::onClick(B_Cancela, [this] { setModalResult(ui::mrCancel); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, B_Cancela, &QPushButton::click);
    // Insert and Ctrl+Del press the navigator buttons, so keyboard and mouse share one path.
    auto *insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    connect(insertKey, &QShortcut::activated, B_Insere, &QToolButton::click);
    auto *deleteKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this);
    connect(deleteKey, &QShortcut::activated, B_Exclui, &QToolButton::click);
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

// Maps an operator name to its SQL text; an unknown or blank name gives an empty string, which
// criteriaLines refuses.
QString TF_FiltroGlobal2::operatorSql(const QString &operador)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("ENTRE"), QStringLiteral("BETWEEN")},
        {QStringLiteral("INICIADO"), QStringLiteral("LIKE")},
        {QStringLiteral("FINALIZADO"), QStringLiteral("LIKE")},
        {QStringLiteral("CONTENDO"), QStringLiteral("LIKE")},
        {QStringLiteral("IGUAL"), QStringLiteral("=")},
        {QStringLiteral("MAIOR"), QStringLiteral(">")},
        {QStringLiteral("MAIOR IGUAL"), QStringLiteral(">=")},
        {QStringLiteral("MENOR"), QStringLiteral("<")},
        {QStringLiteral("MENOR IGUAL"), QStringLiteral("<=")},
        {QStringLiteral("DIFERENTE"), QStringLiteral("<>")},
        {QStringLiteral("NULO"), QStringLiteral("IS NULL")},
        {QStringLiteral("DENTRO"), QStringLiteral("IN")},
    };
    return map.value(operador.trimmed());
}

// Shows the criteria dialog for MTable; on OK it is MTable itself that gets reopened, and OK
// records whether that happened. Q_Criterio is opened only once, so the criteria stay for the life
// of the dialog.
void TF_FiltroGlobal2::Filtro(db::Query *MTable)
{
    MTable_ = MTable;
    ParametersValues = recordParameters(*MTable);
    sqlLines_ = MTable->sql();
    // Columns come from the open dataset, or from a probe of its statement with the recorded
    // parameters.
    columns_ = columnsOf(*MTable, *QryTeste, MTable->sqlText(), ParametersValues);
    columnNames_.clear();
    for (const db::ColumnInfo &column : columns_)
        columnNames_.append(column.name);
    // CampoDefault is the first column, or empty when the statement gives none.
    CampoDefault = columnNames_.value(0);
    // Every slot's column list is refilled, since the columns depend on the statement of this
    // call.
    for (CriteriaRow &criteriaRow : criteriaRows_) {
        criteriaRow.DBComboBox1->clear();
        criteriaRow.DBComboBox1->addItems(columnNames_);
    }

    if (!Q_Criterio->isOpen())
        Q_Criterio->Open();
    Q_Criterio->first();
    top_ = 0;
    OK = false;
    showRows();
    if (!Q_Criterio->isEmpty())
        criteriaRows_[0].DBComboBox1->setFocus();
    else
        B_Insere->setFocus();
    ShowModal();
    // The recorded values are dropped once the modal loop ends.
    ParametersValues.clear();
}

void TF_FiltroGlobal2::B_OKClick()
{
    // A criterion still being edited is posted first so criteriaLines reads it.
    if (Q_Criterio->state() == db::DatasetState::Edit ||
        Q_Criterio->state() == db::DatasetState::Insert)
        Q_Criterio->post();
    QStringList ordering;
    const QStringList lines = criteriaLines(ordering);
    if (hasStatementSeparator(lines.join(u'\n')))
        refuse(criteriaError + u'\n' + QStringLiteral("O filtro não pode ter mais de um comando."));

    QryTeste->close();
    QryTeste->setSql(lines);
    // hasCriteria tells TestaCriterio whether the last WHERE marker is the one criteriaLines
    // wrote.
    if (!TestaCriterio(*QryTeste, Q_Criterio->recordCount() > 0))
        refuse(criteriaError);

    // The statement reopens read-only for this read; should it fail all the same, the list
    // goes back to the statement it had.
    try {
        // The criteria lines come before the ordering part cut off in criteriaLines; the lambda
        // binds the caller's values by position, which still match because criteria add only
        // literals, never parameters.
        reopenReadOnly(*MTable_, lines + ordering, [&] { bindByPosition(*MTable_); });
    } catch (const std::exception &) {
        refuse(criteriaError);
    }
    // Reached only when the test and the reopen both succeeded; any refuse above leaves the dialog
    // open with OK false.
    OK = true;
    setModalResult(ui::mrOk);
}

// Rebuilds the caller's statement with the current criteria, handing back the ORDER BY part
// through `ordering`. Example: base lines up to FROM T, then whereMarker with old criteria, then
// orderByMarker with order by X; ordering gets the last two, the old criteria are cut, and rows A
// IGUAL 1 and OU B MAIOR 5 add whereMarker, WHERE, the quoted A = 1, and OR followed by the quoted
// B > 5.
QStringList TF_FiltroGlobal2::criteriaLines(QStringList &ordering)
{
    QStringList lines = sqlLines_;
    ordering.clear();
    if (const int order = lastLineContaining(lines, orderByMarker, 1); order >= 0) {
        ordering = lines.mid(order);
        lines = lines.mid(0, order);
    }
    // Cutting at the last WHERE marker drops the criteria of the previous filter, so criteria
    // never pile up.
    if (const int where = lastLineContaining(lines, whereMarker); where >= 0)
        lines = lines.mid(0, where);

    const int keep = Q_Criterio->recNo();
    for (int row = 0; row < Q_Criterio->recordCount(); ++row) {
        Q_Criterio->moveTo(row);
        const QString conector = Q_Criterio->fieldByName(fConector).asString().trimmed();
        const QString campo = Q_Criterio->fieldByName(fCampo).asString().trimmed();
        const QString operador = Q_Criterio->fieldByName(fOperador).asString().trimmed();
        // A row lacking its column or with an unknown operator is made current and scrolled into
        // view before refuse, so the user sees which one.
        if (campo.isEmpty() || operatorSql(operador).isEmpty()) {
            setCurrentRow(row);
            refuse(criteriaError + u'\n' +
                   QStringLiteral("Escolha o campo e o operador da linha %1.").arg(row + 1));
        }
        // The raw values are checked before trimming, both of them, whatever the operator.
        for (const QString &typed : {Q_Criterio->fieldByName(fValor1).asString(),
                                     Q_Criterio->fieldByName(fValor2).asString()}) {
            if (const QString problem = db::unusableTextProblem(typed); !problem.isEmpty()) {
                setCurrentRow(row);
                refuse(criteriaError + u'\n' + problem);
            }
        }
        QString value;
        try {
            value = criterionValue(campo, operador,
                                   Q_Criterio->fieldByName(fValor1).asString().trimmed(),
                                   Q_Criterio->fieldByName(fValor2).asString().trimmed());
        } catch (const ui::Abort &) {
            setCurrentRow(row);
            throw;
        }
        // The marker and WHERE go in only with a first criterion, so with no rows the statement
        // keeps no WHERE of its own.
        if (row == 0) {
            lines.append(whereMarker);
            lines.append(QStringLiteral("WHERE "));
        }
        const QString connective = row == 0            ? QString()
                                   : conector == u"OU" ? QStringLiteral("OR")
                                                       : QStringLiteral("AND");
        QString line =
            connective + QStringLiteral("  ") + quotedName(campo) + u' ' + operatorSql(operador);
        if (!value.isEmpty())
            line += u' ' + value;
        lines.append(line);
    }
    // The row current before the walk is restored when it still exists.
    if (keep >= 0 && keep < Q_Criterio->recordCount())
        Q_Criterio->moveTo(keep);
    return lines;
}

// Turns a criterion's values into the literal text after its operator; NULO gives none. Example:
// ENTRE on a Float column with 10 and 20,5 gives 10 AND 20.5.
QString TF_FiltroGlobal2::criterionValue(const QString &campo, const QString &operador,
                                         const QString &valor1, const QString &valor2)
{
    const db::FieldType type = typeOf(columns_, campo);
    const QString dateTail = QStringLiteral("Formato válido : DD/MM/AAAA");
    if (operador == u"NULO")
        return {};
    // A pattern is text whatever the column holds.
    if (operador == u"INICIADO")
        return quotedLiteral(valor1 + u'%');
    if (operador == u"FINALIZADO")
        return quotedLiteral(u'%' + valor1);
    if (operador == u"CONTENDO")
        return quotedLiteral(u'%' + valor1 + u'%');
    // Example for a text column: 'a,b', c gives two items, the comma inside the quotes not
    // splitting; they come back as the quoted literals of a,b and c, in parentheses.
    if (operador == u"DENTRO") {
        // The user's list: items separated by commas, text items optionally in single quotes;
        // each is written as a single value would be.
        QString list = valor1.trimmed();
        if (list.startsWith(u'(') && list.endsWith(u')'))
            list = list.mid(1, list.size() - 2);
        QStringList items;
        for (QString text : commaSeparated(list)) {
            // A doubled quote inside a quoted item becomes a single one before the value is
            // formatted.
            if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
                text =
                    text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            else if (text.isEmpty())
                continue;
            items.append(valueLiteral(type, text, dateTail));
        }
        // A list with no non-empty item is refused, since IN () would not read.
        if (items.isEmpty())
            refuse(criteriaError + u'\n' + QStringLiteral("Informe os valores da lista."));
        return u'(' + items.join(QStringLiteral(", ")) + u')';
    }
    QString value = valueLiteral(type, valor1, dateTail);
    if (operador == u"ENTRE")
        value += QStringLiteral(" AND ") + valueLiteral(type, valor2, dateTail);
    return value;
}

// Binds by position up to the shorter of the two lists; the rebuilt statement keeps the caller's
// parameters in their order, because criteria are written as literals.
void TF_FiltroGlobal2::bindByPosition(db::Query &query)
{
    for (int i = 0; i < query.params().count() && i < int(ParametersValues.size()); ++i) {
        db::Param &param = query.params().at(i);
        param.setDataType(ParametersValues[size_t(i)].dataType);
        param.setValue(ParametersValues[size_t(i)].value);
    }
}

bool TF_FiltroGlobal2::TestaCriterio(db::Query &query, bool hasCriteria)
{
    // The criteria are put in parentheses so that an OR among them cannot undo the false
    // condition: the test never reads rows. Without criteria, a WHERE marker still in the text
    // belongs to the statement itself.
    QStringList lines = query.sql();
    // Example: after the marker, the WHERE line becomes WHERE 1 = 0 AND ( and a closing ) is
    // appended, giving WHERE 1 = 0 AND (  A = 1 OR B > 5 ). Without criteria, WHERE 1 = 0 is
    // simply appended.
    const int where = hasCriteria ? lastLineContaining(lines, whereMarker) : -1;
    if (where >= 0 && where + 1 < lines.size()) {
        lines[where + 1] = QStringLiteral("WHERE 1 = 0 AND (");
        lines.append(QStringLiteral(")"));
    } else {
        lines.append(QStringLiteral("WHERE 1 = 0"));
    }
    try {
        ui::HourglassCursor hourglass;
        query.close();
        query.setSql(lines);
        bindByPosition(query);
        query.Open();
        query.close();
        return true;
    } catch (const std::exception &) {
        query.close();
        return false;
    }
}

void TF_FiltroGlobal2::insertRow()
{
    if (!Q_Criterio->isOpen())
        Q_Criterio->Open();
    // append runs onNewRecord, so the row is posted with its defaults and becomes current.
    Q_Criterio->append();
    Q_Criterio->post();
    scrollToCurrent();
    showRows();
    // The slot of the current row after scrolling; its column combo gets focus.
    const int visible = Q_Criterio->recNo() - top_;
    if (visible >= 0 && visible < visibleRows)
        criteriaRows_[size_t(visible)].DBComboBox1->setFocus();
}

void TF_FiltroGlobal2::deleteRow()
{
    if (!Q_Criterio->isOpen() || Q_Criterio->isEmpty())
        return;
    // Deletes without confirmation; whichever row is current afterwards gets focus, or Insere when
    // none is visible.
    Q_Criterio->deleteRecord();
    scrollToCurrent();
    showRows();
    const int visible = Q_Criterio->recNo() - top_;
    if (visible >= 0 && visible < visibleRows)
        criteriaRows_[size_t(visible)].DBComboBox1->setFocus();
    else
        B_Insere->setFocus();
}

// Moves top_ the least needed to show the current row. Example: with top_ 0 and the current row
// equal to visibleRows, top_ becomes 1.
void TF_FiltroGlobal2::scrollToCurrent()
{
    const int current = Q_Criterio->recNo();
    if (current < top_)
        top_ = current;
    else if (current >= top_ + visibleRows)
        top_ = current - visibleRows + 1;
    // Clamped so the last slot never passes the last row; with fewer rows than slots top_ is 0.
    top_ = std::max(0, std::min(top_, Q_Criterio->recordCount() - visibleRows));
}

void TF_FiltroGlobal2::setCurrentRow(int row)
{
    // Closed data and rows out of range are ignored.
    if (!Q_Criterio->isOpen() || row < 0 || row >= Q_Criterio->recordCount())
        return;
    if (Q_Criterio->recNo() != row)
        Q_Criterio->moveTo(row);
    scrollToCurrent();
    showRows();
}

void TF_FiltroGlobal2::showRows()
{
    const int count = Q_Criterio->isOpen() ? Q_Criterio->recordCount() : 0;
    // Keeps top_ in range after rows are removed.
    top_ = std::max(0, std::min(top_, count - visibleRows));
    {
        // The blocker stops valueChanged from calling back into showRows while the bar is set.
        const QSignalBlocker blocker(scroll_);
        scroll_->setRange(0, std::max(0, count - visibleRows));
        scroll_->setPageStep(visibleRows);
        scroll_->setValue(top_);
        scroll_->setEnabled(count > visibleRows);
    }
    // Exclui is enabled only when a criterion exists.
    B_Exclui->setEnabled(count > 0);
    for (int i = 0; i < visibleRows; ++i)
        showRow(i);
}

// Fills slot visibleRow with row top_ + visibleRow: the current row gets the highlight colour, and
// a slot past the end hides its controls. showing_ is raised meanwhile so the focus handling in
// eventFilter ignores the changes made here.
void TF_FiltroGlobal2::showRow(int visibleRow)
{
    CriteriaRow &criteriaRow = criteriaRows_[size_t(visibleRow)];
    const int row = top_ + visibleRow;
    const bool present = Q_Criterio->isOpen() && row < Q_Criterio->recordCount();
    const bool current = present && row == Q_Criterio->recNo();

    QPalette palette = criteriaRow.panel->palette();
    palette.setColor(QPalette::Window,
                     current ? QColor(0xDD, 0xE8, 0xF6) : this->palette().color(QPalette::Window));
    criteriaRow.panel->setPalette(palette);

    for (QWidget *control : std::initializer_list<QWidget *>{
             criteriaRow.DBComboBox3, criteriaRow.DBComboBox1, criteriaRow.DBComboBox2,
             criteriaRow.DBEdit1, criteriaRow.DBEdit2})
        control->setVisible(present);
    if (!present)
        return;

    auto text = [&](const QString &field) {
        const int column = Q_Criterio->fieldIndex(field);
        return column < 0 ? QString() : Q_Criterio->value(row, column).toString().trimmed();
    };
    const QString operador = text(fOperador);
    showing_ = true;
    criteriaRow.DBComboBox3->setCurrentIndex(text(fConector) == u"OU" ? 1 : 0);
    criteriaRow.DBComboBox3->setEnabled(row > 0); // the first criterion joins nothing
    const QString campo = text(fCampo);
    // Matched case-insensitively; an empty column gives -1 and a blank combo.
    int index = criteriaRow.DBComboBox1->findText(campo, Qt::MatchFixedString);
    if (index < 0 && !campo.isEmpty()) { // remembered from another statement: still shown
        criteriaRow.DBComboBox1->addItem(campo);
        index = criteriaRow.DBComboBox1->count() - 1;
    }
    criteriaRow.DBComboBox1->setCurrentIndex(index);
    criteriaRow.DBComboBox2->setCurrentIndex(operatorNames.indexOf(operador));
    // Text is set only when it differs, since store redraws the row after every keystroke and
    // setText would move the caret in the edit being typed in.
    if (const QString value = text(fValor1); criteriaRow.DBEdit1->text() != value)
        criteriaRow.DBEdit1->setText(value);
    if (const QString value = text(fValor2); criteriaRow.DBEdit2->text() != value)
        criteriaRow.DBEdit2->setText(value);
    // The edits follow the operator: no value for NULO, a second value only for ENTRE.
    criteriaRow.DBEdit1->setEnabled(operador != u"NULO");
    const bool between = operador == u"ENTRE";
    criteriaRow.DBEdit2->setEnabled(between);
    criteriaRow.DBEdit2->setCursor(between ? Qt::IBeamCursor : Qt::ForbiddenCursor);
    showing_ = false;
}

// Writes the user's choice into row top_ + visibleRow, making it current first, and posts at once,
// so the cache always holds what is shown.
void TF_FiltroGlobal2::store(int visibleRow, const QString &field, const QString &value)
{
    const int row = top_ + visibleRow;
    if (showing_ || !Q_Criterio->isOpen() || row >= Q_Criterio->recordCount())
        return;
    if (Q_Criterio->recNo() != row)
        Q_Criterio->moveTo(row);
    Q_Criterio->edit();
    Q_Criterio->fieldByName(field).setValue(value);
    // Changing the operator clears values it no longer uses, matching the edits showRow disables.
    if (field == fOperador) {
        if (value != u"ENTRE")
            Q_Criterio->fieldByName(fValor2).clear();
        if (value == u"NULO")
            Q_Criterio->fieldByName(fValor1).clear();
    }
    Q_Criterio->post();
    showRow(visibleRow);
}

bool TF_FiltroGlobal2::eventFilter(QObject *watched, QEvent *event)
{
    // Each wheel notch of 120 units scrolls one row, unless a focused combo is under it, which
    // keeps the wheel to change its choice.
    if (event->type() == QEvent::Wheel && scroll_->isEnabled()) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        auto *combo = qobject_cast<QComboBox *>(watched);
        if (!combo || !combo->hasFocus()) {
            scroll_->setValue(scroll_->value() - wheel->angleDelta().y() / 120);
            return true;
        }
    }
    for (int i = 0; i < visibleRows; ++i) {
        const CriteriaRow &criteriaRow = criteriaRows_[size_t(i)];
        QWidget *controls[] = {criteriaRow.DBComboBox3, criteriaRow.DBComboBox1,
                               criteriaRow.DBComboBox2, criteriaRow.DBEdit1, criteriaRow.DBEdit2};
        const auto found = std::find(std::begin(controls), std::end(controls), watched);
        if (found == std::end(controls))
            continue;
        const int row = top_ + i;
        // Focus entering a slot's control makes its row current, and every slot is redrawn to move
        // the highlight.
        if (event->type() == QEvent::FocusIn && !showing_) {
            if (Q_Criterio->isOpen() && row < Q_Criterio->recordCount() &&
                Q_Criterio->recNo() != row) {
                Q_Criterio->moveTo(row);
                for (int v = 0; v < visibleRows; ++v)
                    showRow(v);
            }
        } else if (event->type() == QEvent::KeyPress &&
                   qobject_cast<QLineEdit *>(static_cast<QWidget *>(watched))) {
            // Up and Down in a value move to the same value of the row above or below.
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Up and Down in a value edit move to the same control one row above or below; at the
            // first or last row the key goes on to the edit.
            const int step = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
            const int target = row + step;
            if (step != 0 && target >= 0 && target < Q_Criterio->recordCount()) {
                const int column = int(found - std::begin(controls));
                setCurrentRow(target);
                // setCurrentRow may have scrolled, so the target slot is found from the new top_.
                const CriteriaRow &to = criteriaRows_[size_t(target - top_)];
                QWidget *next[] = {to.DBComboBox3, to.DBComboBox1, to.DBComboBox2, to.DBEdit1,
                                   to.DBEdit2};
                // A disabled target, such as a second value on a row without ENTRE, sends focus to
                // that row's column combo instead.
                QWidget *focus = next[column]->isEnabled() ? next[column] : to.DBComboBox1;
                focus->setFocus();
                return true;
            }
        }
        // A control belongs to one slot only, so the search stops at the first match.
        break;
    }
    return ui::Form::eventFilter(watched, event);
}

} // namespace korva::framework
