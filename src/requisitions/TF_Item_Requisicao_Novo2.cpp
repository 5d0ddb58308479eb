/*
 * Edits one item of a requisition in a detail window bound to the requisition's item dataset; the
 * window does not own that dataset. The user fills each code by typing or through a search button.
 * The code's exit handler checks it against the database and copies the derived values (names,
 * unit, stockroom, budget code, cost, asset) into the current row. Two side panels show the stock
 * position of the material in the stockroom and its consumption quota for the cost object. Their
 * queries are owned here and reopened whenever those keys change, and showFigures writes the
 * panels and the computed labels from whatever is open. onShow reads ano, mes and
 * plano_contas_unificado, which the handlers and the before-post checks rely on. Grava runs the
 * pending exits before saving, and the before-post handler repeats the checks in full.
 */
#include "requisitions/TF_Item_Requisicao_Novo2.h"

#include "framework/TF_PesquisaGlobal.h"
#include "module/Session.h"
#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalResult.h"
#include "purchasing/TF_Solicitacao_Compra_Usuario.h"
#include "requisitions/RequisitionParts.h"
#include "requisitions/TF_Item_Requisicao_Novo2Statements.h"
#include "requisitions/TF_PesquisaMaterial.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace korva::requisitions {

namespace sql = item_requisicao_sql;

namespace {

// Quantities in the stock messages, with the same three-decimal mask the panels use.
QString qty(double value)
{
    return ui::FormatFloat(QStringLiteral(",0.000"), value);
}

// The text of the cover that hides a panel's values until its two keys are typed; the argument is
// the first line, and both lines are wrapped in quotes.
QString hint(const QString &first)
{
    return QStringLiteral("\"%1\n para exibir estas informações\"").arg(first);
}

} // namespace

// Switches the item dataset to cached updates, so posting a row only records it in the dataset.
// The update object's insert, modify and delete statements run later, when those updates are
// applied.
void prepareItemRequisicao(db::Query &Q_Item_Requisicao, db::UpdateSql &UPD_Item_Requisicao)
{
    Q_Item_Requisicao.setSql(sql::items());
    Q_Item_Requisicao.setCachedUpdates(true);
    UPD_Item_Requisicao.insertSql = sql::insertItem();
    UPD_Item_Requisicao.modifySql = sql::modifyItem();
    UPD_Item_Requisicao.deleteSql = sql::deleteItem();
    Q_Item_Requisicao.setUpdateObject(&UPD_Item_Requisicao);
}

// Reduces the header's ATENDIDA to the text this window compares against. A missing or null field
// is "Não". For a text value, "1" is "Sim", "0" or blank is "Não", and any other trimmed text is
// returned as stored. For a numeric value, 1 is "Sim". Any other number gives "Cancelada" when
// DATA_CANCELAMENTO is set, and "Não" otherwise. For example, integer 0 with a cancellation date
// gives "Cancelada", but the string "0" with one still gives "Não".
QString atendidaOf(db::Query &Q_Requisicao)
{
    const std::optional<db::Field> field = Q_Requisicao.findField(QStringLiteral("ATENDIDA"));
    if (!field || field->isNull())
        return QStringLiteral("Não");
    const QVariant value = field->value();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text == QLatin1String("1"))
            return QStringLiteral("Sim");
        if (text == QLatin1String("0") || text.isEmpty())
            return QStringLiteral("Não");
        return text;
    }
    // Only non-text values reach the cancellation check.
    if (value.toInt() == 1)
        return QStringLiteral("Sim");
    const std::optional<db::Field> cancelled =
        Q_Requisicao.findField(QStringLiteral("DATA_CANCELAMENTO"));
    return cancelled && !cancelled->isNull() ? QStringLiteral("Cancelada") : QStringLiteral("Não");
}

