// The list's actions on its rows beyond browsing and editing: ticks, totals, export and the
// order's pre-closing.
#include "service_orders/TF_Ordem_Servico.h"

#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Screen.h"
#include "service_orders/TF_Grafico_Totais_OS.h"

#include <QSignalBlocker>

namespace korva::service_orders {

void TF_Ordem_Servico::connectActions()
{
    ui::onClick(btnMarcarTodos, [this] { setTicks(Tick::All); });
    ui::onClick(btnDesmarcarTodos, [this] { setTicks(Tick::None); });
    ui::onClick(btnInverterTodos, [this] { setTicks(Tick::Invert); });
    ui::onClick(B_Grafico, [this] { B_GraficoClick(); });
}

void TF_Ordem_Servico::setTicks(Tick tick)
{
    db::Query *orders = Q_Ordem_Servico;
    if (!orders->isOpen() || orders->isEmpty())
        return;
    const ui::HourglassCursor hourglass;
    const std::vector<int> shown = grdTableOrdemServico->shownRows();
    {
        // The grid and the buttons follow once, at the end, not at every row.
        const QSignalBlocker quiet(orders);
        for (const int row : shown) {
            orders->moveTo(row);
            db::Field flag = orders->fieldByName(QStringLiteral("FLAG"));
            const bool ticked = flag.asInteger() == 1;
            const bool tickNow = tick == Tick::All || (tick == Tick::Invert && !ticked);
            orders->edit();
            flag.setAsInteger(tickNow ? 1 : 0);
            orders->post();
        }
    }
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
        LimpaClausulaIn(2);
        if (orders->isOpen() && key >= 0) {
            for (const int row : grdTableOrdemServico->shownRows())
                InsereClausulaIn(2, orders->value(row, key).toDouble());
        }
        transaction.commit();
    }
    TF_Grafico_Totais_OS chart(this);
    chart.ShowModal();
}

} // namespace korva::service_orders
