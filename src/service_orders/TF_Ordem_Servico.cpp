/*
 * Builds the list of service orders. It has a filter panel (company, opening dates, one column
 * condition, situation boxes and a timed refresh), a grid bound to Q_Ordem_Servico, a footer with
 * the count, and the tool bar. Localizar reloads the list: it copies in the statement kept in
 * Q_Troca, stores the ticked situations under key 1 of the key table, puts the column condition in
 * at the statement's marker, and binds the company. The before-open handler binds the dates.
 * Record commands go to the detail form, which works on the same query. The query's post, delete
 * and insert handlers check and fill every order, and storingAtOnce_ lets storeAtOnce skip those
 * checks.
 */
#include "service_orders/TF_Ordem_Servico.h"

#include "framework/SqlText.h"
#include "module/U_KORVA.h"
#include "module/WorkstationClock.h"
#include "platform/db/Database.h"
#include "platform/db/ValueText.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Translation.h"
#include "service_orders/OrdemServicoTexts.h"
#include "service_orders/OrderVersion.h"
#include "service_orders/TF_Encerramento_Ordem_Servico.h"
#include "service_orders/TF_Ordem_Servico_Detalhe.h"
#include "service_orders/TF_Ordem_ServicoStatements.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace korva::service_orders {

namespace sql = ordem_servico_sql;

namespace {

// A number for a statement: plain decimal notation with a point, never an exponent.
QString numberLiteral(double value)
{
    // Six decimals, then trailing zeros and the point are cut. For example 12.5 becomes
    // "12.500000" and then "12.5", and 7 becomes "7". The C locale keeps the point whatever the
    // user's locale, and 'f' never gives an exponent.
    QString text = QLocale::c().toString(value, 'f', 6);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// Since abortAction must not return, a caller can write a check and its refusal without an else
// branch.
[[noreturn]] void refuse(const QString &text, ui::MsgDlgType type)
{
    ui::MessageDlg(text, type, ui::MsgDlgButton::Ok);
    ui::abortAction();
}

// The situation boxes of the filter and the code each stands for.
std::vector<std::pair<QCheckBox *, QString>> situationBoxes(const TF_Ordem_Servico &list)
{
    // The codes are the letters of the SITUACAO column, the same ones situationColour and the key
    // table use.
    return {{list.cbNovas, QStringLiteral("N")},
            {list.cbAbertas, QStringLiteral("A")},
            {list.cbEncerradas, QStringLiteral("E")},
            {list.cbFixas, QStringLiteral("F")},
            {list.cbPreEncerradas, QStringLiteral("P")}};
}

} // namespace

// Any other value, including an empty one, gives an invalid colour, which the grid's cell style
// turns into no override. Closed orders take the palette's ordinary text colour.
QColor TF_Ordem_Servico::situationColour(const QString &situation)
{
    if (situation == QLatin1String("N"))
        return QColor(255, 0, 0);
    if (situation == QLatin1String("A"))
        return QColor(0, 0, 255);
    if (situation == QLatin1String("E"))
        return QApplication::palette().color(QPalette::WindowText);
    if (situation == QLatin1String("F"))
        return QColor(0, 128, 0);
    if (situation == QLatin1String("P"))
        return QColor(128, 0, 128);
    return {};
}

TF_Ordem_Servico::TF_Ordem_Servico(QWidget *parent)
    : framework::TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Ordem_Servico"));
    setWindowTitle(QStringLiteral("Ordem Serviço"));
    resize(1180, 680);
    setWindowState(windowState() | Qt::WindowMaximized);

    // buildQueries must run first, because buildGrid binds to DS_Ordem_Servico and colours rows
    // from Q_Ordem_Servico.
    buildQueries();
    buildFilterPanel();
    buildGrid();
    buildToolBar();
    connectActions();
    connectPrint();
    connectRequisition();

    MainTable = Q_Ordem_Servico;
    Grid = grdTableOrdemServico;

    // One text in Portuguese, Spanish and English, shared by the leave button and its menu item.
    siLang_F_Ordem_Servico = new ui::FormTranslation(this);
    siLang_F_Ordem_Servico->setObjectName(QStringLiteral("siLang_F_Ordem_Servico"));
    const ui::Texts sair = {QStringLiteral("&Sair"), QStringLiteral("&Salir"),
                            QStringLiteral("E&xit")};
    siLang_F_Ordem_Servico->addProperty(B_Sair, "text", sair);
    siLang_F_Ordem_Servico->addProperty(Sair1, "text", sair);

    // The first list shows new and open orders of the last 30 days.
    LimpaClausulaIn(1);
    // Key 1 is the key that storeSituations refills for the list. Open and new match the two boxes
    // that are ticked by default.
    InsereClausulaIn(1, QStringLiteral("A"));
    InsereClausulaIn(1, QStringLiteral("N"));
    // The dates come from the server clock: from 30 days before today up to today.
    const QDate today = DataServidor().date();
    deValor1->setDate(today.addDays(-30));
    deValor2->setDate(today);

    F_Ordem_Servico_Detalhe = new TF_Ordem_Servico_Detalhe(*this, this);
}

// ---- queries --------------------------------------------------------------------------

