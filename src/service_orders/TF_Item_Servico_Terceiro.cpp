/*
 * Builds the form that edits one service-type line of an outsourced service and hooks it to that
 * line's dataset. prepareItemServicoTerceiro gives the lines' query its select and its cached
 * insert, modify and delete statements. The form then binds its edits to the query's current row
 * through the data source and sets its new-record and before-post handlers on the query itself.
 * Typing a code, or picking one through the F3 search, fills in the description. Posting checks
 * the code against the service table and stores the service's key. A new line takes a fresh key
 * from a sequence and its parent's key from the current row of Q_Servico_Terceiro.
 */
#include "service_orders/TF_Item_Servico_Terceiro.h"

#include "module/U_KORVA.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "service_orders/ScreenParts.h"
#include "service_orders/TF_Item_Servico_TerceiroStatements.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include <stdexcept>

namespace korva::service_orders {

namespace sql = item_servico_terceiro_sql;

// Cached updates keep inserted, changed and deleted lines in the query until they are applied. The
// update object supplies the statements that write them, keyed on the line's old
// SEQUENCIAL_ITEM_SERVICO.
void prepareItemServicoTerceiro(db::Query &Q_Item_Servico_Terceiro,
                                db::UpdateSql &UPD_Item_Servico_Terceiro)
{
    Q_Item_Servico_Terceiro.setSql(sql::serviceLines());
    Q_Item_Servico_Terceiro.setCachedUpdates(true);
    UPD_Item_Servico_Terceiro.insertSql = sql::insertServiceLine();
    UPD_Item_Servico_Terceiro.modifySql = sql::modifyServiceLine();
    UPD_Item_Servico_Terceiro.deleteSql = sql::deleteServiceLine();
    Q_Item_Servico_Terceiro.setUpdateObject(&UPD_Item_Servico_Terceiro);
}

TF_Item_Servico_Terceiro::TF_Item_Servico_Terceiro(ui::DataSource &DS_Item_Servico_Terceiro,
                                                   db::Query &Q_Servico_Terceiro,
                                                   db::Query &Q_Ordem_Servico, QWidget *parent)
    : TF_DetailGrid2(parent)
    , Q_Item_Servico_Terceiro_(DS_Item_Servico_Terceiro.dataset())
    , Q_Servico_Terceiro_(Q_Servico_Terceiro)
    , Q_Ordem_Servico_(Q_Ordem_Servico)
{
    // The handlers below all dereference this pointer, so a data source with no dataset is refused
    // here rather than on the first event.
    if (!Q_Item_Servico_Terceiro_)
        throw std::logic_error("TF_Item_Servico_Terceiro needs the service-type lines' dataset");
    setObjectName(QStringLiteral("F_Item_Servico_Terceiro"));
    setWindowTitle(QStringLiteral("Item Serviço Terceiro"));

    ui::DataSource *source = &DS_Item_Servico_Terceiro;
    QGridLayout *grid = fieldsPanel(clientArea());
    QWidget *fields = grid->parentWidget();

    DBEdit1 =
        boundEdit(fields, QStringLiteral("DBEdit1"), *source, QStringLiteral("CODIGO_SERVICO"));
    btServico = searchButton(fields, QStringLiteral("btServico"),
                             QStringLiteral("Pesquisa o serviço (F3)"));
    DBEdit2 = boundEdit(fields, QStringLiteral("DBEdit2"), *source, QStringLiteral("DESCRICAO"));
    // Description and key are filled by code, not typed: the description by the lookup on exit,
    // the key by the sequence in the new-record handler.
    makeDisplayOnly(DBEdit2);
    DBEdit3 = boundEdit(fields, QStringLiteral("DBEdit3"), *source,
                        QStringLiteral("SEQUENCIAL_ITEM_SERVICO"));
    makeDisplayOnly(DBEdit3);

    Label1 = new QLabel(QStringLiteral("Serviço"), fields);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(DBEdit1);
    Label2 = new QLabel(QStringLiteral("Código"), fields);
    Label2->setObjectName(QStringLiteral("Label2"));

    // Fourteen digit widths, so both edits get the same width; for example a '0' that is 7 px wide
    // gives 98 px.
    const int codeWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14;
    DBEdit1->setFixedWidth(codeWidth);
    DBEdit3->setFixedWidth(codeWidth);

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    grid->addWidget(btServico, 0, 2);
    grid->addWidget(DBEdit2, 0, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DBEdit3, 1, 1);
    grid->setColumnStretch(3, 1);
    contentLayout()->addWidget(fields);
    contentLayout()->addStretch();

    DBEdit1->onExit = [this] {
        DBEdit1Exit();
    };
    ui::onClick(btServico, [this] { btServicoClick(); });

    // These handlers sit on the query, not on the form's controls, so they run on every post and
    // insert of that dataset, whichever screen starts it.
    Q_Item_Servico_Terceiro_->beforePost = [this](db::Query &query) {
        Q_Item_Servico_TerceiroBeforePost(query);
    };
    Q_Item_Servico_Terceiro_->onNewRecord = [this](db::Query &query) {
        Q_Item_Servico_TerceiroNewRecord(query);
    };

    FirstTabField = DBEdit1;
    resize(520, 170);
}

bool TF_Item_Servico_Terceiro::formKeyPress(QKeyEvent *event)
{
    // F3 is taken only with no modifier and only while the code edit has focus; every other key
    // goes to the base form.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier &&
        focusWidget() == DBEdit1) {
        btServico->click();
        return true;
    }
    return TF_DetailGrid2::formKeyPress(event);
}