// Builds the whole form in code: the field grid, the line of computed figures and the two panels.
// It then wires the exit handlers, the search buttons and the dataset's events. The four owned
// queries only get their statements here; they are opened later, once their parameters are known.
TF_Item_Requisicao_Novo2::TF_Item_Requisicao_Novo2(ui::DataSource &DS_Item_Requisicao,
                                                   db::Query &Q_Requisicao, QWidget *parent)
    : TF_DetailGrid2(parent)
    , Q_PosicaoEstoque(std::make_unique<db::Query>())
    , Q_CotaConsumo(std::make_unique<db::Query>())
    , Q_ContaContabil(std::make_unique<db::Query>())
    , Q_CustoMedio(std::make_unique<db::Query>())
    , Q_Item_Requisicao_(DS_Item_Requisicao.dataset())
    , Q_Requisicao_(Q_Requisicao)
{
    // Every handler reads and writes the row through this pointer, so a data source without a
    // dataset is rejected at construction rather than at the first exit.
    if (!Q_Item_Requisicao_)
        throw std::logic_error("TF_Item_Requisicao_Novo2 needs the requisition's item dataset");
    setObjectName(QStringLiteral("F_Item_Requisicao_Novo2"));
    setWindowTitle(QStringLiteral("Itens da Requisição"));
    // Each statement is set once; the refresh and check functions later close the query, rebind
    // its parameters and reopen it.
    Q_PosicaoEstoque->setSql(sql::stockPosition());
    Q_CotaConsumo->setSql(sql::consumptionQuota());
    Q_ContaContabil->setSql(sql::ledgerAccount());
    Q_CustoMedio->setSql(sql::averageCost());

    ui::DataSource &source = DS_Item_Requisicao;
    QGridLayout *grid = fieldsPanel(clientArea());
    QWidget *fields = grid->parentWidget();
    int row = 0;
    // One line of the form: caption, code, search button, description.
    auto codeRow = [&](const QString &caption, QWidget *edit, QWidget *button, QWidget *text) {
        // Grid columns: 0 caption, 1 code, 2 search button, 3 description spanning columns 3 to 5.
        // The row counter advances after each call. The caption is returned so callers can name
        // it.
        QLabel *label = fieldLabel(fields, caption, edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        if (button)
            grid->addWidget(button, row, 2);
        if (text)
            grid->addWidget(text, row, 3, 1, 3);
        ++row;
        return label;
    };
    // A bound edit turned display-only, for the descriptions that the exit handlers write into the
    // row.
    auto display = [&](const QString &name, const QString &field) {
        ui::DBEdit *edit = boundEdit(fields, name, source, field);
        makeDisplayOnly(edit);
        return edit;
    };

    Edit1 = new QLineEdit(fields);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The employee code is not a field of the item. It is a plain edit accepting 0 to 999999, and
    // it reaches the row only through Edit1Exit (the cost object) and Grava's AtualizaFuncionario
    // callback.
    Edit1->setValidator(new QIntValidator(0, 999999, Edit1));
    b_Funcionario = searchButton(fields, QStringLiteral("b_Funcionario"),
                                 QStringLiteral("Pesquisa o funcionário (F3)"));
    // "-" stands for no employee; onShow puts it back whenever the field is free.
    Label6 = new QLabel(QStringLiteral("-"), fields);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label7 = codeRow(QStringLiteral("Funcionário"), Edit1, b_Funcionario, Label6);
    Label7->setObjectName(QStringLiteral("Label7"));

    DBEdit1 =
        boundEdit(fields, QStringLiteral("DBEdit1"), source, QStringLiteral("CODIGO_MATERIAL"));
    b_material = searchButton(fields, QStringLiteral("b_material"),
                              QStringLiteral("Pesquisa o material (F3)"));
    DBText1 = display(QStringLiteral("DBText1"), QStringLiteral("Nome Material"));
    codeRow(QStringLiteral("&Material"), DBEdit1, b_material, DBText1);

    DBEdit4 =
        boundEdit(fields, QStringLiteral("DBEdit4"), source, QStringLiteral("CODIGO_ALMOXARIFADO"));
    b_almoxarifado = searchButton(fields, QStringLiteral("b_almoxarifado"),
                                  QStringLiteral("Pesquisa o almoxarifado (F3)"));
    DBText3 = display(QStringLiteral("DBText3"), QStringLiteral("Descricao Almoxarifado"));
    codeRow(QStringLiteral("&Almoxarifado"), DBEdit4, b_almoxarifado, DBText3);
    // The stockroom's address has a row of its own, filled by AtualizaEnderecoAlmoxarifado.
    DBText15 = display(QStringLiteral("DBText15"), QStringLiteral("ENDERECO_ALMOXARIFADO"));
    grid->addWidget(new QLabel(QStringLiteral("Endereço"), fields), row, 0);
    grid->addWidget(DBText15, row++, 1, 1, 5);

    // The asset line sits in its own panel. onShow hides it as a whole when the movement type asks
    // for no asset, and the before-post check tests that panel to decide whether an asset is
    // mandatory.
    pnlEquipamento = new QWidget(fields);
    pnlEquipamento->setObjectName(QStringLiteral("pnlEquipamento"));
    auto *assetLine = new QHBoxLayout(pnlEquipamento);
    assetLine->setContentsMargins(0, 0, 0, 0);
    edtBem =
        boundEdit(pnlEquipamento, QStringLiteral("edtBem"), source, QStringLiteral("CODIGO_BEM"));
    b_equipamento = searchButton(pnlEquipamento, QStringLiteral("b_equipamento"),
                                 QStringLiteral("Pesquisa o bem (F3)"));
    DBText7 = boundEdit(pnlEquipamento, QStringLiteral("DBText7"), source,
                        QStringLiteral("DESCRICAO_BEM"));
    makeDisplayOnly(DBText7);
    assetLine->addWidget(fieldLabel(pnlEquipamento, QStringLiteral("&Bem"), edtBem));
    assetLine->addWidget(edtBem);
    assetLine->addWidget(b_equipamento);
    assetLine->addWidget(DBText7, 1);
    grid->addWidget(pnlEquipamento, row++, 0, 1, 6);

    DBEdit5 =
        boundEdit(fields, QStringLiteral("DBEdit5"), source, QStringLiteral("CODIGO_EMPENHO"));
    SpeedButton1 = searchButton(fields, QStringLiteral("SpeedButton1"),
                                QStringLiteral("Pesquisa a conta (F3)"));
    DBText6 = display(QStringLiteral("DBText6"), QStringLiteral("DESCRICAO_EMPENHO"));
    // Its text changes in onShow between "Empenho" and "Conta Contábil", following label().
    Label8 = codeRow(QStringLiteral("Empenho"), DBEdit5, SpeedButton1, DBText6);
    Label8->setObjectName(QStringLiteral("Label8"));

    DBEdit3 =
        boundEdit(fields, QStringLiteral("DBEdit3"), source, QStringLiteral("CODIGO_OBJETO_CUSTO"));
    b_objeto_custo = searchButton(fields, QStringLiteral("b_objeto_custo"),
                                  QStringLiteral("Pesquisa o objeto de custo (F3)"));
    DBText2 = display(QStringLiteral("DBText2"), QStringLiteral("Descrição Objeto Custo"));
    codeRow(QStringLiteral("&Objeto de Custo"), DBEdit3, b_objeto_custo, DBText2);

    DBEdit2 =
        boundEdit(fields, QStringLiteral("DBEdit2"), source, QStringLiteral("QUANTIDADE_DIGITADA"));
    DBEdit11 = boundEdit(fields, QStringLiteral("DBEdit11"), source,
                         QStringLiteral("CODIGO_UNIDADE_DIGITADA"));
    // The typed unit code is limited to six characters; DBEdit11Exit upper-cases it.
    DBEdit11->setMaxLength(6);
    b_unidade = searchButton(fields, QStringLiteral("b_unidade"),
                             QStringLiteral("Pesquisa a unidade (F3)"));
    grid->addWidget(fieldLabel(fields, QStringLiteral("&Quantidade"), DBEdit2), row, 0);
    grid->addWidget(DBEdit2, row, 1);
    // The unit's caption, edit and button share the quantity's grid row, to its right, in columns
    // 2 to 5.
    auto *unitLine = new QHBoxLayout;
    unitLine->addWidget(fieldLabel(fields, QStringLiteral("&Unid."), DBEdit11));
    unitLine->addWidget(DBEdit11);
    unitLine->addWidget(b_unidade);
    unitLine->addStretch();
    grid->addLayout(unitLine, row++, 2, 1, 4);

    // The computed figures are plain labels, not bound edits. showFigures rewrites them from the
    // row on every value or row change, and the user can select their text but not edit it.
    auto figureLabel = [&](const QString &name) {
        auto *label = new QLabel(fields);
        label->setObjectName(name);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    DBText4 = figureLabel(QStringLiteral("DBText4"));
    DBText16 = figureLabel(QStringLiteral("DBText16"));
    DBText17 = figureLabel(QStringLiteral("DBText17"));
    DBText18 = figureLabel(QStringLiteral("DBText18"));
    // The computed figures, two pairs of caption and value per line.
    auto *figuresGrid = new QGridLayout;
    figuresGrid->setHorizontalSpacing(12);
    const std::pair<QString, QLabel *> computed[] = {
        {QStringLiteral("Quantidade Principal"), DBText4},
        {QStringLiteral("Usuário"), DBText18},
        {QStringLiteral("Valor Unitário"), DBText16},
        {QStringLiteral("Valor Total"), DBText17}};
    // Two caption/value pairs per line: row i/2, caption column (i%2)*2, value column just after.
    // For example, i = 3 ("Valor Total") lands on row 1, with its caption in column 2 and its
    // value in column 3.
    for (int i = 0; i < 4; ++i) {
        figuresGrid->addWidget(new QLabel(computed[i].first, fields), i / 2, (i % 2) * 2);
        figuresGrid->addWidget(computed[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // Keeps the first value column at least sixteen digit widths wide, while column 4 takes the
    // spare width so the pairs stay packed to the left.
    figuresGrid->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    figuresGrid->setColumnStretch(4, 1);
    grid->addLayout(figuresGrid, row++, 0, 1, 6);
    grid->setColumnStretch(3, 1);
    contentLayout()->addWidget(fields);

    // The two panels of figures, side by side; a hint covers a panel until its keys are typed.
    auto figures = [&](QGroupBox *box, QLabel *&cover,
                       const QList<std::pair<QString, QLabel **>> &lines) {
        // Each caption gets a right-aligned value label, created through the given pointer so that
        // it lands in the window's own member (lblCota, lblDisponivel, ...). The cover label is
        // added last, spanning every row and both columns, and fills its background. It therefore
        // paints over the captions until refreshStockPanel or refreshQuotaPanel hides it.
        auto *layout = new QGridLayout(box);
        int line = 0;
        for (const auto &[caption, target] : lines) {
            *target = new QLabel(box);
            (*target)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            layout->addWidget(new QLabel(caption, box), line, 0);
            layout->addWidget(*target, line++, 1);
        }
        cover = new QLabel(box);
        cover->setAlignment(Qt::AlignCenter);
        cover->setStyleSheet(QStringLiteral("color: gray; font-style: italic;"));
        layout->addWidget(cover, 0, 0, line, 2);
        cover->setAutoFillBackground(true);
    };
    auto *panels = new QHBoxLayout;
    GroupBox1 = new QGroupBox(QStringLiteral("Posição de Estoque"), clientArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    figures(GroupBox1, Panel1,
            {{QStringLiteral("Estoque Físico"), &lblEstoqueFisico},
             {QStringLiteral("Reservado"), &lblReservado},
             {QStringLiteral("Disponível"), &lblDisponivel}});
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setText(hint(QStringLiteral("Digite Material e Almoxarifado")));
    GroupBox2 = new QGroupBox(QStringLiteral("Cota Consumo"), clientArea());
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    figures(GroupBox2, Panel2,
            {{QStringLiteral("Cota"), &lblCota},
             {QStringLiteral("Não Retirado"), &lblNaoRetirado},
             {QStringLiteral("Consumido"), &lblConsumido},
             {QStringLiteral("Disponível"), &lblSaldoCota}});
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setText(hint(QStringLiteral("Digite Material e Objeto de Custo")));
    // Both "Disponível" figures, stock and quota, are shown in bold red.
    for (QLabel *red : {lblDisponivel, lblSaldoCota})
        red->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    panels->addWidget(GroupBox1);
    panels->addWidget(GroupBox2);
    contentLayout()->addLayout(panels);
    contentLayout()->addStretch();

    // Code and quantity edits get a fixed width of twelve digits. Edit1 copies DBEdit1's width,
    // which is already fixed by this loop.
    for (ui::DBEdit *code : {DBEdit1, DBEdit4, DBEdit5, DBEdit3, edtBem, DBEdit2})
        code->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    DBEdit11->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) * 5);
    Edit1->setFixedWidth(DBEdit1->width());

    // The employee edit is not bound, so its exit comes from editingFinished and runs inside
    // ui::guarded, unlike the bound edits' onExit hooks just below.
    connect(Edit1, &QLineEdit::editingFinished, this,
            [this] { ui::guarded(this, [this] { Edit1Exit(); }); });
    DBEdit1->onExit = [this] {
        DBEdit1Exit();
    };
    DBEdit4->onExit = [this] {
        DBEdit4Exit();
    };
    DBEdit2->onExit = [this] {
        DBEdit2Exit();
    };
    DBEdit11->onExit = [this] {
        DBEdit11Exit();
    };
    DBEdit3->onExit = [this] {
        DBEdit3Exit();
    };
    DBEdit5->onExit = [this] {
        DBEdit5Exit();
    };
    edtBem->onExit = [this] {
        edtBemExit();
    };
    ui::onClick(b_Funcionario, [this] { b_FuncionarioClick(); });
    ui::onClick(b_material, [this] { b_materialClick(); });
    ui::onClick(b_almoxarifado, [this] { b_almoxarifadoClick(); });
    ui::onClick(b_objeto_custo, [this] { b_objeto_custoClick(); });
    ui::onClick(SpeedButton1, [this] { SpeedButton1Click(); });
    ui::onClick(b_unidade, [this] { b_unidadeClick(); });
    ui::onClick(b_equipamento, [this] { b_equipamentoClick(); });

    // The dataset's new-record and before-post hooks call into this window; the destructor clears
    // both.
    Q_Item_Requisicao_->beforePost = [this](db::Query &query) {
        Q_Item_RequisicaoBeforePost(query);
    };
    Q_Item_Requisicao_->onNewRecord = [this](db::Query &query) {
        Q_Item_RequisicaoNewRecord(query);
    };
    // A value changed in the row and a move to another row both redraw the panels' values and the
    // computed labels.
    connect(Q_Item_Requisicao_, &db::Query::rowValuesChanged, this, [this] { showFigures(); });
    connect(Q_Item_Requisicao_, &db::Query::currentChanged, this, [this] { showFigures(); });

    // Solicita_Compra creates the purchase request through this callback. When the callback is
    // null, it reports that purchase requests are not available.
    CriaSolicitacao = purchasing::SolicitaCompraDeItem;

    // Only a starting point; onShow, formActivate and Edit1Enter choose the first field again from
    // what is visible and enabled.
    FirstTabField = DBEdit1;
    resize(760, 470);
}

TF_Item_Requisicao_Novo2::~TF_Item_Requisicao_Novo2()
{
    // The dataset outlives the window: its handlers must not call into a destroyed one.
    if (Q_Item_Requisicao_) {
        Q_Item_Requisicao_->beforePost = nullptr;
        Q_Item_Requisicao_->onNewRecord = nullptr;
    }
}

db::Query &TF_Item_Requisicao_Novo2::item() const
{
    return *Q_Item_Requisicao_;
}

// Reads a field of the header's current row. A field the header lacks comes back as a null
// QVariant, so callers see it as 0 or as empty text. For example, without TIPO_REQUISICAO the
// requisition is never treated as an employee's ("F").
QVariant TF_Item_Requisicao_Novo2::headerValue(const char *field) const
{
    const std::optional<db::Field> found = Q_Requisicao_.findField(QString::fromLatin1(field));
    return found ? found->value() : QVariant();
}

QVariant TF_Item_Requisicao_Novo2::company() const
{
    return headerValue("CODIGO_EMPRESA");
}

// Names the budget-code field after the chart of accounts read in onShow; Label8 and the
// budget-code messages use it.
QString TF_Item_Requisicao_Novo2::label() const
{
    return plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil")
                                       : QStringLiteral("Empenho");
}

// Permission given from outside through a callback; an unset callback means no.
bool TF_Item_Requisicao_Novo2::mayChangeAttended() const
{
    return permiteAlterarRequisicao && permiteAlterarRequisicao();
}

// ---- show, activation, save -------------------------------------------------------------

void TF_Item_Requisicao_Novo2::onShow(QObject *sender)
{
    // Readies the window each time it is shown. It loads the header's year and month for the quota
    // and shows or hides the employee and asset lines. It decides which keys are editable and
    // reads the chart configuration. It applies the attended locks, then calls the base onShow,
    // and finally decides on the stockroom and redraws the figures.
    db::Query &query = item();
    const bool inserting = query.state() == db::DatasetState::Insert;
    ano = headerValue("ANO_REQUISICAO").toInt();
    const QVariant data = headerValue("DATA");
    // A header DATA that is not a valid date-time gives month 0. The title pads the month to two
    // digits, so month 3 shows as "03", followed by "/" and the year as stored.
    mes = data.toDateTime().isValid() ? data.toDateTime().date().month() : 0;
    GroupBox2->setTitle(
        QStringLiteral("Cota Consumo %1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano));
    // For an existing item, the quota panel is shown only for materials with CONTROLA_COTA_CONSUMO
    // 1. For a new one, the visibility stays as it is until DBEdit1Exit sets it.
    if (query.state() == db::DatasetState::Edit)
        GroupBox2->setVisible(
            query.fieldByName(QStringLiteral("CONTROLA_COTA_CONSUMO")).asFloat() == 1);

    // Only requisitions of type "F" show the employee line.
    const bool employeeRequisition =
        headerValue("TIPO_REQUISICAO").toString().trimmed() == QLatin1String("F");
    for (QWidget *control : {static_cast<QWidget *>(Label6), static_cast<QWidget *>(Label7),
                             static_cast<QWidget *>(Edit1), static_cast<QWidget *>(b_Funcionario)})
        control->setVisible(employeeRequisition);
    // Edit1Enter locks the employee field when the header names another employee. A free field
    // starts empty. A locked one runs Edit1Exit so the name, and in type "F" the cost object,
    // follow that employee.
    Edit1Enter();
    if (Edit1->isEnabled() && b_Funcionario->isEnabled()) {
        Edit1->clear();
        Label6->setText(QStringLiteral("-"));
    } else {
        Edit1Exit();
    }

    // Material and stockroom are keys of the item and can change only while inserting. An existing
    // item loads its panels now, since no exit handler will run for those keys.
    for (QWidget *control :
         {static_cast<QWidget *>(DBEdit1), static_cast<QWidget *>(DBEdit4),
          static_cast<QWidget *>(b_material), static_cast<QWidget *>(b_almoxarifado)})
        control->setEnabled(inserting);
    if (!inserting) {
        refreshStockPanel();
        refreshQuotaPanel();
    }
    // The first field is the employee when shown and free, otherwise the material when editable,
    // otherwise the cost object.
    FirstTabField = Edit1->isVisible() && Edit1->isEnabled() ? static_cast<QWidget *>(Edit1)
                    : DBEdit1->isEnabled()                   ? static_cast<QWidget *>(DBEdit1)
                                                             : static_cast<QWidget *>(DBEdit3);

    // The movement type decides whether an asset is asked for. The line shows only when the
    // statement returns a row whose first column is 1; no row hides it.
    db::Query informar;
    informar.setSql(sql::informAsset());
    informar.paramByName(QStringLiteral("tipo")).setValue(headerValue("CODIGO_TIPO_MOVIMENTACAO"));
    informar.Open();
    pnlEquipamento->setVisible(!informar.isEmpty() && informar.field(0).asFloat() == 1);

    // The chart configuration is read again on every show. Editing under the unified chart applies
    // the account's cost-object rules right away, through verifica_conta_contabil.
    plano_contas_unificado = ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    if (query.state() == db::DatasetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(query.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
    Label8->setText(label());

    // An attended requisition ("Sim") keeps its quantity and unit. formActivate then locks more
    // for any state other than "Não".
    if (atendidaOf(Q_Requisicao_) == QLatin1String("Sim")) {
        DBEdit2->setEnabled(false);
        DBEdit11->setEnabled(false);
        b_unidade->setEnabled(false);
    }
    TF_DetailGrid2::onShow(sender);
    // After the base onShow, a new item's stockroom is editable only when the destination panel is
    // not visible; an unset callback counts as not visible.
    if (inserting)
        enableStockroom(!(destinationPanelVisible && destinationPanelVisible()));
    showFigures();
}

void TF_Item_Requisicao_Novo2::enableStockroom(bool enabled)
{
    DBEdit4->setEnabled(enabled);
    b_almoxarifado->setEnabled(enabled);
}

// On every activation, any state other than "Não" (attended, cancelled or any other stored text)
// makes every bound edit read-only. It also disables every speed button except B_Sair, plus the
// employee field and Novo1. With mayChangeAttended, the budget code and cost object, their
// searches and B_Grava come back. These locks run after the base activation.
void TF_Item_Requisicao_Novo2::formActivate()
{
    TF_DetailGrid2::formActivate();
    const QString atendida = atendidaOf(Q_Requisicao_);
    if (atendida != QStringLiteral("Não")) {
        for (ui::DBEdit *edit : findChildren<ui::DBEdit *>())
            edit->setReadOnly(true);
        for (ui::SpeedButton *button : findChildren<ui::SpeedButton *>())
            button->setEnabled(button == B_Sair);
        Edit1->setEnabled(false);
        if (Novo1)
            Novo1->setEnabled(false);
        if (mayChangeAttended()) {
            for (ui::DBEdit *edit : {DBEdit5, DBEdit3})
                edit->setReadOnly(false);
            for (ui::SpeedButton *button : {SpeedButton1, b_objeto_custo, B_Grava})
                button->setEnabled(true);
        }
    }
    // The employee field takes focus when it is usable; otherwise the first field is the material,
    // or the cost object when the material is locked.
    if (Edit1->isVisible() && Edit1->isEnabled())
        Edit1->setFocus();
    else
        FirstTabField = DBEdit1->isEnabled() ? static_cast<QWidget *>(DBEdit1)
                                             : static_cast<QWidget *>(DBEdit3);
}

void TF_Item_Requisicao_Novo2::formClose()
{
    TF_DetailGrid2::formClose();
    // The next opening starts afresh, as a newly created window would.
    carryStockroom_ = false;
    setouAlmoxarifado = false;
    codigoAlmoxarifado.clear();
}

bool TF_Item_Requisicao_Novo2::formKeyPress(QKeyEvent *event)
{
    // F3 with no modifier, while focus is in a code field, clicks that field's search button and
    // consumes the key, but only when the button is enabled. For example, F3 in DBEdit4 with the
    // stockroom locked falls through to the base form.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        QWidget *focus = focusWidget();
        const std::pair<QWidget *, ui::SpeedButton *> pairs[] = {
            {DBEdit1, b_material},   {DBEdit4, b_almoxarifado}, {DBEdit5, SpeedButton1},
            {edtBem, b_equipamento}, {Edit1, b_Funcionario},    {DBEdit3, b_objeto_custo},
            {DBEdit11, b_unidade}};
        for (const auto &[edit, button] : pairs) {
            if (focus == edit && button->isEnabled()) {
                button->click();
                return true;
            }
        }
    }
    return TF_DetailGrid2::formKeyPress(event);
}

// Outside an edit of the item, this is the base save. Otherwise ExecutaOnExit runs the pending
// exit handlers first, so the derived fields match what was typed, and the budget code is checked.
// A new item with FORMA_COMPRA "PC" is stored only when Solicita_Compra returns true, which
// happens only when the stock covers it.
void TF_Item_Requisicao_Novo2::Grava()
{
    if (!isEditing(Q_Item_Requisicao_))
        return TF_DetailGrid2::Grava();
    ExecutaOnExit();
    ValidaContaContabil();
    if (item().state() == db::DatasetState::Insert &&
        item().fieldByName(QStringLiteral("FORMA_COMPRA")).asString().trimmed() ==
            QLatin1String("PC") &&
        !Solicita_Compra())
        ui::abortAction();
    // Edit1 is visible only for employee requisitions; the others pass a null employee to the
    // callback.
    if (AtualizaFuncionario)
        AtualizaFuncionario(Edit1->isVisible() ? QVariant(Edit1->text().toLongLong()) : QVariant());
    // The stockroom is remembered before the base save, for Novo to give it to the next item.
    codigoAlmoxarifadoAnt = item().fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).value();
    TF_DetailGrid2::Grava();
    // Set after the base save, so the carry applies only when that call returns.
    carryStockroom_ = true;
}

void TF_Item_Requisicao_Novo2::Novo()
{
    // std::exchange reads and clears the flag in one step. The carry therefore applies to the
    // single Novo that follows a save through Grava, and only when the base Novo left the item in
    // edit.
    TF_DetailGrid2::Novo();
    // Only "&Novo" saves first; an opening for a new item starts without a stockroom.
    if (!std::exchange(carryStockroom_, false) || !isEditing(Q_Item_Requisicao_))
        return;
    // The next item starts in the stockroom of the previous one.
    setouAlmoxarifado = true;
    codigoAlmoxarifado = codigoAlmoxarifadoAnt;
    item().fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).setValue(codigoAlmoxarifado);
    item()
        .fieldByName(QStringLiteral("Descricao Almoxarifado"))
        .setValue(BuscaValor(QStringLiteral("KORVA_MAT.ALMOXARIFADO"), QStringLiteral("NOME"),
                             QStringLiteral("CODIGO_ALMOXARIFADO"), codigoAlmoxarifado));
    // The material is editable again for the new item. The stockroom and material search come back
    // unless the destination panel imposes the origin stockroom.
    DBEdit1->setEnabled(true);
    if (!(destinationPanelVisible && destinationPanelVisible())) {
        b_material->setEnabled(true);
        enableStockroom(true);
    }
    focusField(DBEdit1);
}

// Compares the quantity in the main unit with the stock on hand in the chosen stockroom; within
// stock it returns true. Otherwise it asks whether to request the shortfall and returns false
// either way, so the item is not stored. For example, 12 requested against 5 in stock asks for a
// purchase of 7 of the unit. The mask prints whole numbers, so fractions show rounded.
bool TF_Item_Requisicao_Novo2::Solicita_Compra()
{
    focusField(DBEdit1);
    db::Query &query = item();
    const QVariant material = query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value();
    const double estoque =
        selectValue(sql::stockOnHand(),
                    {{QStringLiteral("material"), material},
                     {QStringLiteral("almoxarifado"),
                      query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).value()}})
            .toDouble();
    const double requested = query.fieldByName(QStringLiteral("QUANTIDADE_REQUISITADA")).asFloat();
    if (requested <= estoque)
        return true;
    const QString mask = QStringLiteral("###,###,##0");
    const int answer = ui::MessageDlg(
        QStringLiteral("A quantidade disponível em estoque é %1. Deseja solicitar a compra de %2 "
                       "%3 deste material ?")
            .arg(ui::FormatFloat(mask, estoque), ui::FormatFloat(mask, requested - estoque),
                 query.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString()),
        ui::MsgDlgType::Confirmation, ui::MsgDlgButton::Yes | ui::MsgDlgButton::No);
    if (answer != ui::mrYes)
        return false;
    // The requester is the current database user's employee; a user without one is sent as 0.
    const QVariant requester =
        selectValue(sql::userEmployee(), {{QStringLiteral("usuario"), UsuarioBanco()}});
    const QVariant costObject = query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
    if (CriaSolicitacao)
        CriaSolicitacao(material, requested - estoque, costObject,
                        requester.isNull() ? QVariant(0) : requester);
    else
        purchaseRequestsNotAvailable();
    // The shortfall became a purchase request (or nothing): the item is not stored.
    return false;
}

// ---- field rules ------------------------------------------------------------------------

void TF_Item_Requisicao_Novo2::Edit1Enter()
{
    // The field is locked when the header's employee is nonzero and differs from the user's own
    // employee. For example, header 120 and user 87 lock it and show 120; a header of 0 leaves it
    // free. A user without an employee counts as 0, so any header employee locks it.
    const QVariant mine =
        selectValue(sql::userEmployee(), {{QStringLiteral("usuario"), UsuarioBanco()}});
    const QVariant header = headerValue("CODIGO_FUNCIONARIO");
    const bool locked = header.toLongLong() != 0 && header.toLongLong() != mine.toLongLong();
    if (locked) {
        Edit1->setText(QString::number(header.toLongLong()));
        FirstTabField = DBEdit1->isEnabled() ? static_cast<QWidget *>(DBEdit1)
                                             : static_cast<QWidget *>(DBEdit3);
    }
    Edit1->setEnabled(!locked);
    b_Funcionario->setEnabled(!locked);
}

void TF_Item_Requisicao_Novo2::Edit1Exit()
{
    // Empty text gives 0, and 0 means no employee. Nothing is looked up when no item is being
    // edited.
    const qint64 code = Edit1->text().toLongLong();
    if (code == 0 || !isEditing(Q_Item_Requisicao_))
        return;
    const auto found = openSelect(sql::employee(), {{QStringLiteral("funcionario"), code}});
    if (found->isEmpty())
        refuse(QStringLiteral("Funcionário Inexistente !"), ui::MsgDlgType::Error, Edit1);
    Label6->setText(found->fieldByName(QStringLiteral("NOME")).asString());
    // Only type "F" requisitions take the employee's cost object into the item.
    if (headerValue("TIPO_REQUISICAO").toString().trimmed() == QLatin1String("F"))
        item()
            .fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))
            .setValue(found->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value());
}

// Runs when the material code is left, and again from the material search. A null material or an
// item not in edit does nothing. The numbered steps load the material, choose a stockroom, check
// availability, unit, request right and budget code, then refresh the panels, address and cost.
void TF_Item_Requisicao_Novo2::DBEdit1Exit()
{
    db::Query &query = item();
    const QVariant material = query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value();
    if (material.isNull() || !isEditing(&query))
        return;

    // 1. Blocked material.
    if (selectValue(sql::latestBlock(), {{QStringLiteral("material"), material}}).toString() ==
        QLatin1String("B")) {
        // A material whose latest block status is "B" is cleared and the action aborted before
        // anything is copied from it.
        ui::MessageDlg({QStringLiteral("Não é possível realizar esta operação com um Material "
                                       "Bloqueado"),
                        ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok,
                        QStringLiteral("Material Bloqueado")});
        query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).clear();
        DBEdit1->reload();
        focusField(DBEdit1);
        ui::abortAction();
    }

    // 2. The material's data.
    const auto data = openSelect(sql::materialData(), {{QStringLiteral("material"), material}});
    // An unknown material has no data row, so every copied field becomes null: name, unit,
    // purchase form, family, group and quota flag.
    const auto copy = [&](const char *from, const char *to) {
        query.fieldByName(QString::fromLatin1(to))
            .setValue(data->isEmpty() ? QVariant()
                                      : data->fieldByName(QString::fromLatin1(from)).value());
    };
    copy("NOME", "Nome Material");
    copy("CODIGO_UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA");
    copy("FORMA_COMPRA", "FORMA_COMPRA");
    copy("CODIGO_FAMILIA", "CODIGO_FAMILIA");
    copy("CODIGO_GRUPO", "CODIGO_GRUPO");
    copy("CONTROLA_COTA_CONSUMO", "CONTROLA_COTA_CONSUMO");
    // Kept in the window as well, for the quota panel's visibility below.
    controla_cota_consumo =
        data->isEmpty() ? 0 : data->fieldByName(QStringLiteral("CONTROLA_COTA_CONSUMO")).asFloat();
    // A stockroom is proposed only when the row has none; verificaAlmoxarifado does nothing once
    // the previous item's stockroom was carried over.
    if (query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).isNull())
        verificaAlmoxarifado(material, company());

    // 3. Availability; without a stockroom it waits for one (the post checks it again).
    const QVariant stockroom = query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).value();
    // Only a new item with a stockroom is checked here. It is refused when nothing is available
    // and the stockroom does not allow negative stock. Reserved is shown as stock minus available:
    // stock 10 with 0 available shows 10 reserved.
    if (query.state() == db::DatasetState::Insert && !stockroom.isNull()) {
        const auto figures =
            openSelect(sql::availability(), {{QStringLiteral("material"), material},
                                             {QStringLiteral("almoxarifado"), stockroom}});
        const double available =
            figures->fieldByName(QStringLiteral("ESTOQUE_DISPONIVEL")).asFloat();
        const double stock = figures->fieldByName(QStringLiteral("ESTOQUE_MATERIAL")).asFloat();
        if (available <= 0 &&
            figures->fieldByName(QStringLiteral("PERMITE_ESTOQUE_NEGATIVO")).asFloat() == 0)
            refuse(QStringLiteral("Quantidade de estoque insuficiente! (Saldo Estoque: %1; "
                                  "Reservado: %2; Disponível: %3)")
                       .arg(qty(stock), qty(stock - available), qty(available)),
                   ui::MsgDlgType::Information, DBEdit1);
    }

    // 4. Default unit: the one with the smallest factor.
    if (query.state() == db::DatasetState::Insert &&
        query.fieldByName(QStringLiteral("CODIGO_UNIDADE_DIGITADA")).asString().isEmpty()) {
        const QVariant unit =
            selectValue(sql::materialUnits(), {{QStringLiteral("material"), material}});
        if (!unit.isNull())
            query.fieldByName(QStringLiteral("CODIGO_UNIDADE_DIGITADA")).setValue(unit);
    }

    // 5. The right to request the group's materials; the save checks it again.
    const QVariant right = selectValue(
        sql::requestRight(),
        {{QStringLiteral("familia"), query.fieldByName(QStringLiteral("CODIGO_FAMILIA")).value()},
         {QStringLiteral("grupo"), query.fieldByName(QStringLiteral("CODIGO_GRUPO")).value()},
         {QStringLiteral("usuario"), UsuarioBanco()}});
    // The material is cleared, but steps 6 to 9 still run with the code read at the top, and the
    // action is aborted only at the end.
    if (right.toInt() != 1) {
        tell(QStringLiteral("O usuário não possui permissão de requisitar este produto !"),
             ui::MsgDlgType::Error);
        query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).clear();
        focusField(DBEdit1);
    }

    // 6. A group with its own budget code fixes it.
    const auto own = openSelect(sql::groupBudgetCode(), {{QStringLiteral("material"), material}});
    // When the statement returns QUANTOS 1, the group imposes its budget code and description and
    // locks the code and its search. Any other result unlocks both.
    const bool fixed =
        !own->isEmpty() && own->fieldByName(QStringLiteral("QUANTOS")).asFloat() == 1;
    if (fixed) {
        query.fieldByName(QStringLiteral("CODIGO_EMPENHO"))
            .setValue(own->fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
        query.fieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
            .setValue(own->fieldByName(QStringLiteral("DESCRICAO")).value());
    }
    DBEdit5->setEnabled(!fixed);
    SpeedButton1->setEnabled(!fixed);

    // 7-9. Panels, address, cost.
    refreshStockPanel();
    GroupBox2->setVisible(controla_cota_consumo == 1);
    if (controla_cota_consumo == 1)
        refreshQuotaPanel();
    AtualizaEnderecoAlmoxarifado();
    AtualizaCustoMedio();
    if (right.toInt() != 1)
        ui::abortAction();
}

