/*
 * Builds and runs a service order's detail window over the list's own dataset. The header's
 * controls bind to the list's current row, and each tab page shows rows hung on that order through
 * a side query, reopened on every show with the order's key. A code field looks up its description
 * and key when left or after a search, and choosing equipment fills codes that are still blank
 * from that equipment. Labour lines are edited in a grid over a cached-update query and written as
 * each line is posted or deleted, apart from the header's save. A new order is saved before labour
 * or services are added, and each save records the order's new row version inside its transaction.
 */
#include "service_orders/TF_Ordem_Servico_Detalhe.h"

#include "module/U_KORVA.h"
#include "platform/ui/Messages.h"
#include "service_orders/CodeTables.h"
#include "service_orders/LabourDelegates.h"
#include "service_orders/OrdemServicoTexts.h"
#include "service_orders/OrderVersion.h"
#include "service_orders/ScreenParts.h"
#include "service_orders/TF_Ordem_Servico.h"
#include "service_orders/TF_Ordem_Servico_DetalheStatements.h"
#include "service_orders/TF_Procedimento_Padrao.h"
#include "service_orders/TF_Servico_Terceiro.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace korva::service_orders {

namespace sql = ordem_servico_detalhe_sql;

namespace {

// The order number as the list shows it (eleven digits), typed as a whole number.
class OrderNumberEdit : public ui::DBEdit
{
public:
    using DBEdit::DBEdit;

protected:
    // Displays the value through orderNumberText; controlValue below reads back what the user
    // types.
    void showValue(const QVariant &value) override { setText(orderNumberText(value)); }

