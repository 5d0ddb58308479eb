// The list's "&Requisição": the material requisition of the current order, opened through the
// requisition list, which stays out of sight.
#include "service_orders/TF_Ordem_Servico.h"

#include "platform/ui/Controls.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "requisitions/TF_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_NovoStatements.h"

#include <memory>

namespace korva::service_orders {

namespace {

// Shows a warning with only an OK button. Its void result lets each check below warn and leave in
// one statement.
void warning(const QString &text)
{
    ui::MessageDlg(text, ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
}

} // namespace

void TF_Ordem_Servico::connectRequisition()
{
    ui::onClick(btnRequisicao, [this] { btnRequisicaoClick(); });
}

void TF_Ordem_Servico::btnRequisicaoClick()
{
    // Without a current order nothing happens, not even a message.
    db::Query &orders = *Q_Ordem_Servico;
    if (!orders.isOpen() || orders.isEmpty())
        return;
    // Created hidden for this order and released at the end, whatever happens.
    auto requisitions = std::make_unique<requisitions::TF_Requisicao_Novo>(this);

    // The movement type comes from the current order's row, where the list's outer join to the
    // company's materials parameters supplies it. It is null when the company has no parameter row
    // or no type set.
    const QVariant type = orders.fieldByName(QStringLiteral("TP_MOV_OS_MANUT_INDUSTRIAL")).value();
    if (type.isNull())
        return warning(QStringLiteral(
            "Atenção! Tipo de Movimentação Ordem Serviço Manutenção Industrial, não informado nos "
            "Parâmetros de Materiais, aba \"Tipo de Movimentação\". Verifique!"));

    db::Query movement(db::DataBaseName);
    movement.setSql(requisitions::requisicao_sql::movementTypeForOrder());
    movement.paramByName(QStringLiteral("codigo")).setValue(type);
    movement.Open();
    // When no row exists for the type, every column reads as null. The first check then fails,
    // since null reads as 0, and the message names an empty code and an empty description.
    const auto column = [&movement](const char *name) {
        return movement.isEmpty() ? QVariant()
                                  : movement.fieldByName(QString::fromLatin1(name)).value();
    };
    const QString named = QStringLiteral("Atenção! Tipo de Movimentação ")
                          + column("codigo_tipo_movimentacao").toString() + QStringLiteral(" - ")
                          + column("descricao").toString();
    // The type must allow an order to be given, must mark it as industrial maintenance ("I"), and
    // must be an outgoing operation ("S"). The checks run in this order, so only the first failure
    // is reported.
    if (column("informar_ordem_servico").toInt() != 1
        || column("ordem_servico").toString() != QLatin1String("I"))
        return warning(named + QStringLiteral(" não está parametrizado para informar Ordem de "
                                              "Serviço do Manutenção Industrial. Verifique!"));
    if (column("operacao").toString() != QLatin1String("S"))
        return warning(named + QStringLiteral(" não está parametrizado como Operação de Saída. "
                                              "Verifique!"));

    const QVariant order = orders.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value();
    // The requisition window is driven step by step, as a user would: the type is typed and its
    // exit handler run, the window prepared, attended requisitions included, and the search run.
    // The type and order values are set only after the search.
    requisitions->edtTipoMovimentacao->setText(type.toString());
    requisitions->edtTipoMovimentacaoExit();
    requisitions->executa_show = 1;
    requisitions->FormShow();
    requisitions->CheckAtendidas->setChecked(true);
    requisitions->B_PesquisaClick();
    requisitions->vCodigoTipoMovimentacaoOS = type.toDouble();
    requisitions->vOrdemServico = order.toDouble();

    // The order's requisition is found by the order's key, which a new requisition takes as
    // the order's number.
    db::Query &found = *requisitions->Q_Requisicao;
    bool located = false;
    // The break leaves the dataset on the matching row; letting the loop go on would move it one
    // row further with next(). The numbers are compared as floating-point values.
    for (found.first(); !found.eof() && !located; found.next()) {
        const db::Field number = found.fieldByName(QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL"));
        located = !number.isNull() && number.asFloat() == order.toDouble();
        if (located)
            break;
    }
    // The sender tells B_NovoClick which action to take: B_Altera when this order's requisition
    // was found, B_Novo otherwise.
    requisitions->B_NovoClick(located ? static_cast<QObject *>(requisitions->B_Altera)
                                      : static_cast<QObject *>(requisitions->B_Novo));
}

} // namespace korva::service_orders
