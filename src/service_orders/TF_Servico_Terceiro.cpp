/*
 * Edits one outsourced service of a work order (equipment tag, supplier, date, document and value)
 * and the service-type lines under it. The constructor binds its fields to the caller's dataset,
 * creates its own query and data source for the lines plus a child line window, and hangs the
 * before-post check and the new-row defaults on the caller's dataset; the destructor takes those
 * handlers off again. Leaving the tag or supplier code, or picking one through a search (button or
 * F3), fills the matching description while the row is in edit. Adding or changing a line first
 * stores the service with Grava, puts it back in edit and reopens its lines under its key. Before
 * post, every required field is checked and the tag and supplier code are turned into the keys the
 * row stores.
 */
#include "service_orders/TF_Servico_Terceiro.h"

#include "module/U_KORVA.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Grids.h"
#include "service_orders/ScreenParts.h"
#include "service_orders/TF_Item_Servico_Terceiro.h"
#include "service_orders/TF_Servico_TerceiroStatements.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>

#include <stdexcept>

namespace korva::service_orders {

namespace sql = servico_terceiro_sql;

namespace {

// The value as money (",0.00"), typed with the workstation's separators.
class ValueEdit : public ui::DBEdit
{
public:
    using DBEdit::DBEdit;

protected:
    // A null value shows as an empty edit; anything else is shown with grouping and exactly two
    // decimals.
    void showValue(const QVariant &value) override
    {
        setText(value.isNull() ? QString()
                               : ui::FormatFloat(QStringLiteral(",0.00"), value.toDouble()));
        // Puts the cursor at the start so that a value wider than the edit shows its leading
        // digits.
        setCursorPosition(0);
    }