// Proposes a stockroom. It takes the default stockroom when that belongs to the company in
// Empresa; otherwise the first stockroom holding stock; otherwise the company's central one. When
// none is found, or the chosen code has no name, it reports an error and leaves the row unchanged.
void TF_Item_Requisicao_Novo2::verificaAlmoxarifado(const QVariant &Material,
                                                    const QVariant &Empresa)
{
    if (setouAlmoxarifado)
        return;
    const auto candidate =
        openSelect(sql::defaultStockroom(), {{QStringLiteral("material"), Material},
                                             {QStringLiteral("empresa"), company()}});
    // The company is compared as numbers: the candidate's CODIGO_EMPRESA as a float against
    // Empresa converted to double.
    if (!candidate->isEmpty() &&
        candidate->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat() == Empresa.toDouble()) {
        codigoAlmoxarifado = candidate->fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).value();
    } else {
        codigoAlmoxarifado =
            selectValue(sql::firstStockroomWithStock(), {{QStringLiteral("material"), Material},
                                                         {QStringLiteral("empresa"), company()}});
        if (codigoAlmoxarifado.isNull())
            codigoAlmoxarifado =
                selectValue(sql::centralStockroom(), {{QStringLiteral("empresa"), Empresa}});
    }
    if (codigoAlmoxarifado.isNull()) {
        tell(QStringLiteral("Este material não possui almoxarifado cadastrado para a empresa %1!")
                 .arg(shortNumber(Empresa)),
             ui::MsgDlgType::Error);
        return;
    }
    const QVariant name =
        selectValue(sql::stockroomName(), {{QStringLiteral("almoxarifado"), codigoAlmoxarifado}});
    if (name.isNull()) {
        tell(QStringLiteral("Este material não possui almoxarifado cadastrado!"),
             ui::MsgDlgType::Error);
        return;
    }
    item().fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).setValue(codigoAlmoxarifado);
    item().fieldByName(QStringLiteral("Descricao Almoxarifado")).setValue(name);
}

