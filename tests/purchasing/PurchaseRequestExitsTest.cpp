// What the purchase-request form does as the user leaves its fields: the company, stockroom,
// requester and service order it accepts or refuses, the forecast the lead time sets, the
// type a direct-application material imposes, and what F3 offers in each code field.
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "purchasing/TF_Detalhe_Solicitacao_Compra_Usuario.h"
#include "PurchaseRequestFixture.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace korva::test {
namespace {

using Form = purchasing::TF_Detalhe_Solicitacao_Compra_Usuario;

// Fixture for the exit handlers, run once per backend like the checks fixture. Each test calls
// exits directly or through focus and keys on one raised form.
class PurchaseRequestExitsTest : public PurchaseRequestFixture,
                                 public ::testing::WithParamInterface<BackendKind>
{
protected:
    // Hands the test's backend to the fixture before the body runs.
    PurchaseRequestExitsTest()
        : PurchaseRequestFixture(GetParam())
    {}

    // Writes to the form's query without going through the edit, so no exit runs until the test
    // calls one.
    static void set(Form &form, const char *field, const QVariant &value)
    {
        form.MainTable->fieldByName(QString::fromLatin1(field)).setValue(value);
    }
    // Reads a field as text, including lookup fields such as RAZAO_SOCIAL that an exit fills.
    static QString text(Form &form, const char *field)
    {
        return form.MainTable->fieldByName(QString::fromLatin1(field)).asString();
    }

    // Sets `field` and runs `exit`: the messages it gave and whether it let the user go on.
    std::pair<QStringList, bool> leave(Form &form, const char *field, const QVariant &value,
                                       void (Form::*exit)())
    {
        set(form, field, value);
        // Clears the earlier messages so the pair returns only what this exit showed.
        dialogs.clear();
        // `passed` is what runs reports for the call. The tests read false as the exit stopping
        // the user in the field.
        const bool passed = runs([&] { (form.*exit)(); });
        return {dialogs.texts(), passed};
    }
};

// Inside one raised form, each exit is checked on a refused value and then on an accepted one.
TEST_P(PurchaseRequestExitsTest, CompanyStockroomAndServiceOrderExits)
{
    // DEMO sees company 1 only.
    execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USERNAME, "
                           "CODIGO_EMPRESA) VALUES ('DEMO', 1)"));
    // One form serves every exit in turn; each refused value is followed by an accepted one so the
    // next check starts from a valid request.
    raise(7003, 2, 100, 10, [&](Form &form) {
        // A company without permission is reported, its name emptied; the user stays there.
        auto [texts, passed] = leave(form, "CODIGO_EMPRESA", 2, &Form::DBEdit1Exit);
        EXPECT_EQ(texts, QStringList{QStringLiteral(
                             "Usuário não tem Permissão para esta Empresa! - Verifique!")});
        // The refused company must not keep the name of the previously shown company.
        EXPECT_TRUE(text(form, "RAZAO_SOCIAL").isEmpty());
        EXPECT_EQ(focusName(form), QStringLiteral("DBEdit1"));
        // Going back to company 1 restores its name, which the stockroom exits below depend on.
        std::tie(texts, passed) = leave(form, "CODIGO_EMPRESA", 1, &Form::DBEdit1Exit);
        EXPECT_TRUE(texts.isEmpty());
        EXPECT_EQ(text(form, "RAZAO_SOCIAL"), QStringLiteral("Fundição Vale Verde S.A."));

        // Stockroom 3 is company 2's.
        std::tie(texts, passed) = leave(form, "CODIGO_ALMOXARIFADO", 3, &Form::DBEdit13Exit);
        EXPECT_EQ(texts, QStringList{QStringLiteral(
                             "Almoxarifado inexistente ou não pertence a empresa selecionada!")});
        EXPECT_FALSE(passed);
        EXPECT_EQ(focusName(form), QStringLiteral("DBEdit13"));
        // Stockroom 2 belongs to company 1 and passes silently, with its name looked up.
        std::tie(texts, passed) = leave(form, "CODIGO_ALMOXARIFADO", 2, &Form::DBEdit13Exit);
        EXPECT_TRUE(passed && texts.isEmpty());
        EXPECT_EQ(text(form, "NOME_ALMOXARIFADO"), QStringLiteral("ALMOXARIFADO MANUTENCAO"));

        // Closed (3) and pre-closed (5) orders are refused; an open one shows its description.
        for (int order : {3, 5}) {
            std::tie(texts, passed) =
                leave(form, "SEQUENCIAL_ORDEM_SERVICO", order, &Form::edtOrdemServicoExit);
            EXPECT_EQ(texts, QStringList{QStringLiteral("Ordem de Serviço Inexistente ou Encerrada!")})
                << order;
            EXPECT_TRUE(form.txtOrdemServico->text().isEmpty());
            EXPECT_EQ(focusName(form), QStringLiteral("edtOrdemServico"));
        }
        // Order 1 is open, so it shows its description and gives no message.
        std::tie(texts, passed) =
            leave(form, "SEQUENCIAL_ORDEM_SERVICO", 1, &Form::edtOrdemServicoExit);
        EXPECT_TRUE(texts.isEmpty());
        EXPECT_EQ(form.txtOrdemServico->text(), QStringLiteral("TROCAR ROLAMENTO DA BOMBA"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Cost object 200 is made inactive before the form is raised; 999999 does not exist.
TEST_P(PurchaseRequestExitsTest, CostObjectExitRefusesUnknownAndInactiveOnes)
{
    execute(QStringLiteral("UPDATE KORVA_GER.OBJETO_CUSTO SET ATIVO = 0 WHERE CODIGO_OBJETO_CUSTO = 200"));
    raise(7003, 2, 100, 10, [&](Form &form) {
        // Each case expects its own message. An unknown code and an inactive one are refused
        // differently.
        const struct
        {
            int costObject;
            QString message;
        } cases[] = {
            {999999, QStringLiteral("Objeto de Custo Inexistente !")},
            {200, QStringLiteral("Objeto de Custo não esta Ativo!!")},
        };
        // The same form is reused for each case, so every refusal must leave focus back on
        // DBEdit12.
        for (const auto &c : cases) {
            auto [texts, passed] =
                leave(form, "CODIGO_OBJETO_CUSTO_ORCAMENTO", c.costObject, &Form::DBEdit12Exit);
            EXPECT_EQ(texts, QStringList{c.message}) << c.costObject;
            EXPECT_FALSE(passed) << c.costObject;
            EXPECT_EQ(focusName(form), QStringLiteral("DBEdit12")) << c.costObject;
        }
        // 100 stays active and is accepted, and its description is filled in.
        auto [texts, passed] =
            leave(form, "CODIGO_OBJETO_CUSTO_ORCAMENTO", 100, &Form::DBEdit12Exit);
        EXPECT_TRUE(passed && texts.isEmpty()) << texts.join(u'|').toStdString();
        EXPECT_FALSE(text(form, "DESC_OBJETO_CUSTO_ORCAMENTO").isEmpty());
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_P(PurchaseRequestExitsTest, RequesterWithoutEmployeeRowLeavesTheFieldEmptyAndTheFormOpen)
{
    // Set inside the callback and checked after raise returns, to show the form was still open at
    // that point.
    bool open = false;
    // Raised with 0 in the fourth argument, the form already shows "Funcionário Inexistente"
    // before the test does anything. dialogs is not cleared first, because that message is the one
    // being checked.
    raise(7003, 2, 100, 0, [&](Form &form) {
        open = form.isVisible();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Funcionário Inexistente !")});
        EXPECT_EQ(focusName(form), QStringLiteral("DBEdit11"));
        EXPECT_TRUE(form.DBEdit11->text().isEmpty());
        EXPECT_TRUE(form.DBTxtSolicitante->text().isEmpty());
        // The user gives the requester and goes on.
        typeInto(form.DBEdit11, QStringLiteral("11"));
        leaveTo(form.DBEdit5);
        EXPECT_EQ(form.DBTxtSolicitante->text().trimmed(), QStringLiteral("CARLOS MENDES"));
    });
    EXPECT_TRUE(open);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The material exit is run once with lead time on and once with it off. Each time a forecast is
// preset so the test can see whether the exit overwrote it.
TEST_P(PurchaseRequestExitsTest, LeadTimeSetsTheForecast)
{
    for (int leadTime : {1, 0}) {
        SCOPED_TRACE(leadTime);
        // 1 runs first and 0 second. Each iteration raises a fresh form after the setting has
        // changed.
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_LEAD_TIME = %1").arg(leadTime));
        raise(7003, 2, 100, 10, [&](Form &form) {
            set(form, "PREVISAO_ENTREGA", QDateTime(QDate(2030, 1, 1), QTime()));
            const auto [texts, passed] = leave(form, "CODIGO_MATERIAL", 7003, &Form::DBEdit2Exit);
            EXPECT_TRUE(passed && texts.isEmpty()) << texts.join(u'|').toStdString();
            const QDate date = form.MainTable->fieldByName(QStringLiteral("DATA")).asDateTime().date();
            const QDateTime forecast =
                form.MainTable->fieldByName(QStringLiteral("PREVISAO_ENTREGA")).asDateTime();
            // With lead time on, the forecast becomes DATA plus ten days and its edit is locked.
            // With lead time off, the preset value is cleared and the edit can be typed into.
            if (leadTime) {
                EXPECT_EQ(forecast.date(), date.addDays(10));
                EXPECT_FALSE(form.AdrockDBDateTimeEdit2->isEnabled());
            } else {
                EXPECT_FALSE(forecast.isValid()) << "emptied for the user to type";
                EXPECT_TRUE(form.AdrockDBDateTimeEdit2->isEnabled());
            }
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// F3 in each code field opens its search: the codes offered, for a stock and a
// direct-application request and on both charts of accounts; a code chosen runs the field's exit.
TEST_P(PurchaseRequestExitsTest, F3OffersWhatTheUserMayChoose)
{
    // One F3 search. `edit` is a pointer to the form member that gets focus and F3, and `offered`
    // is the sorted first column of the search's rows.
    struct Case
    {
        const char *what;
        int unified;
        int type; // the item of "Tipo": 0 stock, 1 direct application
        ui::DBEdit *Form::*edit;
        QStringList offered;
    };
    // 7006 is bought for direct application only; ledger account 9004 apportions to 100 and
    // 300, and the user may charge 100 and 200.
    execute(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET APLICACAO_DIRETA = 1 WHERE "
                           "CODIGO_MATERIAL = 7006"));
    // Moves account 2's apportioning from cost object 200 to 300. This is why the unified
    // cost-object case offers only 100.
    execute(QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO SET CODIGO_OBJETO_CUSTO "
                           "= 300 WHERE CODIGO_CONTA_CONTABIL = 2 AND CODIGO_OBJETO_CUSTO = 200"));
    // Splits a space-separated list, so codes("1 2") gives {"1", "2"}.
    const auto codes = [](const char *list) { return QString::fromLatin1(list).split(u' '); };
    const Case cases[] = {
        {"companies the user may see", 0, 0, &Form::DBEdit1, codes("1 2")},
        // Not 7004 (blocked) nor 7007 (a group the user does not buy for).
        {"materials for stock", 0, 0, &Form::DBEdit2, codes("7001 7002 7003 7005")},
        {"materials for direct application", 0, 1, &Form::DBEdit2,
         codes("7001 7002 7003 7005 7006")},
        {"stockrooms of the company", 0, 0, &Form::DBEdit13, codes("1 2")},
        {"requesters", 0, 0, &Form::DBEdit11, codes("10 11 12 13")},
        {"open service orders", 0, 0, &Form::edtOrdemServico, codes("1 2 4 6 7 8 9")},
        {"active financial budget codes", 0, 1, &Form::DBEdit14, codes("9001 9002 9004")},
        {"ledger accounts of the group", 1, 1, &Form::DBEdit14, codes("9001")},
        {"the user's cost objects", 0, 1, &Form::DBEdit12, codes("100 200")},
        {"the user's cost objects the account apportions", 1, 1, &Form::DBEdit12, codes("100")},
    };
    // Each case raises a fresh form after setting the chart, so the cases do not affect one
    // another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = %1")
                    .arg(c.unified));
        raise(7003, 2, 100, 10, [&](Form &form) {
            // Picks the request type by position in the radio group before the search opens.
            form.AdrockDBRadioGroup1->findChildren<QRadioButton *>().at(c.type)->click();
            set(form, "CODIGO_EMPENHO", 9004);
            ui::DBEdit *edit = form.*(c.edit);
            // F3 goes to the widget with focus, so the edit must be focused before the key is
            // sent.
            edit->setFocus();
            QStringList offered;
            // Registered before the key is sent. It runs when the search dialog is shown modally,
            // collects the first column of every row, and then cancels so that no code is chosen.
            modal.then([&](QDialog &shown) {
                auto &search = static_cast<framework::SearchDialog &>(shown);
                for (search.Query->first(); !search.Query->eof(); search.Query->next())
                    offered.append(search.Query->field(0).asString());
                search.B_Cancela->click();
            });
            // A search that also shows a message fails the check below.
            dialogs.clear();
            QTest::keyClick(edit, Qt::Key_F3);
            // Sorted because only the set of codes offered is compared, not their order.
            offered.sort();
            EXPECT_EQ(offered, c.offered);
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        });
    }

    // The material search does not depend on the chart; 0 is used here.
    execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 0"));
    raise(7003, 2, 100, 10, [&](Form &form) {
        form.DBEdit2->setFocus();
        // This time the handler chooses 7001 and presses OK instead of cancelling.
        modal.then([&](QDialog &shown) {
            auto &search = static_cast<framework::SearchDialog &>(shown);
            // ASSERT_TRUE inside the lambda only returns from the lambda. The test then goes on to
            // the checks below, which fail.
            ASSERT_TRUE(search.Query->Locate(QStringLiteral("Código"), 7001, 0));
            search.B_OK->click();
        });
        QTest::keyClick(form.DBEdit2, Qt::Key_F3);
        // Choosing a code also runs the field's exit, which fills in the material's name.
        EXPECT_EQ(text(form, "CODIGO_MATERIAL"), QStringLiteral("7001"));
        EXPECT_EQ(text(form, "MATERIAL"), QStringLiteral("ROLAMENTO 6205"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Material 7003 is marked for direct application before the form is raised.
TEST_P(PurchaseRequestExitsTest, DirectApplicationMaterialTurnsAStockRequestToDirectApplication)
{
    execute(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET APLICACAO_DIRETA = 1 WHERE "
                           "CODIGO_MATERIAL = 7003"));
    // The form opens with TIPO "1". Choosing "Estoque" is answered with the message and a switch
    // to TIPO "2".
    raise(7003, 2, 100, 10, [&](Form &form) {
        EXPECT_EQ(text(form, "TIPO"), QStringLiteral("1"));
        dialogs.clear();
        form.AdrockDBRadioGroup1->findChildren<QRadioButton *>().at(0)->click(); // "Estoque"
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral(
                                       "Para o material informado, o tipo de Aplicação deve ser Direta.")});
        EXPECT_EQ(text(form, "TIPO"), QStringLiteral("2"));
        // The radio group shows the same value as the field.
        EXPECT_EQ(form.AdrockDBRadioGroup1->value(), QStringLiteral("2"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Runs every exit test once for each backend, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, PurchaseRequestExitsTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
