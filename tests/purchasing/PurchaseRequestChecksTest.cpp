// The checks a purchase request passes before it is stored: each refusal with its exact
// message, the focus where the user corrects it and nothing stored; the approval a new request
// gets; and the budget code and cost object a stock request always takes.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/ModalResult.h"
#include "purchasing/TF_Detalhe_Solicitacao_Compra_Usuario.h"
#include "PurchaseRequestFixture.h"

#include <QDate>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace korva::test {
namespace {

using purchasing::TF_Detalhe_Solicitacao_Compra_Usuario;

// Fixture for the save checks, parameterized by BackendKind, so INSTANTIATE_TEST_SUITE_P at the
// end runs every test once for each backend that allBackends() returns.
class PurchaseRequestChecksTest : public PurchaseRequestFixture,
                                  public ::testing::WithParamInterface<BackendKind>
{
protected:
    // In a value-parameterized test GetParam() can already be called in the constructor, so the
    // fixture is built for the chosen backend before any test body runs.
    PurchaseRequestChecksTest()
        : PurchaseRequestFixture(GetParam())
    {}

    // Holds what one press of "&Grava" leaves behind. It is read inside the raise callback while
    // the form still exists and then outlives it.
    struct Attempt
    {
        QStringList texts; // the messages of the save
        // Name of the widget holding focus after the save, as focusName reports it; for a refusal
        // this is where the user corrects the value.
        QString focus;
        // Whether the form is still visible after the save. The tests expect true for a refusal
        // and false for a stored request.
        bool stillOpen = false;
    };

    // A request of `material` (for stock, or for direct application when the user chose it)
    // completed as usual, changed by `change`, then "&Grava".
    Attempt save(double material, const std::function<void(db::Query &)> &change,
                 const std::vector<int> &answers = {}, bool directApplication = false)
    {
        // Filled inside the callback and returned only after raise has finished with the form.
        Attempt attempt;
        // The form exists only inside this callback, so choosing the type, completing, changing,
        // saving and reading the results all happen here.
        raise(material, 2, 100, 10, [&](TF_Detalhe_Solicitacao_Compra_Usuario &form) {
            // Item 1 of the type group is direct application, and it is clicked before complete().
            // That way complete() fills the form for the chosen type, and the case's change can
            // still override what it fills.
            if (directApplication)
                form.AdrockDBRadioGroup1->findChildren<QRadioButton *>().at(1)->click();
            // Completes the form first so that `change` alters one value of an otherwise valid
            // request, and only that value can cause the refusal.
            complete(form);
            if (change)
                change(*form.MainTable);
            // Clears the messages raised while the form was filled, so `texts` holds only what the
            // save itself showed.
            dialogs.clear();
            // Answers are queued before the click and are used by the confirmations in order. For
            // example, {ui::mrNo} declines the pending-purchases question, and with no answers
            // queued no confirmation is expected.
            for (int answer : answers)
                dialogs.answer({answer});
            form.B_Grava->click();
            // Read while the form still exists; after the callback returns, focus and visibility
            // can no longer be read.
            attempt.texts = dialogs.texts();
            attempt.focus = focusName(form);
            attempt.stillOpen = form.isVisible();
        });
        return attempt;
    }

    // Writes a value straight into the request's query by column name. A null QVariant leaves the
    // field empty.
    static void set(db::Query &request, const char *field, const QVariant &value)
    {
        request.fieldByName(QString::fromLatin1(field)).setValue(value);
    }
};

// Each case sets up one condition the save must refuse. The test checks that the case's single
// message appears, that the form stays open, that focus lands on the right field, and that no
// request row is written.
TEST_P(PurchaseRequestChecksTest, RefusedRequestsShowWhyAndStoreNothing)
{
    // forecast(days) builds a change that puts PREVISAO_ENTREGA `days` after the request's own
    // DATA, at midnight. A days value of 0 clears the field instead, so -1 gives the day before
    // and 0 gives no forecast.
    const auto forecast = [](int days) {
        return [days](db::Query &request) {
            const QDate date = request.fieldByName(QStringLiteral("DATA")).asDateTime().date();
            set(request, "PREVISAO_ENTREGA",
                days ? QVariant(QDateTime(date.addDays(days), QTime())) : QVariant());
        };
    };
    // One refusal scenario. `setup` SQL runs before the save and `undo` SQL runs after it,
    // returning the shared data to its starting state for the next case.
    struct Case
    {
        const char *name;
        double material;
        QStringList setup, undo;
        std::function<void(db::Query &)> change;
        QString message, focus;
        std::vector<int> answers;
    };
    // The cases run in this order against one database, so each case depends on the previous one's
    // undo having run.
    const std::vector<Case> cases = {
        {"with write-offs, a stockroom not keeping the material", 7003,
         {QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = 1")},
         {QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = 0")},
         [](db::Query &r) { set(r, "CODIGO_ALMOXARIFADO", 2); },
         QStringLiteral("Material não pertence ao almoxarifado informado, verifique!"),
         QStringLiteral("DBEdit2"), {}},
        {"blocked material", 7004, {}, {}, nullptr,
         QStringLiteral("Não é possível realizar esta operação com um material bloqueado !"),
         QStringLiteral("DBEdit2"), {}},
        {"inactive group", 7003,
         {QStringLiteral("UPDATE KORVA_MAT.GRUPO SET ATIVO = 0 WHERE CODIGO_FAMILIA = 1 AND "
                         "CODIGO_GRUPO = 1")},
         {QStringLiteral("UPDATE KORVA_MAT.GRUPO SET ATIVO = 1")}, nullptr,
         QStringLiteral("Não será possível comprar este material, pois o grupo do mesmo está "
                        "desativado! \r(FAMILIA = 1 - MECANICOS; GRUPO = 1 - ROLAMENTOS)"),
         QStringLiteral("DBEdit2"), {}},
        {"no default purchase unit", 7003,
         {QStringLiteral("UPDATE KORVA_MAT.CONVERSAO_UNIDADE SET UNIDADE_DEFAULT = 0")},
         {QStringLiteral("UPDATE KORVA_MAT.CONVERSAO_UNIDADE SET UNIDADE_DEFAULT = 1")}, nullptr,
         QStringLiteral("ATENÇÃO: Este material não possui uma unidade conversão default !"),
         QStringLiteral("DBEdit2"), {}},
        {"never released for purchase", 7003,
         {QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET DATA_VISTO = NULL WHERE CODIGO_MATERIAL = 7003")},
         {QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET DATA_VISTO = TO_DATE('2026-01-05', "
                         "'YYYY-MM-DD') WHERE CODIGO_MATERIAL = 7003")},
         nullptr,
         QStringLiteral("ATENÇÃO: Este material não está liberado para compra.\rPor favor entre em "
                        "contato com o Departamento de Compras."),
         QStringLiteral("DBEdit2"), {}},
        {"identification not bought", 7003,
         {QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_IDENTIFICACAO = 3 WHERE "
                         "CODIGO_MATERIAL = 7003")},
         {QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_IDENTIFICACAO = 1 WHERE "
                         "CODIGO_MATERIAL = 7003")},
         nullptr,
         QStringLiteral("ATENÇÃO: De acordo com a identificação deste material, ele não está "
                        "liberado para compra ! "),
         QStringLiteral("DBEdit2"), {}},
        {"quantity zero", 7003, {}, {}, [](db::Query &r) { set(r, "QUANTIDADE", 0); },
         QStringLiteral("A quantidade deve ser maior ZERO !"), QStringLiteral("DBEdit3"), {}},
        {"stockroom of another company", 7003, {}, {},
         [](db::Query &r) { set(r, "CODIGO_ALMOXARIFADO", 3); },
         QStringLiteral("O Almoxarifado deve pertencer a Empresa selecionada !"), QString(), {}},
        {"no stock row in the stockroom", 7003, {}, {},
         [](db::Query &r) { set(r, "CODIGO_ALMOXARIFADO", 2); },
         QStringLiteral("ATENÇÃO: Almoxarifado não Cadastrado para este Material, Verifique o "
                        "cadastro de Materiais!"),
         QStringLiteral("DBEdit13"), {}},
        {"direct-application material on a stock request", 7003,
         {QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET APLICACAO_DIRETA = 1 WHERE "
                         "CODIGO_MATERIAL = 7003")},
         {QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET APLICACAO_DIRETA = 0")}, nullptr,
         QStringLiteral("Material imcompatível com o tipo de solicitação\rPara o tipo de "
                        "soliticação:\r1) ESTOQUE: somente serão aceitos materiais de estoque\r2) "
                        "APLICAÇÃO DIRETA: Aceita materiais de estoque e materiais de aplicação "
                        "direta"),
         QStringLiteral("DBEdit2"), {}},
        {"pending purchases, not confirmed", 7003,
         {QStringLiteral("INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ANO_SOLICITACAO, "
                         "NUMERO_SOLICITACAO, DATA, TIPO, CODIGO_EMPRESA, CODIGO_MATERIAL, "
                         "QUANTIDADE, CODIGO_ALMOXARIFADO, APROVADO) VALUES (2025, 900, "
                         "TO_DATE('2025-12-01', 'YYYY-MM-DD'), 1, 1, 7003, 4, 1, 'S')")},
         {QStringLiteral("DELETE FROM KORVA_MAT.SOLICITACAO_COMPRA")}, nullptr,
         QStringLiteral("Já existem Solicitações de Compra/Ordens de Compra pendentes deste "
                        "material. Realmente deseja continuar? "),
         QString(), {ui::mrNo}},
        {"a group the user may not buy for", 7003,
         {QStringLiteral("UPDATE KORVA_MAT.GRUPO_USUARIO SET SOLICITA_COMPRA = 0")},
         {QStringLiteral("UPDATE KORVA_MAT.GRUPO_USUARIO SET SOLICITA_COMPRA = 1")}, nullptr,
         QStringLiteral("Material inexistente ou não permitido!"), QStringLiteral("DBEdit2"), {}},
    };
    // EXPECT failures do not stop the loop body, so each case's undo still runs even when its
    // checks fail.
    for (const Case &c : cases) {
        // Adds the case's name to every failure reported inside this iteration.
        SCOPED_TRACE(c.name);
        for (const QString &sql : c.setup)
            execute(sql);
        // Only the pending-purchases case supplies an answer (No). The other cases expect the
        // refusal to need none.
        const Attempt attempt = save(c.material, c.change, c.answers);
        // The refusal must be the only message shown, not one of several.
        EXPECT_EQ(attempt.texts, QStringList{c.message});
        EXPECT_TRUE(attempt.stillOpen);
        // An empty expected focus means the focus is not checked; the company-mismatch case leaves
        // it empty.
        if (!c.focus.isEmpty()) {
            EXPECT_EQ(attempt.focus, c.focus);
        }
        // Excludes number 900, the pending row that the pending-purchases case inserts as its
        // setup. That row is deleted by the case's undo.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.SOLICITACAO_COMPRA "
                                       "WHERE NUMERO_SOLICITACAO <> 900"))
                      .toInt(),
                  0);
        // Restores the data even after a failed case, so the next case still starts from the
        // fixture's rows.
        for (const QString &sql : c.undo)
            execute(sql);
    }

    // The delivery forecast: before the request's day, or none at all.
    for (int days : {-1, 0}) {
        // The forecast cases sit outside the table because their expected message depends on the
        // request date, which is only known during the save.
        SCOPED_TRACE(days);
        // Captured from DATA inside the change, then used to build the expected message once the
        // save has run.
        QDate date;
        const Attempt attempt = save(7003, [&](db::Query &request) {
            date = request.fieldByName(QStringLiteral("DATA")).asDateTime().date();
            // For days == -1 the forecast falls on the day before DATA; for days == 0 it is
            // cleared.
            forecast(days)(request);
        });
        // The message shows DATA and the forecast in dd/MM/yyyy. When there is no forecast the
        // second placeholder is an empty string, so the message still appears with nothing inside
        // the second parentheses.
        EXPECT_EQ(attempt.texts,
                  QStringList{QStringLiteral("A data de solicitação (%1)\rnão pode ser maior do "
                                             "que a\rdata prevista para entrega (%2).")
                                  .arg(date.toString(QStringLiteral("dd/MM/yyyy")),
                                       days ? date.addDays(days).toString(QStringLiteral("dd/MM/yyyy"))
                                            : QString())});
        // The refusal returns focus to the forecast's date edit.
        EXPECT_EQ(attempt.focus, QStringLiteral("AdrockDBDateTimeEdit2"));
    }
    // By now the undo of the pending-purchases case has removed row 900, so any stored row would
    // come from a save that should have been refused.
    EXPECT_TRUE(storedRequests().isEmpty());
    // `errors` is gathered by the fixture during the run; its joined text is printed if it is not
    // empty.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A direct-application request charges a budget code (a ledger account on the unified chart)