    // Turns the typed text into the field's value. A blank gives null and " 42 " gives 42. Text
    // that is not a whole number, or is negative, such as "12a" or "-3", throws InputError with
    // the message shown.
    QVariant controlValue() const override
    {
        const QString typed = text().trimmed();
        if (typed.isEmpty())
            return {};
        bool ok = false;
        const qint64 number = typed.toLongLong(&ok);
        if (!ok || number < 0)
            throw ui::InputError(QStringLiteral("'%1' não é um número válido.").arg(typed));
        return number;
    }
};

// Treats null, empty, blank and "0" alike, so a code of 0 counts as missing and
// fillEquipmentDefaults may fill it.
bool isBlank(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    return value.isNull() || text.isEmpty() || text == QStringLiteral("0");
}

// Writes a value only when it changes, so a lookup that finds the same thing marks nothing.
void assignIfChanged(db::Query &query, const QString &field, const QVariant &value)
{
    // Values are compared as text: a field holding 5 and a value "5" count as equal, so nothing is
    // written. Null to null is skipped too, while a change from null to a value, or back, is
    // written.
    db::Field f = query.fieldByName(field);
    if (f.isNull() && value.isNull())
        return;
    if (!f.isNull() && !value.isNull() && f.asString() == value.toString())
        return;
    f.setValue(value);
}

// Hours kept as hours plus minutes/100 (1.30 is 1h30) shown as "01:30".
QString hoursText(const QVariant &value)
{
    // The value is printed with two decimals, padded to five characters, and the point becomes a
    // colon: 1.3 gives "01.30", shown as "01:30", and 12.5 gives "12:50". Null shows empty.
    if (value.isNull())
        return {};
    QString text = QString::asprintf("%05.2f", value.toDouble());
    return text.replace(u'.', u':');
}

// Only the hour and minute of the date-time are shown; the date part, which is today's date for a
// new line, is ignored. An invalid value shows empty.
QString timeOfDay(const QVariant &value)
{
    const QDateTime moment = value.toDateTime();
    return moment.isValid() ? moment.toString(QStringLiteral("hh:mm")) : QString();
}

// Uses the user's locale with two decimals; null shows empty.
QString money(const QVariant &value)
{
    return value.isNull() ? QString() : QLocale().toString(value.toDouble(), 'f', 2);
}

// A column of a page's grid.
struct Column
{
    // The grid column's field name, in Latin-1, as the dataset names it.
    const char *field;
    QString caption;
    int width;
    // Formats the cell's text; when empty, the grid keeps its own display of the value.
    std::function<QString(const QVariant &)> displayText = {};
};

ui::DBGrid *readOnlyGrid(const QString &name, ui::DataSource *source, QWidget *parent,
                         const std::vector<Column> &columns)
{
    // Every page grid starts read-only; the labour page lifts this only while a line is being
    // added or changed.
    auto *grid = new ui::DBGrid(parent);
    grid->setObjectName(name);
    grid->setDataSource(source);
    grid->setReadOnly(true);
    for (const Column &c : columns) {
        ui::GridColumn &column = grid->addColumn(QString::fromLatin1(c.field), c.caption, c.width);
        if (c.displayText)
            column.setDisplayText(c.displayText);
    }
    return grid;
}

QLabel *rightAligned(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The description beside a code: shown, never typed into.
ui::DBEdit *descriptionEdit(const QString &field, QWidget *parent)
{
    // A display-only edit named "DBText_" plus the field. Its caller binds it: addCodeRow for
    // descriptions, bindHeader for the standard time.
    auto *edit = new ui::DBEdit(parent);
    edit->setObjectName(QStringLiteral("DBText_") + field);
    makeDisplayOnly(edit);
    return edit;
}

ui::SpeedButton *tableButton(const QString &name, QWidget *parent)
{
    // The button is a fixed 26 pixels wide, which together with the row's 2 pixels of spacing
    // makes the 28 that rows without a table reserve.
    auto *button = new ui::SpeedButton(name, QString(), QStringLiteral("Tabela"), parent);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(false);
    button->setFixedWidth(26);
    return button;
}

ui::SpeedButton *detailButton(const QString &name, const QString &caption, const QString &hint,
                              QStyle::StandardPixmap glyph, QWidget *parent)
{
    auto *button = new ui::SpeedButton(name, caption, hint, parent);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(false);
    // The minimum width makes the buttons in a column the same size.
    button->setMinimumWidth(100);
    return button;
}

// The buttons of a page's grid, in a column at its right.
QVBoxLayout *buttonColumn(std::initializer_list<ui::SpeedButton *> buttons)
{
    auto *column = new QVBoxLayout;
    for (ui::SpeedButton *button : buttons)
        column->addWidget(button);
    // The stretch keeps the buttons at the top of the column.
    column->addStretch(1);
    return column;
}

} // namespace

// ---------------------------------------------------------------------------------------

TF_Ordem_Servico_Detalhe::TF_Ordem_Servico_Detalhe(TF_Ordem_Servico &list, QWidget *parent)
    : TF_DetailGrid2(parent)
    , list_(list)
{
    setObjectName(QStringLiteral("F_Ordem_Servico_Detalhe"));
    setWindowTitle(QStringLiteral("Ordem Serviço Detalhe"));
    resize(1040, 760);

    // The queries are prepared first because the pages' grids and delegates take their data
    // sources. bindHeader follows buildPages because it binds DBMemo1, which is built on the notes
    // page.
    prepareQueries();
    buildHeader();
    buildPages();
    bindHeader();
    // The order number starts the tab order; onShow sets this again.
    FirstTabField = DBEdit1;

    // The outsourced-service window works on this form's service data source and the list's order
    // dataset.
    F_Servico_Terceiro =
        new TF_Servico_Terceiro(*DS_Servico_Terceiro, *list_.Q_Ordem_Servico, this);
    // The order's new row version, inside the save's transaction: read after the commit, it
    // might be another user's later one.
    OnCommit = [this](bool deleted) {
        // After a delete there is no row whose version could be read.
        if (!deleted)
            versionWritten_ = writtenVersion(order());
    };
}

db::Query &TF_Ordem_Servico_Detalhe::order() const
{
    // The detail edits the list's dataset directly, so the list's current row is the order shown
    // here.
    return *list_.Q_Ordem_Servico;
}

bool TF_Ordem_Servico_Detalhe::editing() const
{
    // Calls isEditing on the list's order dataset; the lookups and the page buttons depend on the
    // result.
    return isEditing(list_.Q_Ordem_Servico);
}

// ---- queries --------------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::prepareQueries()
{
    prepareSideQueries();
    prepareLabour();
}

void TF_Ordem_Servico_Detalhe::prepareSideQueries()
{
    // Each query and data source is owned by the form and named after the member that holds it.
    const auto query = [this](const QString &name, const QString &sql) {
        auto *q = new db::Query(this);
        q->setObjectName(name);
        q->setSql(sql);
        return q;
    };
    const auto source = [this](const QString &name, db::Query *dataset) {
        auto *s = new ui::DataSource(dataset, this);
        s->setObjectName(name);
        return s;
    };

    Q_Item_Ordem_Servico = query(QStringLiteral("Q_Item_Ordem_Servico"), sql::bulletinItems());
    DS_Item_Ordem_Servico = source(QStringLiteral("DS_Item_Ordem_Servico"), Q_Item_Ordem_Servico);

    Q_Servico_Terceiro = new db::Query(this);
    Q_Servico_Terceiro->setObjectName(QStringLiteral("Q_Servico_Terceiro"));
    // prepareServicoTerceiro sets this query's statements and its update object,
    // UPD_Servico_Terceiro.
    prepareServicoTerceiro(*Q_Servico_Terceiro, UPD_Servico_Terceiro);
    DS_Servico_Terceiro = source(QStringLiteral("DS_Servico_Terceiro"), Q_Servico_Terceiro);

    Q_Observacao = query(QStringLiteral("Q_Observacao"), sql::bulletinNotes());
    DS_Observacao = source(QStringLiteral("DS_Observacao"), Q_Observacao);

    Q_Verificacao = query(QStringLiteral("Q_Verificacao"), sql::checklist());
    DS_Verificacao = source(QStringLiteral("DS_Verificacao"), Q_Verificacao);

    Q_ItemRequisicao = query(QStringLiteral("Q_ItemRequisicao"), sql::requisitionItems());
    DS_ItemRequisicao = source(QStringLiteral("DS_ItemRequisicao"), Q_ItemRequisicao);

    Q_AplicacaoDireta = query(QStringLiteral("Q_AplicacaoDireta"), sql::directPurchases());
    DS_AplicacaoDireta = source(QStringLiteral("DS_AplicacaoDireta"), Q_AplicacaoDireta);
}

void TF_Ordem_Servico_Detalhe::prepareLabour()
{
    Q_MaoObra = new db::Query(this);
    Q_MaoObra->setObjectName(QStringLiteral("Q_MaoObra"));
    Q_MaoObra->setSql(sql::labour());
    // The estimated time is kept as a date-time, of which only the hour and minute are used.
    Q_MaoObra->declareFieldType(QStringLiteral("TEMPO_ESTIMADO"), db::FieldType::DateTime);
    UPD_MaoObra.insertSql = {sql::insertLabour()};
    UPD_MaoObra.modifySql = {sql::modifyLabour()};
    UPD_MaoObra.deleteSql = {sql::deleteLabour()};
    Q_MaoObra->setUpdateObject(&UPD_MaoObra);
    // Edits stay in the query's cache until storeLabour applies and commits them.
    Q_MaoObra->setCachedUpdates(true);
    // A new line gets its id from the labour sequence, the current order's key, and 00:00 today as
    // its time. beforePost refuses 00:00, so a time must be entered before the line can be posted.
    Q_MaoObra->onNewRecord = [this](db::Query &q) {
        q.fieldByName(QStringLiteral("ID_ORDEM_SERV_MAO_OBRA"))
            .setValue(qint64(ProximoSequencial(sql::labourSequence())));
        q.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
            .setValue(order().fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value());
        q.fieldByName(QStringLiteral("TEMPO_ESTIMADO"))
            .setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    };
    Q_MaoObra->beforePost = [this](db::Query &q) {
        Q_MaoObraBeforePost(q);
    };
    Q_MaoObra->afterPost = [this](db::Query &q) {
        Q_MaoObraAfterPost(q);
    };
    DS_MaoObra = new ui::DataSource(Q_MaoObra, this);
    DS_MaoObra->setObjectName(QStringLiteral("DS_MaoObra"));
    // The total follows every change of the rows: reset, close, changed values, removal and
    // insertion.
    for (auto signal : {&db::Query::rowsReset, &db::Query::closed})
        connect(Q_MaoObra, signal, this, [this] { updateLabourTotal(); });
    connect(Q_MaoObra, &db::Query::rowValuesChanged, this, [this] { updateLabourTotal(); });
    connect(Q_MaoObra, &db::Query::rowRemoved, this, [this] { updateLabourTotal(); });
    connect(Q_MaoObra, &db::Query::rowInserted, this, [this] { updateLabourTotal(); });

    Q_DescMaoObra = new db::Query(this);
    Q_DescMaoObra->setObjectName(QStringLiteral("Q_DescMaoObra"));
    // This query is read only to fill labourSuggestions_, which the description delegate offers.
    Q_DescMaoObra->setSql(sql::labourDescriptions());
}

// ---- header ---------------------------------------------------------------------------

std::vector<TF_Ordem_Servico_Detalhe::CodeRow> TF_Ordem_Servico_Detalhe::codeRows()
{
    using T = TF_Ordem_Servico_Detalhe;
    // These three factories make each row's lookup and table actions. window takes a
    // member-function pointer such as &T::openTable<TF_Risco_Servico> and calls it on this form.
    const auto employee = [this](const QString &codeField, const QString &nameField) {
        return [this, codeField, nameField] {
            lookUpEmployee(codeField, nameField);
        };
    };
    const auto codeTable = [this](const QString &table, const QString &suffix) {
        return [this, table, suffix] {
            lookUpCodeTable(table, suffix);
        };
    };
    const auto window = [this](auto open) {
        return [this, open] {
            (this->*open)();
        };
    };
    // Each row gives, in order: grid row and column; label; edit member, name and width; field;
    // search button member and name; search SQL; whether a chosen search value is stored as text;
    // description field; lookup action; and the table button's member, name and action, which are
    // null and empty for rows without a table. The company row must stay first, because
    // buildHeader places it beside the number and the other rows after the dates.
    constexpr int w = 90; // the width of a code
    // clang-format off
    return {
        {0, 2, QStringLiteral("Empresa"), &T::DBEdit11, QStringLiteral("DBEdit11"), 60,
         QStringLiteral("CODIGO_EMPRESA"), &T::SpeedButton5, QStringLiteral("SpeedButton5"),
         sql::companySearch(), false, QStringLiteral("RAZAO_SOCIAL_EMPRESA"),
         [this] { lookUpCompany(); }, nullptr, QString(), {}},
        {3, 0, QStringLiteral("Solicitante"), &T::DBEdit3, QStringLiteral("DBEdit3"), w,
         QStringLiteral("CODIGO_FUNCIONARIO"), &T::btForne, QStringLiteral("btForne"),
         sql::employeeSearch(), false, QStringLiteral("NOME_FUNCIONARIO"),
         employee(QStringLiteral("CODIGO_FUNCIONARIO"), QStringLiteral("NOME_FUNCIONARIO")), nullptr, QString(), {}},
        {4, 0, QStringLiteral("Equipamento"), &T::DBEdit9, QStringLiteral("DBEdit9"), w,
         QStringLiteral("CODIGO_OBJETO_INDUSTRIA"), &T::btObjeto_Industria,
         QStringLiteral("btObjeto_Industria"), sql::equipmentSearch(), true,
         QStringLiteral("DESCRICAO_OBJETO_INDUSTRIA"), [this] { lookUpEquipment(); }, nullptr,
         QString(), {}},
        {5, 0, QStringLiteral("Objeto Custo"), &T::DBEdit10, QStringLiteral("DBEdit10"), w,
         QStringLiteral("CODIGO_OBJETO_CUSTO"), &T::btObjeto_Custo, QStringLiteral("btObjeto_Custo"),
         sql::descriptionSearch(QStringLiteral("Codigo_Objeto_Custo"),
                                QStringLiteral("KORVA_GER.Objeto_Custo")),
         true, QStringLiteral("DESCRICAO_OBJETO_CUSTO"), [this] { lookUpCostObject(); }, nullptr,
         QString(), {}},
        {6, 0, QStringLiteral("Tipo Manutenção"), &T::DBEdit5, QStringLiteral("DBEdit5"), w,
         QStringLiteral("CODIGO_TIPO_MANUTENCAO"), &T::btTipo_Manutencao,
         QStringLiteral("btTipo_Manutencao"),
         sql::descriptionSearch(QStringLiteral("Codigo_Tipo_Manutencao"),
                                QStringLiteral("KORVA_MAN.Tipo_Manutencao_OS")),
         false, QStringLiteral("DESCRICAO_TIPO_MANUTENCAO"),
         codeTable(QStringLiteral("KORVA_MAN.Tipo_Manutencao_OS"), QStringLiteral("TIPO_MANUTENCAO")),
         &T::SpeedButton4, QStringLiteral("SpeedButton4"),
         window(&T::openTable<TF_Tipo_Manutencao>)},
        {7, 0, QStringLiteral("Risco"), &T::DBEdit4, QStringLiteral("DBEdit4"), w,
         QStringLiteral("CODIGO_RISCO"), &T::btRisco, QStringLiteral("btRisco"),
         sql::descriptionSearch(QStringLiteral("Codigo_Risco"),
                                QStringLiteral("KORVA_MAN.Risco_Servico_OS")),
         false, QStringLiteral("DESCRICAO_RISCO"),
         codeTable(QStringLiteral("KORVA_MAN.Risco_Servico_OS"), QStringLiteral("RISCO")),
         &T::SpeedButton3, QStringLiteral("SpeedButton3"),
         window(&T::openTable<TF_Risco_Servico>)},
        {8, 0, QStringLiteral("EPI's"), &T::DBEdit7, QStringLiteral("DBEdit7"), w,
         QStringLiteral("CODIGO_SEGURANCA"), &T::btSeguranca, QStringLiteral("btSeguranca"),
         sql::descriptionSearch(QStringLiteral("Codigo_Seguranca"),
                                QStringLiteral("KORVA_MAN.Seguranca_OS")),
         false, QStringLiteral("DESCRICAO_SEGURANCA"),
         codeTable(QStringLiteral("KORVA_MAN.Seguranca_OS"), QStringLiteral("SEGURANCA")),
         &T::SpeedButton8, QStringLiteral("SpeedButton8"),
         window(&T::openTable<TF_Seguranca>)},
        {3, 2, QStringLiteral("Providência"), &T::DBEdit8, QStringLiteral("DBEdit8"), w,
         QStringLiteral("CODIGO_PROVIDENCIA"), &T::btProvidencia, QStringLiteral("btProvidencia"),
         sql::descriptionSearch(QStringLiteral("Codigo_Providencia"),
                                QStringLiteral("KORVA_MAN.Providencia_OS")),
         false, QStringLiteral("DESCRICAO_PROVIDENCIA"),
         codeTable(QStringLiteral("KORVA_MAN.Providencia_OS"), QStringLiteral("PROVIDENCIA")),
         &T::SpeedButton10, QStringLiteral("SpeedButton10"),
         window(&T::openTable<TF_Providencia>)},
        {4, 2, QStringLiteral("Prioridade"), &T::DBEdit6, QStringLiteral("DBEdit6"), w,
         QStringLiteral("CODIGO_PRIORIDADE"), &T::btPrioridade, QStringLiteral("btPrioridade"),
         sql::descriptionSearch(QStringLiteral("Codigo_Prioridade"),
                                QStringLiteral("KORVA_MAN.Prioridade_Servico_OS")),
         false, QStringLiteral("DESCRICAO_PRIORIDADE"),
         codeTable(QStringLiteral("KORVA_MAN.Prioridade_Servico_OS"), QStringLiteral("PRIORIDADE")),
         &T::SpeedButton6, QStringLiteral("SpeedButton6"),
         window(&T::openTable<TF_Prioridade_Servico>)},
        {5, 2, QStringLiteral("Procedimento"), &T::DBEdit13, QStringLiteral("DBEdit13"), w,
         QStringLiteral("CODIGO_PROCEDIMENTO_PADRAO"), &T::btProcedimento,
         QStringLiteral("btProcedimento"),
         sql::descriptionSearch(QStringLiteral("Codigo_Procedimento_Padrao"),
                                QStringLiteral("KORVA_MAN.Procedimento_Padrao")),
         true, QStringLiteral("DESCRICAO_PROCEDIMENTO_PADRAO"),
         codeTable(QStringLiteral("KORVA_MAN.Procedimento_Padrao"),
                   QStringLiteral("PROCEDIMENTO_PADRAO")),
         &T::SpeedButton1, QStringLiteral("SpeedButton1"),
         window(&T::openTable<TF_Procedimento_Padrao>)},
        {6, 2, QStringLiteral("Resp Manutenção 1"), &T::DBEdit12, QStringLiteral("DBEdit12"), w,
         QStringLiteral("CODIGO_RESPONSAVEL_MANUTENCAO"), &T::b_responsavel,
         QStringLiteral("b_responsavel"), sql::employeeSearch(), false,
         QStringLiteral("NOME_RESPONSAVEL_MANUTENCAO"),
         employee(QStringLiteral("CODIGO_RESPONSAVEL_MANUTENCAO"),
                  QStringLiteral("NOME_RESPONSAVEL_MANUTENCAO")), nullptr, QString(), {}},
        {7, 2, QStringLiteral("Resp Manutenção 2"), &T::DBEdit14, QStringLiteral("DBEdit14"), w,
         QStringLiteral("CODIGO_RESPONSAVEL2_MANUTENCAO"), &T::b_responsavel2,
         QStringLiteral("b_responsavel2"), sql::employeeSearch(), false,
         QStringLiteral("NOME_RESPONSAVEL2_MANUTENCAO"),
         employee(QStringLiteral("CODIGO_RESPONSAVEL2_MANUTENCAO"),
                  QStringLiteral("NOME_RESPONSAVEL2_MANUTENCAO")), nullptr, QString(), {}},
    };
    // clang-format on
}

void TF_Ordem_Servico_Detalhe::buildHeader()
{
    auto *header = new QWidget(clientArea());
    header->setObjectName(QStringLiteral("Panel_Cabecalho"));
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(10, 8, 10, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);

    // The company beside the number; the other codes below the request and the dates.
    const std::vector<CodeRow> rows = codeRows();
    // Controls are created in this order, which Qt also uses as the default focus order: number,
    // company, request, dates, then the other codes.
    addOrderNumber(grid);
    addCodeRow(grid, rows.front());
    addRequestAndDates(grid);
    for (auto row = rows.begin() + 1; row != rows.end(); ++row)
        addCodeRow(grid, *row);
    addStandardTime(grid);
    addKinds(grid);

    // Columns 1 and 3 hold the code lines of the two halves and take the spare width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    contentLayout()->addWidget(header);
    // This needs the radio groups that addKinds has just created.
    connectKinds();
}

void TF_Ordem_Servico_Detalhe::addOrderNumber(QGridLayout *grid)
{
    QWidget *header = grid->parentWidget();
    DBEdit1 = new OrderNumberEdit(header);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setFixedWidth(120);
    showAsInformation(DBEdit1);
    // Row 0 has the number at the left and the company row at the right, in column 2.
    grid->addWidget(rightAligned(QStringLiteral("Número Ordem Serviço"), header), 0, 0);
    grid->addWidget(DBEdit1, 0, 1, Qt::AlignLeft);
}

// Label, code, search, description and, for code tables, the table's button; leaving the code
// looks it up, F3 in it clicks the search.
void TF_Ordem_Servico_Detalhe::addCodeRow(QGridLayout *grid, const CodeRow &row)
{
    QWidget *header = grid->parentWidget();
    ui::DBEdit *code = new ui::DBEdit(header);
    code->setObjectName(row.editName);
    code->setFixedWidth(row.editWidth);
    // Stores the new control in the form member that the row names through a member pointer, so
    // the rest of the form reaches it by its usual name.
    this->*row.edit = code;
    ui::SpeedButton *find =
        searchButton(header, row.searchName, QStringLiteral("Pesquisa (F3)"), SearchLook::Dots);
    this->*row.search = find;
    ui::SpeedButton *table = nullptr;
    // Only code-table rows have a table button and window.
    if (row.table) {
        table = tableButton(row.tableName, header);
        this->*row.table = table;
    }

    grid->addWidget(rightAligned(row.label, header), row.row, row.column);
    auto *line = new QHBoxLayout;
    line->setSpacing(2);
    line->addWidget(code);
    line->addWidget(find);
    ui::DBEdit *description = descriptionEdit(row.description, header);
    line->addWidget(description, 1);
    // Rows without a table keep its width free so descriptions line up; the company row is the
    // exception, as no row beside it needs lining up.
    if (table)
        line->addWidget(table);
    else if (code != DBEdit11)
        line->addSpacing(28); // descriptions end in line with those that have a table
    grid->addLayout(line, row.row, row.column + 1);

    // The code and its description both bind to the list's order data source.
    for (const auto &[control, field] :
         {std::pair{code, row.field}, std::pair{description, row.description}}) {
        control->setDataSource(list_.DS_Ordem_Servico);
        control->setDataField(field);
    }
    // Leaving the code runs the row's lookup; search() runs the same handler after a choice.
    code->onExit = row.lookUp;
    // Lets formKeyPress find this row's search button when F3 is pressed in the code.
    searchOf_.insert(code, find);
    // The SQL and the text flag are copied into the handler.
    ui::onClick(find, [this, code, sql = row.searchSql, asText = row.searchesText] {
        search(code, sql, asText);
    });
    if (table)
        ui::onClick(table, row.openTable);
}

void TF_Ordem_Servico_Detalhe::addRequestAndDates(QGridLayout *grid)
{
    QWidget *header = grid->parentWidget();
    DBEdit2 = new ui::DBEdit(header);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    // The request text is limited to 250 characters and spans three grid columns.
    DBEdit2->setMaxLength(250);
    grid->addWidget(rightAligned(QStringLiteral("Solicitação"), header), 1, 0);
    grid->addWidget(DBEdit2, 1, 1, 1, 3);

    wwDBDateTimePicker1 = new ui::DBDateEdit(header);
    wwDBDateTimePicker1->setObjectName(QStringLiteral("wwDBDateTimePicker1"));
    wwDBDateTimePicker1->setFixedWidth(120);
    wwDBDateTimePicker2 = new ui::DBDateEdit(header);
    wwDBDateTimePicker2->setObjectName(QStringLiteral("wwDBDateTimePicker2"));
    wwDBDateTimePicker2->setFixedWidth(120);
    // The closing date is only shown here, never typed.
    wwDBDateTimePicker2->setEnabled(false);
    grid->addWidget(rightAligned(QStringLiteral("Abertura"), header), 2, 0);
    grid->addWidget(wwDBDateTimePicker1, 2, 1, Qt::AlignLeft);
    grid->addWidget(rightAligned(QStringLiteral("Encerramento"), header), 2, 2);
    grid->addWidget(wwDBDateTimePicker2, 2, 3, Qt::AlignLeft);
}

void TF_Ordem_Servico_Detalhe::addStandardTime(QGridLayout *grid)
{
    QWidget *header = grid->parentWidget();
    DBText13 = descriptionEdit(QStringLiteral("HR_EXECUCAO_PADRAO"), header);
    DBText13->setObjectName(QStringLiteral("DBText13"));
    DBText13->setFixedWidth(80);
    // The standard execution time sits at row 8 in the right half, below the code rows.
    grid->addWidget(rightAligned(QStringLiteral("Tempo de Execução Padrão"), header), 8, 2);
    auto *time = new QHBoxLayout;
    time->addWidget(DBText13);
    time->addWidget(new QLabel(QStringLiteral("Hr"), header));
    time->addStretch(1);
    grid->addLayout(time, 8, 3);
}

void TF_Ordem_Servico_Detalhe::addKinds(QGridLayout *grid)
{
    QWidget *header = grid->parentWidget();
    const auto radios = [header](const QString &name, const QString &caption,
                                 const QStringList &items, const QStringList &values) {
        // Each group shows two items in two columns, and the field stores the chosen item's letter
        // from values; for example, Terceiro stores "T".
        auto *group = new ui::DBRadioGroup(caption, header);
        group->setObjectName(name);
        group->setItems(items);
        group->setValues(values);
        group->setColumns(2);
        return group;
    };
    DBRadioGroup2 = radios(QStringLiteral("DBRadioGroup2"), QStringLiteral(" Tipo "),
                           {QStringLiteral("Própria"), QStringLiteral("Terceiro")},
                           {QStringLiteral("P"), QStringLiteral("T")});
    DBRadioGroup1 = radios(QStringLiteral("DBRadioGroup1"), QStringLiteral(" Serviço "),
                           {QStringLiteral("Interno"), QStringLiteral("Externo")},
                           {QStringLiteral("I"), QStringLiteral("E")});
    DBRadioGroup3 = radios(QStringLiteral("DBRadioGroup3"), QStringLiteral(" Ordem Serviço "),
                           {QStringLiteral("Normal"), QStringLiteral("Fixa")},
                           {QStringLiteral("N"), QStringLiteral("F")});
    DBCheckBox1 = new ui::DBCheckBox(QStringLiteral("Empréstimo"), header);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    // Stores "1" when ticked and "0" when not; the list's DECODE shows '1' as Sim.
    DBCheckBox1->setValueChecked(QStringLiteral("1"));
    DBCheckBox1->setValueUnchecked(QStringLiteral("0"));
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(DBRadioGroup2);
    kinds->addWidget(DBRadioGroup1);
    kinds->addWidget(DBRadioGroup3);
    kinds->addSpacing(12);
    kinds->addWidget(DBCheckBox1);
    kinds->addStretch(1);
    grid->addLayout(kinds, 9, 1, 1, 3);
}

void TF_Ordem_Servico_Detalhe::connectKinds()
{
    // Changing or leaving Tipo, or changing Serviço, keeps the two consistent and updates the
    // outsourced page's visibility. The order-kind group has no handler.
    DBRadioGroup2->onClick = [this] {
        adjustServiceKind();
    };
    DBRadioGroup1->onClick = [this] {
        adjustServiceKind();
    };
    DBRadioGroup2->onExit = [this] {
        adjustServiceKind();
    };
}

// The controls outside the code rows, which bind as they are built.
void TF_Ordem_Servico_Detalhe::bindHeader()
{
    // The code rows are bound in addCodeRow; this binds the rest, so it needs DBMemo1 from the
    // notes page.
    ui::DataSource *source = list_.DS_Ordem_Servico;
    const auto bind = [source](ui::DataControl *control, const QString &field) {
        control->setDataSource(source);
        control->setDataField(field);
    };
    bind(DBEdit1, QStringLiteral("NUMERO_ORDEM_SERVICO"));
    bind(DBEdit2, QStringLiteral("DESCRICAO_ORDEM_SERVICO"));
    bind(wwDBDateTimePicker1, QStringLiteral("DATA_ABERTURA"));
    bind(wwDBDateTimePicker2, QStringLiteral("DATA_ENCERRAMENTO"));
    bind(DBText13, QStringLiteral("HR_EXECUCAO_PADRAO"));
    bind(DBRadioGroup2, QStringLiteral("PROPRIA_TERCEIRO"));
    bind(DBRadioGroup1, QStringLiteral("INTERNO_EXTERNO"));
    bind(DBRadioGroup3, QStringLiteral("NORMAL_FIXA"));
    bind(DBCheckBox1, QStringLiteral("EMPRESTIMO"));
    bind(DBMemo1, QStringLiteral("OBSERVACAO"));
}

// ---- pages ----------------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::buildPages()
{
    // The pages are added after the header with stretch factor 1, so they take the window's spare
    // height.
    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    contentLayout()->addWidget(PageControl1, 1);

    // The tabs appear in this order. connectLabourPage must follow buildLabourPage because it
    // compares with TabMaoObra.
    buildBulletinPage();
    buildOutsourcedPage();
    buildNotesPages();
    buildChecklistPage();
    buildRequisitionPage();
    buildDirectPurchasePage();
    buildLabourPage();
    connectLabourPage();
}

QWidget *TF_Ordem_Servico_Detalhe::addPage(const QString &name, const QString &caption)
{
    // Each page has a vertical layout with 6-pixel margins, which its builder fills.
    auto *page = new QWidget(PageControl1);
    page->setObjectName(name);
    new QVBoxLayout(page);
    page->layout()->setContentsMargins(6, 6, 6, 6);
    PageControl1->addTab(page, caption);
    return page;
}

void TF_Ordem_Servico_Detalhe::buildBulletinPage()
{
    TabBoletim = addPage(QStringLiteral("TabBoletim"), QStringLiteral(" Boletim Serviço "));
    // The hour columns are shown through hoursText; for example, 8.3 shows as "08:30".
    grdBoletim =
        readOnlyGrid(QStringLiteral("grdBoletim"), DS_Item_Ordem_Servico, TabBoletim,
                     {
                         {"NUMERO_BOLETIM_SERVICO", QStringLiteral("Boletim Serviço"), 100},
                         {"DATA_MOVIMENTO", QStringLiteral("Data"), 85},
                         {"CODIGO_FUNCIONARIO", QStringLiteral("Funcionário"), 80},
                         {"NOME_FUNCIONARIO", QStringLiteral("Nome"), 200},
                         {"HS_TRABALHADAS", QStringLiteral("Hs Trabalhadas"), 105, hoursText},
                         {"HS_NORMAIS", QStringLiteral("Hs Normais"), 105, hoursText},
                         {"HS_EXTRAS", QStringLiteral("Hs Extras"), 105, hoursText},
                         {"CODIGO_SERVICO", QStringLiteral("Serviço"), 70},
                         {"DESCRICAO_SERVICO", QStringLiteral("Descrição Serviço"), 220},
                     });
    TabBoletim->layout()->addWidget(grdBoletim);
}

void TF_Ordem_Servico_Detalhe::buildOutsourcedPage()
{
    TabServicoTerceiro =
        addPage(QStringLiteral("TabServicoTerceiro"), QStringLiteral("Serviço Terceiros"));
    QWidget *page = TabServicoTerceiro;
    grdServicoTerceiro =
        readOnlyGrid(QStringLiteral("grdServicoTerceiro"), DS_Servico_Terceiro, page,
                     {
                         {"CODIGO_FORNECEDOR", QStringLiteral("Fornecedor"), 80},
                         {"RAZAO_SOCIAL", QStringLiteral("Razão Social"), 200},
                         {"NUMERO_TAG", QStringLiteral("Equipamento"), 100},
                         {"DESCRICAO", QStringLiteral("Descrição"), 200},
                         {"DATA", QStringLiteral("Data"), 85},
                         {"DOCUMENTO", QStringLiteral("Documento"), 100},
                         {"VALOR", QStringLiteral("Valor"), 90, money},
                     });
    // These buttons add, change and delete outsourced services; onShow enables them only while the
    // order is being edited.
    adiciona = detailButton(QStringLiteral("adiciona"), QStringLiteral("&Adiciona"),
                            QStringLiteral("Adiciona serviço"), QStyle::SP_FileIcon, page);
    modifica =
        detailButton(QStringLiteral("modifica"), QStringLiteral("&Modifica"),
                     QStringLiteral("Modifica serviço"), QStyle::SP_FileDialogContentsView, page);
    exclui = detailButton(QStringLiteral("exclui"), QStringLiteral("&Exclui"),
                          QStringLiteral("Exclui serviço"), QStyle::SP_TrashIcon, page);
    auto *row = new QHBoxLayout;
    row->addWidget(grdServicoTerceiro, 1);
    row->addLayout(buttonColumn({adiciona, modifica, exclui}));
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row, 1);