void TF_Ordem_Servico::buildQueries()
{

    // The list query starts with the initial statement. Its edits stay cached until they are
    // written. FLAG is local: it is in no statement and only holds the grid's ticks.
    Q_Ordem_Servico = new db::Query(db::DataBaseName, this);
    Q_Ordem_Servico->setObjectName(QStringLiteral("Q_Ordem_Servico"));
    Q_Ordem_Servico->setSql(sql::initialList());
    Q_Ordem_Servico->setCachedUpdates(true);
    Q_Ordem_Servico->declareFieldType(QStringLiteral("PREVISAO_ENTREGA"), db::FieldType::DateTime);
    Q_Ordem_Servico->declareLocalField(QStringLiteral("FLAG")); // ticks live only in the list
    UpdateSQL_Ordem_Servico.modifySql = sql::modifyOrder();
    UpdateSQL_Ordem_Servico.insertSql = sql::insertOrder();
    UpdateSQL_Ordem_Servico.deleteSql = sql::deleteOrder();
    Q_Ordem_Servico->setUpdateObject(&UpdateSQL_Ordem_Servico);
    DS_Ordem_Servico = new ui::DataSource(Q_Ordem_Servico, this);
    DS_Ordem_Servico->setObjectName(QStringLiteral("DS_Ordem_Servico"));
    connectOrders();

    // Q_Troca is never opened here. It only keeps the full list statement, which Localizar copies
    // into Q_Ordem_Servico each time.
    Q_Troca = new db::Query(db::DataBaseName, this);
    Q_Troca->setObjectName(QStringLiteral("Q_Troca"));
    Q_Troca->setSql(sql::locateList());

    // Opened only by fillCompanies, to fill the company combo.
    Q_Empresa = new db::Query(db::DataBaseName, this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setSql(sql::companies());
}

void TF_Ordem_Servico::connectOrders()
{
    Q_Ordem_Servico->beforeOpen = [this](db::Query &q) {
        Q_Ordem_ServicoBeforeOpen(q);
    };
    Q_Ordem_Servico->afterOpen = [this](db::Query &q) {
        Q_Ordem_ServicoAfterOpen(q);
    };
    Q_Ordem_Servico->beforePost = [this](db::Query &q) {
        Q_Ordem_ServicoBeforePost(q);
    };
    Q_Ordem_Servico->beforeDelete = [this](db::Query &q) {
        Q_Ordem_ServicoBeforeDelete(q);
    };
    Q_Ordem_Servico->afterInsert = [this](db::Query &q) {
        Q_Ordem_ServicoAfterInsert(q);
    };
    // Enabling follows the current row, whatever moved it.
    connect(Q_Ordem_Servico, &db::Query::currentChanged, this, &TF_Ordem_Servico::enableButtons);
    connect(Q_Ordem_Servico, &db::Query::rowValuesChanged, this, &TF_Ordem_Servico::enableButtons);
    connect(Q_Ordem_Servico, &db::Query::opened, this, &TF_Ordem_Servico::enableButtons);
    connect(Q_Ordem_Servico, &db::Query::closed, this, &TF_Ordem_Servico::enableButtons);
    // The count follows every change in the number of rows, as well as opens and closes.
    connect(Q_Ordem_Servico, &db::Query::rowsReset, this, &TF_Ordem_Servico::updateCount);
    connect(Q_Ordem_Servico, &db::Query::rowInserted, this, &TF_Ordem_Servico::updateCount);
    connect(Q_Ordem_Servico, &db::Query::rowRemoved, this, &TF_Ordem_Servico::updateCount);
    connect(Q_Ordem_Servico, &db::Query::opened, this, &TF_Ordem_Servico::updateCount);
    connect(Q_Ordem_Servico, &db::Query::closed, this, &TF_Ordem_Servico::updateCount);
}

// ---- filter panel ---------------------------------------------------------------------

void TF_Ordem_Servico::buildFilterPanel()
{
    filterPanel_ = new QFrame(clientArea());
    filterPanel_->setObjectName(QStringLiteral("Panel_Filtro"));
    filterPanel_->setFrameShape(QFrame::StyledPanel);
    auto *lines = new QVBoxLayout(filterPanel_);
    lines->setContentsMargins(8, 4, 8, 6);
    lines->setSpacing(4);
    // Each line of filterLines_ starts empty. arrangeFilterPanel later moves the group widgets
    // between them.
    for (QHBoxLayout *&line : filterLines_) {
        line = new QHBoxLayout;
        line->setSpacing(18);
        lines->addLayout(line);
    }

    // The groups enter filterGroups_ in this order: company, dates, field condition, situations,
    // refresh. The two-line layout splits them after the third.
    addCompanyAndDates();
    addFieldCondition();
    addSituations();
    addRefresh();

    arrangeFilterPanel();
    contentLayout()->addWidget(filterPanel_);
}

// A group of the filter panel: a caption over its controls. The groups wrap to a second line
// on a narrow screen.
QHBoxLayout *TF_Ordem_Servico::addFilterGroup(const QString &name, const QString &caption,
                                              QWidget *buddy)
{
    // Each group is a box with its caption above and a row of controls below. The caller fills the
    // returned row, and the box is kept for arrangeFilterPanel.
    auto *box = new QWidget(filterPanel_);
    box->setObjectName(name);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *label = new QLabel(caption, box);
    label->setBuddy(buddy);
    column->addWidget(label);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(4);
    column->addLayout(controls);
    filterGroups_ << box;
    return controls;
}

void TF_Ordem_Servico::addCompanyAndDates()
{
    // Each entry holds the company name as text and the code as item data. fillCompanies fills it
    // when the form is shown.
    DBLookupComboBox1 = new QComboBox(filterPanel_);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(210);
    DBLookupComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DBLookupComboBox1->setMinimumContentsLength(24);
    addFilterGroup(QStringLiteral("gbEmpresa"), QStringLiteral("Empresa"), DBLookupComboBox1)
        ->addWidget(DBLookupComboBox1);

    deValor1 = new ui::DateEdit(filterPanel_);
    deValor1->setObjectName(QStringLiteral("deValor1"));
    deValor2 = new ui::DateEdit(filterPanel_);
    deValor2->setObjectName(QStringLiteral("deValor2"));
    for (ui::DateEdit *edit : {deValor1, deValor2})
        edit->setFixedWidth(92);
    QHBoxLayout *dates =
        addFilterGroup(QStringLiteral("gbDatas"), QStringLiteral("Data Abertura"), deValor1);
    dates->addWidget(deValor1);
    dates->addWidget(new QLabel(QStringLiteral("a"), filterPanel_));
    dates->addWidget(deValor2);
}

void TF_Ordem_Servico::addFieldCondition()
{
    ComboCampo = new QComboBox(filterPanel_);
    ComboCampo->setObjectName(QStringLiteral("ComboCampo"));
    ComboCampo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboCampo->setMinimumContentsLength(18);
    edValor = new QLineEdit(filterPanel_);
    edValor->setObjectName(QStringLiteral("edValor"));
    edValor->setFixedWidth(150);
    // Upper-case input: the condition compares with the upper-cased column.
    connect(edValor, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = edValor->cursorPosition();
            edValor->setText(upper);
            edValor->setCursorPosition(pos);
        }
    });
    // Whole numbers only, with no thousands separator, for the numeric columns.
    neValor = new framework::TNumEdit(filterPanel_);
    neValor->setObjectName(QStringLiteral("neValor"));
    neValor->setDecimals(0);
    neValor->setShowSeparator(false);
    neValor->setFixedWidth(150);
    QHBoxLayout *condition =
        addFilterGroup(QStringLiteral("gbFiltro"), QStringLiteral("Filtro"), ComboCampo);
    condition->addWidget(ComboCampo);
    condition->addWidget(edValor);
    condition->addWidget(neValor);
    connect(ComboCampo, &QComboBox::currentIndexChanged, this,
            [this] { ui::guarded(ComboCampo, [this] { ComboCampoChange(); }); });
}