    // Reads the typed text in the workstation's locale, so grouping separators are accepted. In a
    // locale with comma decimals, "1.234,50" reads as 1234.5.
    QVariant controlValue() const override
    {
        const QString typed = text().trimmed();
        // An empty edit stores null, which the before-post check then reports as a missing value.
        if (typed.isEmpty())
            return {};
        bool ok = false;
        const double value = QLocale().toDouble(typed, &ok);
        if (!ok)
            throw ui::InputError(QStringLiteral("'%1' não é um valor válido.").arg(typed));
        return value;
    }
};

} // namespace

void prepareServicoTerceiro(db::Query &Q_Servico_Terceiro, db::UpdateSql &UPD_Servico_Terceiro)
{
    // The supplier shown is the one stored on the row (outer joins: no row is hidden by a
    // missing equipment or supplier, and no edit swaps in the equipment's supplier).
    Q_Servico_Terceiro.setSql(sql::services());
    // Cached updates are switched on, and the three statements below are the ones that store an
    // inserted, changed or deleted row.
    Q_Servico_Terceiro.setCachedUpdates(true);
    UPD_Servico_Terceiro.insertSql = sql::insertService();
    UPD_Servico_Terceiro.modifySql = sql::modifyService();
    UPD_Servico_Terceiro.deleteSql = sql::deleteService();
    Q_Servico_Terceiro.setUpdateObject(&UPD_Servico_Terceiro);
}

TF_Servico_Terceiro::TF_Servico_Terceiro(ui::DataSource &DS_Servico_Terceiro,
                                         db::Query &Q_Ordem_Servico, QWidget *parent)
    : TF_DetailGrid2(parent)
    , Q_Servico_Terceiro_(DS_Servico_Terceiro.dataset())
    , Q_Ordem_Servico_(Q_Ordem_Servico)
{
    // The constructor fails before building anything if the data source has no dataset, because
    // every control and handler below works on it.
    if (!Q_Servico_Terceiro_)
        throw std::logic_error("TF_Servico_Terceiro needs the outsourced services' dataset");
    setObjectName(QStringLiteral("F_Servico_Terceiro"));
    setWindowTitle(QStringLiteral("Serviço Terceiro"));
    // Order matters: buildServiceLines creates DS_Item_Servico_Terceiro, which the line window
    // needs, and connectHandlers wires controls that buildFields creates.
    buildFields(DS_Servico_Terceiro);
    buildServiceLines();
    connectHandlers();

    // The line window gets the lines' data source, the service dataset and the order query, so it
    // can work on lines under the current service.
    F_Item_Servico_Terceiro = new TF_Item_Servico_Terceiro(
        *DS_Item_Servico_Terceiro, *Q_Servico_Terceiro_, Q_Ordem_Servico_, this);

    FirstTabField = DBEdit1;
    resize(640, 440);
}

// The service's fields: equipment, supplier, date, document and value.
void TF_Servico_Terceiro::buildFields(ui::DataSource &services)
{
    ui::DataSource *source = &services;
    QGridLayout *grid = fieldsPanel(clientArea());
    QWidget *fields = grid->parentWidget();

    DBEdit1 = boundEdit(fields, QStringLiteral("DBEdit1"), *source, QStringLiteral("NUMERO_TAG"));
    DBEdit1->setMaxLength(30);
    btEquipamento = searchButton(fields, QStringLiteral("btEquipamento"),
                                 QStringLiteral("Pesquisa o equipamento (F3)"));
    DBEdit2 = boundEdit(fields, QStringLiteral("DBEdit2"), *source, QStringLiteral("DESCRICAO"));
    makeDisplayOnly(DBEdit2);
    Label1 = fieldLabel(fields, QStringLiteral("Label1"), QStringLiteral("Equipamento"), DBEdit1);

    DBEdit3 =
        boundEdit(fields, QStringLiteral("DBEdit3"), *source, QStringLiteral("CODIGO_FORNECEDOR"));
    btForne = searchButton(fields, QStringLiteral("btForne"),
                           QStringLiteral("Pesquisa o fornecedor (F3)"));
    DBEdit4 = boundEdit(fields, QStringLiteral("DBEdit4"), *source, QStringLiteral("RAZAO_SOCIAL"));
    makeDisplayOnly(DBEdit4);
    Label2 = fieldLabel(fields, QStringLiteral("Label2"), QStringLiteral("Fornecedor"), DBEdit3);

    wwDBDateTimePicker1 = new ui::DBDateEdit(fields);
    wwDBDateTimePicker1->setObjectName(QStringLiteral("wwDBDateTimePicker1"));
    wwDBDateTimePicker1->setDataSource(source);
    wwDBDateTimePicker1->setDataField(QStringLiteral("DATA"));
    Label3 =
        fieldLabel(fields, QStringLiteral("Label3"), QStringLiteral("Data"), wwDBDateTimePicker1);

    DBEdit5 = boundEdit(fields, QStringLiteral("DBEdit5"), *source, QStringLiteral("DOCUMENTO"));
    DBEdit5->setMaxLength(30);
    Label4 = fieldLabel(fields, QStringLiteral("Label4"), QStringLiteral("Documento"), DBEdit5);

    RxDBCalcEdit1 = new ValueEdit(fields);
    RxDBCalcEdit1->setObjectName(QStringLiteral("RxDBCalcEdit1"));
    RxDBCalcEdit1->setDataSource(source);
    RxDBCalcEdit1->setDataField(QStringLiteral("VALOR"));
    RxDBCalcEdit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpeedButton1 = searchButton(fields, QStringLiteral("SpeedButton1"),
                                QStringLiteral("Preços de referência (F3)"));
    Label5 = fieldLabel(fields, QStringLiteral("Label5"), QStringLiteral("Valor"), RxDBCalcEdit1);

    // One width for the code-like controls, the width of sixteen zeros. With a 7-pixel zero that
    // is 112 pixels.
    const int codeWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16;
    for (QWidget *code :
         {static_cast<QWidget *>(DBEdit1), static_cast<QWidget *>(DBEdit3),
          static_cast<QWidget *>(wwDBDateTimePicker1), static_cast<QWidget *>(RxDBCalcEdit1)})
        code->setFixedWidth(codeWidth);

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    grid->addWidget(btEquipamento, 0, 2);
    grid->addWidget(DBEdit2, 0, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DBEdit3, 1, 1);
    grid->addWidget(btForne, 1, 2);
    grid->addWidget(DBEdit4, 1, 3);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(wwDBDateTimePicker1, 2, 1);
    grid->addWidget(Label4, 3, 0);
    // The document may grow to twice the code width and spans columns 1 to 3, since it has no
    // description beside it.
    DBEdit5->setMaximumWidth(codeWidth * 2);
    grid->addWidget(DBEdit5, 3, 1, 1, 3);
    grid->addWidget(Label5, 4, 0);
    grid->addWidget(RxDBCalcEdit1, 4, 1);
    grid->addWidget(SpeedButton1, 4, 2);
    // Column 3 holds the descriptions and takes all the spare width.
    grid->setColumnStretch(3, 1);
    contentLayout()->addWidget(fields);
}

// The service-type lines of the service, with their commands beside them.
void TF_Servico_Terceiro::buildServiceLines()
{
    // The lines query runs on the same database as the services.
    Q_Item_Servico_Terceiro = new db::Query(Q_Servico_Terceiro_->databaseName(), this);
    Q_Item_Servico_Terceiro->setObjectName(QStringLiteral("Q_Item_Servico_Terceiro"));
    prepareItemServicoTerceiro(*Q_Item_Servico_Terceiro, UPD_Item_Servico_Terceiro);
    DS_Item_Servico_Terceiro = new ui::DataSource(Q_Item_Servico_Terceiro, this);
    DS_Item_Servico_Terceiro->setObjectName(QStringLiteral("DS_Item_Servico_Terceiro"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Item Serviço Terceiro "), clientArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *lines = new QHBoxLayout(GroupBox1);
    DBGrid1 = new ui::DBGrid(GroupBox1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Item_Servico_Terceiro);
    DBGrid1->addColumn(QStringLiteral("CODIGO_SERVICO"), QStringLiteral("Serviço"), 90);
    DBGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320);
    // The grid is read-only; lines are changed only through the line window, reached by the side
    // buttons, the menu or a double click.
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->addActions({Adiciona1, Modifica1, Exclui1});
    // The context menu opens where the user clicked, translated from viewport coordinates to
    // screen coordinates.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    // A double click presses the Modifica button, so it goes through the same store-first step and
    // empty-grid test as the button.
    DBGrid1->onDblClick = [this] {
        modifica->click();
    };
    lines->addWidget(DBGrid1, 1);

    auto *buttons = new QVBoxLayout;
    adiciona = sideButton(GroupBox1, QStringLiteral("adiciona"), QStringLiteral("&Adiciona"),
                          QStringLiteral("Adiciona um serviço"), QStyle::SP_FileIcon);
    modifica = sideButton(GroupBox1, QStringLiteral("modifica"), QStringLiteral("&Modifica"),
                          QStringLiteral("Modifica o serviço"), QStyle::SP_FileDialogDetailedView);
    exclui = sideButton(GroupBox1, QStringLiteral("exclui"), QStringLiteral("&Exclui"),
                        QStringLiteral("Exclui o serviço"), QStyle::SP_TrashIcon);
    for (ui::SpeedButton *button : {adiciona, modifica, exclui})
        buttons->addWidget(button);
    buttons->addStretch();
    lines->addLayout(buttons);
    contentLayout()->addWidget(GroupBox1, 1);

    // Each side button calls its handler. The menu actions below press these buttons rather than
    // calling the handlers directly.
    ui::onClick(adiciona, [this] { adicionaClick(); });
    ui::onClick(modifica, [this] { modificaClick(); });
    ui::onClick(exclui, [this] { excluiClick(); });
    // The menu entries press the buttons, so a disabled button keeps its entry from acting.
    connect(Adiciona1, &QAction::triggered, adiciona, [this] { adiciona->click(); });
    connect(Modifica1, &QAction::triggered, modifica, [this] { modifica->click(); });
    connect(Exclui1, &QAction::triggered, exclui, [this] { exclui->click(); });
}

void TF_Servico_Terceiro::connectHandlers()
{
    // Leaving the tag or supplier code edit runs the lookup that fills its description.
    DBEdit1->onExit = [this] {
        DBEdit1Exit();
    };
    DBEdit3->onExit = [this] {
        DBEdit3Exit();
    };
    ui::onClick(btEquipamento, [this] { btEquipamentoClick(); });
    ui::onClick(btForne, [this] { btForneClick(); });
    ui::onClick(SpeedButton1, [this] { SpeedButton1Click(); });

    // These two handlers live on the caller's dataset, not on this window, which is why the
    // destructor clears them.
    Q_Servico_Terceiro_->beforePost = [this](db::Query &query) {
        Q_Servico_TerceiroBeforePost(query);
    };
    Q_Servico_Terceiro_->onNewRecord = [this](db::Query &query) {
        Q_Servico_TerceiroNewRecord(query);
    };
}

// Q_Servico_Terceiro_ is a QPointer and becomes null if the dataset was destroyed first; that is
// what the test below checks.
TF_Servico_Terceiro::~TF_Servico_Terceiro()
{
    // The dataset outlives this window: its handlers must not call into it.
    if (Q_Servico_Terceiro_) {
        Q_Servico_Terceiro_->beforePost = nullptr;
        Q_Servico_Terceiro_->onNewRecord = nullptr;
    }
}

// ---- show and keys ---------------------------------------------------------------------

void TF_Servico_Terceiro::onShow(QObject *sender)
{
    TF_DetailGrid2::onShow(sender);
    // The lines are reopened on every show, so they follow whichever service row is current at
    // that moment.
    openServiceLines();
}

void TF_Servico_Terceiro::openServiceLines()
{
    // The query is closed before its parameter is rebound, so it reopens with the new key.
    Q_Item_Servico_Terceiro->close();
    // When the service dataset is closed, or has no such field, the lines query is opened with a
    // null key.
    const std::optional<db::Field> key =
        Q_Servico_Terceiro_->isOpen()
            ? Q_Servico_Terceiro_->findField(QStringLiteral("SEQUENCIAL_SERVICO_TERCEIROS"))
            : std::nullopt;
    Q_Item_Servico_Terceiro->paramByName(QStringLiteral("Sequencial_Servico_Terceiros"))
        .setValue(key ? key->value() : QVariant());
    Q_Item_Servico_Terceiro->Open();
}

bool TF_Servico_Terceiro::formKeyPress(QKeyEvent *event)
{
    // Only a bare F3 is taken; F3 with any modifier goes on to the base handling.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        QWidget *focus = focusWidget();
        // The focused edit picks its search button: tag, supplier code or value. Any other focus
        // leaves the key to the base class.
        ui::SpeedButton *search = focus == DBEdit1         ? btEquipamento
                                  : focus == DBEdit3       ? btForne
                                  : focus == RxDBCalcEdit1 ? SpeedButton1
                                                           : nullptr;
        if (search) {
            // Clicking the button, instead of calling its handler, means a disabled button does
            // nothing.
            search->click();
            return true;
        }
    }
    return TF_DetailGrid2::formKeyPress(event);
}

// ---- lookups ---------------------------------------------------------------------------

void TF_Servico_Terceiro::DBEdit1Exit()
{
    // A row that is only being browsed is left as it is; the lookup writes a description only
    // while the row is in edit.
    if (!isEditing(Q_Servico_Terceiro_))
        return;
    db::Query &query = *Q_Servico_Terceiro_;
    const QString tag = query.fieldByName(QStringLiteral("NUMERO_TAG")).asString().trimmed();
    // The lookup passes the trimmed tag, the field that receives the description, a BuscaValor
    // call for the equipment's Descricao by NUMERO_TAG, the caption and the edit.
    lookUpDescription(
        tag, query.fieldByName(QStringLiteral("DESCRICAO")),
        [&] {
            return BuscaValor(QStringLiteral("KORVA_MAN.Objeto_Industria"),
                              QStringLiteral("Descricao"), QStringLiteral("NUMERO_TAG"), tag);
        },
        QStringLiteral("Equipamento"), DBEdit1);
}

void TF_Servico_Terceiro::DBEdit3Exit()
{
    if (!isEditing(Q_Servico_Terceiro_))
        return;
    db::Query &query = *Q_Servico_Terceiro_;
    // The supplier code is passed as the field's raw value, untrimmed, both to the lookup and to
    // BuscaValor on Razao_Social.
    const QVariant code = query.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).value();
    lookUpDescription(
        code, query.fieldByName(QStringLiteral("RAZAO_SOCIAL")),
        [&] {
            return BuscaValor(QStringLiteral("KORVA_MAT.Fornecedor"),
                              QStringLiteral("Razao_Social"), QStringLiteral("Codigo_Fornecedor"),
                              code);
        },
        QStringLiteral("Fornecedor"), DBEdit3);
}

