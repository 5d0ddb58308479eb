/*
 * Approves the items of one requisition, opened over the requisition list whose current header row
 * supplies company, year, number and date. Q_Item_Requisicao holds the items with cached updates,
 * and each scroll refreshes the consumption-quota box for the current item. The three commands
 * check the approver's group right and, for quota-controlled materials, the remaining quota. They
 * then write the cached changes in a transaction and re-read the chosen view. formShow must run
 * before any command, because it sets ano and mes from the header date that quota lookups use.
 */
#include "requisitions/TF_Aprovar_Requisicao_Novo.h"

#include "framework/FieldParts.h"
#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "requisitions/RequisitionParts.h"
#include "requisitions/TF_Aprovar_Requisicao_NovoStatements.h"
#include "requisitions/TF_Item_Requisicao_Novo2Statements.h"
#include "requisitions/TF_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_Novo_DetalheStatements.h"
#include "requisitions/TF_Requisicao_NovoStatements.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

namespace korva::requisitions {

namespace sql = aprovar_requisicao_sql;

namespace {

// Shown whenever mayApprove refuses, both from the commands and from the beforePost check.
const QString noRight = QStringLiteral(
    "Operação não permitida. O usuário atual não possui permissão de modificar este produto !");

// The grid's "Qtd. Aprovada": the column the approver types into.
constexpr int approvedColumn = 4;

// Both helpers show a single-button dialog and wait for it before returning.
void error(const QString &text)
{
    ui::MessageDlg(text, ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
}

void information(const QString &text)
{
    ui::MessageDlg(text, ui::MsgDlgType::Information, ui::MsgDlgButton::Ok);
}

// A null value shows blank. Any other value shows five decimals, the same precision the
// approved-quantity editor accepts.
QString quantityText(const QVariant &value)
{
    return value.isNull() ? QString()
                          : ui::FormatFloat(QStringLiteral(",0.00000"), value.toDouble());
}

// A quota figure that opens the requisitions behind it: blue, underlined, under a hand.
class FigureLink : public QLabel
{
public:
    // The label is drawn bold, underlined and blue under a hand cursor. open_ is the action run on
    // click.
    FigureLink(const QString &name, std::function<void()> open, QWidget *parent)
        : QLabel(parent)
        , open_(std::move(open))
    {
        setObjectName(name);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Clique aqui para Visualizar Detalhes"));
        QFont underlined = font();
        underlined.setUnderline(true);
        underlined.setBold(true);
        setFont(underlined);
        QPalette blue = palette();
        blue.setColor(QPalette::WindowText, QColor(Qt::blue));
        setPalette(blue);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Fires only for a left-button release still inside the label, so pressing and dragging
        // off does nothing. The action runs through ui::guarded, like the window's other handlers.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            ui::guarded(this, open_);
    }

private:
    std::function<void()> open_;
};

// The approved quantity is typed as a number that is never negative.
class ApprovedQuantityDelegate : public QStyledItemDelegate
{
public:
    ApprovedQuantityDelegate(db::Query &items, QObject *parent)
        : QStyledItemDelegate(parent)
        , items_(items)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QDoubleSpinBox(parent);
        edit->setObjectName(QStringLiteral("edQtdAprovada"));
        edit->setDecimals(5);
        // The lower bound of 0 is what keeps a negative quantity from being typed. Spin buttons
        // are hidden, so the value is typed only.
        edit->setRange(0, 9999999999.0);
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setGroupSeparatorShown(true);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // fieldIndex gives a negative index when the dataset lacks the field. In that case the
        // editor starts at 0 instead of reading a missing column.
        const int field = items_.fieldIndex(QStringLiteral("QUANTIDADE_APROVADA"));
        static_cast<QDoubleSpinBox *>(editor)->setValue(
            field < 0 ? 0 : items_.value(index.row(), field).toDouble());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        // The typed value is taken before the guarded block. The block then moves the dataset
        // cursor to the edited grid row if it is elsewhere, so the value lands on the right item.
        const double typed = static_cast<QDoubleSpinBox *>(editor)->value();
        ui::guarded(editor, [&] {
            if (items_.recNo() != index.row())
                items_.moveTo(index.row());
            // The row is left in edit mode here. Posting it later runs
            // Q_Item_RequisicaoBeforePost, which can still drop the value.
            items_.edit();
            items_.fieldByName(QStringLiteral("QUANTIDADE_APROVADA")).setValue(typed);
        });
    }

private:
    db::Query &items_;
};

} // namespace

TF_Aprovar_Requisicao_Novo::TF_Aprovar_Requisicao_Novo(TF_Requisicao_Novo &list, QWidget *parent)
    : TF_Single_Form(parent)
    , Q_Item_Requisicao(db::DataBaseName)
    , DS_Item_Requisicao(&Q_Item_Requisicao)
    , Q_CotaConsumo(db::DataBaseName)
    , list_(list)
{
    setObjectName(QStringLiteral("F_Aprovar_Requisicao_Novo"));
    setWindowTitle(QStringLiteral("Aprovar Requisição"));

    Q_Item_Requisicao.setObjectName(QStringLiteral("Q_Item_Requisicao"));
    // With cached updates, posted rows stay in the dataset until writeItems applies them through
    // UpdateSQL1's three statements.
    Q_Item_Requisicao.setCachedUpdates(true);
    UpdateSQL1.modifySql = sql::modifyItem();
    UpdateSQL1.insertSql = sql::insertItem();
    UpdateSQL1.deleteSql = sql::deleteItem();
    Q_Item_Requisicao.setUpdateObject(&UpdateSQL1);
    // Opening the query and every cursor move call AtivaCota, so the quota box always describes
    // the current item.
    Q_Item_Requisicao.afterScroll = [this](db::Query &) {
        AtivaCota();
    };
    Q_Item_Requisicao.beforePost = [this](db::Query &query) {
        Q_Item_RequisicaoBeforePost(query);
    };
    DS_Item_Requisicao.setObjectName(QStringLiteral("DS_Item_Requisicao"));
    Q_CotaConsumo.setObjectName(QStringLiteral("Q_CotaConsumo"));
    // Q_CotaConsumo keeps one statement whose parameters AtivaCota rebinds for each item.
    Q_CotaConsumo.setSql(item_requisicao_sql::consumptionQuota(1482));

    b_aprovar = addButton(QStringLiteral("b_aprovar"), QStringLiteral("&Aprovar"),
                          QStringLiteral("Aprovar item requisição"), QStyle::SP_DialogApplyButton);
    b_nao_aprovar =
        addButton(QStringLiteral("b_nao_aprovar"), QStringLiteral("&Não Aprovar"),
                  QStringLiteral("Cancela os itens aprovados"), QStyle::SP_DialogCancelButton);
    b_aprovar_todas =
        addButton(QStringLiteral("b_aprovar_todas"), QStringLiteral("Ap&rovar Todos"),
                  QStringLiteral("Aprovar todos os itens"), QStyle::SP_DialogYesButton);
    ui::onClick(b_aprovar, [this] { b_aprovarClick(); });
    ui::onClick(b_nao_aprovar, [this] { b_nao_aprovarClick(); });
    ui::onClick(b_aprovar_todas, [this] { b_aprovar_todasClick(); });

    buildHeader();
    buildGrid();
    buildQuotaBox();
    resize(860, 560);
}

TF_Aprovar_Requisicao_Novo::~TF_Aprovar_Requisicao_Novo()
{
    // Both callbacks capture this. Clearing them first keeps anything the dataset does while being
    // destroyed from reaching back into the form.
    Q_Item_Requisicao.afterScroll = nullptr;
    Q_Item_Requisicao.beforePost = nullptr;
}

// ---- layout ----------------------------------------------------------------------------

void TF_Aprovar_Requisicao_Novo::buildHeader()
{
    // The edits bind to the list's data source, so they show whichever requisition is current in
    // the list.
    ui::DataSource &header = *list_.DSQ_Requisicao;
    auto *panel = new QWidget(clientArea());
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const auto shown = [&](const char *name, const char *field, int width) {
        ui::DBEdit *edit = framework::boundEdit(panel, QString::fromLatin1(name), header,
                                                QString::fromUtf8(field));
        framework::makeDisplayOnly(edit);
        edit->setFixedWidth(digit * width);
        return edit;
    };
    DBText1 = shown("DBText1", "Requisição", 20);
    QFont bold = DBText1->font();
    bold.setBold(true);
    DBText1->setFont(bold);
    DBText2 = shown("DBText2", "DATA", 12);
    DBText3 = shown("DBText3", "SOLICITANTE", 28);
    const std::pair<const char *, ui::DBEdit *> fields[] = {
        {"Requisição", DBText1}, {"Data", DBText2}, {"Solicitante", DBText3}};
    int column = 0;
    for (const auto &[caption, edit] : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), 0, column++);
        grid->addWidget(edit, 0, column++);
        // Each caption and edit pair is followed by a two-digit spacer column. Three pairs use
        // columns 0 to 8.
        grid->setColumnMinimumWidth(column++, digit * 2);
    }
    // column ends at 9, so the stretch goes on the last spacer (8) and pushes the fields to the
    // left.
    grid->setColumnStretch(column - 1, 1);
    contentLayout()->addWidget(panel);

    auto *view = new QWidget(clientArea());
    view->setObjectName(QStringLiteral("Panel_Exibir"));
    auto *line = new QHBoxLayout(view);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(QStringLiteral("Exibir:"), view));
    RadioButton3 = new QRadioButton(QStringLiteral("Todas"), view);
    RadioButton1 = new QRadioButton(QStringLiteral("Aguardando aprovação / Não aprovadas"), view);
    RadioButton2 = new QRadioButton(QStringLiteral("Aprovadas"), view);
    RadioButton3->setChecked(true);
    const std::pair<const char *, QRadioButton *> radios[] = {{"RadioButton3", RadioButton3},
                                                              {"RadioButton1", RadioButton1},
                                                              {"RadioButton2", RadioButton2}};
    for (const auto &[name, radio] : radios) {
        radio->setObjectName(QString::fromLatin1(name));
        line->addWidget(radio);
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for the radio turning off as well as the one turning on. Only the one
            // turning on re-reads, and only while the window is visible, so checking "Todas"
            // during construction runs no query before formShow.
            if (on && isVisible())
                ui::guarded(this, [this] { AtivaQuery(); });
        });
    }
    line->addStretch();
    contentLayout()->addWidget(view);
}