// A null stockroom clears its description. An invalid one writes an empty description, returns
// focus and aborts before the panel and address are refreshed.
void TF_Item_Requisicao_Novo2::DBEdit4Exit()
{
    db::Query &query = item();
    const QVariant stockroom = query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).value();
    if (stockroom.isNull()) {
        if (isEditing(&query))
            query.fieldByName(QStringLiteral("Descricao Almoxarifado")).clear();
        return;
    }
    const QString name = ValidaAlmoxarifado(
        stockroom, company(), query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value());
    if (isEditing(&query))
        query.fieldByName(QStringLiteral("Descricao Almoxarifado")).setValue(name);
    if (name.isEmpty()) {
        focusField(DBEdit4);
        ui::abortAction();
    }
    refreshStockPanel();
    AtualizaEnderecoAlmoxarifado();
}

// Returns the stockroom's name when the stockroom belongs to the company and the material and is
// active (ATIVO nonzero). Otherwise it reports whether the stockroom is inactive for the material
// or does not belong, and returns empty text, which callers treat as refusal.
QString TF_Item_Requisicao_Novo2::ValidaAlmoxarifado(const QVariant &codigo_almoxarifado,
                                                     const QVariant &codigo_empresa,
                                                     const QVariant &codigo_material)
{
    const auto found = openSelect(sql::stockroomOfMaterial(),
                                  {{QStringLiteral("almoxarifado"), codigo_almoxarifado},
                                   {QStringLiteral("empresa"), codigo_empresa},
                                   {QStringLiteral("material"), codigo_material}});
    if (!found->isEmpty() && found->fieldByName(QStringLiteral("ATIVO")).asFloat() != 0)
        return found->fieldByName(QStringLiteral("NOME")).asString();
    if (!found->isEmpty())
        tell(QStringLiteral("Operação não permitida! Almoxarifado %1 desativado para o Material "
                            "%2! Verifique o cadastro de Materiais!")
                 .arg(shortNumber(codigo_almoxarifado), shortNumber(codigo_material)),
             ui::MsgDlgType::Error);
    else
        tell(QStringLiteral("ATENÇÃO: O almoxarifado %1 não pertence a empresa %2, ou não "
                            "pertence ao material %3! Por favor, verifique! ")
                 .arg(shortNumber(codigo_almoxarifado), shortNumber(codigo_empresa),
                      shortNumber(codigo_material)),
             ui::MsgDlgType::Error);
    return QString();
}