// ---- searches --------------------------------------------------------------------------

void TF_Servico_Terceiro::btEquipamentoClick()
{
    // Any state: a service may be bought for equipment that is no longer active.
    const QVariant tag = runSearch(sql::equipmentSearch(), 2, true);
    // A null result (the search closed without a choice) or a row that left edit during the search
    // writes nothing.
    if (tag.isNull() || !isEditing(Q_Servico_Terceiro_))
        return;
    Q_Servico_Terceiro_->fieldByName(QStringLiteral("NUMERO_TAG")).setValue(tag);
    // The exit lookup is run by hand so that a picked tag fills its description just as a typed
    // one would.
    DBEdit1Exit();
}

void TF_Servico_Terceiro::btForneClick()
{
    // The chosen supplier code is written and its name looked up through the same exit handler.
    const QVariant code = runSearch(sql::supplierSearch(), 2, true);
    if (code.isNull() || !isEditing(Q_Servico_Terceiro_))
        return;
    Q_Servico_Terceiro_->fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(code);
    DBEdit3Exit();
}

void TF_Servico_Terceiro::SpeedButton1Click()
{
    // The third column of the price references, VALOR, is taken. There is no description to
    // refresh afterwards.
    const QVariant value = runSearch(sql::priceReferences(), 3, false);
    if (value.isNull() || !isEditing(Q_Servico_Terceiro_))
        return;
    Q_Servico_Terceiro_->fieldByName(QStringLiteral("VALOR")).setValue(value);
}