void TF_Aprovar_Requisicao_Novo::buildGrid()
{
    DBGrid1 = new ui::DBGrid(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DS_Item_Requisicao);
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    struct Column
    {
        const char *field;
        const char *title;
        int width;
        bool quantity;
    };
    const Column columns[] = {
        {"CODIGO_MATERIAL", "Material", 9, false},
        {"Nome Material", "Nome", 28, false},
        {"QUANTIDADE_REQUISITADA", "Qtd. Requisitada", 14, true},
        {"CODIGO_UNIDADE_MEDIDA", "Unid.", 6, false},
        {"QUANTIDADE_APROVADA", "Qtd. Aprovada", 14, true},
        {"CODIGO_OBJETO_CUSTO", "Obj. Custo", 10, false},
        {"Descrição Objeto Custo", "Descrição Objeto Custo", 20, false},
    };
    for (const Column &c : columns) {
        ui::GridColumn &column = DBGrid1->addColumn(QString::fromUtf8(c.field),
                                                    QString::fromUtf8(c.title), digit * c.width);
        // Every column starts read-only. formShow reopens the approved column for editing outside
        // view mode.
        column.setReadOnly(true);
        if (c.quantity)
            column.setDisplayText(quantityText);
    }
    // Only the approved column gets the delegate, so its editor is the only one limited to
    // non-negative values.
    DBGrid1->setItemDelegateForColumn(approvedColumn,
                                      new ApprovedQuantityDelegate(Q_Item_Requisicao, DBGrid1));
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Approved items green; the selected row keeps the selection's white text.
    DBGrid1->cellStyle = [this](int row, int, int role) -> QVariant {
        if (role != Qt::ForegroundRole)
            return {};
        // A row turns green once its approved quantity is above zero. A missing field or a zero or
        // null quantity keeps the default colour.
        const int approved = Q_Item_Requisicao.fieldIndex(QStringLiteral("QUANTIDADE_APROVADA"));
        if (approved >= 0 && Q_Item_Requisicao.value(row, approved).toDouble() > 0)
            return QColor(0, 128, 0);
        return {};
    };
    contentLayout()->addWidget(DBGrid1, 1);
}