void TF_Item_Requisicao_Novo2::AtualizaEnderecoAlmoxarifado()
{
    db::Query &query = item();
    // Outside an edit the address field is left as it is.
    if (!isEditing(&query))
        return;
    query.fieldByName(QStringLiteral("ENDERECO_ALMOXARIFADO"))
        .setValue(
            selectValue(sql::stockroomAddress(),
                        {{QStringLiteral("material"),
                          query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value()},
                         {QStringLiteral("almoxarifado"),
                          query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).value()}}));
}

// Reopens the average-cost query for the material, the company and the quantity in the main unit.
// The cost and total are copied into the row only while editing and when a row came back.
void TF_Item_Requisicao_Novo2::AtualizaCustoMedio()
{
    db::Query &query = item();
    Q_CustoMedio->close();
    Q_CustoMedio->paramByName(QStringLiteral("material"))
        .setValue(query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value());
    Q_CustoMedio->paramByName(QStringLiteral("empresa")).setValue(company());
    Q_CustoMedio->paramByName(QStringLiteral("quantidade"))
        .setValue(query.fieldByName(QStringLiteral("QUANTIDADE_REQUISITADA")).asFloat());
    Q_CustoMedio->Open();
    if (isEditing(&query) && !Q_CustoMedio->isEmpty()) {
        query.fieldByName(QStringLiteral("CUSTO_MEDIO"))
            .setValue(Q_CustoMedio->fieldByName(QStringLiteral("CUSTO_MEDIO")).value());
        query.fieldByName(QStringLiteral("VALOR_SAIDA"))
            .setValue(Q_CustoMedio->fieldByName(QStringLiteral("CUSTO_TOTAL")).value());
    }
}

// Converts the typed quantity in the typed unit into the material's main unit. A null result means
// the unit does not belong to the material. The cost is recomputed after the conversion, since it
// reads QUANTIDADE_REQUISITADA.
void TF_Item_Requisicao_Novo2::DBEdit2Exit()
{
    db::Query &query = item();
    if (!isEditing(&query))
        return;
    const QVariant converted = selectValue(
        sql::convertedQuantity(),
        {{QStringLiteral("material"), query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value()},
         {QStringLiteral("quantidade"),
          query.fieldByName(QStringLiteral("QUANTIDADE_DIGITADA")).value()},
         {QStringLiteral("unidade"),
          query.fieldByName(QStringLiteral("CODIGO_UNIDADE_DIGITADA")).value()}});
    if (converted.isNull())
        refuse(QStringLiteral("Unidade medida inválida para o material informado !"),
               ui::MsgDlgType::Error, DBEdit2);
    query.fieldByName(QStringLiteral("QUANTIDADE_REQUISITADA")).setValue(converted);
    AtualizaCustoMedio();
}

void TF_Item_Requisicao_Novo2::DBEdit11Exit()
{
    db::Query &query = item();
    if (isEditing(&query)) {
        db::Field unit = query.fieldByName(QStringLiteral("CODIGO_UNIDADE_DIGITADA"));
        // Writes the upper-case unit only when it differs, so an unchanged code does not change
        // the row.
        if (unit.asString() != unit.asString().toUpper())
            unit.setValue(unit.asString().toUpper());
    }
    // With a material present, a new unit is converted at once through DBEdit2Exit.
    if (!query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).isNull())
        DBEdit2Exit();
}

// Sets the cost object's description, empty when the code is unknown. A null code is accepted
// here; the before-post check decides whether one is required.
void TF_Item_Requisicao_Novo2::DBEdit3Exit()
{
    db::Query &query = item();
    if (!isEditing(&query))
        return;
    const QVariant objeto = query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
    const auto found = openSelect(sql::costObject(), {{QStringLiteral("objeto"), objeto}});
    query.fieldByName(QStringLiteral("Descrição Objeto Custo"))
        .setValue(found->isEmpty() ? QVariant()
                                   : found->fieldByName(QStringLiteral("DESCRICAO")).value());
    // A code that is unknown or inactive is refused. Focus goes to the asset field when the
    // cost-object edit is read-only, as when the account imposes the cost object.
    if (!objeto.isNull() &&
        (found->isEmpty() || found->fieldByName(QStringLiteral("ATIVO")).asFloat() == 0))
        refuse(QStringLiteral("Objeto de Custo não esta Ativo!!"), ui::MsgDlgType::Warning,
               DBEdit3->isReadOnly() ? static_cast<QWidget *>(edtBem)
                                     : static_cast<QWidget *>(DBEdit3));
    refreshQuotaPanel();
}

// Checks the budget code in order: description, presence, active state, the account's rules under
// the unified chart, then that the material allows it. Grava runs this before saving, and the
// budget-code search runs it after a choice.
void TF_Item_Requisicao_Novo2::ValidaContaContabil()
{
    db::Query &query = item();
    const QVariant empenho = query.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
    const auto found = openSelect(sql::budgetCode(), {{QStringLiteral("empenho"), empenho}});
    if (isEditing(&query))
        query.fieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
            .setValue(found->isEmpty() ? QVariant()
                                       : found->fieldByName(QStringLiteral("DESCRICAO")).value());
    if (empenho.isNull())
        refuse(QStringLiteral("Informar %1!").arg(label()), ui::MsgDlgType::Warning, DBEdit5);
    if (!found->isEmpty() && found->fieldByName(QStringLiteral("ATIVO")).asFloat() == 0)
        refuse(QStringLiteral("%1 Desativado!!").arg(label()), ui::MsgDlgType::Warning, DBEdit5);
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(empenho);
    const QVariant allowed = selectValue(
        sql::allowedBudgetCodeCount(false, false),
        {{QStringLiteral("material"), query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value()},
         {QStringLiteral("empenho"), empenho}});
    // No field takes focus when the budget-code edit is disabled because the material's group
    // imposes the code.
    if (allowed.toInt() == 0)
        refuse(QStringLiteral("%1 não cadastrado no grupo de família do material, não visível no "
                              "módulo financeiro ou não permitido para o usuário!")
                   .arg(label()),
               ui::MsgDlgType::Warning, DBEdit5->isEnabled() ? DBEdit5 : nullptr);
}

// Applies the account of the budget code to the cost object. Both POSSUI_CENTRO_CUSTO and
// POSSUI_OBJETO_CUSTO at 1 impose the account's cost object and lock it. A nonzero centre
// otherwise unlocks it, when allowed, and keeps its value. A centre of 0, or no account row,
// clears and locks it, but only while editing. For example, centre 1 with objects 2 takes the
// second branch.
void TF_Item_Requisicao_Novo2::verifica_conta_contabil(const QVariant &codigo_empenho)
{
    db::Query &query = item();
    Q_ContaContabil->close();
    Q_ContaContabil->paramByName(QStringLiteral("codigo_empenho")).setValue(codigo_empenho);
    Q_ContaContabil->paramByName(QStringLiteral("codigo_empresa")).setValue(company());
    Q_ContaContabil->Open();
    // A browsed row is put into edit first, so the cost object can be written.
    if (!isEditing(&query) && !query.isEmpty())
        query.edit();
    const double centro =
        Q_ContaContabil->isEmpty()
            ? 0
            : Q_ContaContabil->fieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).asFloat();
    const double objetos =
        Q_ContaContabil->isEmpty()
            ? 0
            : Q_ContaContabil->fieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).asFloat();
    if (centro == 1 && objetos == 1) {
        query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))
            .setValue(Q_ContaContabil->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value());
        query.fieldByName(QStringLiteral("Descrição Objeto Custo"))
            .setValue(Q_ContaContabil->fieldByName(QStringLiteral("DESCRICAO")).value());
        b_objeto_custo->setEnabled(false);
        DBEdit3->setReadOnly(true);
    } else if (centro != 0) {
        // The cost object is unlocked only for a requisition still "Não", or under the permission
        // to change attended ones.
        if (mayChangeAttended() || atendidaOf(Q_Requisicao_) == QStringLiteral("Não")) {
            b_objeto_custo->setEnabled(true);
            DBEdit3->setReadOnly(false);
        }
    } else if (isEditing(&query)) {
        query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).clear();
        query.fieldByName(QStringLiteral("Descrição Objeto Custo")).clear();
        b_objeto_custo->setEnabled(false);
        DBEdit3->setReadOnly(true);
    }
}