// The situation boxes, each in its situation's list colour: the legend of the grid.
void TF_Ordem_Servico::addSituations()
{
    // cbNovas is created first so that it can be the caption's buddy. check() then names it, ticks
    // it and places it, and creates the other boxes when given nullptr.
    cbNovas = new QCheckBox(QStringLiteral("Novas"), filterPanel_);
    QHBoxLayout *situations =
        addFilterGroup(QStringLiteral("gbSituacao"), QStringLiteral("Situação"), cbNovas);
    situations->setSpacing(12);
    const auto check = [this, situations](QCheckBox *box, const QString &name,
                                          const QString &caption, bool checked) {
        if (!box)
            box = new QCheckBox(caption, filterPanel_);
        box->setObjectName(name);
        box->setChecked(checked);
        situations->addWidget(box);
        return box;
    };
    check(cbNovas, QStringLiteral("cbNovas"), QString(), true);
    cbAbertas = check(nullptr, QStringLiteral("cbAbertas"), QStringLiteral("Abertas"), true);
    cbEncerradas =
        check(nullptr, QStringLiteral("cbEncerradas"), QStringLiteral("Encerradas"), false);
    cbFixas = check(nullptr, QStringLiteral("cbFixas"), QStringLiteral("Fixas"), false);
    cbPreEncerradas =
        check(nullptr, QStringLiteral("cbPreEncerradas"), QStringLiteral("Pré-Encerradas"), false);
    // Each box's text takes its situation's list colour, so the boxes double as the grid's legend.
    for (const auto &[box, code] : situationBoxes(*this)) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, situationColour(code));
        box->setPalette(palette);
    }
}

void TF_Ordem_Servico::addRefresh()
{
    cbAtualiza = new QCheckBox(QStringLiteral("Atualizar a cada"), filterPanel_);
    cbAtualiza->setObjectName(QStringLiteral("cbAtualiza"));
    Tempo = new QSpinBox(filterPanel_);
    Tempo->setObjectName(QStringLiteral("Tempo"));
    // From one second to 86400 seconds, with 60 as the default.
    Tempo->setRange(1, 86400);
    Tempo->setValue(60);
    QHBoxLayout *refresh = addFilterGroup(QStringLiteral("gbAtualiza"), QString(), cbAtualiza);
    refresh->addWidget(cbAtualiza);
    refresh->addWidget(Tempo);
    refresh->addWidget(new QLabel(QStringLiteral("segundos"), filterPanel_));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer only runs after cbAtualizaClick starts it.
    connect(Timer1, &QTimer::timeout, this,
            [this] { ui::guarded(Timer1, [this] { TimerTimer(); }); });
    connect(cbAtualiza, &QCheckBox::clicked, this,
            [this] { ui::guarded(cbAtualiza, [this] { cbAtualizaClick(); }); });
    // The spin box counts seconds and the timer counts milliseconds; for example 60 gives 60000.
    connect(Tempo, &QSpinBox::valueChanged, this,
            [this](int seconds) { Timer1->setInterval(seconds * 1000); });
}

void TF_Ordem_Servico::arrangeFilterPanel()
{
    // One line when every group fits, otherwise company, dates and field condition above the
    // situations and the refresh.
    int needed = 16 + 40;
    for (QWidget *box : std::as_const(filterGroups_))
        needed += box->sizeHint().width() + filterLines_[0]->spacing();
    const bool oneLine = width() >= needed;
    if (oneLine == filterOnOneLine_ && filterLines_[0]->count() > 0)
        return;
    filterOnOneLine_ = oneLine;
    for (QHBoxLayout *line : filterLines_) {
        // Only the layout items go: the group widgets stay with the panel.
        while (QLayoutItem *item = line->takeAt(0))
            delete item;
    }
    const qsizetype split = oneLine ? filterGroups_.size() : 3;
    for (qsizetype i = 0; i < filterGroups_.size(); ++i)
        filterLines_[i < split ? 0 : 1]->addWidget(filterGroups_[i]);
    // The stretch keeps the groups packed to the left.
    for (QHBoxLayout *line : filterLines_)
        line->addStretch(1);
}

void TF_Ordem_Servico::resizeEvent(QResizeEvent *event)
{
    TF_EntryGrid2::resizeEvent(event);
    // This runs after the base has handled the resize, because the choice reads width().
    arrangeFilterPanel();
}

// ---- grid -----------------------------------------------------------------------------

void TF_Ordem_Servico::buildGrid()
{
    grdTableOrdemServico = new ui::DBGrid(clientArea());
    ui::DBGrid *g = grdTableOrdemServico;
    g->setObjectName(QStringLiteral("grdTableOrdemServico"));
    g->setDataSource(DS_Ordem_Servico);
    // The grid stays writable only so that the tick column can be toggled.
    g->setReadOnly(false); // the tick column only; every other column is read-only
    addGridColumns();
    colourGrid();
    // A double click acts like the change button: it opens the record for change or just for
    // viewing.
    g->onDblClick = [this] {
        B_AlteraClick();
    };
    g->onTitleClick = [this](int column) {
        OnCliqueTitulo(grdTableOrdemServico, column);
    };
    contentLayout()->addWidget(g, 1);
    setGridPalette();

    buildFooter();
    // The count is moved whenever column 1 can move: on a column resize, a header layout change or
    // a horizontal scroll.
    connect(g->horizontalHeader(), &QHeaderView::sectionResized, this,
            &TF_Ordem_Servico::placeCount);
    connect(g->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            &TF_Ordem_Servico::placeCount);
    connect(g->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TF_Ordem_Servico::placeCount);
}