void TF_Aprovar_Requisicao_Novo::buildQuotaBox()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Cota Consumo "), clientArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    lblObjetoCusto = new QLabel(GroupBox1);
    lblObjetoCusto->setObjectName(QStringLiteral("lblObjetoCusto"));
    grid->addWidget(new QLabel(QStringLiteral("Objeto de Custo: "), GroupBox1), 0, 0);
    grid->addWidget(lblObjetoCusto, 0, 1, 1, 4);

    using Figure = TF_Requisicao_Novo_Cota_Consumo::Figure;
    lblCota = new QLabel(GroupBox1);
    lblCota->setObjectName(QStringLiteral("lblCota"));
    lblNaoRetirado = new FigureLink(
        QStringLiteral("lblNaoRetirado"), [this] { mostraDetalhes(Figure::NaoRetirado); },
        GroupBox1);
    lblConsumido = new FigureLink(
        QStringLiteral("lblConsumido"), [this] { mostraDetalhes(Figure::Consumido); }, GroupBox1);
    lblSaldo = new QLabel(GroupBox1);
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    QPalette red = lblSaldo->palette();
    red.setColor(QPalette::WindowText, QColor(Qt::red));
    lblSaldo->setPalette(red);
    const std::pair<const char *, QLabel *> figures[] = {{"Cota", lblCota},
                                                         {"Não Retirado", lblNaoRetirado},
                                                         {"Consumido", lblConsumido},
                                                         {"Saldo", lblSaldo}};
    int column = 0;
    for (const auto &[caption, figure] : figures) {
        QFont bold = figure->font();
        bold.setBold(true);
        figure->setFont(bold);
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *label = new QLabel(QString::fromUtf8(caption), GroupBox1);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, 1, column);
        grid->addWidget(figure, 2, column);
        // Each of the four figure columns is at least 14 digit widths wide, and the stretch goes
        // to column 4 after them.
        grid->setColumnMinimumWidth(column, fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
        ++column;
    }
    grid->setColumnStretch(column, 1);
    // The box stays hidden until AtivaCota finds a current item that is quota-controlled.
    GroupBox1->setVisible(false);
    contentLayout()->addWidget(GroupBox1);
}