// A nonzero asset code must exist and be active ("A"); its ID_BEM and description are then copied.
// A code of 0 or null clears both. Either way the cost object is then derived from the asset and
// checked by DBEdit3Exit.
void TF_Item_Requisicao_Novo2::edtBemExit()
{
    db::Query &query = item();
    if (!isEditing(&query))
        return;
    const QVariant code = query.fieldByName(QStringLiteral("CODIGO_BEM")).value();
    const auto clearAsset = [&] {
        query.fieldByName(QStringLiteral("ID_BEM")).clear();
        query.fieldByName(QStringLiteral("DESCRICAO_BEM")).clear();
    };
    if (code.toLongLong() != 0) {
        const auto found = openSelect(sql::asset(), {{QStringLiteral("codigo_bem"), code}});
        if (found->isEmpty()) {
            clearAsset();
            refuse(QStringLiteral("ATENÇÃO: O Bem não foi localizado !"), ui::MsgDlgType::Error);
        }
        if (found->fieldByName(QStringLiteral("ATIVO")).asString() != QLatin1String("A")) {
            clearAsset();
            refuse(QStringLiteral("ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!"),
                   ui::MsgDlgType::Error);
        }
        query.fieldByName(QStringLiteral("ID_BEM"))
            .setValue(found->fieldByName(QStringLiteral("ID_BEM")).value());
        query.fieldByName(QStringLiteral("DESCRICAO_BEM"))
            .setValue(found->fieldByName(QStringLiteral("DESCRICAO")).value());
    } else {
        clearAsset();
    }
    const QVariant objeto = selectValue(
        sql::assetCostObject(),
        {{QStringLiteral("id_bem"), query.fieldByName(QStringLiteral("ID_BEM")).value()}});
    // A null cost object for the asset is stored as 0, not null.
    query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))
        .setValue(objeto.isNull() ? QVariant(0) : objeto);
    DBEdit3Exit();
}

// ---- panels -----------------------------------------------------------------------------

void TF_Item_Requisicao_Novo2::refreshStockPanel()
{
    // Queries the stock position only when the row has both a material and a stockroom; an empty
    // dataset counts as neither. Otherwise the query stays closed, so showFigures blanks the
    // values and the cover returns.
    db::Query &query = item();
    const QVariant material =
        query.isEmpty() ? QVariant() : query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value();
    const QVariant stockroom =
        query.isEmpty() ? QVariant()
                        : query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).value();
    const bool both = !material.isNull() && !stockroom.isNull();
    Q_PosicaoEstoque->close();
    if (both) {
        Q_PosicaoEstoque->paramByName(QStringLiteral("material")).setValue(material);
        Q_PosicaoEstoque->paramByName(QStringLiteral("almoxarifado")).setValue(stockroom);
        Q_PosicaoEstoque->Open();
    }
    Panel1->setVisible(!both);
    showFigures();
}

void TF_Item_Requisicao_Novo2::refreshQuotaPanel()
{
    db::Query &query = item();
    // An empty dataset leaves the quota panel exactly as it was.
    if (query.isEmpty())
        return;
    const QVariant material = query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value();
    const QVariant objeto = query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
    const bool both = !material.isNull() && !objeto.isNull();
    Q_CotaConsumo->close();
    // The month and year come from onShow; every parameter is bound even when the query is not
    // opened.
    Q_CotaConsumo->paramByName(QStringLiteral("mes")).setValue(mes);
    Q_CotaConsumo->paramByName(QStringLiteral("codigo_empresa")).setValue(company());
    Q_CotaConsumo->paramByName(QStringLiteral("ano")).setValue(ano);
    Q_CotaConsumo->paramByName(QStringLiteral("codigo_objeto_custo")).setValue(objeto);
    Q_CotaConsumo->paramByName(QStringLiteral("codigo_material")).setValue(material);
    if (both)
        Q_CotaConsumo->Open();
    Panel2->setVisible(!both);
    showFigures();
}

void TF_Item_Requisicao_Novo2::showFigures()
{
    // Panel values are blank while their query is closed or empty. The computed labels are
    // rewritten only when the item has a row; with no row they keep their last text.
    const QString mask = QStringLiteral(",0.000");
    auto put = [&](db::Query &query, QLabel *label, const char *field) {
        label->setText(
            query.isOpen() && !query.isEmpty()
                ? ui::FormatFloat(mask, query.fieldByName(QString::fromLatin1(field)).asFloat())
                : QString());
    };
    put(*Q_PosicaoEstoque, lblEstoqueFisico, "ESTOQUE_MATERIAL");
    put(*Q_PosicaoEstoque, lblReservado, "RESERVADO");
    put(*Q_PosicaoEstoque, lblDisponivel, "DISPONIVEL");
    put(*Q_CotaConsumo, lblCota, "COTA");
    put(*Q_CotaConsumo, lblNaoRetirado, "REQUISITADO");
    put(*Q_CotaConsumo, lblConsumido, "CONSUMIDO");
    put(*Q_CotaConsumo, lblSaldoCota, "SALDO");
    db::Query &query = item();
    if (query.isOpen() && !query.isEmpty()) {
        auto fieldText = [&](const char *field, const QString &format) {
            const std::optional<db::Field> found = query.findField(QString::fromLatin1(field));
            if (!found || found->isNull())
                return QString();
            return format.isEmpty() ? found->asString() : ui::FormatFloat(format, found->asFloat());
        };
        // The quantity in the main unit with five decimals, a space, then the unit; either part
        // missing leaves only the space and the other.
        DBText4->setText(fieldText("QUANTIDADE_REQUISITADA", QStringLiteral(",0.00000")) +
                         QLatin1Char(' ') + fieldText("CODIGO_UNIDADE_MEDIDA", QString()));
        DBText16->setText(fieldText("CUSTO_MEDIO", QStringLiteral(",0.00")));
        DBText17->setText(fieldText("VALOR_SAIDA", QStringLiteral(",0.00")));
        DBText18->setText(fieldText("USUARIO_CRIACAO", QString()));
    }
}

// ---- searches ---------------------------------------------------------------------------

namespace {

// The column search of the suite: word search, first operator and field, column 2 returned.
QVariant columnSearch(const QString &statement, int resultField = 2, int defaultField = 1)
{
    // With no global search window there is nothing to search, and the null result reads to every
    // caller as a cancelled search.
    framework::TF_PesquisaGlobal2 *search = module::globals().F_PesquisaGlobal2;
    if (!search)
        return {};
    return search->Open(statement, resultField, defaultField, 1, framework::pgWordSearch);
}

QVariant plainSearch(const QString &statement, int resultField, bool wordSearch)
{
    // The search window is global, so its statement, result column and word search are set again
    // on each call.
    framework::TF_PesquisaGlobal *search = module::globals().F_PesquisaGlobal;
    if (!search)
        return {};
    search->Query->close();
    search->Query->setSql(statement);
    search->ResultField = resultField;
    search->WordSearch = wordSearch;
    return search->Open();
}

QString number(const QVariant &value)
{
    // Codes enter statement text as whole numbers: 12.0 gives "12", and null gives "0".
    return QString::number(value.toLongLong());
}

} // namespace

void TF_Item_Requisicao_Novo2::b_FuncionarioClick()
{
    const QVariant code = columnSearch(QStringLiteral(
        "SELECT NOME \"Nome\", CODIGO_FUNCIONARIO \"Funcionário\" FROM KORVA_RH.FUNCIONARIO"));
    if (code.isNull())
        return;
    // The choice goes through Edit1Exit like a typed code, loading the name and, in type "F", the
    // cost object.
    Edit1->setText(number(code));
    Edit1Exit();
}

void TF_Item_Requisicao_Novo2::b_almoxarifadoClick()
{
    db::Query &query = item();
    const QVariant material = query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value();
    // The stockroom search needs the material; the material and the company enter its text as
    // numbers.
    if (material.isNull())
        refuse(QStringLiteral("É Necessário Informar o Material!"), ui::MsgDlgType::Warning);
    if (!DBEdit4->isEnabled() || !isEditing(&query))
        return;
    const QVariant code =
        columnSearch(sql::stockroomSearch().arg(number(material), number(company())));
    if (code.isNull())
        return;
    query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).setValue(code);
    DBEdit4Exit();
}

void TF_Item_Requisicao_Novo2::b_objeto_custoClick()
{
    // Under the unified chart, an account with POSSUI_OBJETO_CUSTO above 1 limits the list to the
    // account's cost objects. Values 0 and 1 add no limit, since verifica_conta_contabil handles
    // them. Otherwise the list is limited to the group's links for the family, group and budget
    // code.
    focusField(DBEdit3);
    db::Query &query = item();
    if (!isEditing(&query))
        return;
    QString restriction;
    if (plano_contas_unificado == 1) {
        verifica_conta_contabil(query.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
        if (!Q_ContaContabil->isEmpty() &&
            Q_ContaContabil->fieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).asFloat() > 1)
            restriction =
                QStringLiteral("AND OC.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM "
                               "KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE "
                               "X.CODIGO_CONTA_CONTABIL = %1)")
                    .arg(
                        number(Q_ContaContabil->fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))
                                   .value()));
    } else {
        restriction =
            QStringLiteral("AND OC.CODIGO_OBJETO_CUSTO IN (SELECT G.CODIGO_OBJETO_CUSTO FROM "
                           "KORVA_MAT.GRUPO_OBJETO_EMPENHO G WHERE G.CODIGO_FAMILIA = %1 AND "
                           "G.CODIGO_GRUPO = %2 AND G.CODIGO_EMPENHO = %3)")
                .arg(number(query.fieldByName(QStringLiteral("CODIGO_FAMILIA")).value()),
                     number(query.fieldByName(QStringLiteral("CODIGO_GRUPO")).value()),
                     number(query.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value()));
    }
    // The user name enters the statement as a quoted literal, so each quote inside it is doubled.
    QString user = UsuarioBanco();
    user.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QVariant code = columnSearch(
        sql::costObjectSearch().arg(QLatin1Char('\'') + user + QLatin1Char('\''), restriction));
    if (code.isNull())
        return;
    query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(code);
    DBEdit3Exit();
}

