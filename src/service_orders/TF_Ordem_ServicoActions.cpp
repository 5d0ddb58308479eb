// The list's actions on its rows beyond browsing and editing: ticks, totals, export and the
// order's pre-closing.
#include "service_orders/TF_Ordem_Servico.h"

#include "module/GridExport.h"
#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/Screen.h"
#include "service_orders/OrdemServicoTexts.h"
#include "service_orders/TF_Grafico_Totais_OS.h"
#include "service_orders/TF_Ordem_ServicoStatements.h"
#include "service_orders/TF_Transferencia_Objeto_Custo.h"

#include <QSignalBlocker>

namespace korva::service_orders {

namespace sql = ordem_servico_sql;

// Each of these buttons runs the matching member of this window when clicked; the three tick
// buttons share setTicks with a different mode.
void TF_Ordem_Servico::connectActions()
{
    ui::onClick(btnMarcarTodos, [this] { setTicks(Tick::All); });
    ui::onClick(btnDesmarcarTodos, [this] { setTicks(Tick::None); });
    ui::onClick(btnInverterTodos, [this] { setTicks(Tick::Invert); });
    ui::onClick(btnExportaExcel, [this] { btnExportaExcelClick(); });
    ui::onClick(B_Grafico, [this] { B_GraficoClick(); });
    ui::onClick(b_PreEncerrar, [this] { b_PreEncerrarClick(); });
}

namespace {

// True only when the user answers Yes in the Yes/No confirmation box.
bool confirmed(const QString &question)
{
    return ui::MessageDlg(question, ui::MsgDlgType::Confirmation,
                          ui::MsgDlgButton::Yes | ui::MsgDlgButton::No) == ui::mrYes;
}

void showError(const QString &text)
{
    ui::MessageDlg(text, ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
}

} // namespace

// ---- pre-closing -----------------------------------------------------------------------

void TF_Ordem_Servico::b_PreEncerrarClick()
{
    db::Query *orders = Q_Ordem_Servico;
    if (!orders->isOpen() || orders->isEmpty())
        return;
    // The button follows the rights read on show; they are read again for the action itself.
    readRights();
    if (NO_Update) {
        ui::MessageDlg(QStringLiteral("Você não tem permissão para alterar registros."),
                       ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
        return;
    }
    if (OS_Preventiva()) {
        showError(QStringLiteral("Ordem de Serviço de Preventiva! "));
        return;
    }
    // Without a maintenance type the order is refused before any question is asked.
    if (orders->fieldByName(QStringLiteral("SEQUENCIAL_TIPO_MANUTENCAO")).isNull()) {
        showError(QStringLiteral("Ordem de Serviço não possui Tipo de Manutenção! "));
        return;
    }
    const double key = orders->fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).asFloat();

    // When the transfer window reports OK, the order is pre-closed below without asking the
    // pre-closing question.
    bool transferred = false;
    if (confirmed(QStringLiteral("Deseja fazer transferência de equipamento?"))) {
        TF_Transferencia_Objeto_Custo transfer(this);
        transfer.xSequencial_Ordem_Servico = key;
        transfer.ShowModal();
        transferred = transfer.OK;
    }

    const QString preClosed = orders->fieldByName(QStringLiteral("PRE_ENCERRADO")).asString();
    // Any value other than empty or "0" counts as pre-closed. Such an order can then only have its
    // pre-closing cancelled, and the method returns whether or not the user confirms that.
    if (!preClosed.isEmpty() && preClosed != QLatin1String("0")) {
        if (confirmed(QStringLiteral("Ordem Serviço pré-encerrada!\n\rDeseja cancelar o "
                                     "pré-encerramento?")))
            storeWithSituation([](db::Query &row) {
                // storeWithSituation stores this flag first, then shows the situation the database
                // reports for the order.
                row.fieldByName(QStringLiteral("PRE_ENCERRADO")).setAsString(QStringLiteral("0"));
            });
        return;
    }
    if (!transferred && !confirmed(QStringLiteral("Pré-Encerrar Ordem Serviço? ")))
        return;

    // Both are read before the edit, so a failure here leaves the row in browse.
    const QString user = UsuarioBanco();
    const QDateTime now = DataServidor();
    orders->edit();
    try {
        // Situation "P", the flag, the user and the server time go into one store.
        setSituation(QStringLiteral("P"));
        orders->fieldByName(QStringLiteral("PRE_ENCERRADO")).setAsString(QStringLiteral("1"));
        orders->fieldByName(QStringLiteral("USUARIO_PRE_ENCERRA")).setAsString(user);
        orders->fieldByName(QStringLiteral("DATA_PRE_ENCERRAMENTO")).setAsDateTime(now);
        storeAtOnce();
    } catch (...) {
        orders->cancel(); // the row shows the order as stored
        throw;
    }
}

void TF_Ordem_Servico::storeWithSituation(const std::function<void(db::Query &)> &change)
{
    db::Query *orders = Q_Ordem_Servico;
    // Remembered so that a failure puts the row back in edit if it was in edit on entry.
    const bool editing = orders->state() != db::DatasetState::Browse;
    std::vector<QVariant> asRead;
    // Each field's old value, as read from the database, so the row can be shown as stored after a
    // rollback.
    for (int i = 0; i < orders->fieldCount(); ++i)
        asRead.push_back(orders->field(i).oldValue());
    const QVariant key = orders->fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value();
    try {
        // Joins an open transaction or starts one, so both stores below succeed or fail together.
        db::TransactionGuard transaction(db::Database::byName(db::DataBaseName),
                                         db::TransactionGuard::Mode::AdoptOrStart);
        // If the row was already in edit, its unposted values go into the same store as the
        // change.
        if (!editing)
            orders->edit();
        change(*orders);
        storeAtOnce();
        db::Query situation(db::DataBaseName);
        // Read after the first store, inside the same transaction, so the reported situation
        // reflects the change.
        situation.setSql(sql::orderSituation());
        situation.paramByName(QStringLiteral("OS")).setValue(key);
        situation.Open();
        // storeAtOnce posted the row, so it is put in edit again to take the situation.
        orders->edit();
        setSituation(situation.field(0).asString());
        storeAtOnce();
        transaction.commit();
    } catch (...) {
        // Rolled back: the row shows the order as it is stored.
        if (orders->state() != db::DatasetState::Browse)
            orders->cancel();
        // Puts back the field values captured before the change.
        orders->refreshCurrentRow(asRead);
        if (editing)
            orders->edit();
        throw;
    }
}

// The row must already be in edit; the caption comes from situationCaption for the same code.
void TF_Ordem_Servico::setSituation(const QString &situation)
{
    Q_Ordem_Servico->fieldByName(QStringLiteral("SITUACAO")).setAsString(situation);
    Q_Ordem_Servico->fieldByName(QStringLiteral("DESCRICAO_SITUACAO"))
        .setAsString(situationCaption(situation));
}

// ---- export ------------------------------------------------------------------------------

void TF_Ordem_Servico::btnExportaExcelClick()
{
    db::Query *orders = Q_Ordem_Servico;
    // This is -1 when the query has no FLAG field; no row then counts as ticked, and the whole
    // grid is exported.
    const int flag = orders->fieldIndex(QStringLiteral("FLAG"));
    const auto ticked = [orders, flag](int row) { return orders->value(row, flag).toInt() == 1; };
    bool anyTicked = false;
    // Every record of the query is checked, not only the rows the grid shows.
    for (int row = 0; orders->isOpen() && flag >= 0 && row < orders->recordCount(); ++row)
        anyTicked = anyTicked || ticked(row);
    // The ticked rows among those the grid shows; the grid itself is left as it is, so nothing
    // needs undoing when the export fails.
    if (anyTicked)
        ExportaGridExcel(grdTableOrdemServico, ticked);
    else
        ExportaGridExcel(grdTableOrdemServico);
}

void TF_Ordem_Servico::setTicks(Tick tick)
{
    db::Query *orders = Q_Ordem_Servico;
    if (!orders->isOpen() || orders->isEmpty())
        return;
    const ui::HourglassCursor hourglass;
    // Only the rows the grid shows are ticked or unticked; rows it hides keep their FLAG.
    const std::vector<int> shown = grdTableOrdemServico->shownRows();
    {
        // The grid and the buttons follow once, at the end, not at every row.
        const QSignalBlocker quiet(orders);
        for (const int row : shown) {
            orders->moveTo(row);
            db::Field flag = orders->fieldByName(QStringLiteral("FLAG"));
            const bool ticked = flag.asInteger() == 1;
            // All sets 1 and None sets 0. Invert sets 0 on a row whose FLAG is 1 and sets 1 on any
            // other row.
            const bool tickNow = tick == Tick::All || (tick == Tick::Invert && !ticked);
            orders->edit();
            flag.setAsInteger(tickNow ? 1 : 0);
            orders->post();
        }
    }
    // The current row ends on the first record, whatever it was before.
    orders->first();
    grdTableOrdemServico->viewport()->update();
}

void TF_Ordem_Servico::B_GraficoClick()
{
    db::Query *orders = Q_Ordem_Servico;
    {
        const ui::HourglassCursor hourglass;
        const int key = orders->fieldIndex(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"));
        db::TransactionGuard transaction(db::Database::byName(db::DataBaseName),
                                         db::TransactionGuard::Mode::AdoptOrStart);
        // Clause list 2 is emptied, then refilled with the keys of the shown rows; when the query
        // is closed or lacks the key field, it stays empty.
        LimpaClausulaIn(2);
        if (orders->isOpen() && key >= 0) {
            for (const int row : grdTableOrdemServico->shownRows())
                InsereClausulaIn(2, orders->value(row, key).toDouble());
        }
        transaction.commit();
    }
    // Opened after the hourglass scope ends, so the normal cursor shows while the chart is modal.
    TF_Grafico_Totais_OS chart(this);
    chart.ShowModal();
}

} // namespace korva::service_orders