    ui::onClick(adiciona, [this] { adicionaClick(); });
    ui::onClick(modifica, [this] { modificaClick(); });
    ui::onClick(exclui, [this] { excluiClick(); });
    // A double-click on a row changes it, as Modifica does.
    grdServicoTerceiro->onDblClick = [this] {
        modificaClick();
    };
    // A right-click opens PopupMenu2 at the clicked point; its three entries act by clicking the
    // matching buttons.
    grdServicoTerceiro->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdServicoTerceiro, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(grdServicoTerceiro->mapToGlobal(at)); });
    grdServicoTerceiro->addActions({Adiciona1, Modifica1, Exclui1});
    ui::onTrigger(Adiciona1, [this] { adiciona->click(); });
    ui::onTrigger(Modifica1, [this] { modifica->click(); });
    ui::onTrigger(Exclui1, [this] { exclui->click(); });
}

void TF_Ordem_Servico_Detalhe::buildNotesPages()
{
    TabObservacaoOS =
        addPage(QStringLiteral("TabObservacaoOS"), QStringLiteral("Observações O.S."));
    // The order's own notes are edited here; bindHeader binds them to OBSERVACAO.
    DBMemo1 = new ui::DBMemo(TabObservacaoOS);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    TabObservacaoOS->layout()->addWidget(DBMemo1);

    TabObservacaoBIS =
        addPage(QStringLiteral("TabObservacaoBIS"), QStringLiteral("Observações B.I.S."));
    grdObservacao = readOnlyGrid(QStringLiteral("grdObservacao"), DS_Observacao, TabObservacaoBIS,
                                 {
                                     {"NUMERO_BOLETIM_SERVICO", QStringLiteral("BIS"), 90},
                                     {"OBSERVACAO", QStringLiteral("Observações"), 700},
                                 });
    TabObservacaoBIS->layout()->addWidget(grdObservacao);
}