void TF_Ordem_Servico::addGridColumns()
{
    struct Column
    {
        const char *field;
        QString caption;
        int width;
    };
    // Column order is grid order and also ComboCampo's order. Index 1, the order number, is the
    // default filter column and the column the count sits under.
    const Column columns[] = {
        {"FLAG", QStringLiteral("..."), 28},
        {"NUMERO_ORDEM_SERVICO", QStringLiteral("Ordem Serviço"), 100},
        {"DESCRICAO_ORDEM_SERVICO", QStringLiteral("Descrição Ordem Serviço"), 280},
        {"DATA_ABERTURA", QStringLiteral("Data Abertura"), 140},
        {"DATA_ENCERRAMENTO", QStringLiteral("Data Encerramento"), 140},
        {"DATA_PRE_ENCERRAMENTO", QStringLiteral("Pré-Encerramento"), 140},
        {"ALERTA", QStringLiteral("Alerta"), 50},
        {"PREVISAO_ENTREGA", QStringLiteral("Previsão Entrega"), 140},
        {"CODIGO_FUNCIONARIO", QStringLiteral("Funcionário"), 80},
        {"NOME_FUNCIONARIO", QStringLiteral("Nome Funcionário"), 180},
        {"CODIGO_RISCO", QStringLiteral("Risco"), 60},
        {"DESCRICAO_RISCO", QStringLiteral("Descrição Risco"), 150},
        {"CODIGO_TIPO_MANUTENCAO", QStringLiteral("Tipo Manutenção"), 60},
        {"DESCRICAO_TIPO_MANUTENCAO", QStringLiteral("Descrição Tipo Manutenção"), 150},
        {"CODIGO_PRIORIDADE", QStringLiteral("Prioridade"), 60},
        {"DESCRICAO_PRIORIDADE", QStringLiteral("Descrição Prioridade"), 150},
        {"CODIGO_SEGURANCA", QStringLiteral("EPI's"), 60},
        {"DESCRICAO_SEGURANCA", QStringLiteral("Descrição EPI's"), 150},
        {"CODIGO_PROVIDENCIA", QStringLiteral("Providência"), 60},
        {"DESCRICAO_PROVIDENCIA", QStringLiteral("Descrição Providência"), 150},
        {"CODIGO_PROCEDIMENTO_PADRAO", QStringLiteral("Procedimento"), 80},
        {"CODIGO_OBJETO_INDUSTRIA", QStringLiteral("Objeto Indústria"), 110},
        {"DESCRICAO_OBJETO_INDUSTRIA", QStringLiteral("Descrição Objeto Indústria"), 200},
        {"CODIGO_OBJETO_CUSTO", QStringLiteral("Objeto Custo"), 90},
        {"DESCRICAO_OBJETO_CUSTO", QStringLiteral("Descrição Objeto Custo"), 200},
        {"OBRA", QStringLiteral("Obra"), 70},
        {"OBRACIVMEC", QStringLiteral("CV"), 40},
        {"DESCRICAO_SITUACAO", QStringLiteral("Situação"), 100},
        {"USUARIO", QStringLiteral("Usuário Abertura"), 110},
        {"USUARIO_ENCERRA", QStringLiteral("Usuário Encerramento"), 110},
        {"USUARIO_PRE_ENCERRA", QStringLiteral("Usuário Pré-Encerramento"), 110},
        {"CODIGO_EQUIPE", QStringLiteral("Equipe"), 70},
        {"PROPRIA_TERCEIRO", QString(), 40},
        {"SITUACAO", QStringLiteral("Situação"), 40},
        {"MAO_OBRA", QStringLiteral("Mão de Obra"), 250},
        {"TEMPO_ESTIMADO", QStringLiteral("Tempo Estimado"), 100},
    };
    ui::DBGrid *g = grdTableOrdemServico;
    for (const Column &c : columns) {
        ui::GridColumn &column = g->addColumn(QString::fromLatin1(c.field), c.caption, c.width);
        // Only FLAG can be edited; every other column is read-only.
        column.setReadOnly(column.fieldName() != QLatin1String("FLAG"));
    }
    // A tick is stored in FLAG as "1", and no tick as "0".
    g->columnByField(QStringLiteral("FLAG"))
        ->setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    // These two columns are hidden from view but still belong to the grid. SITUACAO is read from
    // the dataset for the colours and the buttons.
    g->columnByField(QStringLiteral("PROPRIA_TERCEIRO"))->setVisible(false);
    g->columnByField(QStringLiteral("SITUACAO"))->setVisible(false);
    g->columnByField(QStringLiteral("NUMERO_ORDEM_SERVICO"))->setDisplayText(&orderNumberText);
    g->columnByField(QStringLiteral("TEMPO_ESTIMADO"))->setDisplayText([](const QVariant &v) {
        // The value is floored before formatting; for example 90.7 is shown as hoursMinutes(90).
        return v.isNull() ? QString() : hoursMinutes(qint64(std::floor(v.toDouble())));
    });
    g->columnByField(QStringLiteral("MAO_OBRA"))->setDisplayText([](const QVariant &v) {
        // simplified() turns line breaks and runs of spaces into single spaces, so the cell keeps
        // to one line.
        return db::displayText(v).simplified();
    });
}

// Text colours by situation; the current row in the selection colours.
void TF_Ordem_Servico::colourGrid()
{
    ui::DBGrid *g = grdTableOrdemServico;
    // The grid's row index is compared with recNo(), so both must number rows the same way. The
    // current row is white on dark blue; other rows only get a text colour.
    g->cellStyle = [this](int row, int, int role) -> QVariant {
        if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
            return {};
        if (!Q_Ordem_Servico->isOpen())
            return {};
        if (row == Q_Ordem_Servico->recNo()) {
            return role == Qt::ForegroundRole ? QVariant(QColor(Qt::white))
                                              : QVariant(QColor(10, 36, 106));
        }
        if (role != Qt::ForegroundRole)
            return {};
        const int index = Q_Ordem_Servico->fieldIndex(QStringLiteral("SITUACAO"));
        if (index < 0)
            return {};
        const QColor color = situationColour(db::displayText(Q_Ordem_Servico->value(row, index)));
        return color.isValid() ? QVariant(color) : QVariant();
    };
    // The colour of the current row follows it.
    connect(Q_Ordem_Servico, &db::Query::currentChanged, g->viewport(),
            [g] { g->viewport()->update(); });
}

// The current row in the selection colours, whatever the style's own.
void TF_Ordem_Servico::setGridPalette()
{
    ui::DBGrid *g = grdTableOrdemServico;
    QPalette palette = g->palette();
    // The same colours are used for active and inactive, so the highlight does not fade when the
    // window loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        palette.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
    }
    g->setPalette(palette);
}