void TF_Item_Requisicao_Novo2::SpeedButton1Click()
{
    db::Query &query = item();
    if (!isEditing(&query))
        return;
    // The material and company are numbers: they enter the text as such.
    QString statement = sql::allowedBudgetCodes(plano_contas_unificado == 1);
    // Each ":material" and ":empresa" in the text is replaced by the number itself before the
    // search runs.
    statement.replace(QStringLiteral(":material"),
                      number(query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value()));
    statement.replace(QStringLiteral(":empresa"), number(company()));
    const QVariant code = columnSearch(statement);
    if (code.isNull())
        return;
    query.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(code);
    ValidaContaContabil();
}

void TF_Item_Requisicao_Novo2::b_unidadeClick()
{
    db::Query &query = item();
    if (!isEditing(&query))
        return;
    // The search lists the material's units; the quantity in the main unit is recomputed later, by
    // the unit's or quantity's exit or at the post, not here.
    const QVariant unit = plainSearch(
        sql::unitSearch().arg(number(query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value())),
        2, false);
    if (unit.isNull())
        return;
    query.fieldByName(QStringLiteral("CODIGO_UNIDADE_DIGITADA")).setValue(unit);
}

void TF_Item_Requisicao_Novo2::b_equipamentoClick()
{
    db::Query &query = item();
    if (!isEditing(&query))
        return;
    const QVariant code = plainSearch(sql::assetSearch(), 2, true);
    if (code.isNull())
        return;
    // The chosen asset then goes through edtBemExit like a typed code.
    query.fieldByName(QStringLiteral("CODIGO_BEM")).setValue(code);
    edtBemExit();
}

void TF_Item_Requisicao_Novo2::b_materialClick()
{
    if (!DBEdit1->isEnabled())
        return;
    db::Query &query = item();
    if (!isEditing(&query))
        return;
    // The material search returns the material and a stockroom. The stockroom is taken only when
    // its edit is enabled; otherwise the row keeps its own.
    TF_PesquisaMaterial search(this);
    search.FCodigoEmpresa = company().toInt();
    if (search.Open(sql::materialSearch(), 1, 2, 1, framework::pgWordSearch).isNull())
        return;
    query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).setValue(search.CodigoMaterial);
    const bool stockroomEditable = DBEdit4->isEnabled();
    if (stockroomEditable)
        query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO"))
            .setValue(search.CodigoAlmoxarifado.isEmpty() ? QVariant()
                                                          : QVariant(search.CodigoAlmoxarifado));
    const auto reject = [&](const QString &text) {
        query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).clear();
        if (stockroomEditable)
            query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).clear();
        refuse(text, ui::MsgDlgType::Error, DBEdit1);
    };
    // No stock rows, or a quantity of 0 or less, clears the material (and the stockroom taken) and
    // is refused.
    if (search.stockRows() == 0)
        reject(QStringLiteral("Não existe materiais disponível para esse Almoxarifado, por favor, "
                              "Verifique!"));
    if (search.QuantidadeMaterial <= 0)
        reject(QStringLiteral("Material sem saldo em Estoque, por favor, Verifique!"));
    // The material's exit runs first, so it finds the stockroom already set and does not propose
    // another; the stockroom's exit then validates it.
    DBEdit1Exit();
    if (stockroomEditable)
        DBEdit4Exit();
}

// ---- the item's defaults and its checks at post -----------------------------------------

void TF_Item_Requisicao_Novo2::checkConsumptionQuota(double quantity)
{
    // Gathers company, header year and month, cost object and material for checkQuota. An edited
    // item also passes its stored requisition year and number; a new one leaves them null.
    db::Query &query = item();
    QuotaItem quota{company(), ano, mes,
                    query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value(),
                    query.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value(), {}, {}};
    if (query.state() == db::DatasetState::Edit) {
        quota.storedYear = query.fieldByName(QStringLiteral("ANO_REQUISICAO")).value();
        quota.storedNumber = query.fieldByName(QStringLiteral("NUMERO_REQUISICAO")).value();
    }
    checkQuota(quota, quantity);
}

void TF_Item_Requisicao_Novo2::Q_Item_RequisicaoNewRecord(db::Query &query)
{
    // Fills a new item's defaults. In an employee requisition with a typed employee, the cost
    // object comes from that employee; otherwise it comes from the current user's employee. Year,
    // number, creator and any asset come from the header, and the approved quantity starts at 0.
    const bool employeeRequisition =
        headerValue("TIPO_REQUISICAO").toString().trimmed() == QLatin1String("F");
    const qint64 employee = Edit1->text().toLongLong();
    QVariant objeto;
    if (employeeRequisition && employee != 0)
        objeto = selectValue(sql::employee(), {{QStringLiteral("funcionario"), employee}}).isNull()
                     ? QVariant()
                     : openSelect(sql::employee(), {{QStringLiteral("funcionario"), employee}})
                           ->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))
                           .value();
    else {
        const auto mine =
            openSelect(sql::userEmployee(), {{QStringLiteral("usuario"), UsuarioBanco()}});
        if (!mine->isEmpty())
            objeto = mine->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
    }
    query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(objeto);
    query.fieldByName(QStringLiteral("Descrição Objeto Custo"))
        .setValue(selectValue(sql::costObject(), {{QStringLiteral("objeto"), objeto}}));
    query.fieldByName(QStringLiteral("ANO_REQUISICAO")).setValue(headerValue("ANO_REQUISICAO"));
    query.fieldByName(QStringLiteral("NUMERO_REQUISICAO"))
        .setValue(headerValue("NUMERO_REQUISICAO"));
    query.fieldByName(QStringLiteral("QUANTIDADE_APROVADA")).setValue(0);
    // A visible destination panel imposes the header's origin stockroom and locks it; otherwise
    // the stockroom is editable.
    if (destinationPanelVisible && destinationPanelVisible()) {
        const QVariant origin = headerValue("CODIGO_ALMOXARIFADO_ORIGEM");
        query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).setValue(origin);
        query.fieldByName(QStringLiteral("Descricao Almoxarifado"))
            .setValue(
                selectValue(sql::stockroomName(), {{QStringLiteral("almoxarifado"), origin}}));
        enableStockroom(false);
    } else {
        enableStockroom(true);
    }
    const QVariant headerAsset = headerValue("CODIGO_BEM");
    if (headerAsset.toLongLong() != 0) {
        // The asset itself too: the item stores ID_BEM, which only the asset's exit sets.
        query.fieldByName(QStringLiteral("ID_BEM")).setValue(headerValue("ID_BEM"));
        query.fieldByName(QStringLiteral("CODIGO_BEM")).setValue(headerAsset);
        query.fieldByName(QStringLiteral("DESCRICAO_BEM")).setValue(headerValue("DESCRICAO_BEM"));
    }
    query.fieldByName(QStringLiteral("USUARIO_CRIACAO")).setValue(headerValue("USUARIO_CRIACAO"));
}