void TF_Ordem_Servico_Detalhe::buildChecklistPage()
{
    // This page is shown only for preventive orders, as showChecklistPage decides.
    TabVerificacao = addPage(QStringLiteral("TabVerificacao"), QStringLiteral("Itens Verificação"));
    grdVerificacao = readOnlyGrid(QStringLiteral("grdVerificacao"), DS_Verificacao, TabVerificacao,
                                  {
                                      {"NUMERO_BOLETIM_SERVICO", QStringLiteral("B.I.S."), 90},
                                      {"SEQUENCIAL_VERIFICACAO", QStringLiteral("Código"), 90},
                                      {"VERIFICADO", QStringLiteral("Verificado"), 80},
                                      {"VALOR", QStringLiteral("Valor"), 120},
                                  });
    TabVerificacao->layout()->addWidget(grdVerificacao);
}

void TF_Ordem_Servico_Detalhe::buildRequisitionPage()
{
    TabItemRequisicao =
        addPage(QStringLiteral("TabItemRequisicao"), QStringLiteral("Itens Requisição / Retorno"));
    // Like the other grids except labour, this page only shows rows.
    grdItemRequisicao =
        readOnlyGrid(QStringLiteral("grdItemRequisicao"), DS_ItemRequisicao, TabItemRequisicao,
                     {
                         {"CODIGO_MATERIAL", QStringLiteral("Código"), 90},
                         {"NOME_MATERIAL", QStringLiteral("Material"), 300},
                         {"SOLICITANTE", QStringLiteral("Solicitante"), 120},
                         {"QUANTIDADE", QStringLiteral("Quantidade"), 90},
                         {"UNIDADE", QStringLiteral("Unidade"), 70},
                     });
    TabItemRequisicao->layout()->addWidget(grdItemRequisicao);
}