// and a cost object: each refusal, then the user's own cost object taken when none is given.
// Group (1,1) consumes on 9001 and 9005; ledger account 9004 apportions to 100 and 200.
TEST_P(PurchaseRequestChecksTest, BudgetCodeAndCostObjectChecks)
{
    // charge(code, costObject) builds a change that writes both the budget code and the cost
    // object; `none` leaves either one empty.
    const auto charge = [](const QVariant &code, const QVariant &costObject) {
        return [=](db::Query &request) {
            set(request, "CODIGO_EMPENHO", code);
            set(request, "CODIGO_OBJETO_CUSTO_ORCAMENTO", costObject);
        };
    };
    // A default QVariant, written as a null field.
    const QVariant none;
    // `unified` sets PLANO_CONTAS_UNIFICADO before each case. The "no ledger account" case (1) and
    // the "no budget code" case (0) leave the same field empty and differ only in this setting and
    // their message.
    struct Case
    {
        const char *name;
        int unified;
        QStringList setup, undo;
        std::function<void(db::Query &)> change;
        QString message, focus;
    };
    // Every case here saves a direct-application request, because save is called with
    // directApplication set to true.
    const std::vector<Case> cases = {
        {"no cost object, and the user has none of his own", 1,
         {QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET CODIGO_OBJETO_CUSTO = NULL WHERE "
                         "CODIGO_FUNCIONARIO = 10")},
         {QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET CODIGO_OBJETO_CUSTO = 100 WHERE "
                         "CODIGO_FUNCIONARIO = 10")},
         charge(9004, none),
         QStringLiteral("ATENÇÃO: Objeto de custo não informado para o usuário corrente. "
                        "Verifique!"),
         QStringLiteral("DBEdit12")},
        {"a cost object the user may not charge", 1, {}, {}, charge(9004, 300),
         QStringLiteral("ATENÇÃO: O usuário corrente não tem permissão para utilizar o objeto "
                        "custo informado !"),
         QStringLiteral("DBEdit12")},
        {"a cost object the account does not apportion", 1,
         {QStringLiteral("DELETE FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO WHERE "
                         "CODIGO_CONTA_CONTABIL = 2 AND CODIGO_OBJETO_CUSTO = 200"),
          QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (2, 300)")},
         {QStringLiteral("DELETE FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO WHERE "
                         "CODIGO_CONTA_CONTABIL = 2 AND CODIGO_OBJETO_CUSTO = 300"),
          QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (2, 200)")},
         charge(9004, 200),
         QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar "
                        "Tabela de Rateio! "),
         QStringLiteral("DBEdit12")},
        {"a code the finance module does not see", 1, {}, {}, charge(9005, 100),
         QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É "
                        "necessário configurá-la no cadastro de Plano de Contas! "),
         QStringLiteral("DBEdit14")},
        {"no ledger account", 1, {}, {}, charge(none, 100),
         QStringLiteral("É necessário informar a Conta contábil!"), QStringLiteral("DBEdit14")},
        {"no budget code", 0, {}, {}, charge(none, 100),
         QStringLiteral("É necessário informar o Empenho !"), QStringLiteral("DBEdit14")},
        {"no requester", 1, {}, {},
         [&](db::Query &request) {
             // Captures `charge` by reference, which is sound because the cases are only used
             // within this test's scope.
             charge(9001, 100)(request);
             set(request, "CODIGO_FUNCIONARIO", none);
         },
         QStringLiteral("Precisa digitar Solicitante !"), QStringLiteral("DBEdit11")},
    };
    // Setup and undo restore the data between cases, the same as in the first test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The chart setting is written first, so a case's setup and its save both see the chosen
        // chart.
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = %1")
                    .arg(c.unified));
        for (const QString &sql : c.setup)
            execute(sql);
        // Every refusal here is checked with the type set to direct application.
        const Attempt refused = save(7003, c.change, {}, true);
        EXPECT_EQ(refused.texts, QStringList{c.message});
        // Unlike the first test, every case here names a focus, so focus is always compared.
        EXPECT_EQ(refused.focus, c.focus);
        EXPECT_TRUE(refused.stillOpen);
        // Checked after each case, so a case that wrongly stores a request fails at once rather
        // than only at the end.
        EXPECT_TRUE(storedRequests().isEmpty());
        for (const QString &sql : c.undo)
            execute(sql);
    }

    // Leaves the unified chart on for the save that is expected to succeed.
    execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1"));
    // No cost object is given here, yet the stored row holds 100, the cost object that the setup
    // and undo of the first case give employee 10.
    const Attempt stored = save(7003, charge(9001, none), {}, true);
    // If the form stays open, the messages it showed are printed to explain why.
    EXPECT_FALSE(stored.stillOpen) << stored.texts.join(u'|').toStdString();
    // TIPO 2 is the direct-application request, stored with budget code 9001 and cost object 100.
    EXPECT_EQ(rows(QStringLiteral("SELECT TIPO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO_ORCAMENTO "
                                  "FROM KORVA_MAT.SOLICITACAO_COMPRA")),
              QStringList{QStringLiteral("2|9001|100")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Saves one request for each identification and then compares the approval columns of both rows.
TEST_P(PurchaseRequestChecksTest, IdentificationDecidesTheApproval)
{
    // NOVO: approved at once, with the server's day; CONFIRMAR: awaiting approval.
    for (int identification : {1, 2}) {
        // The same material is saved with identification 1 and then 2. Each save creates its own
        // row, and both rows are read after the loop.
        execute(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_IDENTIFICACAO = %1 WHERE "
                               "CODIGO_MATERIAL = 7003")
                    .arg(identification));
        // No change, so the completed request is saved as it stands.
        const Attempt attempt = save(7003, nullptr);
        EXPECT_FALSE(attempt.stillOpen) << attempt.texts.join(u'|').toStdString();
    }
    // The CASE gives 'hoje' only when DATA_APROVACAO equals the server's truncated SYSDATE;
    // otherwise it is null and shows as empty. The rows are ordered by number, so the first is
    // identification 1 (S, approved today) and the second is identification 2 (P, no date).
    EXPECT_EQ(rows(QStringLiteral("SELECT APROVADO, CASE WHEN DATA_APROVACAO = TRUNC(SYSDATE) "
                                  "THEN 'hoje' END FROM KORVA_MAT.SOLICITACAO_COMPRA ORDER BY "
                                  "NUMERO_SOLICITACAO")),
              (QStringList{QStringLiteral("S|hoje"), QStringLiteral("P|")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A stock request is saved with a budget code and cost object typed in, and the stored values are
// then compared against the expected ones for each setting of UTILIZA_GRUPO_CONTAS.
TEST_P(PurchaseRequestChecksTest, StockRequestTakesTheGroupStockAccountAndTheStockroomCostObject)
{
    // Whatever was typed: budget code 9004 and the user's own cost object 100.
    for (int byCompany : {0, 1}) {
        // UTILIZA_GRUPO_CONTAS is 0 for the first save and 1 for the second, which gives the order
        // of the rows read below.
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_GRUPO_CONTAS = %1").arg(byCompany));
        // The typed 9004 and 100 are expected to be replaced, not stored.
        const Attempt attempt = save(7003, [](db::Query &request) {
            set(request, "CODIGO_EMPENHO", 9004);
            set(request, "CODIGO_OBJETO_CUSTO_ORCAMENTO", 100);
        });
        // A successful save closes the form; if it stays open, the messages are printed.
        EXPECT_FALSE(attempt.stillOpen) << attempt.texts.join(u'|').toStdString();
    }
    // With UTILIZA_GRUPO_CONTAS 0 the row holds 4101, and with 1 it holds 1101. In both rows the
    // same cost object, 200, fills both cost-object columns.
    EXPECT_EQ(rows(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO_ORCAMENTO, "
                                  "CODIGO_OBJETO_CUSTO FROM KORVA_MAT.SOLICITACAO_COMPRA ORDER BY "
                                  "NUMERO_SOLICITACAO")),
              (QStringList{QStringLiteral("4101|200|200"), QStringLiteral("1101|200|200")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Names each instance with BackendName, so each failure shows the backend it happened on.
INSTANTIATE_TEST_SUITE_P(Backends, PurchaseRequestChecksTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