// Runs each time an item row is posted and repeats the exits' checks in numbered order, refusing
// at the first failure. On the way it writes the converted quantity, the value and the stockroom's
// name. An approving user also approves the item and the header.
void TF_Item_Requisicao_Novo2::Q_Item_RequisicaoBeforePost(db::Query &query)
{
    const auto field = [&](const char *name) {
        return query.fieldByName(QString::fromLatin1(name));
    };
    // The attended state is read once here and used by steps 8, 9 and 14.
    const QVariant material = field("CODIGO_MATERIAL").value();
    const QString user = UsuarioBanco();
    const QString atendida = atendidaOf(Q_Requisicao_);

    // 1. No asset code, no asset.
    if (field("CODIGO_BEM").isNull()) {
        field("ID_BEM").clear();
        field("DESCRICAO_BEM").clear();
    }

    // 2. The typed quantity in the material's unit.
    const QVariant converted =
        selectValue(sql::convertedQuantity(),
                    {{QStringLiteral("material"), material},
                     {QStringLiteral("quantidade"), field("QUANTIDADE_DIGITADA").value()},
                     {QStringLiteral("unidade"), field("CODIGO_UNIDADE_DIGITADA").value()}});
    if (converted.isNull())
        refuse(QStringLiteral("Unidade medida inválida para o material informado !"),
               ui::MsgDlgType::Error, DBEdit2);
    field("QUANTIDADE_REQUISITADA").setValue(converted);

    // 3. An authorising user approves the item by saving it; the header learns it once every
    //    check has passed (below), inside the same save.
    const bool approves = selectValue(sql::approveRight(),
                                      {{QStringLiteral("familia"), field("CODIGO_FAMILIA").value()},
                                       {QStringLiteral("grupo"), field("CODIGO_GRUPO").value()},
                                       {QStringLiteral("usuario"), user}})
                              .toInt() == 1;

    // 4. Cost object.
    const QVariant objeto = field("CODIGO_OBJETO_CUSTO").value();
    // The requirement comes from the header's REQUER_OBJETO_CUSTO when it has one, otherwise from
    // the movement type. A cost object that is present must be one the user may use.
    if (objeto.isNull()) {
        QVariant requer = headerValue("REQUER_OBJETO_CUSTO");
        if (requer.isNull())
            requer = BuscaValor(QStringLiteral("KORVA_MAT.TIPO_MOVIMENTACAO"),
                                QStringLiteral("REQUER_OBJETO_CUSTO"),
                                QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"),
                                headerValue("CODIGO_TIPO_MOVIMENTACAO"));
        if (requer.toInt() == 1)
            refuse(QStringLiteral("Atenção! Para este tipo de movimentação escolhida, é "
                                  "obrigatório informar o Objeto de Custo!"),
                   ui::MsgDlgType::Error, DBEdit3);
    } else if (selectValue(sql::userMayUseCostObject(),
                           {{QStringLiteral("usuario"), user}, {QStringLiteral("objeto"), objeto}})
                   .toInt() == 0) {
        refuse(QStringLiteral("ATENÇÃO: O usuário corrente não tem permissão para utilizar o "
                              "objeto custo informado !"),
               ui::MsgDlgType::Error, DBEdit3);
    }

    // 5. A conversion to nothing.
    const double requested = field("QUANTIDADE_REQUISITADA").asFloat();
    // Zero or less after conversion raises a standard exception instead of a refusal. The value is
    // then the quantity times the average cost at the header's date, so 4 units at a cost of 2.5
    // give 10, whatever AtualizaCustoMedio wrote.
    if (requested <= 0)
        throw std::runtime_error(
            "Falha na conversão de unidade ! Verifique a unidade de medida informada.");

    // 6. Value at the requisition's date.
    field("VALOR_SAIDA")
        .setValue(requested *
                  selectValue(QStringLiteral("SELECT KORVA_MAT.CUSTO_MEDIO(:material, :data, "
                                             ":empresa) FROM DUAL"),
                              {{QStringLiteral("material"), material},
                               {QStringLiteral("data"), headerValue("DATA")},
                               {QStringLiteral("empresa"), company()}})
                      .toDouble());

    // 7. Stockroom.
    const QVariant stockroom = field("CODIGO_ALMOXARIFADO").value();
    // The same stockroom check as its exit; an empty name aborts the post with focus on the
    // stockroom.
    const QString stockroomName = ValidaAlmoxarifado(stockroom, company(), material);
    field("Descricao Almoxarifado").setValue(stockroomName);
    if (stockroomName.isEmpty()) {
        focusField(DBEdit4);
        ui::abortAction();
    }

    // 8. Availability, leaving this requisition's own reservation out; exact quantities.
    if (atendida == QStringLiteral("Não")) {
        // Only while the requisition is "Não". It compares the requested quantity with
        // availability that leaves this requisition's own reservation out. For example, 10
        // requested against 8 available is refused unless negative stock is allowed.
        const auto figures =
            openSelect(sql::availabilityForItem(),
                       {{QStringLiteral("material"), material},
                        {QStringLiteral("almoxarifado"), stockroom},
                        {QStringLiteral("ano"), field("ANO_REQUISICAO").value()},
                        {QStringLiteral("numero"), field("NUMERO_REQUISICAO").value()}});
        const double available =
            figures->fieldByName(QStringLiteral("ESTOQUE_DISPONIVEL")).asFloat();
        const double stock = figures->fieldByName(QStringLiteral("ESTOQUE_MATERIAL")).asFloat();
        if (requested > available &&
            figures->fieldByName(QStringLiteral("PERMITE_ESTOQUE_NEGATIVO")).asFloat() == 0)
            refuse(QStringLiteral("Quantidade de estoque insuficiente! (Saldo Estoque: %1; "
                                  "Reservado: %2; Disponível: %3)")
                       .arg(qty(stock), qty(stock - available), qty(available)),
                   ui::MsgDlgType::Information, DBEdit2);
    }

    // 9. Blocked material.
    if (!(mayChangeAttended() && atendida != QStringLiteral("Não")) &&
        selectValue(sql::latestBlock(), {{QStringLiteral("material"), material}}).toString() ==
            QLatin1String("B"))
        refuse(QStringLiteral("Não é possível realizar esta operação com um material bloqueado !"),
               ui::MsgDlgType::Error, DBEdit1);

    // 10. The budget code exists.
    const QVariant empenho = field("CODIGO_EMPENHO").value();
    // The budget code must exist; only a non-null result is tested.
    if (selectValue(sql::budgetCode(), {{QStringLiteral("empenho"), empenho}}).isNull())
        refuse(QStringLiteral("Empenho inválido !"), ui::MsgDlgType::Error, DBEdit5);

    // 11. The group's link to the budget code (and cost object).
    const QVariant groupCode =
        selectValue(QStringLiteral("SELECT CODIGO_EMPENHO FROM KORVA_MAT.GRUPO WHERE "
                                   "CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo"),
                    {{QStringLiteral("familia"), field("CODIGO_FAMILIA").value()},
                     {QStringLiteral("grupo"), field("CODIGO_GRUPO").value()}});
    // The group's link to the budget code is checked only when the group has no code of its own
    // and the chart is not unified. With a cost object, the link must include it too.
    if (groupCode.isNull() && plano_contas_unificado == 0) {
        Bindings link{{QStringLiteral("familia"), field("CODIGO_FAMILIA").value()},
                      {QStringLiteral("grupo"), field("CODIGO_GRUPO").value()},
                      {QStringLiteral("empenho"), empenho}};
        if (!objeto.isNull())
            link.append({QStringLiteral("objeto"), objeto});
        if (selectValue(sql::groupLink(!objeto.isNull()), link).toInt() == 0)
            refuse(QStringLiteral("Empenho inválido para o material e objeto de custo informado !"),
                   ui::MsgDlgType::Error, DBEdit5);
    }

    // 12. Asset, when the movement asks for one.
    if (!pnlEquipamento->isHidden()) {
        // Applies only when the asset panel was not hidden by onShow. The item needs an ID_BEM,
        // the asset must not be written off, and the cost object must not belong to a written-off
        // asset.
        if (field("ID_BEM").isNull())
            refuse(QStringLiteral("É obrigatório a escolha de um bem.!"), ui::MsgDlgType::Warning,
                   edtBem);
        if (selectValue(sql::writtenOffAsset(),
                        {{QStringLiteral("id_bem"), field("ID_BEM").value()}})
                .toInt() > 0)
            refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por "
                                  "favor verifique."),
                   ui::MsgDlgType::Error);
        if (!objeto.isNull()) {
            const auto assets = openSelect(sql::writtenOffAssetOfCostObject(),
                                           {{QStringLiteral("objeto"), objeto}});
            if (!assets->isEmpty() && !assets->field(0).isNull())
                refuse(
                    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está "
                                   "vinculado a um Bem que já foi baixado. Por favor verifique."),
                    ui::MsgDlgType::Error);
        }
    }

    // 13. Quota of the row's own material and cost object.
    if (field("CONTROLA_COTA_CONSUMO").asFloat() == 1)
        checkConsumptionQuota(requested);

    // 14. Unified chart: the account's cost objects and visibility.
    if (plano_contas_unificado == 1) {
        // Under the unified chart, an account with cost objects must list the row's one. An
        // account without cost centres, or no account, clears the cost object. A budget code that
        // is present must be a valid account of the company.
        verifica_conta_contabil(empenho);
        const bool account = !Q_ContaContabil->isEmpty();
        if (account &&
            Q_ContaContabil->fieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).asFloat() >= 1 &&
            selectValue(
                sql::accountCostObject(),
                {{QStringLiteral("codigo_conta_contabil"),
                  Q_ContaContabil->fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).value()},
                 {QStringLiteral("objeto"), field("CODIGO_OBJETO_CUSTO").value()}})
                    .toInt() == 0)
            refuse(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! "
                                  "Verificar Tabela de Rateio! "),
                   ui::MsgDlgType::Error, DBEdit3);
        if ((!account ||
             Q_ContaContabil->fieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).asFloat() == 0) &&
            !field("CODIGO_OBJETO_CUSTO").isNull())
            field("CODIGO_OBJETO_CUSTO").clear();
        if (!empenho.isNull() &&
            selectValue(sql::leafAccount(), {{QStringLiteral("empenho"), empenho},
                                             {QStringLiteral("empresa"), company()}})
                    .toInt() == 0)
            refuse(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não "
                                  "visível no Módulo Financeiro! É necessário configurá-la no "
                                  "cadastro de Plano de Contas! "),
                   ui::MsgDlgType::Error, DBEdit5);
    }

    // 15. A material that can be requested.
    if (selectValue(sql::materialOfKindM(), {{QStringLiteral("material"), material}}).toInt() == 0)
        refuse(QStringLiteral("Código do Material inválido! "), ui::MsgDlgType::Error, DBEdit1);

    // The right to request, refused at the material's exit, is checked again here.
    if (selectValue(sql::requestRight(),
                    {{QStringLiteral("familia"), field("CODIGO_FAMILIA").value()},
                     {QStringLiteral("grupo"), field("CODIGO_GRUPO").value()},
                     {QStringLiteral("usuario"), user}})
            .toInt() != 1)
        refuse(QStringLiteral("O usuário não possui permissão de requisitar este produto !"),
               ui::MsgDlgType::Error, DBEdit1);

    // 16. The budget code is one the material allows.
    const bool unified = ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt() == 1;
    Bindings allowed{{QStringLiteral("material"), material}, {QStringLiteral("empenho"), empenho}};
    if (unified)
        allowed.append({QStringLiteral("empresa"), company()});
    if (selectValue(sql::allowedBudgetCodeCount(true, unified), allowed).toInt() == 0)
        refuse(QStringLiteral("%1 %2 não cadastrado no grupo de família do material ou não "
                              "permitido para o usuário!")
                   .arg(unified ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"),
                        shortNumber(empenho)),
               ui::MsgDlgType::Warning, DBEdit5);

    // The approved quantity becomes the requested one. The header's approval statement runs at
    // once, while the item row itself stays cached until the updates are applied.
    if (approves) {
        field("QUANTIDADE_APROVADA").setValue(requested);
        db::Query approve;
        approve.setSql(sql::approveHeader());
        approve.paramByName(QStringLiteral("usuario")).setValue(user);
        approve.paramByName(QStringLiteral("ano")).setValue(field("ANO_REQUISICAO").value());
        approve.paramByName(QStringLiteral("numero")).setValue(field("NUMERO_REQUISICAO").value());
        approve.ExecSQL();
        // The header row shows the approver, upper-cased, only when it has AUTORIZANTE and is
        // being edited.
        if (std::optional<db::Field> autorizante =
                Q_Requisicao_.findField(QStringLiteral("AUTORIZANTE"));
            autorizante && isEditing(&Q_Requisicao_))
            autorizante->setValue(user.toUpper());
    }
}

} // namespace korva::requisitions