void TF_Ordem_Servico_Detalhe::buildDirectPurchasePage()
{
    TabAplicacaoDireta =
        addPage(QStringLiteral("TabAplicacaoDireta"), QStringLiteral("Aplicação Direta"));
    grdAplicacaoDireta =
        readOnlyGrid(QStringLiteral("grdAplicacaoDireta"), DS_AplicacaoDireta, TabAplicacaoDireta,
                     {
                         {"DATA_ENTRADA", QStringLiteral("Data Entrada"), 85},
                         {"NUMERO_NOTA", QStringLiteral("Nota Entrada"), 85},
                         {"CODIGO_FORNECEDOR", QStringLiteral("Fornecedor"), 75},
                         {"RAZAO_SOCIAL", QStringLiteral("Razão Social"), 180},
                         {"CODIGO_MATERIAL", QStringLiteral("Código"), 75},
                         {"NOME_MATERIAL", QStringLiteral("Material"), 200},
                         {"QUANTIDADE", QStringLiteral("Quantidade"), 80},
                         {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("Unidade"), 60},
                         {"VALOR", QStringLiteral("Valor"), 100, money},
                     });
    TabAplicacaoDireta->layout()->addWidget(grdAplicacaoDireta);
}

void TF_Ordem_Servico_Detalhe::buildLabourPage()
{
    TabMaoObra = addPage(QStringLiteral("TabMaoObra"), QStringLiteral("Mão de Obra"));
    QWidget *page = TabMaoObra;
    // The grid stays read-only except while b_adicionaClick or b_modificaClick opens a line. Its
    // two delegates edit the description, offering labourSuggestions_, and the time.
    grdMaoObra =
        readOnlyGrid(QStringLiteral("grdMaoObra"), DS_MaoObra, page,
                     {
                         {"MAO_DE_OBRA", QStringLiteral("Mão de Obra"), 520},
                         {"TEMPO_ESTIMADO", QStringLiteral("Tempo Estimado"), 110, timeOfDay},
                     });
    grdMaoObra->setItemDelegateForColumn(
        0, new LabourDescriptionDelegate(*Q_MaoObra, labourSuggestions_, grdMaoObra));
    grdMaoObra->setItemDelegateForColumn(1, new LabourTimeDelegate(*Q_MaoObra, grdMaoObra));
    b_adiciona = detailButton(QStringLiteral("b_adiciona"), QStringLiteral("Adiciona"),
                              QStringLiteral("Adiciona mão de obra"), QStyle::SP_FileIcon, page);
    b_modifica = detailButton(QStringLiteral("b_modifica"), QStringLiteral("Modifica"),
                              QStringLiteral("Modifica mão de obra"),
                              QStyle::SP_FileDialogContentsView, page);
    b_exclui = detailButton(QStringLiteral("b_exclui"), QStringLiteral("Exclui"),
                            QStringLiteral("Exclui mão de obra"), QStyle::SP_TrashIcon, page);

    // The grid over its total, the buttons at the right.
    auto *gridAndTotal = new QVBoxLayout;
    gridAndTotal->setSpacing(2);
    gridAndTotal->addWidget(grdMaoObra, 1);
    // The label below the grid, which updateLabourTotal fills.
    lbTotalMaoObra = new QLabel(page);
    lbTotalMaoObra->setObjectName(QStringLiteral("lbTotalMaoObra"));
    lbTotalMaoObra->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbTotalMaoObra->setFrameShape(QFrame::StyledPanel);
    gridAndTotal->addWidget(lbTotalMaoObra);
    auto *row = new QHBoxLayout;
    row->addLayout(gridAndTotal, 1);
    row->addLayout(buttonColumn({b_adiciona, b_modifica, b_exclui}));
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row, 1);

    ui::onClick(b_adiciona, [this] { b_adicionaClick(); });
    ui::onClick(b_modifica, [this] { b_modificaClick(); });
    ui::onClick(b_exclui, [this] { b_excluiClick(); });
    // The query is still closed here, so the label shows a total of zero minutes.
    updateLabourTotal();
}