// ---- service-type lines ----------------------------------------------------------------

void TF_Servico_Terceiro::storeServiceBeforeLines()
{
    // When the service is not in edit, nothing is stored and the lines stay as they are.
    if (!isEditing(Q_Servico_Terceiro_))
        return;
    // The line needs its service stored: a refused save stops the add or change here.
    MainTable = Q_Servico_Terceiro_;
    // MainTable is pointed at the service dataset just before this, so Grava stores the service.
    Grava();
    // Edit mode is restored so that the user can keep typing the service after the line is
    // handled.
    Q_Servico_Terceiro_->edit();
    // The lines are reopened so that a newly stored service binds its key before a line is added
    // under it.
    openServiceLines();
}

void TF_Servico_Terceiro::adicionaClick()
{
    storeServiceBeforeLines();
    // The new line goes into Q_Item_Servico_Terceiro, which has just been reopened under the
    // stored service.
    F_Item_Servico_Terceiro->NovoRegistro(Q_Item_Servico_Terceiro);
}

void TF_Servico_Terceiro::modificaClick()
{
    storeServiceBeforeLines();
    // With no line to change, for example on a service without lines, the button does nothing
    // beyond storing the service.
    if (!Q_Item_Servico_Terceiro->isOpen() || Q_Item_Servico_Terceiro->isEmpty())
        return;
    F_Item_Servico_Terceiro->AlteraRegistro(Q_Item_Servico_Terceiro);
}

