// The list's print of the ticked orders: the order sheets, or the attachment window when a
// ticked order's equipment has files attached.
#include "service_orders/TF_Ordem_Servico.h"

#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "service_orders/TF_ROrdemServicoNovo.h"
#include "service_orders/TF_ROrdemServicoNovoStatements.h"
#include "service_orders/TF_Visualiza_Impressao_OS.h"

#include <optional>

namespace korva::service_orders {

namespace {

// The first ticked order found with an attached file: its grid row, which is made current before
// the window opens, and the number and equipment the window receives.
struct Attached
{
    int row;
    QVariant order;
    QVariant equipment;
};

} // namespace

void TF_Ordem_Servico::connectPrint()
{
    ui::onClick(B_ImprimirOS, [this] { imprimirOrdemServico(); });
}

void TF_Ordem_Servico::imprimirOrdemServico()
{
    db::Query *orders = Q_Ordem_Servico;
    if (!orders->isOpen())
        return;
    // The column indexes are looked up once here and then read for each row through value(row,
    // index).
    const int flag = orders->fieldIndex(QStringLiteral("FLAG"));
    const int key = orders->fieldIndex(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"));
    const int number = orders->fieldIndex(QStringLiteral("NUMERO_ORDEM_SERVICO"));
    const int equipment = orders->fieldIndex(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"));

    // Becomes true once at least one ticked order's key has gone into list 1 of the clause table;
    // when no attachment is found, it decides between running the report and showing the warning.
    bool chosen = false;
    std::optional<Attached> attached;
    {
        const ui::HourglassCursor hourglass;
        db::Query Q_Anexos(db::DataBaseName);
        Q_Anexos.setSql(ordem_servico_print_sql::attachments());
        // Adopts a transaction already running on the database or starts one, so the key list
        // written below and the attachment queries share one transaction up to commit().
        db::TransactionGuard transaction(db::Database::byName(db::DataBaseName),
                                         db::TransactionGuard::Mode::AdoptOrStart);
        // Empties list 1 before refilling it, so keys from an earlier print do not carry over.
        LimpaClausulaIn(1);
        // Only the rows the grid shows are scanned, in its order, and of those only the ticked
        // ones (FLAG 1).
        for (const int row : grdTableOrdemServico->shownRows()) {
            if (orders->value(row, flag).toInt() != 1)
                continue;
            // The order's number is compared with the order key, as the suite always did.
            Q_Anexos.close();
            // The query is closed and given new parameters for each order: the equipment and the
            // number.
            Q_Anexos.paramByName(QStringLiteral("OBJETO_INDUSTRIA"))
                .setValue(orders->value(row, equipment));
            Q_Anexos.paramByName(QStringLiteral("ORDEM_SERVICO")).setValue(orders->value(row, number));
            Q_Anexos.Open();
            // A returned row whose file name is empty counts as no attachment. The first order
            // that has one ends the scan, so orders ticked after it are not added here; the
            // window's callback rebuilds the full list.
            if (!Q_Anexos.isEmpty()
                && !Q_Anexos.fieldByName(QStringLiteral("NOME_ARQUIVO")).asString().isEmpty()) {
                attached = Attached{row, orders->value(row, number), orders->value(row, equipment)};
                break;
            }
            InsereClausulaIn(1, orders->value(row, key).toDouble());
            chosen = true;
        }
        transaction.commit(); // the guard's own transaction, or a no-op inside the caller's
    }

    // An attachment takes precedence over the report. The window gets storeTickedOrders to fill
    // list 1 itself, and this method ends when the window closes.
    if (attached) {
        // The window works on the list's current row.
        orders->moveTo(attached->row);
        TF_Visualiza_Impressao_OS window(attached->order, attached->equipment,
                                         [this] { return storeTickedOrders(); }, this);
        window.ShowModal();
        return;
    }
    // No ticked order among the shown rows.
    if (!chosen) {
        ui::MessageDlg(QStringLiteral("Não Existem dados para  a Impressão do Relatório de "
                                      "Ordem de Serviço!"),
                       ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
        return;
    }
    // The report runs with the argument "Screen" once list 1 has been filled and committed.
    TF_ROrdemServicoNovo report(this);
    report.executarRelatorioOrdemServico(QStringLiteral("Screen"));
}

// Rebuilds list 1 from every ticked shown row, without stopping at attachments, and returns
// whether any key was added. With the list closed it still clears and commits list 1, and returns
// false.
bool TF_Ordem_Servico::storeTickedOrders()
{
    db::Query *orders = Q_Ordem_Servico;
    const int flag = orders->fieldIndex(QStringLiteral("FLAG"));
    const int key = orders->fieldIndex(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"));
    bool any = false;
    db::TransactionGuard transaction(db::Database::byName(db::DataBaseName),
                                     db::TransactionGuard::Mode::AdoptOrStart);
    LimpaClausulaIn(1);
    if (orders->isOpen()) {
        for (const int row : grdTableOrdemServico->shownRows()) {
            if (orders->value(row, flag).toInt() != 1)
                continue;
            InsereClausulaIn(1, orders->value(row, key).toDouble());
            any = true;
        }
    }
    transaction.commit();
    return any;
}

} // namespace korva::service_orders
