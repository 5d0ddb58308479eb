/*
 * Browses the standard operating procedures code table and edits each procedure's code,
 * description and ordered steps. TF_Procedimento_Padrao is a CodeTableBrowse whose record window,
 * TF_Procedimento_Padrao_Detalhe, edits the browse's current row through the data source it is
 * given. That window reads the current procedure's steps into a read-only grid with AbreEtapas, on
 * show and after every step command. Steps are inserted, changed or deleted through
 * TF_Procedimento_Padrao_Detalhe_Item, which edits the current row of the steps' data source. A
 * procedure still being edited is saved before any step command, so that a step can carry the
 * procedure's key.
 */
#include "service_orders/TF_Procedimento_Padrao.h"

#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "service_orders/ScreenParts.h"
#include "service_orders/TF_Procedimento_PadraoStatements.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>

namespace korva::service_orders {

namespace sql = procedimento_padrao_sql;

namespace {

// The key column names also serve as the steps query's parameter and field names.
const QString procedureKey = QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO");
const QString stepKey = QStringLiteral("SEQUENCIAL_PROC_PADRAO_ITEM");

// Describes the procedure table to CodeTableBrowse. Typing in the browse does not locate a row,
// and clicking a title does not sort.
CodeTable procedures()
{
    CodeTable t;
    t.table = QStringLiteral("KORVA_MAN.PROCEDIMENTO_PADRAO");
    t.keyColumn = procedureKey;
    t.codeColumn = QStringLiteral("CODIGO_PROCEDIMENTO_PADRAO");
    t.sequence = QStringLiteral("korva_man.sq_procedimento_padrao");
    t.queryName = QStringLiteral("Q_Procedimento");
    t.browseName = QStringLiteral("F_Procedimento_Padrao");
    t.browseCaption = QStringLiteral("Procedimentos Operacionais Padrão");
    t.locatesOnTyping = false;
    t.sortsOnTitleClick = false;
    t.codeWidth = 120;
    return t;
}

// Gives both windows' forms the same margins and spacing.
QFormLayout *fieldsLayout()
{
    auto *fields = new QFormLayout;
    fields->setContentsMargins(4, 4, 4, 4);
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    return fields;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TF_Procedimento_Padrao_Detalhe_Item

TF_Procedimento_Padrao_Detalhe_Item::TF_Procedimento_Padrao_Detalhe_Item(
    ui::DataSource &DS_EtapasProcedimento, QWidget *parent)
    : TF_DetailGrid2(parent)
{
    // Every edit is bound to the steps' data source, so this window edits whichever step row is
    // current there.
    setObjectName(QStringLiteral("F_Procedimento_Padrao_Detalhe_Item"));
    setWindowTitle(QStringLiteral("Etapas Procedimento"));

    auto *fields = fieldsLayout();
    edtCodigo =
        boundEdit(clientArea(), QStringLiteral("edtCodigo"), DS_EtapasProcedimento, stepKey);
    // The step key is filled in by the steps query's afterInsert from the sequence, so it is shown
    // but never typed or tabbed into.
    edtCodigo->setReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    edtCodigo->setMaximumWidth(110);
    edtOrdem = boundEdit(clientArea(), QStringLiteral("edtOrdem"), DS_EtapasProcedimento,
                         QStringLiteral("ORDEM"));
    edtOrdem->setMaximumWidth(110);
    edtDescricao = boundEdit(clientArea(), QStringLiteral("edtDescricao"), DS_EtapasProcedimento,
                             QStringLiteral("DESCRICAO"));
    fields->addRow(QStringLiteral("Código"), edtCodigo);
    fields->addRow(QStringLiteral("Ordem"), edtOrdem);
    fields->addRow(QStringLiteral("Descrição"), edtDescricao);
    contentLayout()->addLayout(fields);
    contentLayout()->addStretch(1);

    // Tabbing starts at Ordem, because the code above it cannot take focus.
    FirstTabField = edtOrdem;
    resize(520, 200);
}

// ---------------------------------------------------------------------------------------
// TF_Procedimento_Padrao_Detalhe

TF_Procedimento_Padrao_Detalhe::TF_Procedimento_Padrao_Detalhe(ui::DataSource &DS_Procedimento,
                                                               QWidget *parent)
    : TF_DetailGrid2(parent)
    , procedureSource_(&DS_Procedimento)
{
    // The order of these steps matters. buildSteps binds the grid to DS_EtapasProcedimento, which
    // prepareSteps creates. The step window needs that data source too, so it is created after
    // prepareSteps. enableStepButtons runs once both the query and the buttons exist.
    setObjectName(QStringLiteral("F_Procedimento_Padrao_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Procedimentos Operacionais Padrão"));
    buildFields(DS_Procedimento);
    prepareSteps();
    buildSteps();
    connectStepCommands();

    F_Procedimento_Padrao_Detalhe_Item =
        new TF_Procedimento_Padrao_Detalhe_Item(*DS_EtapasProcedimento, this);

    FirstTabField = Codigo_Procedimento_Padrao;
    enableStepButtons();
    resize(640, 460);
}

void TF_Procedimento_Padrao_Detalhe::buildFields(ui::DataSource &DS_Procedimento)
{
    auto *fields = fieldsLayout();
    Codigo_Procedimento_Padrao =
        boundEdit(clientArea(), QStringLiteral("Codigo_Procedimento_Padrao"), DS_Procedimento,
                  QStringLiteral("CODIGO_PROCEDIMENTO_PADRAO"));
    // The procedure code is limited to 15 characters.
    Codigo_Procedimento_Padrao->setMaxLength(15);
    Codigo_Procedimento_Padrao->setMaximumWidth(140);
    DBEdit2 = boundEdit(clientArea(), QStringLiteral("DBEdit2"), DS_Procedimento,
                        QStringLiteral("DESCRICAO"));
    fields->addRow(QStringLiteral("Código"), Codigo_Procedimento_Padrao);
    fields->addRow(QStringLiteral("Descrição"), DBEdit2);
    contentLayout()->addLayout(fields);
}

// The steps: read for the procedure on show, written by the step window on its own.
void TF_Procedimento_Padrao_Detalhe::prepareSteps()
{
    Q_EtapasProcedimento = new db::Query(db::DataBaseName, this);
    Q_EtapasProcedimento->setObjectName(QStringLiteral("Q_EtapasProcedimento"));
    Q_EtapasProcedimento->setSql(sql::steps());
    UpdateSQL_EtapasProcedimento.insertSql = sql::insertStep();
    UpdateSQL_EtapasProcedimento.modifySql = sql::modifyStep();
    UpdateSQL_EtapasProcedimento.deleteSql = sql::deleteStep();
    // With cached updates, step edits are held in the query and written through the UpdateSql
    // statements set above.
    Q_EtapasProcedimento->setCachedUpdates(true);
    Q_EtapasProcedimento->setUpdateObject(&UpdateSQL_EtapasProcedimento);

    // A new step takes the current procedure's key and a fresh key from the step sequence. If
    // either assignment throws, the insert is cancelled before the error goes on, so no step row
    // stays without its keys.
    Q_EtapasProcedimento->afterInsert = [this](db::Query &steps) {
        try {
            steps.fieldByName(procedureKey)
                .setValue(procedureSource_->dataset()->fieldByName(procedureKey).value());
            steps.fieldByName(stepKey).setAsInteger(qint64(ProximoSequencial(sql::stepSequence())));
        } catch (...) {
            steps.cancel(); // no step without its key
            throw;
        }
    };
    // An empty Ordem or Descrição is reported and the post is aborted with ui::abortAction, so a
    // step is never stored without both.
    Q_EtapasProcedimento->beforePost = [](db::Query &steps) {
        if (steps.fieldByName(QStringLiteral("ORDEM")).asString().isEmpty()) {
            ui::MessageDlg(
                QStringLiteral("ATENÇÃO! O Campo Ordem é obrigatório. Por favor verifique."),
                ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
            ui::abortAction();
        }
        if (steps.fieldByName(QStringLiteral("DESCRICAO")).asString().isEmpty()) {
            ui::MessageDlg(
                QStringLiteral("ATENÇÃO! O Campo Descrição é obrigatório. Por favor verifique."),
                ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
            ui::abortAction();
        }
    };
    // The change and delete buttons are re-evaluated whenever the query opens, moves, closes or
    // loses a row, so they follow whether a current step exists.
    const auto enable = [this](db::Query &) {
        enableStepButtons();
    };
    Q_EtapasProcedimento->afterOpen = enable;
    Q_EtapasProcedimento->afterScroll = enable;
    Q_EtapasProcedimento->afterClose = enable;
    Q_EtapasProcedimento->afterDelete = enable;

    DS_EtapasProcedimento = new ui::DataSource(Q_EtapasProcedimento, this);
    DS_EtapasProcedimento->setObjectName(QStringLiteral("DS_EtapasProcedimento"));
}

// The steps' grid under their commands.
void TF_Procedimento_Padrao_Detalhe::buildSteps()
{
    GroupBox_Etapas = new QGroupBox(QStringLiteral("Etapas Procedimento"), clientArea());
    GroupBox_Etapas->setObjectName(QStringLiteral("GroupBox_Etapas"));
    auto *group = new QVBoxLayout(GroupBox_Etapas);
    group->setContentsMargins(8, 8, 8, 8);
    group->setSpacing(6);

    const auto stepButton = [this](const QString &name, const QString &caption, const QString &hint,
                                   QStyle::StandardPixmap glyph) {
        auto *button = new ui::SpeedButton(name, caption, hint, GroupBox_Etapas);
        button->setIcon(style()->standardIcon(glyph));
        return button;
    };
    btnInserir = stepButton(QStringLiteral("btnInserir"), QStringLiteral("&Inserir"),
                            QStringLiteral("Inserir Etapas Procedimento"), QStyle::SP_FileIcon);
    btnAlterar =
        stepButton(QStringLiteral("btnAlterar"), QStringLiteral("&Alterar"),
                   QStringLiteral("Altera Etapas Procedimento"), QStyle::SP_FileDialogDetailedView);
    btnExcluir = stepButton(QStringLiteral("btnExcluir"), QStringLiteral("E&xcluir"),
                            QStringLiteral("Exclui Etapas Procedimento"), QStyle::SP_TrashIcon);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(btnInserir);
    buttons->addWidget(btnAlterar);
    buttons->addWidget(btnExcluir);
    buttons->addStretch(1);
    group->addLayout(buttons);

    grdEtapas = new ui::DBGrid(GroupBox_Etapas);
    grdEtapas->setObjectName(QStringLiteral("grdEtapas"));
    grdEtapas->setDataSource(DS_EtapasProcedimento);
    grdEtapas->addColumn(stepKey, QStringLiteral("Código"), 70);
    grdEtapas->addColumn(QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 70);
    grdEtapas->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360);
    grdEtapas->setReadOnly(true);
    grdEtapas->horizontalHeader()->setStretchLastSection(true);
    // A double click goes through stepCommand like the Alterar button, so the same enabled check
    // and prior save apply.
    grdEtapas->onDblClick = [this] {
        stepCommand(btnAlterar, StepCommand::Change);
    };
    group->addWidget(grdEtapas, 1);
    contentLayout()->addWidget(GroupBox_Etapas, 1);
}

void TF_Procedimento_Padrao_Detalhe::connectStepCommands()
{
    ui::onClick(btnInserir, [this] { stepCommand(btnInserir, StepCommand::Insert); });
    ui::onClick(btnAlterar, [this] { stepCommand(btnAlterar, StepCommand::Change); });
    ui::onClick(btnExcluir, [this] { stepCommand(btnExcluir, StepCommand::Delete); });

    // Ins, Alt+Enter and Ctrl+Del in the steps grid press the step buttons.
    grdEtapas->setContextMenuPolicy(Qt::CustomContextMenu);
    // The right-clicked point is in viewport coordinates, so it is mapped from the viewport, not
    // the grid, to place the menu at the cursor.
    connect(grdEtapas, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu2->popup(grdEtapas->viewport()->mapToGlobal(at));
    });
    // Adding the actions to the grid makes their shortcuts work while the grid has focus. Each
    // action clicks its button, and QAbstractButton::click does nothing on a disabled button.
    grdEtapas->addActions({Adiciona1, Modifica1, Exclui1});
    connect(Adiciona1, &QAction::triggered, btnInserir, &QAbstractButton::click);
    connect(Modifica1, &QAction::triggered, btnAlterar, &QAbstractButton::click);
    connect(Exclui1, &QAction::triggered, btnExcluir, &QAbstractButton::click);
}

void TF_Procedimento_Padrao_Detalhe::AbreEtapas()
{
    // The query is closed before the parameter changes and then reopened. Without a procedure row
    // (no dataset, closed or empty), the key is bound as null, so no step matches and the grid is
    // empty.
    db::Query *procedure = procedureSource_->dataset();
    Q_EtapasProcedimento->close();
    Q_EtapasProcedimento->paramByName(procedureKey)
        .setValue(procedure && procedure->isOpen() && !procedure->isEmpty()
                      ? procedure->fieldByName(procedureKey).value()
                      : QVariant());
    Q_EtapasProcedimento->Open();
}

void TF_Procedimento_Padrao_Detalhe::onShow(QObject *sender)
{
    // The steps are read before the base window's show handling runs.
    AbreEtapas();
    TF_DetailGrid2::onShow(sender);
}

void TF_Procedimento_Padrao_Detalhe::stepCommand(ui::SpeedButton *button, StepCommand command)
{
    // A disabled button skips the command, but the steps are still reread below.
    if (button->isEnabled()) {
        // The step refers to the procedure by its key: the procedure is stored first.
        if (isEditing(MainTable)) {
            // Grava stores the procedure, and edit puts it back in edit mode, so the window stays
            // editable after the step command.
            Grava();
            MainTable->edit();
            AbreEtapas(); // a new procedure's steps, now that it is stored
        }
        TF_Procedimento_Padrao_Detalhe_Item &item = *F_Procedimento_Padrao_Detalhe_Item;
        switch (command) {
        case StepCommand::Insert:
            item.NovoRegistro(Q_EtapasProcedimento);
            break;
        case StepCommand::Change:
            item.AlteraRegistro(Q_EtapasProcedimento);
            break;
        case StepCommand::Delete:
            item.ExcluiRegistro(Q_EtapasProcedimento);
            break;
        }
    }
    // The steps are reread after every command, so the grid shows what the step window stored or
    // deleted.
    AbreEtapas();
}

void TF_Procedimento_Padrao_Detalhe::enableStepButtons()
{
    const bool hasSteps = Q_EtapasProcedimento->isOpen() && !Q_EtapasProcedimento->isEmpty();
    // While the form is locked for viewing, moving in the steps must not unlock their commands.
    const bool viewingOnly = !SavedObjects.empty();
    // Only change and delete depend on having a current step. Inserting is never disabled here.
    btnAlterar->setEnabled(hasSteps && !viewingOnly);
    btnExcluir->setEnabled(hasSteps && !viewingOnly);
}

// ---------------------------------------------------------------------------------------
// TF_Procedimento_Padrao

TF_Procedimento_Padrao::TF_Procedimento_Padrao(QWidget *parent)
    : CodeTableBrowse(procedures(), parent)
    , Q_Procedimento(query())
{
    // The record window edits the browse's own data source row, and setRecordWindow makes it the
    // window the browse opens for a record.
    F_Procedimento_Padrao_Detalhe = new TF_Procedimento_Padrao_Detalhe(*DataSource1, this);
    setRecordWindow(F_Procedimento_Padrao_Detalhe);
}

} // namespace korva::service_orders