void TF_Servico_Terceiro::excluiClick()
{
    // Deleting a line does not store the service first; it needs only an open query with a current
    // line.
    if (!Q_Item_Servico_Terceiro->isOpen() || Q_Item_Servico_Terceiro->isEmpty())
        return;
    F_Item_Servico_Terceiro->ExcluiRegistro(Q_Item_Servico_Terceiro);
}

// ---- the outsourced-service row --------------------------------------------------------

void TF_Servico_Terceiro::Q_Servico_TerceiroBeforePost(db::Query &query)
{
    // The order's situation is checked before any field, using the current row of the order query.
    refuseClosedOrder(Q_Ordem_Servico_);

    // Each entry gives a field, whether it is numeric, the warning to show and the control that
    // gets focus.
    struct Required
    {
        const char *field;
        bool number; // zero counts as missing
        const char *message;
        QWidget *control;
    };
    const Required required[] = {
        {"NUMERO_TAG", false, "É necessário informar o Equipamento!", DBEdit1},
        {"CODIGO_FORNECEDOR", false, "É necessário informar o Fornecedor!", DBEdit3},
        {"DATA", true, "É necessário informar a Data!", wwDBDateTimePicker1},
        {"DOCUMENTO", false, "É necessário informar o Documento!", DBEdit5},
        {"VALOR", true, "É necessário informar o Valor!", RxDBCalcEdit1},
    };
    for (const Required &r : required) {
        const db::Field field = query.fieldByName(QString::fromLatin1(r.field));
        // Numeric fields count zero as missing, so a value of 0.00 is refused. Text fields count
        // blanks as missing, so a document of "  " is refused.
        const bool missing = field.isNull() || (r.number ? field.asFloat() == 0
                                                         : field.asString().trimmed().isEmpty());
        if (missing) {
            // The warning comes before the focus change and abortAction, so the user sees which
            // field is missing.
            warn(QString::fromUtf8(r.message));
            focusField(r.control);
            ui::abortAction();
        }
    }

    // A tag or supplier code that finds nothing would be stored without its key and vanish
    // from the row once read again.
    const QVariant equipamento =
        BuscaValor(QStringLiteral("KORVA_MAN.Objeto_Industria"),
                   QStringLiteral("Sequencial_Objeto_Industria"), QStringLiteral("NUMERO_TAG"),
                   query.fieldByName(QStringLiteral("NUMERO_TAG")).asString().trimmed());
    if (equipamento.isNull()) {
        warn(QStringLiteral("Equipamento inválido ou não cadastrado!"));
        focusField(DBEdit1);
        ui::abortAction();
    }
    const QVariant fornecedor = query.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).value();
    // The supplier code must exist as a Codigo_Fornecedor in KORVA_MAT.Fornecedor.
    if (BuscaValor(QStringLiteral("KORVA_MAT.Fornecedor"), QStringLiteral("Codigo_Fornecedor"),
                   QStringLiteral("Codigo_Fornecedor"), fornecedor)
            .isNull()) {
        warn(QStringLiteral("Fornecedor inválido ou não cadastrado!"));
        focusField(DBEdit3);
        ui::abortAction();
    }
    // The looked-up equipment key is written to the row. The supplier column gets the code itself,
    // which is what services() reads back and joins on.
    query.fieldByName(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA")).setValue(equipamento);
    query.fieldByName(QStringLiteral("SEQUENCIAL_FORNECEDOR")).setValue(fornecedor);
}

void TF_Servico_Terceiro::Q_Servico_TerceiroNewRecord(db::Query &query)
{
    // A new service takes the key of the order row that is current when the row is created.
    query.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
        .setValue(Q_Ordem_Servico_.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value());
    // The new row's own key comes from the korva_man.sq_servico_terceiros sequence through
    // ProximoSequencial.
    query.fieldByName(QStringLiteral("SEQUENCIAL_SERVICO_TERCEIROS"))
        .setValue(ProximoSequencial(QStringLiteral("korva_man.sq_servico_terceiros")));
}

} // namespace korva::service_orders