void TF_Ordem_Servico_Detalhe::connectLabourPage()
{
    // Every switch to the labour tab reloads the description suggestions, through ui::guarded.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == TabMaoObra)
            ui::guarded(this, [this] { enterLabourPage(); });
    });
    // Leaving the labour grid stores the line being changed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only focus moves into this window count; moves to nothing or into another window are
        // ignored.
        if (!old || !now || now->window() != this)
            return;
        const auto inside = [this](QWidget *w) {
            return w == grdMaoObra || grdMaoObra->isAncestorOf(w);
        };
        // Only a changed line (Edit) is posted on leaving the grid; a line being added stays open.
        if (inside(old) && !inside(now) && Q_MaoObra->state() == db::DatasetState::Edit)
            ui::guarded(this, [this] { Q_MaoObra->post(); });
    });
}

// ---- show and save --------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::onShow(QObject *sender)
{
    // The first field is set again before the base class shows the window.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::onShow(sender);
    // The pages reload for the order now current in the list, and the services and checklist pages
    // follow its values.
    reopenPages();
    showOutsourcedPage();
    showChecklistPage();
    // A line left editable from an earlier show becomes read-only.
    grdMaoObra->setReadOnly(true);
    // Showing only: labour and outsourced services are stored at once, so they stay as they are.
    for (ui::SpeedButton *button : {adiciona, modifica, exclui, b_adiciona, b_modifica, b_exclui})
        button->setEnabled(editing());
    // Every show starts on the bulletin page.
    PageControl1->setCurrentWidget(TabBoletim);
}

void TF_Ordem_Servico_Detalhe::reopenPages()
{
    // When the list is closed or empty, or the order is new and its key still null, every page
    // opens with key 0 instead.
    const QVariant key =
        order().isOpen() && !order().isEmpty()
            ? order().fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value()
            : QVariant(qint64(0));
    const auto reopen = [&key](db::Query *query, const QString &param) {
        query->close();
        query->paramByName(param).setValue(key.isNull() ? QVariant(qint64(0)) : key);
        query->Open();
    };
    const QString orderKey = QStringLiteral("SEQUENCIAL_ORDEM_SERVICO");
    reopen(Q_Item_Ordem_Servico, orderKey);
    reopen(Q_Servico_Terceiro, orderKey);
    // This query names its order parameter ORDEM_SERVICO.
    reopen(Q_Observacao, QStringLiteral("ORDEM_SERVICO"));
    reopen(Q_ItemRequisicao, orderKey);
    reopen(Q_AplicacaoDireta, orderKey);
    reopen(Q_MaoObra, orderKey);
}

// The checklist results belong to preventive orders only.
void TF_Ordem_Servico_Detalhe::showChecklistPage()
{
    // OS_Preventiva on the list decides; while the page is hidden, its query stays closed.
    const bool preventive = list_.OS_Preventiva();
    PageControl1->setTabVisible(PageControl1->indexOf(TabVerificacao), preventive);
    Q_Verificacao->close();
    if (preventive) {
        Q_Verificacao->paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
            .setValue(order().fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value());
        Q_Verificacao->Open();
    }
}

void TF_Ordem_Servico_Detalhe::Grava()
{
    // A line still being edited is posted first, and afterPost then stores it.
    if (isEditing(Q_MaoObra))
        Q_MaoObra->post();
    // Cleared so that only a version read by OnCommit during this save reaches keepVersion; after
    // a delete it stays null.
    versionWritten_ = QVariant();
    TF_DetailGrid2::Grava();
    // The same user's next save of the order compares the version this one stored.
    keepVersion(order(), std::exchange(versionWritten_, QVariant()));
}

bool TF_Ordem_Servico_Detalhe::formKeyPress(QKeyEvent *event)
{
    // F3 without modifiers in a code edit clicks that row's search button if it is enabled, and
    // the key is consumed either way. Elsewhere the base class handles the key.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        if (ui::SpeedButton *button = searchOf_.value(QApplication::focusWidget())) {
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    return TF_DetailGrid2::formKeyPress(event);
}

// A new order is stored before anything is hung on it, and goes on being edited.
void TF_Ordem_Servico_Detalhe::storeNewOrder(bool readKeyBack)
{
    db::Query &q = order();
    // Only an order in Insert state is saved here; an order already stored is left as it is.
    if (q.state() != db::DatasetState::Insert)
        return;
    // Grava stores the order, and edit() puts it back in edit mode so the user carries on in the
    // same window.
    Grava();
    q.edit();
    const QString keyField = QStringLiteral("SEQUENCIAL_ORDEM_SERVICO");
    // With readKeyBack, the key is read back from the stored row by the order's number and written
    // into the field if it differs. A number that is not found leaves the key as it was.
    if (readKeyBack) {
        const QVariant stored = BuscaValor(
            QStringLiteral("KORVA_MAN.Ordem_Servico"), QStringLiteral("Sequencial_Ordem_Servico"),
            QStringLiteral("Numero_Ordem_Servico"),
            q.fieldByName(QStringLiteral("NUMERO_ORDEM_SERVICO")).value());
        if (!stored.isNull())
            assignIfChanged(q, keyField, stored);
    }
    // The children follow the stored key.
    const QVariant key = q.fieldByName(keyField).value();
    // Labour and services are reopened only when closed or bound to another key. For example, a
    // new order's pages open with key 0 and are reopened here with its stored key.
    for (db::Query *child : {Q_MaoObra, Q_Servico_Terceiro}) {
        db::Param &param = child->paramByName(keyField);
        if (!child->isOpen() || param.value() != key) {
            child->close();
            param.setValue(key);
            child->Open();
        }
    }
}