// The count of orders under "Ordem Serviço", the tick and export commands on the right.
void TF_Ordem_Servico::buildFooter()
{
    auto *footer = new QWidget(clientArea());
    footer->setObjectName(QStringLiteral("Panel_Rodape"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 2, 4, 2);
    row->setSpacing(4);
    // A spacer with no width of its own; placeCount sets its width to line the count up.
    countIndent_ = new QWidget(footer);
    countIndent_->setFixedWidth(0);
    row->addWidget(countIndent_);
    lbContagem = new QLabel(footer);
    lbContagem->setObjectName(QStringLiteral("lbContagem"));
    QFont bold = lbContagem->font();
    bold.setBold(true);
    lbContagem->setFont(bold);
    row->addWidget(lbContagem);
    row->addStretch(1);
    const auto tool = [this, footer, row](const QString &name, const QString &hint,
                                          QStyle::StandardPixmap glyph) {
        auto *button = new ui::SpeedButton(name, QString(), hint, footer);
        button->setIcon(style()->standardIcon(glyph));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        row->addWidget(button);
        return button;
    };
    btnMarcarTodos = tool(QStringLiteral("btnMarcarTodos"), QStringLiteral("Selecionar Todos"),
                          QStyle::SP_DialogApplyButton);
    btnDesmarcarTodos = tool(QStringLiteral("btnDesmarcarTodos"), QStringLiteral("Desmarcar Todos"),
                             QStyle::SP_DialogResetButton);
    btnInverterTodos = tool(QStringLiteral("btnInverterTodos"), QStringLiteral("Inverter Seleção"),
                            QStyle::SP_BrowserReload);
    btnExportaExcel = tool(QStringLiteral("btnExportaExcel"), QStringLiteral("Exportar para Excel"),
                           QStyle::SP_DialogSaveButton);
    contentLayout()->addWidget(footer);
}

void TF_Ordem_Servico::placeCount()
{
    // The count stands under the number column, as a footer of that column would.
    ui::DBGrid *g = grdTableOrdemServico;
    // For example, a frame of 1 px, a 20 px row header and column 1 at x 28 give 1 + 20 + 28 + 4 =
    // 53. A negative x (the column is not placed) falls back to the frame plus 4.
    const int x = g->columnViewportPosition(1);
    int indent = g->frameWidth() +
                 (g->verticalHeader()->isVisible() ? g->verticalHeader()->width() : 0) +
                 std::max(0, x) + 4;
    if (x < 0)
        indent = g->frameWidth() + 4;
    countIndent_->setFixedWidth(indent);
}

// ---- tool bar, show and filter -------------------------------------------------------

void TF_Ordem_Servico::buildToolBar()
{
    // The base's filter button is renamed Localizar; B_FiltroClick runs Localizar.
    B_Filtro->setText(QStringLiteral("&Localizar"));
    B_Filtro->setToolTip(QStringLiteral("Localiza Dados"));

    b_PreEncerrar = addButton(QStringLiteral("b_PreEncerrar"), QStringLiteral("&Pré-Encerramento"),
                              QString(), QStyle::SP_DialogNoButton);
    b_Encerrar = addButton(QStringLiteral("b_Encerrar"), QStringLiteral("En&cerramento"), QString(),
                           QStyle::SP_DialogCloseButton);
    // Only closing gets a click handler here; enableButtons sets whether the button is enabled.
    ui::onClick(b_Encerrar, [this] { b_EncerrarClick(); });
    B_Grafico =
        addButton(QStringLiteral("B_Grafico"), QStringLiteral("Totais"),
                  QStringLiteral("Totais de ordens de serviço"), QStyle::SP_FileDialogInfoView);
    B_ImprimirOS = addButton(QStringLiteral("B_ImprimirOS"), QStringLiteral("&Imprime O.S."),
                             QStringLiteral("Imprime relatório de conferência"),
                             QStyle::SP_FileDialogListView);
    btnRequisicao =
        addButton(QStringLiteral("btnRequisicao"), QStringLiteral("&Requisição"),
                  QStringLiteral("Abrir Requisição de Materiais"), QStyle::SP_DirOpenIcon);

    // The popup's own command; the base's filter and print entries do not apply here.
    Exibir1 = addPressingItem(PopupMenu1, QStringLiteral("Exibir1"), QStringLiteral("Exibir"),
                              QKeySequence(Qt::Key_F3), B_Filtro);
    Filtro1->setVisible(false);
    Imprime1->setVisible(false);

    // This runs again in formShow. It removes all separators first, so a rerun does not add more
    // of them.
    layOutToolBar();
}

void TF_Ordem_Servico::layOutToolBar()
{
    // Left to right: the record commands, Localizar, the order actions and leave, with a
    // divider between the groups. The base's print button stays out of sight.
    QToolBar *bar = toolBar();
    // Finds the tool-bar action that hosts a given button, or nullptr if the button is not on the
    // bar.
    const auto actionOf = [bar](QWidget *button) -> QAction * {
        for (QAction *action : bar->actions()) {
            if (bar->widgetForAction(action) == button)
                return action;
        }
        return nullptr;
    };
    // actions() returns a copy of the list, so removing actions inside the loop does not disturb
    // it.
    for (QAction *action : bar->actions()) {
        if (action->isSeparator()) {
            bar->removeAction(action);
            delete action;
        }
    }
    if (QAction *print = actionOf(B_Print))
        print->setVisible(false);
    // A separator goes in front of each group's first button: Localizar, pre-closing and leave.
    for (QWidget *first : {static_cast<QWidget *>(B_Filtro), static_cast<QWidget *>(b_PreEncerrar),
                           static_cast<QWidget *>(B_Sair)}) {
        if (QAction *action = actionOf(first))
            bar->insertSeparator(action);
    }
}

QVariant TF_Ordem_Servico::chosenCompany() const
{
    // No selection gives null, which Localizar binds as company 0.
    return DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->currentData() : QVariant();
}

void TF_Ordem_Servico::fillCompanies()
{
    // The current company is chosen if it is in the list. Keys are compared as display text, so a
    // number and the same number held as text still match. With no match the combo stays
    // unselected.
    const QVariant current = EmpresaAtual();
    // The blocker keeps the clearing and refilling from sending change signals.
    const QSignalBlocker block(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    Q_Empresa->close();
    Q_Empresa->Open();
    int chosen = -1;
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next()) {
        const QVariant key = Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
        DBLookupComboBox1->addItem(
            Q_Empresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(), key);
        if (!current.isNull() && db::displayText(key) == db::displayText(current))
            chosen = DBLookupComboBox1->count() - 1;
    }
    DBLookupComboBox1->setCurrentIndex(chosen);
}

void TF_Ordem_Servico::formShow()
{
    // The base opens the list with the first text: every company until the first Localizar.
    TF_EntryGrid2::formShow();
    // This comes after the base's open on purpose: ComboCampoChange reads the column types only
    // while the query is open.
    fillFieldCombo();
    fillCompanies();
    layOutToolBar();
    enableButtons();
}

void TF_Ordem_Servico::fillFieldCombo()
{
    const QSignalBlocker block(ComboCampo);
    ComboCampo->clear();
    for (ui::GridColumn *column : grdTableOrdemServico->columns())
        ComboCampo->addItem(column->caption().isEmpty() ? column->fieldName() : column->caption());
    // The second entry, the order number, is chosen when there is one; otherwise the first.
    ComboCampo->setCurrentIndex(ComboCampo->count() > 1 ? 1 : 0);
    ComboCampoChange();
}

void TF_Ordem_Servico::ComboCampoChange()
{
    bool numeric = false;
    bool text = false;
    if (ui::GridColumn *column = grdTableOrdemServico->column(ComboCampo->currentIndex())) {
        const QString field = column->fieldName();
        const int index = Q_Ordem_Servico->isOpen() ? Q_Ordem_Servico->fieldIndex(field) : -1;
        // The value edit depends on the column type: integer or float shows the number edit,
        // string shows the text edit, and any other type, a column not in the result, or one that
        // isOuterColumn marks shows neither. Both values are reset either way.
        if (index >= 0 && !sql::isOuterColumn(field)) {
            const db::FieldType type = Q_Ordem_Servico->columns()[size_t(index)].type;
            numeric = type == db::FieldType::Integer || type == db::FieldType::Float;
            text = type == db::FieldType::String;
        }
    }
    neValor->setVisible(numeric);
    edValor->setVisible(text);
    neValor->setValue(0);
    edValor->clear();
}

void TF_Ordem_Servico::B_FiltroClick()
{
    Localizar();
}

void TF_Ordem_Servico::storeSituations()
{
    LimpaClausulaIn(1);
    for (const auto &[box, code] : situationBoxes(*this)) {
        if (box->isChecked())
            InsereClausulaIn(1, code);
    }
}

void TF_Ordem_Servico::Localizar()
{
    if (edValor->isVisibleTo(this)) // before the list closes: it keeps its rows
        framework::refuseUnusableText(edValor->text());
    const ui::HourglassCursor hourglass;
    Q_Ordem_Servico->close();
    // Copying from Q_Troca brings the marker back, so the condition from the last Localizar is
    // gone before the new one goes in.
    Q_Ordem_Servico->setSql(Q_Troca->sql());

    // With no situation the key stays empty and so does the list.
    storeSituations();
    // An empty condition takes the marker's place, so the list is then filtered only by the
    // situations, company and dates.
    TrocaTextoSQL(*Q_Ordem_Servico, sql::filterMarker(), fieldCondition());

    const QVariant company = chosenCompany();
    db::Param &param = Q_Ordem_Servico->paramByName(QStringLiteral("EMPRESA"));
    param.setDataType(db::FieldType::Integer);
    // The company is bound as a whole number, for example 3.0 becomes 3. No company gives 0.
    param.setValue(company.isNull() ? QVariant(qint64(0)) : QVariant(qint64(company.toDouble())));
    Q_Ordem_Servico->Open();
}

// The field condition of the filter panel, empty for none (and when no situation is ticked).
QString TF_Ordem_Servico::fieldCondition() const
{
    // With no situation ticked the list is empty anyway, so no condition is built.
    const auto boxes = situationBoxes(*this);
    const bool anySituation = std::any_of(boxes.begin(), boxes.end(),
                                          [](const auto &box) { return box.first->isChecked(); });
    ui::GridColumn *column = grdTableOrdemServico->column(ComboCampo->currentIndex());
    if (!anySituation || !column)
        return {};
    const QString field = column->fieldName();
    if (edValor->isVisibleTo(this) && !edValor->text().isEmpty()) {
        // For example, the text BOMBA on DESCRICAO_ORDEM_SERVICO gives " AND
        // UPPER(DESCRICAO_ORDEM_SERVICO) LIKE " followed by %BOMBA% quoted by quotedLiteral.
        return QStringLiteral(" AND UPPER(") + field + QStringLiteral(") LIKE ") +
               framework::quotedLiteral(u'%' + edValor->text() + u'%');
    }
    // Zero means no condition, so a value of 0 cannot be searched for. For example, 1234 on
    // NUMERO_ORDEM_SERVICO gives " AND NUMERO_ORDEM_SERVICO = 1234".
    if (neValor->isVisibleTo(this) && neValor->Value() != 0)
        return QStringLiteral(" AND ") + field + QStringLiteral(" = ") +
               numberLiteral(neValor->Value());
    return {};
}

void TF_Ordem_Servico::Q_Ordem_ServicoBeforeOpen(db::Query &query)
{
    // Both dates are bound at the start of their day, and an invalid date is bound as null. This
    // runs on every open, including the timer's refreshes.
    db::Param &first = query.paramByName(QStringLiteral("Data_Inicial"));
    first.setDataType(db::FieldType::DateTime);
    first.setValue(deValor1->date().isValid() ? QVariant(deValor1->date().startOfDay())
                                              : QVariant());
    db::Param &last = query.paramByName(QStringLiteral("Data_Final"));
    last.setDataType(db::FieldType::DateTime);
    last.setValue(deValor2->date().isValid() ? QVariant(deValor2->date().startOfDay())
                                             : QVariant());
}

void TF_Ordem_Servico::Q_Ordem_ServicoAfterOpen(db::Query &)
{
    updateCount();
    enableButtons();
}

void TF_Ordem_Servico::updateCount()
{
    placeCount();
    const int count = Q_Ordem_Servico->isOpen() ? Q_Ordem_Servico->recordCount() : 0;
    // Singular only for exactly one order; 0 gives "0 ordens de serviço".
    lbContagem->setText(count == 1 ? QStringLiteral("1 ordem de serviço")
                                   : QStringLiteral("%1 ordens de serviço").arg(count));
}

void TF_Ordem_Servico::enableButtons()
{
    QString situation;
    // The situation stays empty when the list is closed or has no rows, which disables both
    // buttons.
    if (Q_Ordem_Servico->isOpen() && !Q_Ordem_Servico->isEmpty())
        situation = Q_Ordem_Servico->fieldByName(QStringLiteral("SITUACAO")).asString();
    // Pre-closing and closing change the order: they need the update right, as B_Altera does.
    const bool none = situation.isEmpty() || NO_Update;
    // Pre-closed (P) enables closing and pre-closing. Closed (E) enables only closing. New (N)
    // enables neither. Open (A) and fixed (F) enable only pre-closing.
    b_Encerrar->setEnabled(!none &&
                           (situation == QLatin1String("P") || situation == QLatin1String("E")));
    b_PreEncerrar->setEnabled(!none && situation != QLatin1String("E") &&
                              situation != QLatin1String("N"));
}

bool TF_Ordem_Servico::OS_Preventiva()
{
    // True only when the current order's key is found in PREVENTIVA_OS.
    if (!Q_Ordem_Servico->isOpen() || Q_Ordem_Servico->isEmpty())
        return false;
    const QVariant key =
        Q_Ordem_Servico->fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value();
    if (key.isNull())
        return false;
    return !BuscaValor(QStringLiteral("KORVA_MAN.PREVENTIVA_OS"),
                       QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"),
                       QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), key)
                .isNull();
}

