/*
 * Lists the attachments of one order's equipment in a grid with a tick column, and on the view or
 * print action shows or prints the order sheets and then opens or prints each ticked attachment.
 * The constructor builds the cached query, its data source and the grid, and binds the base form's
 * two hooks to this form's handlers; formShow binds the order and equipment keys and reopens the
 * query. Both handlers first call the supplied storeTickedOrders callback, and only when it
 * reports ticked orders do they run a TF_ROrdemServicoNovo report. handleAttachments then walks
 * the query's rows.
 */
#include "service_orders/TF_Visualiza_Impressao_OS.h"

#include "framework/AttachmentFiles.h"
#include "framework/Printing.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Messages.h"
#include "service_orders/TF_ROrdemServicoNovo.h"
#include "service_orders/TF_ROrdemServicoNovoStatements.h"

#include <stdexcept>

namespace korva::service_orders {

TF_Visualiza_Impressao_OS::TF_Visualiza_Impressao_OS(const QVariant &order,
                                                     const QVariant &equipment,
                                                     std::function<bool()> storeTickedOrders,
                                                     QWidget *parent)
    : TF_Print_Form(parent)
    , order_(order)
    , equipment_(equipment)
    , storeTickedOrders_(std::move(storeTickedOrders))
{
    setObjectName(QStringLiteral("F_Visualiza_Impressao_OS"));
    setWindowTitle(QStringLiteral("Impressão Ordem Serviço"));
    resize(620, 340);

    Q_Anexos = new db::Query(db::DataBaseName, this);
    Q_Anexos->setObjectName(QStringLiteral("Q_Anexos"));
    Q_Anexos->setSql(ordem_servico_print_sql::attachments());
    Q_Anexos->setCachedUpdates(true);
    Q_Anexos->declareLocalField(QStringLiteral("CHECK_BOX")); // the ticks are never stored
    DS_Anexos = new ui::DataSource(Q_Anexos, this);

    grdAnexos = new ui::GridTableView(clientArea());
    grdAnexos->setObjectName(QStringLiteral("grdAnexos"));
    grdAnexos->setDataSource(DS_Anexos);
    grdAnexos->setReadOnly(false);
    ui::GridColumn &tick = grdAnexos->addColumn(QStringLiteral("CHECK_BOX"),
                                                QStringLiteral("Imprimir"), 60);
    // The tick is stored as "1" or "0"; handleAttachments selects rows by comparing toInt() with
    // 1, so these two values must stay in step with it.
    tick.setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    ui::GridColumn &number = grdAnexos->addColumn(QStringLiteral("NUMERO_ORDEM_SERVICO"),
                                                  QStringLiteral("Ordem Serviço"), 110);
    number.setReadOnly(true);
    // The number arrives as a floating value and is truncated to an integer, then padded to 11
    // digits, so 1234 shows as "00000001234"; a null stays blank.
    number.setDisplayText([](const QVariant &v) {
        return v.isNull() ? QString()
                          : QStringLiteral("%1").arg(qint64(v.toDouble()), 11, 10, QLatin1Char('0'));
    });
    // The footer under this column counts the listed attachments, formatted with ",0".
    number.setSummary(ui::SummaryKind::Count, QStringLiteral(",0"));
    grdAnexos->addColumn(QStringLiteral("NOME_ARQUIVO_CURTO"), QStringLiteral("Nome do Arquivo"),
                         380)
        .setReadOnly(true);
    grdAnexos->setFooterVisible(true);
    contentLayout()->addWidget(grdAnexos);

    // The lambdas capture this, so the hooks are only valid while the form exists.
    EventoVisualizaFilho = [this] { B_VisualizaClick(); };
    EventoImprimeFilho = [this] { B_ImprimeClick(); };
}

void TF_Visualiza_Impressao_OS::formShow()
{
    TF_Print_Form::formShow();
    // Closing first makes each show re-run the query with the current parameters instead of
    // keeping an earlier result.
    Q_Anexos->close();
    Q_Anexos->paramByName(QStringLiteral("ORDEM_SERVICO")).setValue(order_);
    Q_Anexos->paramByName(QStringLiteral("OBJETO_INDUSTRIA")).setValue(equipment_);
    Q_Anexos->Open();
}

void TF_Visualiza_Impressao_OS::B_VisualizaClick()
{
    // The callback stores the ticked orders as a side effect, so it is called once per click; when
    // it is empty or finds nothing, no sheet is shown but the ticked attachments are still opened.
    if (storeTickedOrders_ && storeTickedOrders_()) {
        TF_ROrdemServicoNovo report(this);
        report.executarRelatorioOrdemServico(QStringLiteral("Screen"));
    }
    handleAttachments(false);
}

void TF_Visualiza_Impressao_OS::B_ImprimeClick()
{
    // With no ticked orders only the warning appears, yet the ticked attachments are still printed
    // and the form still closes below.
    if (!storeTickedOrders_ || !storeTickedOrders_()) {
        ui::MessageDlg(QStringLiteral("Não Existem dados para  a Impressão do Relatório de "
                                      "Ordem de Serviço!"),
                       ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
    } else {
        // Printing always uses layout A, whatever the site's layout.
        TF_ROrdemServicoNovo report(this);
        const report::Layout pages = report.paginate(TF_ROrdemServicoNovo::Layout::A);
        // A report with no pages sends nothing to the printer.
        if (pages.pageCount() > 0)
            framework::printReport(pages, this, false);
    }
    handleAttachments(true);
    // If an attachment fails to launch, handleAttachments throws before this line, so the form
    // stays open.
    Close();
}

void TF_Visualiza_Impressao_OS::handleAttachments(bool print)
{
    // Nothing to do before formShow has opened the query.
    if (!Q_Anexos->isOpen())
        return;
    // The field positions are looked up once and reused for every row.
    const int tick = Q_Anexos->fieldIndex(QStringLiteral("CHECK_BOX"));
    const int name = Q_Anexos->fieldIndex(QStringLiteral("NOME_ARQUIVO"));
    const int contents = Q_Anexos->fieldIndex(QStringLiteral("ARQUIVO"));
    const auto action =
        print ? framework::AttachmentAction::Print : framework::AttachmentAction::Open;
    for (int row = 0; row < Q_Anexos->recordCount(); ++row) {
        // Unticked rows and rows with a null tick (toInt() gives 0) are skipped.
        if (Q_Anexos->value(row, tick).toInt() != 1)
            continue;
        const QString stored = Q_Anexos->value(row, name).toString();
        // A ticked row without a stored file name gets its own message, and the loop goes on with
        // the remaining rows.
        if (stored.isEmpty()) {
            ui::MessageDlg(QStringLiteral("Arquivo não Anexado! Verifique."),
                           ui::MsgDlgType::Information, ui::MsgDlgButton::Ok);
            continue;
        }
        // The stored contents are written out to a file and its path is returned for launching.
        const QString path =
            framework::writeAttachment(stored, Q_Anexos->value(row, contents).toByteArray());
        // A failed launch throws with the path appended, which stops the loop, so later ticked
        // rows are neither opened nor printed.
        if (!framework::launchAttachment(action, path))
            throw std::runtime_error(
                (QStringLiteral("Erro ao Carregar o Arquivo de Anexo!") + path).toStdString());
    }
}

} // namespace korva::service_orders