// ---- reading ---------------------------------------------------------------------------

QVariant TF_Aprovar_Requisicao_Novo::headerValue(const char *field) const
{
    db::Query &header = *list_.Q_Requisicao;
    // Returns null when the list's query is closed or empty, so every binding built from the
    // header gets null.
    if (!header.isOpen() || header.isEmpty())
        return {};
    return header.fieldByName(QString::fromUtf8(field)).value();
}

bool TF_Aprovar_Requisicao_Novo::hasCurrentItem() const
{
    return Q_Item_Requisicao.isOpen() && !Q_Item_Requisicao.isEmpty();
}

QVariant TF_Aprovar_Requisicao_Novo::itemValue(const char *field)
{
    return Q_Item_Requisicao.fieldByName(QString::fromUtf8(field)).value();
}

void TF_Aprovar_Requisicao_Novo::formShow()
{
    TF_Single_Form::formShow();
    ano = headerValue("ANO_REQUISICAO").toInt();
    // ano and mes come from the requisition's header. The quota window starts as that single month
    // until atualiza_meses widens it.
    mes = headerValue("DATA").toDateTime().date().month();
    mes_inicial = mes;
    mes_final = mes;
    GroupBox1->setTitle(
        QStringLiteral("Cota Consumo %1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano));
    // A non-zero consulta means view mode, where neither the grid nor the approved column accepts
    // input.
    DBGrid1->setReadOnly(consulta != 0);
    DBGrid1->column(approvedColumn)->setReadOnly(consulta != 0);
    AtivaQuery();
}

void TF_Aprovar_Requisicao_Novo::formActivate()
{
    TF_Single_Form::formActivate();
    // In edit mode the buttons are re-checked on every activation. Another window may have marked
    // the requisition attended in the meantime.
    if (consulta == 0)
        enableButtons();
}

// The three commands: never in view mode, nor on a requisition already attended (the header
// says so, whether or not the view shows any item).
void TF_Aprovar_Requisicao_Novo::enableButtons()
{
    bool enabled = consulta == 0;
    if (enabled)
        enabled = selectValue(requisicao_sql::storedAttended(),
                              {{QStringLiteral("empresa"), headerValue("CODIGO_EMPRESA")},
                               {QStringLiteral("ano"), headerValue("ANO_REQUISICAO")},
                               {QStringLiteral("requisicao"), headerValue("NUMERO_REQUISICAO")}})
                      .toInt() != 1;
    for (ui::SpeedButton *button : {b_aprovar, b_nao_aprovar, b_aprovar_todas})
        button->setEnabled(enabled);
}

void TF_Aprovar_Requisicao_Novo::AtivaQuery()
{
    // The same item stays current when the view still shows it.
    const QVariant material = hasCurrentItem() ? itemValue("CODIGO_MATERIAL") : QVariant();
    Q_Item_Requisicao.close();
    // The statement is set anew each time, so the :FILTRO marker is present to be replaced by the
    // chosen view's condition.
    Q_Item_Requisicao.setSql(sql::items());
    const sql::View view = RadioButton1->isChecked()   ? sql::View::Waiting
                           : RadioButton2->isChecked() ? sql::View::Approved
                                                       : sql::View::All;
    TrocaTextoSQL(Q_Item_Requisicao, QStringLiteral(":FILTRO"), sql::viewCondition(view));
    Q_Item_Requisicao.paramByName(QStringLiteral("ANO_REQUISICAO"))
        .setValue(headerValue("ANO_REQUISICAO"));
    Q_Item_Requisicao.paramByName(QStringLiteral("NUMERO_REQUISICAO"))
        .setValue(headerValue("NUMERO_REQUISICAO"));
    // Opening and each move read the current item's quota (afterScroll).
    Q_Item_Requisicao.Open();
    // If the new view no longer shows that material, such as an item just approved under the
    // waiting view, the cursor stays where Open left it.
    if (!material.isNull())
        Q_Item_Requisicao.Locate(QStringLiteral("CODIGO_MATERIAL"), material, 0);
    enableButtons();
}

void TF_Aprovar_Requisicao_Novo::AtivaCota()
{
    // A missing item, or a CONTROLA_COTA_CONSUMO flag other than 1, hides the box instead of
    // leaving stale figures on screen.
    if (!hasCurrentItem() || itemValue("CONTROLA_COTA_CONSUMO").toDouble() != 1) {
        GroupBox1->setVisible(false);
        return;
    }
    Q_CotaConsumo.close();
    Q_CotaConsumo.paramByName(QStringLiteral("codigo_empresa"))
        .setValue(headerValue("CODIGO_EMPRESA"));
    Q_CotaConsumo.paramByName(QStringLiteral("ano")).setValue(ano);
    Q_CotaConsumo.paramByName(QStringLiteral("codigo_objeto_custo"))
        .setValue(itemValue("CODIGO_OBJETO_CUSTO"));
    Q_CotaConsumo.paramByName(QStringLiteral("codigo_material"))
        .setValue(itemValue("CODIGO_MATERIAL"));
    Q_CotaConsumo.paramByName(QStringLiteral("mes")).setValue(mes);
    Q_CotaConsumo.Open();
    const bool quota = !Q_CotaConsumo.isEmpty();
    // The month range is only widened when a quota row exists. Without one the figures are blank,
    // and mostraDetalhes then does nothing.
    if (quota)
        atualiza_meses(mes, Q_CotaConsumo.fieldByName(QStringLiteral("TIPO_COTA")).asString());
    const auto put = [&](QLabel *label, const char *field) {
        label->setText(
            quota ? ui::FormatFloat(QStringLiteral("##,##0.00"),
                                    Q_CotaConsumo.fieldByName(QString::fromLatin1(field)).asFloat())
                  : QString());
    };
    put(lblCota, "COTA");
    put(lblNaoRetirado, "REQUISITADO");
    put(lblConsumido, "CONSUMIDO");
    put(lblSaldo, "SALDO");
    lblObjetoCusto->setText(
        Q_Item_Requisicao.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).asString() +
        QStringLiteral(" - ") +
        Q_Item_Requisicao.fieldByName(QStringLiteral("Descrição Objeto Custo")).asString());
    // The box is shown even without a quota row, with the cost object filled in and the four
    // figures empty.
    GroupBox1->setVisible(true);
}

void TF_Aprovar_Requisicao_Novo::atualiza_meses(int month, const QString &tipo_cota)
{
    const QString kind = tipo_cota.trimmed();
    // Example for month 8: M keeps 8, B gives 7 (even months step back one), T gives (7/3)*3+1 =
    // 7, S gives 7 and A gives 1. For month 5, T gives 4. Any other type leaves mes_inicial as it
    // was.
    if (kind == QLatin1String("M"))
        mes_inicial = month;
    else if (kind == QLatin1String("B"))
        mes_inicial = month % 2 == 1 ? month : month - 1;
    else if (kind == QLatin1String("T"))
        mes_inicial = (month - 1) / 3 * 3 + 1;
    else if (kind == QLatin1String("S"))
        mes_inicial = month <= 6 ? 1 : 7;
    else if (kind == QLatin1String("A"))
        mes_inicial = 1;
    // The range always ends at the requisition's own month, whatever the quota type.
    mes_final = month;
}

void TF_Aprovar_Requisicao_Novo::mostraDetalhes(TF_Requisicao_Novo_Cota_Consumo::Figure figure)
{
    QLabel *shown = figure == TF_Requisicao_Novo_Cota_Consumo::Figure::Consumido ? lblConsumido
                                                                                 : lblNaoRetirado;
    // Blank figure text means AtivaCota found no quota row, so there is nothing to detail.
    if (shown->text().isEmpty() || !hasCurrentItem())
        return;
    // The detail window is owned here and destroyed when this method returns, after its modal run
    // ends.
    auto details = std::make_unique<TF_Requisicao_Novo_Cota_Consumo>(this);
    details->mostra(figure, headerValue("CODIGO_EMPRESA"), itemValue("CODIGO_OBJETO_CUSTO"),
                    itemValue("CODIGO_MATERIAL"), ano, mes_inicial, mes_final);
    details->ShowModal();
}

// ---- approving -------------------------------------------------------------------------

bool TF_Aprovar_Requisicao_Novo::mayApprove(const QVariant &grupo, const QVariant &familia) const
{
    namespace detalhe = requisicao_detalhe_sql;
    // Only a stored 1 grants the right. Null or any other value refuses it.
    return selectValue(detalhe::groupRight(detalhe::GroupRight::Approve, 1482),
                       {{QStringLiteral("grupo"), grupo.toLongLong()},
                        {QStringLiteral("familia"), familia.toLongLong()},
                        {QStringLiteral("usuario"), nome_usuario}})
               .toDouble() == 1;
}

QuotaItem TF_Aprovar_Requisicao_Novo::quotaItem(const QVariant &costObject,
                                                const QVariant &material) const
{
    // The header's year and number go in as the stored requisition, so quotaRoom adds back this
    // requisition's own reservation of the material.
    return {headerValue("CODIGO_EMPRESA"),
            ano,
            mes,
            costObject,
            material,
            headerValue("ANO_REQUISICAO"),
            headerValue("NUMERO_REQUISICAO")};
}

// Any post of an item, typed in the grid or made by a command, needs the approver's right over
// the item's group; without it what was typed is dropped.
void TF_Aprovar_Requisicao_Novo::Q_Item_RequisicaoBeforePost(db::Query &query)
{
    if (mayApprove(query.fieldByName(QStringLiteral("CODIGO_GRUPO")).asInteger(),
                   query.fieldByName(QStringLiteral("CODIGO_FAMILIA")).asInteger()))
        return;
    error(noRight);
    // The row's changes are cancelled before ui::abortAction ends the post, so the refused value
    // does not stay in the grid.
    query.cancel();
    DBGrid1->setFocus();
    ui::abortAction();
}

void TF_Aprovar_Requisicao_Novo::writeItems()
{
    // The guard joins an open transaction or starts one. commitUpdates runs only after commit
    // returns, so the cached changes are cleared only once they are stored.
    db::TransactionGuard transaction(db::Database::byName(db::DataBaseName),
                                     db::TransactionGuard::Mode::AdoptOrStart);
    Q_Item_Requisicao.applyUpdates();
    transaction.commit();
    Q_Item_Requisicao.commitUpdates();
}

void TF_Aprovar_Requisicao_Novo::registraAutorizante()
{
    db::Query update(db::DataBaseName);
    update.setSql(sql::registraAutorizante());
    // The authorizer is recorded as the list's user name in upper case.
    update.paramByName(QStringLiteral("usuario")).setValue(list_.userName().toUpper());
    update.paramByName(QStringLiteral("numero"))
        .setValue(headerValue("NUMERO_REQUISICAO").toLongLong());
    update.paramByName(QStringLiteral("ano")).setValue(headerValue("ANO_REQUISICAO").toLongLong());
    update.ExecSQL();
}

void TF_Aprovar_Requisicao_Novo::afterAction()
{
    DBGrid1->setFocus();
    AtivaQuery();
}

bool TF_Aprovar_Requisicao_Novo::currentItemMayChange()
{
    if (mayApprove(itemValue("CODIGO_GRUPO"), itemValue("CODIGO_FAMILIA")))
        return true;
    error(noRight);
    // On refusal the view is re-read, dropping the row's current state from the grid.
    afterAction();
    return false;
}

void TF_Aprovar_Requisicao_Novo::b_aprovarClick()
{
    if (!hasCurrentItem() || !currentItemMayChange())
        return;
    db::Query &items = Q_Item_Requisicao;
    items.edit();
    db::Field approved = items.fieldByName(QStringLiteral("QUANTIDADE_APROVADA"));
    // A quantity the approver typed stands; otherwise (and never below zero) the requested one.
    if (approved.asFloat() <= 0)
        approved.setValue(items.fieldByName(QStringLiteral("QUANTIDADE_REQUISITADA")).value());
    try {
        if (itemValue("CONTROLA_COTA_CONSUMO").toDouble() == 1)
            checkQuota(quotaItem(itemValue("CODIGO_OBJETO_CUSTO"), itemValue("CODIGO_MATERIAL")),
                       approved.asFloat());
        items.post();
    } catch (...) {
        items.cancel();
        throw;
    }
    writeItems();
    // The authorizer is recorded only after the items are written and committed.
    registraAutorizante();
    information(QStringLiteral("Item Aprovado!"));
    afterAction();
}

void TF_Aprovar_Requisicao_Novo::b_nao_aprovarClick()
{
    if (!hasCurrentItem() || !currentItemMayChange())
        return;
    db::Query &items = Q_Item_Requisicao;
    items.edit();
    // Not approving sets zero and posts through the same group-right check. No authorizer is
    // recorded for it.
    items.fieldByName(QStringLiteral("QUANTIDADE_APROVADA")).setValue(0);
    items.post();
    writeItems();
    afterAction();
}

// Every item the approver may approve is checked against its quota before anything is
// written, whether the view shows it or not.
void TF_Aprovar_Requisicao_Novo::b_aprovar_todasClick()
{
    const Bindings requisition{{QStringLiteral("numero"), headerValue("NUMERO_REQUISICAO")},
                               {QStringLiteral("ano"), headerValue("ANO_REQUISICAO")}};
    if (selectValue(requisicao_sql::hasItems(),
                    {{QStringLiteral("ANO"), headerValue("ANO_REQUISICAO")},
                     {QStringLiteral("NUMERO"), headerValue("NUMERO_REQUISICAO")}})
            .isNull())
        return;
    if (framework::isEditing(&Q_Item_Requisicao))
        Q_Item_Requisicao.post();
    // Only the items this user may approve come back, because the statement is filtered by the
    // user name.
    const std::unique_ptr<db::Query> approvable =
        openSelect(sql::itemsToApprove(),
                   {requisition[0], requisition[1], {QStringLiteral("usuario"), nome_usuario}});
    // The first pass only checks. The first item lacking a quota row, or with less room than its
    // requested quantity, ends the command with a message before anything is written.
    for (approvable->first(); !approvable->eof(); approvable->next()) {
        if (approvable->fieldByName(QStringLiteral("CONTROLA_COTA_CONSUMO")).asFloat() != 1)
            continue;
        const QVariant material =
            approvable->fieldByName(QStringLiteral("CODIGO_MATERIAL")).value();
        const std::optional<double> room = quotaRoom(quotaItem(
            approvable->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value(), material));
        const QString which = QStringLiteral("Atenção! O material (") + shortNumber(material);
        if (!room)
            return error(which + QStringLiteral(") não possui cota para o Objeto de Custo "
                                                "informado! "));
        if (*room < approvable->fieldByName(QStringLiteral("QUANTIDADE_REQUISITADA")).asFloat())
            return error(which + QStringLiteral(") atingiu a cota de consumo para o Objeto de "
                                                "Custo informado! "));
    }
    // The second pass runs only when every quota-controlled item passed. It executes one approval
    // statement per item.
    for (approvable->first(); !approvable->eof(); approvable->next()) {
        db::Query approve(db::DataBaseName);
        approve.setSql(sql::approveItem());
        approve.paramByName(QStringLiteral("ano_requisicao"))
            .setValue(approvable->fieldByName(QStringLiteral("ANO_REQUISICAO")).value());
        approve.paramByName(QStringLiteral("numero_requisicao"))
            .setValue(approvable->fieldByName(QStringLiteral("NUMERO_REQUISICAO")).value());
        approve.paramByName(QStringLiteral("codigo_material"))
            .setValue(approvable->fieldByName(QStringLiteral("CODIGO_MATERIAL")).value());
        approve.ExecSQL();
    }
    writeItems();
    // Items of groups the user has no right to stay unapproved. For example, 5 items with 3
    // approvable report 2, and no authorizer is recorded.
    const qint64 left = selectValue(sql::unapprovedCount(), requisition).toLongLong();
    if (left > 0) {
        QApplication::beep();
        error(QStringLiteral("Não foram aprovados %1 iten(s). Pois o usuário especificado não "
                             "possui permissão !")
                  .arg(left));
    } else {
        registraAutorizante();
        information(QStringLiteral("Aprovação concluída !"));
    }
    // The view is re-read in either case, so it shows what was actually written.
    AtivaQuery();
}

} // namespace korva::requisitions