void TF_Ordem_Servico::B_NovoClick()
{
    F_Ordem_Servico_Detalhe->NovoRegistro(Q_Ordem_Servico);
}

void TF_Ordem_Servico::B_AlteraClick()
{
    if (!Q_Ordem_Servico->isOpen() || Q_Ordem_Servico->isEmpty())
        return;
    // When change is not allowed, the same double click or button opens the order for viewing
    // only.
    if (B_Altera->isEnabled())
        F_Ordem_Servico_Detalhe->AlteraRegistro(Q_Ordem_Servico);
    else
        F_Ordem_Servico_Detalhe->ConsultaRegistro(Q_Ordem_Servico);
}

void TF_Ordem_Servico::B_ExcluiClick()
{
    if (!Q_Ordem_Servico->isOpen() || Q_Ordem_Servico->isEmpty())
        return;
    F_Ordem_Servico_Detalhe->ExcluiRegistro(Q_Ordem_Servico);
}

void TF_Ordem_Servico::b_EncerrarClick()
{
    if (!Q_Ordem_Servico->isOpen() || Q_Ordem_Servico->isEmpty())
        return;
    const QString situation = Q_Ordem_Servico->fieldByName(QStringLiteral("SITUACAO")).asString();
    // Other situations are ignored, just as enableButtons disables the button for them.
    if (situation != QLatin1String("P") && situation != QLatin1String("E"))
        return;
    // Closing and its cancellation change the order: the same right as B_Altera's change.
    readRights();
    if (NO_Update)
        refuse(QStringLiteral("Você não tem permissão para alterar registros."),
               ui::MsgDlgType::Warning);
    {
        // The window is scoped so that it is destroyed before Localizar reloads the list it was
        // showing.
        TF_Encerramento_Ordem_Servico window(*this, this);
        window.ShowModal();
    }
    // The list is reloaded whatever the window did, so the situations and colours are current.
    Localizar();
}

