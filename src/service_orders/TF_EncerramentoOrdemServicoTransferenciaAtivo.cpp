/*
 * Lets the user edit one asset transfer row of a service order: the equipment removed and the
 * equipment installed, each typed as a tag, plus a free note. The `equipment` table describes both
 * lines. `buildFields` creates them and the note, and `lookUp` turns a typed or searched tag into
 * the equipment's description and key through `takeEquipment`. The dataset's before-post handler
 * requires both tags to name active equipment and rewrites both descriptions and keys. The
 * new-record handler sets the row's own key and the order's key. Both handlers exist only between
 * the constructor and the destructor.
 */
#include "service_orders/TF_EncerramentoOrdemServicoTransferenciaAtivo.h"

#include "module/U_KORVA.h"
#include "platform/db/Params.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "service_orders/ScreenParts.h"
#include "service_orders/TF_Encerramento_Ordem_ServicoStatements.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include <stdexcept>

namespace korva::service_orders {

namespace sql = encerramento_sql;

using Transferencia = TF_EncerramentoOrdemServicoTransferenciaAtivo;

// Entry 0 is the removed equipment and entry 1 the installed one; the exit and click handlers
// index the array by these numbers. Each entry names three fields of the row: the tag the user
// types, the description shown and the numeric key stored. The last flag picks the statement
// `search` uses.
const Transferencia::Equipment Transferencia::equipment[2] = {
    {"Equipamento Retirado", "edtRetirado", "btnRetirado", "edtDescricaoRetirado", "lblRetirado",
     &Transferencia::edtRetirado, &Transferencia::btnRetirado, &Transferencia::edtDescricaoRetirado,
     &Transferencia::lblRetirado, "CODIGO_OBJETO_RETIRADA", "DESCRICAO_RETIRADA",
     "CODIGO_EQUIPAMENTO_RET", true},
    {"Equipamento Instalado", "edtInstalado", "btnInstalado", "edtDescricaoInstalado",
     "lblInstalado", &Transferencia::edtInstalado, &Transferencia::btnInstalado,
     &Transferencia::edtDescricaoInstalado, &Transferencia::lblInstalado, "CODIGO_OBJETO_INSTALADO",
     "DESCRICAO_INSTALADO", "CODIGO_EQUIPAMENTO_INST", false},
};

namespace {

// One message serves both lines, since both look in the same equipment table.
const QString notFound = QStringLiteral("Equipamento não cadastrado no Sistema!");

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Description and key of the active equipment with the tag; nothing when there is none.
std::unique_ptr<db::Params> activeEquipment(const QString &tag)
{
    // Only equipment whose ESTADO is 'A' is found. A tag of an inactive item therefore behaves
    // like an unknown tag, and the caller receives a null pointer.
    return BuscaRegistro(QStringLiteral("KORVA_MAN.Objeto_Industria"),
                         QStringLiteral("Descricao, sequencial_objeto_industria"),
                         QStringLiteral("NUMERO_TAG"), tag, QStringLiteral("ESTADO = 'A'"));
}

// What a look-up found goes into the row: the description and the key.
void takeEquipment(db::Query &query, const char *descriptionField, const char *keyField,
                   db::Params &found)
{
    // The result's field names are matched as "DESCRICAO" and "SEQUENCIAL_OBJETO_INDUSTRIA", not
    // in the mixed case the column list is written in.
    query.fieldByName(utf8(descriptionField))
        .setValue(found.byName(QStringLiteral("DESCRICAO")).value());
    // The key goes through text to a 64-bit integer. `QString::toLongLong` gives 0 for text that
    // is not a number, so a non-numeric key is stored as 0.
    query.fieldByName(utf8(keyField))
        .setValue(found.byName(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"))
                      .value()
                      .toString()
                      .toLongLong());
}

} // namespace

void prepareTransferenciaAtivo(db::Query &Q_TransferenciaAtivo,
                               db::UpdateSql &uptTransferenciaAtivo)
{
    // Changes stay cached in the query until applied. The update object is given by address and
    // must stay alive as long as the query uses it.
    Q_TransferenciaAtivo.setSql(sql::transfers());
    Q_TransferenciaAtivo.setCachedUpdates(true);
    uptTransferenciaAtivo.insertSql = sql::insertTransfer();
    uptTransferenciaAtivo.modifySql = sql::modifyTransfer();
    uptTransferenciaAtivo.deleteSql = sql::deleteTransfer();
    Q_TransferenciaAtivo.setUpdateObject(&uptTransferenciaAtivo);
}

TF_EncerramentoOrdemServicoTransferenciaAtivo::TF_EncerramentoOrdemServicoTransferenciaAtivo(
    ui::DataSource &DS_TransferenciaAtivo, db::Query &Q_Ordem_Servico, QWidget *parent)
    : TF_DetailGrid5(parent)
    , Q_TransferenciaAtivo_(DS_TransferenciaAtivo.dataset())
    , Q_Ordem_Servico_(Q_Ordem_Servico)
{
    // Every handler dereferences the guarded dataset, so a data source without one is refused at
    // construction.
    if (!Q_TransferenciaAtivo_)
        throw std::logic_error(
            "TF_EncerramentoOrdemServicoTransferenciaAtivo needs the transfers' dataset");
    setObjectName(QStringLiteral("F_EncerramentoOrdemServicoTransferenciaAtivo"));
    setWindowTitle(QStringLiteral("Transferência Ativo"));
    // Creates `edtRetirado`, `edtInstalado` and their buttons, which the following lines need to
    // be non-null.
    buildFields(DS_TransferenciaAtivo);

    edtRetirado->onExit = [this] {
        edtRetiradoExit();
    };
    edtInstalado->onExit = [this] {
        edtInstaladoExit();
    };
    ui::onClick(btnRetirado, [this] { btnRetiradoClick(); });
    ui::onClick(btnInstalado, [this] { btnInstaladoClick(); });

    // The lambdas capture `this`; the destructor removes them again when the query still exists.
    Q_TransferenciaAtivo_->beforePost = [this](db::Query &query) {
        Q_TransferenciaAtivoBeforePost(query);
    };
    Q_TransferenciaAtivo_->onNewRecord = [this](db::Query &query) {
        Q_TransferenciaAtivoNewRecord(query);
    };

    FirstTabField = edtRetirado;
    resize(640, 300);
}

TF_EncerramentoOrdemServicoTransferenciaAtivo::~TF_EncerramentoOrdemServicoTransferenciaAtivo()
{
    // The dataset may outlive this dialog: its handlers must not call into it.
    if (Q_TransferenciaAtivo_) {
        Q_TransferenciaAtivo_->beforePost = nullptr;
        Q_TransferenciaAtivo_->onNewRecord = nullptr;
    }
}

// The two tags with their search buttons and descriptions, and the note below them.
void TF_EncerramentoOrdemServicoTransferenciaAtivo::buildFields(ui::DataSource &source)
{
    QGridLayout *grid = fieldsPanel(clientArea());
    QWidget *fields = grid->parentWidget();
    // Tags are sized by the width of 'W' rather than a digit, since a tag is text; twelve of them
    // set the edit width.
    const int tagWidth = fontMetrics().horizontalAdvance(QLatin1Char('W')) * 12;
    int row = 0;
    for (const Equipment &e : equipment) {
        ui::DBEdit *edit = boundEdit(fields, utf8(e.editName), source, utf8(e.tagField));
        // Twenty characters is the most a tag edit accepts.
        edit->setMaxLength(20);
        edit->setFixedWidth(tagWidth);
        ui::SpeedButton *button =
            searchButton(fields, utf8(e.buttonName), QStringLiteral("Pesquisa o equipamento (F3)"));
        ui::DBEdit *description =
            boundEdit(fields, utf8(e.descriptionName), source, utf8(e.descriptionField));
        makeDisplayOnly(description);
        auto *label = new QLabel(utf8(e.caption), fields);
        label->setObjectName(utf8(e.labelName));
        label->setBuddy(edit);

        // Assigns through the entry's member pointers, so the named members refer to this line's
        // widgets after the loop.
        this->*e.edit = edit;
        this->*e.button = button;
        this->*e.description = description;
        this->*e.label = label;

        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
        grid->addWidget(description, row, 3);
        ++row;
    }

    // The note is bound to the transfer row's OBSERVACAO field, not to the order's.
    mmObservacao = new ui::DBMemo(fields);
    mmObservacao->setObjectName(QStringLiteral("mmObservacao"));
    mmObservacao->setDataSource(&source);
    mmObservacao->setDataField(QStringLiteral("OBSERVACAO"));
    lblObservacao = new QLabel(QStringLiteral("Observação"), fields);
    lblObservacao->setObjectName(QStringLiteral("lblObservacao"));
    lblObservacao->setBuddy(mmObservacao);
    // The note takes the row after the two equipment lines and spans the code, button and
    // description columns. Its row stretches, so extra height goes to the memo.
    grid->addWidget(lblObservacao, row, 0, Qt::AlignTop);
    grid->addWidget(mmObservacao, row, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
    contentLayout()->addWidget(fields, 1);
}

bool TF_EncerramentoOrdemServicoTransferenciaAtivo::formKeyPress(QKeyEvent *event)
{
    // F3 alone on either tag edit presses that line's search button; anything else is passed on to
    // the base class.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        for (const Equipment &e : equipment) {
            if (focusWidget() == this->*e.edit) {
                (this->*e.button)->click();
                return true;
            }
        }
    }
    return TF_DetailGrid5::formKeyPress(event);
}

// ---- equipment ----------------------------------------------------------------------------

void TF_EncerramentoOrdemServicoTransferenciaAtivo::lookUp(const Equipment &e)
{
    // Nothing is looked up unless the row is being inserted or edited.
    if (!isEditing(Q_TransferenciaAtivo_))
        return;
    db::Query &query = *Q_TransferenciaAtivo_;
    db::Field tag = query.fieldByName(utf8(e.tagField));
    const QString typed = tag.asString().trimmed();
    // A blank tag clears the description and key without a warning; the post check is where an
    // empty tag is refused.
    if (typed.isEmpty()) {
        query.fieldByName(utf8(e.descriptionField)).clear();
        query.fieldByName(utf8(e.keyField)).clear();
        return;
    }
    const std::unique_ptr<db::Params> found = activeEquipment(typed);
    if (!found) {
        warn(notFound);
        // An unknown or inactive tag is wiped together with its description and key before the
        // warning's action stop, so nothing stale is left in the row.
        tag.clear();
        query.fieldByName(utf8(e.descriptionField)).clear();
        query.fieldByName(utf8(e.keyField)).clear();
        ui::abortAction();
    }
    takeEquipment(query, e.descriptionField, e.keyField, *found);
}

void TF_EncerramentoOrdemServicoTransferenciaAtivo::search(const Equipment &e)
{
    // The statement depends on whether this is the removed or the installed line. The chosen tag
    // goes through `lookUp` exactly like a typed one, unless nothing was chosen or the row left
    // edit mode.
    const QVariant tag =
        runWordSearch5(sql::equipmentSearch(e.removed), 2, 1, QStringLiteral("Descrição"));
    if (tag.isNull() || !isEditing(Q_TransferenciaAtivo_))
        return;
    Q_TransferenciaAtivo_->fieldByName(utf8(e.tagField)).setValue(tag);
    lookUp(e);
}

void TF_EncerramentoOrdemServicoTransferenciaAtivo::edtRetiradoExit()
{
    // These four handlers only forward to the shared routines with entry 0 or 1 of `equipment`.
    lookUp(equipment[0]);
}

void TF_EncerramentoOrdemServicoTransferenciaAtivo::edtInstaladoExit()
{
    lookUp(equipment[1]);
}

void TF_EncerramentoOrdemServicoTransferenciaAtivo::btnRetiradoClick()
{
    search(equipment[0]);
}

void TF_EncerramentoOrdemServicoTransferenciaAtivo::btnInstaladoClick()
{
    search(equipment[1]);
}

// ---- the transfer row ---------------------------------------------------------------------

void TF_EncerramentoOrdemServicoTransferenciaAtivo::Q_TransferenciaAtivoBeforePost(db::Query &query)
{
    // Both equipment rows must be active ones: the page joins both, so a transfer missing
    // either would be stored and then vanish from it.
    for (const Equipment &e : equipment) {
        // Both tags are checked on every post, including ones whose edit was never entered. A
        // blank tag skips the database and is handled like an unknown one.
        const QString tag = query.fieldByName(utf8(e.tagField)).asString().trimmed();
        const std::unique_ptr<db::Params> found = tag.isEmpty() ? nullptr : activeEquipment(tag);
        if (!found) {
            warn(notFound);
            focusField(this->*e.edit);
            ui::abortAction();
        }
        // The description and key are reloaded from the equipment table on every post, so they
        // always match the tag stored.
        takeEquipment(query, e.descriptionField, e.keyField, *found);
    }
}

void TF_EncerramentoOrdemServicoTransferenciaAtivo::Q_TransferenciaAtivoNewRecord(db::Query &query)
{
    // The row's own key comes from its sequence when the row is created.
    query.fieldByName(QStringLiteral("ID_TRANSFERENCIA_ATIVO"))
        .setValue(ProximoSequencial(sql::transferSequence()));
    // The order key comes from the current row of `Q_Ordem_Servico_`, which must be the order
    // being closed when a transfer is added.
    query.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"))
        .setValue(Q_Ordem_Servico_.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value());
}

} // namespace korva::service_orders