// ---- lookups --------------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::lookUpEmployee(const QString &codeField, const QString &nameField)
{
    // Lookups run only while the order is edited. A null code clears the name, and employees with
    // SITUACAO '2' are not found.
    if (!editing())
        return;
    db::Query &q = order();
    const QVariant key = q.fieldByName(codeField).value();
    assignIfChanged(q, nameField,
                    key.isNull()
                        ? QVariant()
                        : BuscaValor(QStringLiteral("KORVA_RH.Funcionario"), QStringLiteral("Nome"),
                                     QStringLiteral("Codigo_Funcionario"), key,
                                     QStringLiteral("SITUACAO <> '2'")));
}

void TF_Ordem_Servico_Detalhe::lookUpCompany()
{
    // The company's name is read by its code, and a null code clears it.
    if (!editing())
        return;
    db::Query &q = order();
    const QVariant key = q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    assignIfChanged(q, QStringLiteral("RAZAO_SOCIAL_EMPRESA"),
                    key.isNull() ? QVariant()
                                 : BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"),
                                              QStringLiteral("RAZAO_SOCIAL"),
                                              QStringLiteral("CODIGO_EMPRESA"), key));
}

void TF_Ordem_Servico_Detalhe::lookUpCostObject()
{
    // The cost object's description is read by its code, and a null code clears it.
    if (!editing())
        return;
    db::Query &q = order();
    const QVariant key = q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
    assignIfChanged(q, QStringLiteral("DESCRICAO_OBJETO_CUSTO"),
                    key.isNull() ? QVariant()
                                 : BuscaValor(QStringLiteral("KORVA_GER.Objeto_Custo"),
                                              QStringLiteral("Descricao"),
                                              QStringLiteral("Codigo_Objeto_Custo"), key));
}

// Code tables: the description, then the row's key, by the code typed.
void TF_Ordem_Servico_Detalhe::lookUpCodeTable(const QString &table, const QString &suffix)
{
    // For suffix RISCO, this reads CODIGO_RISCO and, from KORVA_MAN.Risco_Servico_OS, writes
    // DESCRICAO_RISCO from Descricao and SEQUENCIAL_RISCO from its key, each found by the code. A
    // null code clears both fields.
    if (!editing())
        return;
    db::Query &q = order();
    const QString codeField = QStringLiteral("CODIGO_") + suffix;
    const QVariant code = q.fieldByName(codeField).value();
    const auto find = [&](const QString &column) {
        return code.isNull() ? QVariant() : BuscaValor(table, column, codeField, code);
    };
    assignIfChanged(q, QStringLiteral("DESCRICAO_") + suffix, find(QStringLiteral("Descricao")));
    assignIfChanged(q, QStringLiteral("SEQUENCIAL_") + suffix,
                    find(QStringLiteral("SEQUENCIAL_") + suffix));
}