void TF_Ordem_Servico::storeAtOnce()
{
    {
        // The rollback resets the flag even if post() throws, so the checks are skipped only for
        // this post.
        const QScopedValueRollback skipChecks(storingAtOnce_, true);
        Q_Ordem_Servico->post();
    }
    // Taken after the post, which brings in what a control still held typed: a refused write
    // must give all of it back.
    std::vector<QVariant> values;
    // Values are kept by field index, in the same order the restore loop uses.
    for (int i = 0; i < Q_Ordem_Servico->fieldCount(); ++i)
        values.push_back(Q_Ordem_Servico->field(i).value());
    try {
        writeOrders(*Q_Ordem_Servico);
    } catch (...) {
        // A change left in the cache would be written by the next store of any order.
        Q_Ordem_Servico->cancelUpdates();
        Q_Ordem_Servico->edit();
        for (int i = 0; i < Q_Ordem_Servico->fieldCount(); ++i) {
            if (!Q_Ordem_Servico->isLocalField(i))
                Q_Ordem_Servico->field(i).setValue(values[std::size_t(i)]);
        }
        throw;
    }
}

void TF_Ordem_Servico::Q_Ordem_ServicoBeforePost(db::Query &query)
{
    // While storeAtOnce posts, no check runs and the stop times are not converted.
    if (storingAtOnce_)
        return;
    // The record-form checks apply only while the detail form is showing. The number check and the
    // stop-time conversion run on every post.
    if (F_Ordem_Servico_Detalhe->isVisible())
        checkRecord(query);
    checkDuplicateNumber(query);
    convertStopTimes(query);
}