void TF_Item_Servico_Terceiro::DBEdit1Exit()
{
    // While the row is only being browsed, nothing is written, so leaving the edit does not put
    // the row into edit mode.
    if (!isEditing(Q_Item_Servico_Terceiro_))
        return;
    db::Query &query = *Q_Item_Servico_Terceiro_;
    const QVariant code = query.fieldByName(QStringLiteral("CODIGO_SERVICO")).value();
    // The lookup lambda captures code by reference, so it may only be called during this call.
    lookUpDescription(
        code, query.fieldByName(QStringLiteral("DESCRICAO")),
        [&] {
            return BuscaValor(QStringLiteral("KORVA_MAN.Servico"), QStringLiteral("Descricao"),
                              QStringLiteral("Codigo_Servico"), code);
        },
        QStringLiteral("Serviço"), DBEdit1);
}

void TF_Item_Servico_Terceiro::btServicoClick()
{
    // A null result means nothing was picked. The pick is also dropped if the line left edit or
    // insert state while the search was open.
    const QVariant code = runSearch(sql::serviceSearch(), 2, true);
    if (code.isNull() || !isEditing(Q_Item_Servico_Terceiro_))
        return;
    Q_Item_Servico_Terceiro_->fieldByName(QStringLiteral("CODIGO_SERVICO")).setValue(code);
    // Calling the exit handler fills the description the same way as after typing a code.
    DBEdit1Exit();
}

void TF_Item_Servico_Terceiro::Q_Item_Servico_TerceiroBeforePost(db::Query &query)
{
    // The parent order's state is checked before any of the line's own fields.
    refuseClosedOrder(Q_Ordem_Servico_);
    const QVariant code = query.fieldByName(QStringLiteral("CODIGO_SERVICO")).value();
    // Null and blank codes both count as missing; for example "   " trims to empty. abortAction
    // ends the post here, so the lookup below never sees an empty code.
    if (code.isNull() || code.toString().trimmed().isEmpty()) {
        warn(QStringLiteral("É necessário informar o Serviço!"));
        focusField(DBEdit1);
        ui::abortAction();
    }
    // A code that finds no service would store a line that the list's join then hides.
    const QVariant servico =
        BuscaValor(QStringLiteral("KORVA_MAN.Servico"), QStringLiteral("Sequencial_Servico"),
                   QStringLiteral("Codigo_Servico"), code);
    if (servico.isNull()) {
        warn(QStringLiteral("Serviço inválido ou não cadastrado!"));
        focusField(DBEdit1);
        ui::abortAction();
    }
    // Only the service's key is stored: CODIGO_SERVICO and DESCRICAO come from the join in the
    // select and appear in none of the write statements.
    query.fieldByName(QStringLiteral("SEQUENCIAL_SERVICO")).setValue(servico);
}

void TF_Item_Servico_Terceiro::Q_Item_Servico_TerceiroNewRecord(db::Query &query)
{
    // The line's key comes from the sequence when the row is created. The parent key is read from
    // Q_Servico_Terceiro's current row, so that row must be the service the lines belong to.
    query.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_SERVICO"))
        .setValue(ProximoSequencial(QStringLiteral("korva_man.SQ_ITEM_SERVICO_TERCEIRO")));
    query.fieldByName(QStringLiteral("SEQUENCIAL_SERVICO_TERCEIROS"))
        .setValue(Q_Servico_Terceiro_.fieldByName(QStringLiteral("SEQUENCIAL_SERVICO_TERCEIROS"))
                      .value());
}

} // namespace korva::service_orders
