/*
 * Prepares the requisition test database for purchase requests and gives the purchase tests their
 * shared helpers. SetUp runs the base setup, then the fixed SQL list below, then starts error
 * capture. raise opens a request list and queues a handler for the detail form. The creation call
 * then shows that form modally, the caller drives it, and the handler closes it without saving.
 * complete fills the usual entry, storedRequests reads the stored rows back, and focusName reports
 * the focused control.
 */
#include "PurchaseRequestFixture.h"

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalResult.h"
#include "purchasing/TF_Detalhe_Solicitacao_Compra_Usuario.h"
#include "purchasing/TF_Solicitacao_Compra_Usuario.h"

#include <QAction>
#include <QDialog>

namespace korva::test {

namespace {

// Run in this order after the base data exists. The UPDATEs act on rows the base setup must
// already hold (groups, materials, stockroom 1). Without those rows they change nothing and raise
// no error.
const char *const purchasingSql[] = {
    "UPDATE KORVA_MAT.GRUPO_USUARIO SET SOLICITA_COMPRA = 1",
    "UPDATE KORVA_RH.FUNCIONARIO SET ALTERAR_EMPENHO_SOLICIT_COMPRA = 1 "
    "WHERE CODIGO_FUNCIONARIO = 10",
    "INSERT INTO KORVA_MAT.IDENTIFICACAO (CODIGO_IDENTIFICACAO, DESCRICAO, CONFIRMA, COMPRA) "
    "VALUES (1, 'NOVO', 0, 1)",
    "INSERT INTO KORVA_MAT.IDENTIFICACAO (CODIGO_IDENTIFICACAO, DESCRICAO, CONFIRMA, COMPRA) "
    "VALUES (2, 'CONFIRMAR', 1, 1)",
    "INSERT INTO KORVA_MAT.IDENTIFICACAO (CODIGO_IDENTIFICACAO, DESCRICAO, CONFIRMA, COMPRA) "
    "VALUES (3, 'REPARO', 0, 0)",
    "UPDATE KORVA_MAT.MATERIAL SET CODIGO_IDENTIFICACAO = 1, "
    "DATA_VISTO = TO_DATE('2026-01-05', 'YYYY-MM-DD') WHERE CODIGO_MATERIAL IN (7001, 7003, 7004)",
    "UPDATE KORVA_MAT.MATERIAL SET LEAD_TIME = 10, CODIGO_ALMOXARIFADO = 1 "
    "WHERE CODIGO_MATERIAL = 7003",
    "INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, "
    "UNIDADE_DEFAULT) VALUES (7001, 'PC', 1)",
    "INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, "
    "UNIDADE_DEFAULT) VALUES (7003, 'PC', 1)",
    "INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, "
    "UNIDADE_DEFAULT) VALUES (7004, 'PC', 1)",
    "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
    "DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (1, 1, 9001, 'MATERIAL DE MANUTENCAO', 1)",
    "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
    "DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (2, 1, 9004, 'SERVICOS GERAIS', 1)",
    "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
    "DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (3, 1, 1101, 'ESTOQUE DE ROLAMENTOS', 0)",
    "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
    "DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (4, 1, 4101, 'ESTOQUE GERAL', 0)",
    "INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (2, 100)",
    "INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (2, 200)",
    "UPDATE KORVA_MAT.GRUPO SET CONTA_CONTABIL = 4101 WHERE CODIGO_FAMILIA = 1 AND CODIGO_GRUPO = 1",
    "INSERT INTO KORVA_MAT.GRUPO_CONTA_CONTABIL (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPRESA, "
    "CONTA_ESTOQUE) VALUES (1, 1, 1, 3)",
    "UPDATE KORVA_MAT.ALMOXARIFADO SET CODIGO_OBJETO_CUSTO = 200 WHERE CODIGO_ALMOXARIFADO = 1",
};

} // namespace

PurchaseRequestFixture::PurchaseRequestFixture(BackendKind kind)
    : RequisitionFixture(kind)
{}

void PurchaseRequestFixture::SetUp()
{
    // Must come first: the statements below update and reference tables and rows the base setup
    // creates.
    RequisitionFixture::SetUp();
    for (const char *statement : purchasingSql)
        execute(QString::fromUtf8(statement));
    // Called only after every fixture statement has run.
    captureErrors();
}

void PurchaseRequestFixture::raise(double material, double quantity, double costObject,
                                   double requester, const Drive &drive)
{
    // A local list window whose MainTable receives the new request. Only its company query is
    // opened here.
    purchasing::TF_Solicitacao_Compra_Usuario list;
    list.Q_Empresa->Open();
    bool shown = false;
    // Queued before CriaSolicitacao because that call shows the detail form modally and returns
    // only once it closes. The handler runs while the form is on screen.
    modal.then([&](QDialog &window) {
        shown = true;
        auto *form = qobject_cast<purchasing::TF_Detalhe_Solicitacao_Compra_Usuario *>(&window);
        ASSERT_TRUE(form);
        activate(*form);
        drive(*form);
        // Reached when drive left the form open, for example without a successful save. The save
        // question is answered No, so Sair1 closes the form and discards what is unsaved.
        if (window.isVisible()) {
            dialogs.answer({ui::mrNo}); // "Dados alterados. Deseja gravar o registro?"
            form->Sair1->trigger();
        }
    });
    // The doubles pass straight through. For example, raise(7003, 2, 100, 10, …) creates a request
    // for 2 of material 7003, cost object 100 and requester 10.
    list.F_Detalhe_Solicitacao_Compra_Usuario->CriaSolicitacao(*list.MainTable, material, quantity,
                                                              costObject, requester);
    // Fails the test if the creation call returned without ever showing the detail form.
    EXPECT_TRUE(shown);
}

void PurchaseRequestFixture::complete(purchasing::TF_Detalhe_Solicitacao_Compra_Usuario &form)
{
    db::Query &request = *form.MainTable;
    // Stockroom 1 is the one the fixture SQL charges to cost object 200.
    request.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).setValue(1);
    const QDate date = request.fieldByName(QStringLiteral("DATA")).asDateTime().date();
    // The forecast counts from the request's own DATA, not from today. QDate::addMonths clamps to
    // the month's end, so 2026-01-31 gives 2026-02-28.
    request.fieldByName(QStringLiteral("PREVISAO_ENTREGA")).setValue(QDateTime(date.addMonths(1), QTime()));
}

QStringList PurchaseRequestFixture::storedRequests()
{
    // Ordered by request number, so the list follows the order in which requests were numbered.
    return rows(QStringLiteral(
        "SELECT CODIGO_MATERIAL, QUANTIDADE, TIPO, FORMA, PRIORIDADE, CODIGO_EMPRESA, "
        "CODIGO_UNIDADE_MEDIDA, APROVADO, CODIGO_OBJETO_CUSTO_ORCAMENTO, CODIGO_OBJETO_CUSTO, "
        "CODIGO_EMPENHO, CODIGO_ALMOXARIFADO, CODIGO_FUNCIONARIO "
        "FROM KORVA_MAT.SOLICITACAO_COMPRA ORDER BY NUMERO_SOLICITACAO"));
}

QString PurchaseRequestFixture::focusName(QWidget &window)
{
    QWidget *focus = window.focusWidget();
    // Returns an empty string when no control inside the window has focus.
    return focus ? focus->objectName() : QString();
}

} // namespace korva::test