void TF_Ordem_Servico_Detalhe::lookUpEquipment()
{
    if (!editing())
        return;
    db::Query &q = order();
    const QString table = QStringLiteral("KORVA_MAN.Objeto_Industria");
    // The equipment is typed as its tag, trimmed, and its description and key come from two
    // lookups by that tag.
    const QString tag =
        q.fieldByName(QStringLiteral("CODIGO_OBJETO_INDUSTRIA")).asString().trimmed();
    if (tag.isEmpty()) {
        // No equipment: nothing of the previous one stays behind.
        assignIfChanged(q, QStringLiteral("DESCRICAO_OBJETO_INDUSTRIA"), QVariant());
        assignIfChanged(q, QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"), QVariant());
        return;
    }
    const QVariant description =
        BuscaValor(table, QStringLiteral("Descricao"), QStringLiteral("NUMERO_TAG"), tag);
    const QVariant key = BuscaValor(table, QStringLiteral("Sequencial_Objeto_Industria"),
                                    QStringLiteral("NUMERO_TAG"), tag);
    assignIfChanged(q, QStringLiteral("DESCRICAO_OBJETO_INDUSTRIA"), description);
    assignIfChanged(q, QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"), key);
    // A tag that finds no key leads to a warning, focus back on the tag, and a call to
    // abortAction.
    if (key.isNull()) {
        warn(QStringLiteral("Equipamento inválido ou não cadastrado!"));
        DBEdit9->setFocus();
        ui::abortAction();
    }
    fillEquipmentDefaults(key);
}

// The equipment's defaults fill only what is still empty.
void TF_Ordem_Servico_Detalhe::fillEquipmentDefaults(const QVariant &equipment)
{
    db::Query &q = order();
    const QString table = QStringLiteral("KORVA_MAN.Objeto_Industria");
    const auto ofEquipment = [&](const QString &column) {
        return BuscaValor(table, column, QStringLiteral("Sequencial_Objeto_Industria"), equipment);
    };
    // The cost object is handled first: when the order's is blank, the equipment's code is set and
    // its description looked up.
    if (isBlank(q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value())) {
        const QVariant costObject = ofEquipment(QStringLiteral("Codigo_Objeto_Custo"));
        if (!costObject.isNull()) {
            q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(costObject);
            lookUpCostObject();
        }
    }
    struct Default
    {
        QString table;
        QString suffix;
    };
    const Default defaults[] = {
        {QStringLiteral("KORVA_MAN.Risco_Servico_OS"), QStringLiteral("RISCO")},
        {QStringLiteral("KORVA_MAN.Seguranca_OS"), QStringLiteral("SEGURANCA")},
        {QStringLiteral("KORVA_MAN.Providencia_OS"), QStringLiteral("PROVIDENCIA")},
        {QStringLiteral("KORVA_MAN.Prioridade_Servico_OS"), QStringLiteral("PRIORIDADE")},
    };
    // Each code table follows the same chain, shown here for RISCO. When CODIGO_RISCO is blank,
    // the equipment's SEQUENCIAL_RISCO is read, the table's CODIGO_RISCO is found by that key and
    // set, and lookUpCodeTable then fills the description and key from the code. A missing key or
    // code at any step leaves that field blank.
    for (const Default &d : defaults) {
        const QString codeField = QStringLiteral("CODIGO_") + d.suffix;
        if (!isBlank(q.fieldByName(codeField).value()))
            continue;
        const QString keyField = QStringLiteral("SEQUENCIAL_") + d.suffix;
        const QVariant key = ofEquipment(keyField);
        if (key.isNull())
            continue;
        const QVariant code = BuscaValor(d.table, codeField, keyField, key);
        if (code.isNull())
            continue;
        q.fieldByName(codeField).setValue(code);
        lookUpCodeTable(d.table, d.suffix);
    }
}

// Own work is always internal; outsourced services belong to outsourced external work.
void TF_Ordem_Servico_Detalhe::adjustServiceKind()
{
    // Only own work is forced to internal ("I"); outsourced work leaves Serviço as chosen.
    if (editing()) {
        db::Query &q = order();
        if (q.fieldByName(QStringLiteral("PROPRIA_TERCEIRO")).asString() == QStringLiteral("P"))
            assignIfChanged(q, QStringLiteral("INTERNO_EXTERNO"), QStringLiteral("I"));
    }
    showOutsourcedPage();
}

void TF_Ordem_Servico_Detalhe::showOutsourcedPage()
{
    bool outsourced = false;
    db::Query &q = order();
    if (q.isOpen() && !q.isEmpty()) {
        // The page shows only for outsourced ("T") external ("E") work; with no order row it is
        // hidden.
        outsourced =
            q.fieldByName(QStringLiteral("PROPRIA_TERCEIRO")).asString() == QStringLiteral("T") &&
            q.fieldByName(QStringLiteral("INTERNO_EXTERNO")).asString() == QStringLiteral("E");
    }
    PageControl1->setTabVisible(PageControl1->indexOf(TabServicoTerceiro), outsourced);
}

// ---- searches and table windows -------------------------------------------------------

void TF_Ordem_Servico_Detalhe::search(ui::DBEdit *edit, const QString &sql, bool asText)
{
    // A search closed without a choice yields null and changes nothing. Outside editing, a choice
    // is not written either.
    const QVariant chosen = runSearch(sql, 2, true);
    if (!editing() || chosen.isNull())
        return;
    // Rows marked as text store the choice as a string. The row's lookup then runs as if the user
    // had left the edit.
    order().fieldByName(edit->dataField()).setValue(asText ? QVariant(chosen.toString()) : chosen);
    if (edit->onExit)
        edit->onExit();
}

template<typename Window> void TF_Ordem_Servico_Detalhe::openTable()
{
    // The table window exists only while it is shown modally.
    Window window(this);
    window.ShowModal();
}

// ---- outsourced services --------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::adicionaClick()
{
    // A new order is stored first and its key read back, so the service is attached to the stored
    // key.
    storeNewOrder(true);
    F_Servico_Terceiro->NovoRegistro(Q_Servico_Terceiro);
}

void TF_Ordem_Servico_Detalhe::modificaClick()
{
    // Changing a service needs a current service row.
    if (!Q_Servico_Terceiro->isOpen() || Q_Servico_Terceiro->isEmpty())
        return;
    F_Servico_Terceiro->AlteraRegistro(Q_Servico_Terceiro);
}

void TF_Ordem_Servico_Detalhe::excluiClick()
{
    // Deleting a service needs a current service row.
    if (!Q_Servico_Terceiro->isOpen() || Q_Servico_Terceiro->isEmpty())
        return;
    F_Servico_Terceiro->ExcluiRegistro(Q_Servico_Terceiro);
}

// ---- labour ---------------------------------------------------------------------------

void TF_Ordem_Servico_Detalhe::loadLabourSuggestions()
{
    // The suggestions are rebuilt from scratch each time, and the query is closed after reading.
    Q_DescMaoObra->close();
    Q_DescMaoObra->Open();
    labourSuggestions_.clear();
    for (Q_DescMaoObra->first(); !Q_DescMaoObra->eof(); Q_DescMaoObra->next())
        labourSuggestions_ << Q_DescMaoObra->fieldByName(QStringLiteral("MAO_DE_OBRA")).asString();
    Q_DescMaoObra->close();
}

void TF_Ordem_Servico_Detalhe::enterLabourPage()
{
    loadLabourSuggestions();
    grdMaoObra->setReadOnly(true);
}

void TF_Ordem_Servico_Detalhe::b_adicionaClick()
{
    // The order is stored first so the new line's onNewRecord takes its stored key. If a line is
    // already being added, the call ends; a changed line is posted, and so stored, before the new
    // one opens.
    storeNewOrder(true);
    if (Q_MaoObra->state() == db::DatasetState::Insert)
        return;
    if (Q_MaoObra->state() == db::DatasetState::Edit)
        Q_MaoObra->post();
    loadLabourSuggestions();
    Q_MaoObra->append();
    grdMaoObra->setReadOnly(false);
    // Editing starts in the description column.
    grdMaoObra->setCurrentColumn(0);
    grdMaoObra->setFocus();
}

void TF_Ordem_Servico_Detalhe::b_modificaClick()
{
    // A new order is stored without reading its key back. A line already open, or an empty list,
    // ends the call.
    storeNewOrder(false);
    if (isEditing(Q_MaoObra) || Q_MaoObra->isEmpty())
        return;
    Q_MaoObra->edit();
    grdMaoObra->setReadOnly(false);
    grdMaoObra->setFocus();
}

void TF_Ordem_Servico_Detalhe::b_excluiClick()
{
    // The button's state is checked as well, so the call does nothing while the order is only
    // shown.
    if (!b_exclui->isEnabled() || !Q_MaoObra->isOpen() || Q_MaoObra->isEmpty())
        return;
    if (Q_MaoObra->state() == db::DatasetState::Insert) {
        Q_MaoObra->cancel(); // never stored: nothing to delete
        return;
    }
    // The deletion is written at once, like every posted line.
    Q_MaoObra->deleteRecord();
    storeLabour();
}

void TF_Ordem_Servico_Detalhe::Q_MaoObraBeforePost(db::Query &q)
{
    db::Field description = q.fieldByName(QStringLiteral("MAO_DE_OBRA"));
    // The description is stored trimmed and in upper case: " solda mig " becomes "SOLDA MIG".
    const QString text = description.asString().trimmed().toUpper();
    if (text.isEmpty())
        refuseLabourLine(QStringLiteral("Mão de obra não foi informada!"));
    if (text != description.asString())
        description.setValue(text);
    const QDateTime time = q.fieldByName(QStringLiteral("TEMPO_ESTIMADO")).asDateTime();
    // A missing time, or 00:00, is refused, so a new line needs a time before it can post.
    if (!time.isValid() || (time.time().hour() == 0 && time.time().minute() == 0))
        refuseLabourLine(QStringLiteral("Tempo estimado não foi informada!"));
    // An unchanged description needs no duplicate check.
    if (text == description.oldValue().toString())
        return;
    // Counts the other lines of the same order with this description, leaving out the line's own
    // id.
    db::Query same;
    same.setSql(sql::countLabourWithDescription());
    same.paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
        .setValue(q.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value());
    same.paramByName(QStringLiteral("MAO_DE_OBRA")).setAsString(text);
    same.paramByName(QStringLiteral("ID_ORDEM_SERV_MAO_OBRA"))
        .setValue(q.fieldByName(QStringLiteral("ID_ORDEM_SERV_MAO_OBRA")).value());
    same.Open();
    if (same.field(0).asInteger() > 0) {
        ui::MessageDlg(QStringLiteral("Mão de obra ") + text + QStringLiteral(" já existe!"),
                       ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
        // A duplicate cancels the line's changes as well as the post.
        q.cancel();
        ui::abortAction();
    }
}

void TF_Ordem_Servico_Detalhe::refuseLabourLine(const QString &message)
{
    ui::MessageDlg(message, ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
    grdMaoObra->setFocus();
    ui::abortAction();
}

// Each line is stored as soon as it is posted, whatever happens to the header.
void TF_Ordem_Servico_Detalhe::Q_MaoObraAfterPost(db::Query &)
{
    // Each posted line ends its editing and is written at once.
    grdMaoObra->setReadOnly(true);
    storeLabour();
}

// A change the database refused is dropped: the line shows as stored, and no later store
// writes it behind the user's back.
void TF_Ordem_Servico_Detalhe::storeLabour()
{
    // applyUpdates writes the cached changes and commitUpdates clears the cache. On any failure
    // the cache is discarded and the error is passed on to the caller.
    try {
        Q_MaoObra->applyUpdates();
        Q_MaoObra->commitUpdates();
    } catch (...) {
        Q_MaoObra->cancelUpdates();
        throw;
    }
}

void TF_Ordem_Servico_Detalhe::updateLabourTotal()
{
    // Sums hour × 60 + minute over every loaded line: 01:30 and 00:45 give 90 + 45 = 135 minutes,
    // shown through hoursMinutes. With the query closed, or without the column, the total is 0.
    qint64 minutes = 0;
    if (Q_MaoObra->isOpen()) {
        const int field = Q_MaoObra->fieldIndex(QStringLiteral("TEMPO_ESTIMADO"));
        for (int row = 0; field >= 0 && row < Q_MaoObra->recordCount(); ++row) {
            const QDateTime time = Q_MaoObra->value(row, field).toDateTime();
            if (time.isValid())
                minutes += time.time().hour() * 60 + time.time().minute();
        }
    }
    lbTotalMaoObra->setText(QStringLiteral("Total: ") + hoursMinutes(minutes));
}

} // namespace korva::service_orders