// What a save from the record form requires of the order.
void TF_Ordem_Servico::checkRecord(db::Query &query)
{
    const QString situation = query.fieldByName(QStringLiteral("SITUACAO")).asString();
    // Situation is checked first, so a closed or pre-closed order is refused before its fields are
    // looked at.
    if (situation == QLatin1String("E"))
        refuse(QStringLiteral("Ordem de Serviço Encerrada!"), ui::MsgDlgType::Warning);
    if (situation == QLatin1String("P"))
        refuse(QStringLiteral("Ordem de Serviço Pré-Encerrada!"), ui::MsgDlgType::Warning);
    // A code that matches no cost object counts as none: the row would vanish from reports.
    const db::Field costObject = query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    if (costObject.isNull() ||
        BuscaValor(QStringLiteral("KORVA_GER.OBJETO_CUSTO"), QStringLiteral("CODIGO_OBJETO_CUSTO"),
                   QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject.value())
            .isNull())
        refuse(QStringLiteral("É obrigatório informar o Objeto Custo!"), ui::MsgDlgType::Error);
    if (query.fieldByName(QStringLiteral("DESCRICAO_ORDEM_SERVICO")).isNull())
        refuse(QStringLiteral("É obrigatório informar a Solicitação!"), ui::MsgDlgType::Error);
    if (query.fieldByName(QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO")).isNull())
        refuse(QStringLiteral("É obrigatório informar o Procedimento!"), ui::MsgDlgType::Error);
    const db::Field equipment = query.fieldByName(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"));
    // An order with no equipment passes; only equipment whose ESTADO is "D" is refused.
    if (!equipment.isNull() &&
        BuscaValor(QStringLiteral("KORVA_MAN.OBJETO_INDUSTRIA"), QStringLiteral("ESTADO"),
                   QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"), equipment.value())
                .toString() == QLatin1String("D"))
        refuse(QStringLiteral("Equipamento desativado!"), ui::MsgDlgType::Error);
}

void TF_Ordem_Servico::checkDuplicateNumber(db::Query &query)
{
    const db::Field number = query.fieldByName(QStringLiteral("NUMERO_ORDEM_SERVICO"));
    const bool inserting = query.state() == db::DatasetState::Insert;
    if (number.isNull())
        return;
    // An existing order is checked only when its number changed, against the other orders.
    if (!inserting && number.oldValue() == number.value())
        return;

    db::Query others(query.databaseName());
    // For a stored order, the count leaves out the row with the order's old key, so the order does
    // not match itself.
    others.setSql(sql::countOrdersWithNumber(!inserting));
    others.paramByName(QStringLiteral("NUMERO")).setValue(number.value());
    if (!inserting) {
        others.paramByName(QStringLiteral("SEQUENCIAL"))
            .setValue(query.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).oldValue());
    }
    others.Open();
    if (others.field(0).asInteger() == 0)
        return;

    const int answer =
        ui::MessageDlg(QStringLiteral("Esse Número Ordem Serviço já existe!\n"
                                      "Deseja gerar novo número?"),
                       ui::MsgDlgType::Confirmation, ui::MsgDlgButton::Yes | ui::MsgDlgButton::No);
    if (answer == ui::mrYes) {
        // A new order keeps its key equal to its number; a stored one keeps its key.
        const double fresh = ProximoSequencial(sql::orderSequence());
        if (inserting)
            query.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).setAsFloat(fresh);
        query.fieldByName(QStringLiteral("NUMERO_ORDEM_SERVICO")).setAsFloat(fresh);
    }
    ui::abortAction();
}

void TF_Ordem_Servico::convertStopTimes(db::Query &query)
{
    const std::pair<const char *, const char *> stops[] = {
        {"DESC_HORARIO_PARADA_TOTAL", "HORARIO_PARADA_TOTAL"},
        {"DESC_HORARIO_PARADA_PARCIAL", "HORARIO_PARADA_PARCIAL"}};
    for (const auto &[typed, number] : stops) {
        // Text that dayFraction cannot read is skipped. The stored value is set only when it is
        // null or differs by more than 1e-9, so an unchanged time is not written again.
        const std::optional<double> fraction =
            dayFraction(query.fieldByName(QString::fromLatin1(typed)).asString());
        if (!fraction)
            continue;
        db::Field stored = query.fieldByName(QString::fromLatin1(number));
        if (stored.isNull() || std::abs(stored.asFloat() - *fraction) > 1e-9)
            stored.setAsFloat(*fraction);
    }
}

void TF_Ordem_Servico::Q_Ordem_ServicoBeforeDelete(db::Query &query)
{
    // A closing date is enough to refuse, whatever SITUACAO says.
    if (!query.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).isNull())
        refuse(QStringLiteral("Ordem de Serviço Encerrada!"), ui::MsgDlgType::Warning);
    if (OS_Preventiva())
        refuse(QStringLiteral("Ordem de Serviço de Preventiva! "), ui::MsgDlgType::Error);
}

void TF_Ordem_Servico::Q_Ordem_ServicoAfterInsert(db::Query &query)
{
    const auto set = [&query](const char *name, const QVariant &value) {
        query.fieldByName(QString::fromLatin1(name)).setValue(value);
    };
    // A new order starts with its key and its number both set to the same sequence value.
    const double key = ProximoSequencial(sql::orderSequence());
    set("SEQUENCIAL_ORDEM_SERVICO", key);
    set("NUMERO_ORDEM_SERVICO", key);
    const QVariant company = EmpresaAtual();
    set("CODIGO_EMPRESA", company);
    set("RAZAO_SOCIAL_EMPRESA",
        company.isNull()
            ? QVariant()
            : BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                         QStringLiteral("CODIGO_EMPRESA"), company));
    set("DATA_ABERTURA", DataServidor());
    set("PROPRIA_TERCEIRO", QStringLiteral("P"));
    set("INTERNO_EXTERNO", QStringLiteral("I"));
    set("NORMAL_FIXA", QStringLiteral("N"));
    // Every new order starts with procedure code "0", and its description and key are looked up by
    // that code.
    const QString procedure = QStringLiteral("0");
    set("CODIGO_PROCEDIMENTO_PADRAO", procedure);
    set("DESCRICAO_PROCEDIMENTO_PADRAO",
        BuscaValor(QStringLiteral("KORVA_MAN.PROCEDIMENTO_PADRAO"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("CODIGO_PROCEDIMENTO_PADRAO"), procedure));
    set("SEQUENCIAL_PROCEDIMENTO_PADRAO",
        BuscaValor(QStringLiteral("KORVA_MAN.PROCEDIMENTO_PADRAO"),
                   QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"),
                   QStringLiteral("CODIGO_PROCEDIMENTO_PADRAO"), procedure));
    // The employee is found by database user name. The name lookup also requires SITUACAO other
    // than '2'; the code lookup does not.
    const QString user = UsuarioBanco();
    set("USERNAME_FUNCIONARIO", user);
    set("CODIGO_FUNCIONARIO",
        BuscaValor(QStringLiteral("KORVA_RH.FUNCIONARIO"), QStringLiteral("CODIGO_FUNCIONARIO"),
                   QStringLiteral("USERNAME"), user));
    set("NOME_FUNCIONARIO",
        BuscaValor(QStringLiteral("KORVA_RH.FUNCIONARIO"), QStringLiteral("NOME"),
                   QStringLiteral("USERNAME"), user, QStringLiteral(" SITUACAO <> '2' ")));
    set("EMPRESTIMO", QStringLiteral("0"));
    set("PRE_ENCERRADO", QStringLiteral("0"));
}

void TF_Ordem_Servico::cbAtualizaClick()
{
    // Ticking starts the timer with the current seconds and refreshes at once; unticking only
    // stops the timer.
    if (cbAtualiza->isChecked()) {
        Timer1->setInterval(Tempo->value() * 1000);
        Timer1->start();
        Localizar();
    } else {
        Timer1->stop();
    }
}

bool TF_Ordem_Servico::anotherWindowActive() const
{
    // Any modal window other than this list counts as another window in front.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this)
        return true;
    // Every other window of the module is opened over the list; while one shows, the list
    // is not the one in front.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != this && window->isVisible() && qobject_cast<ui::Form *>(window) &&
            !qobject_cast<const TF_Ordem_Servico *>(window))
            return true;
    }
    return false;
}

void TF_Ordem_Servico::TimerTimer()
{
    // The refresh is skipped while the list is hidden or covered, or while the row is being edited
    // or inserted, so a refresh never closes the query over unsaved input.
    if (!isVisible() || anotherWindowActive())
        return;
    if (Q_Ordem_Servico->state() == db::DatasetState::Edit ||
        Q_Ordem_Servico->state() == db::DatasetState::Insert)
        return;
    const ui::HourglassCursor hourglass;
    // Printing and the chart may have replaced the situations under the same key.
    storeSituations();
    Q_Ordem_Servico->close();
    // The reopen reuses the statement and condition from the last Localizar; the before-open
    // handler binds the dates again.
    Q_Ordem_Servico->Open();
}

void TF_Ordem_Servico::ExibeJanela(bool modal)
{
    // Non-modal showing skips the clock check; only the modal showing is refused when the server
    // and workstation clocks are too far apart.
    if (!modal) {
        Show();
        return;
    }
    const QDateTime server = DataServidor();
    if (module::clocksTooFarApart(server, module::workstationNow())) {
        ui::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador "
                                      "local."),
                       ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
        return;
    }
    ShowModal();
}

} // namespace korva::service_orders
