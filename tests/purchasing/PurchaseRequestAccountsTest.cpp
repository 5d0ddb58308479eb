// The budget code or ledger account of a purchase request and its cost object: the accounts a
// material's group allows, who may type a code, how the ledger account locks or frees the cost
// object, and what the unified chart of accounts changes on the form.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "purchasing/TF_Detalhe_Solicitacao_Compra_Usuario.h"
#include "PurchaseRequestFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace korva::test {
namespace {

using purchasing::TF_Detalhe_Solicitacao_Compra_Usuario;
using Form = TF_Detalhe_Solicitacao_Compra_Usuario;

class PurchaseRequestAccountsTest : public PurchaseRequestFixture,
                                    public ::testing::WithParamInterface<BackendKind>
{
protected:
    PurchaseRequestAccountsTest()
        : PurchaseRequestFixture(GetParam())
    {}

    // Sets the unified chart of accounts switch in the configuration to 0 or 1.
    void unifiedChart(int on)
    {
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = %1").arg(on));
    }

    // set and text write and read the form's main record by field name.
    static void set(Form &form, const char *field, const QVariant &value)
    {
        form.MainTable->fieldByName(QString::fromLatin1(field)).setValue(value);
    }
    static QString text(Form &form, const char *field)
    {
        return form.MainTable->fieldByName(QString::fromLatin1(field)).asString();
    }

    // The user clicks an item of the type ("Estoque" 0, "Aplicação Direta" 1).
    static void chooseType(Form &form, int item)
    {
        // Clicks the radio button at that position among the group's radio buttons.
        form.AdrockDBRadioGroup1->findChildren<QRadioButton *>().at(item)->click();
    }

    // The budget-code exit with `code`: the messages it gave, empty when it accepted the code.
    QStringList budgetCodeExit(Form &form, const QVariant &code)
    {
        set(form, "CODIGO_EMPENHO", code);
        // Messages from earlier steps are dropped, so only this exit's messages are returned.
        dialogs.clear();
        const bool accepted = runs([&] { form.DBEdit14Exit(); });
        // The exit counts as accepted exactly when it showed no message.
        EXPECT_EQ(accepted, dialogs.texts().isEmpty());
        return dialogs.texts();
    }
};

TEST_P(PurchaseRequestAccountsTest, GroupAccountsRestrictTheLedgerAccount)
{
    unifiedChart(1);
    // A group without accounts of its own: valves.
    for (const char *sql : {
             "INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO) "
             "VALUES (1, 3, 'VALVULAS')",
             "INSERT INTO KORVA_MAT.GRUPO_USUARIO (CODIGO_FAMILIA, CODIGO_GRUPO, USUARIO, "
             "SOLICITA_COMPRA) VALUES (1, 3, 'DEMO', 1)",
             "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, "
             "CODIGO_UNIDADE_MEDIDA, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_IDENTIFICACAO) "
             "VALUES (7008, 'VALVULA ESFERA', 'VALVULA ESFERA', 'PC', 1, 3, 1)",
             "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
             "CODIGO_UNIDADE_MEDIDA) VALUES (7008, 1, 'PC')",
         })
        execute(QString::fromLatin1(sql));
    // The expected text for a code outside the material's group; a carriage return separates its
    // two parts.
    const QString groupOnly = QStringLiteral(
        "Conta contábil inválida para o material informado (Material: SELO MECANICO).\rSó serão "
        "permitidas o uso das contas contábeis configuradas na aba \"Consumo\" do cadastro do "
        "grupo deste material(Grupo: ROLAMENTOS).");
    const QString company = QStringLiteral("Conta contábil inválida para esta empresa");

    // Bearings' group names 9001 (and 9005, which has no ledger account).
    raise(7003, 2, 100, 10, [&](Form &form) {
        chooseType(form, 1); // "Aplicação Direta": the classification shows
        // The code is rejected: the description stays empty and focus goes back to the code field.
        EXPECT_EQ(budgetCodeExit(form, 9004), QStringList{groupOnly});
        EXPECT_TRUE(text(form, "DESCRICAO_EMPENHO").isEmpty());
        EXPECT_EQ(focusName(form), QStringLiteral("DBEdit14"));
        // An account named by the group is accepted, and its description is filled.
        EXPECT_EQ(budgetCodeExit(form, 9001), QStringList());
        EXPECT_EQ(text(form, "DESCRICAO_EMPENHO"), QStringLiteral("MATERIAL DE MANUTENCAO"));
        EXPECT_EQ(budgetCodeExit(form, 9003), QStringList{QStringLiteral("Empenho Desativado!!")});
        EXPECT_EQ(budgetCodeExit(form, 9999),
                  QStringList{QStringLiteral("Conta contábil inexistente !")});
    });
    // Valves: any active financial code visible to finance.
    raise(7008, 1, 100, 10, [&](Form &form) {
        chooseType(form, 1);
        // With no group accounts, 9004 is accepted here, although the bearings refused it.
        EXPECT_EQ(budgetCodeExit(form, 9004), QStringList());
        EXPECT_EQ(budgetCodeExit(form, 9001), QStringList());
        EXPECT_EQ(budgetCodeExit(form, 9005), QStringList{company}) << "not a financial code";
        EXPECT_EQ(budgetCodeExit(form, 9002), QStringList{company}) << "no ledger account";
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_P(PurchaseRequestAccountsTest, OnlyPermittedEmployeesTypeABudgetCode)
{
    // The right is written as raw SQL, so "NULL" sets no value rather than the text.
    for (const char *right : {"1", "0", "NULL"}) {
        SCOPED_TRACE(right);
        execute(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET ALTERAR_EMPENHO_SOLICIT_COMPRA = "
                               "%1 WHERE CODIGO_FUNCIONARIO = 10")
                    .arg(QString::fromLatin1(right)));
        raise(7003, 2, 100, 10, [&](Form &form) {
            // Only the value 1 enables the code field and its search button; 0 and null both lock
            // them.
            const bool allowed = QByteArray(right) == "1";
            EXPECT_EQ(form.DBEdit14->isEnabled(), allowed);
            EXPECT_EQ(form.SpeedButton5->isEnabled(), allowed);
        });
    }
}

TEST_P(PurchaseRequestAccountsTest, LedgerAccountLocksOrFreesTheCostObject)
{
    unifiedChart(1);
    // 9001 gets a single cost object; 9004 keeps two; 1101 has no cost centre.
    execute(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (1, 200)"));
    struct Case
    {
        int account;
        const char *approved;
        QString costObject;
        bool free;
    };
    const Case cases[] = {
        {9001, "P", QStringLiteral("200"), false}, // the account's only cost object
        {9004, "P", QStringLiteral("100"), true},
        {9004, "S", QStringLiteral("100"), false}, // approved: kept as it is
        {1101, "P", QString(), false},             // no cost centre: cleared
    };
    raise(7003, 2, 100, 10, [&](Form &form) {
        // Each case starts from cost object 100 with its own approval flag, so any change made by
        // the account check shows.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.account);
            set(form, "CODIGO_OBJETO_CUSTO_ORCAMENTO", 100);
            set(form, "APROVADO", QString::fromLatin1(c.approved));
            form.verifica_conta_contabil(c.account);
            EXPECT_EQ(text(form, "CODIGO_OBJETO_CUSTO_ORCAMENTO"), c.costObject);
            // The search button and the cost-object field are free or locked together.
            EXPECT_EQ(form.SpeedButton4->isEnabled(), c.free);
            EXPECT_EQ(form.DBEdit12->isReadOnly(), !c.free);
        }
    });
}

TEST_P(PurchaseRequestAccountsTest, UnifiedChartShowsTheClassificationForDirectApplicationOnly)
{
    // The same checks run with the chart off and with it on.
    for (int unified : {0, 1}) {
        SCOPED_TRACE(unified);
        unifiedChart(unified);
        raise(7003, 2, 100, 10, [&](Form &form) {
            const QString caption =
                unified ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
            EXPECT_EQ(form.Label15->text(), caption);
            // With the unified chart, the stock request hides the classification box.
            EXPECT_EQ(form.GroupBox1->isVisible(), !unified) << "a stock request";
            const int stockHeight = form.height();
            dialogs.clear();
            chooseType(form, 1);
            // Item 1 stores type "2".
            EXPECT_EQ(text(form, "TIPO"), QStringLiteral("2"));
            EXPECT_TRUE(form.GroupBox1->isVisible()) << "a direct-application request";
            // Direct application always gives a 660-pixel form; the stock form is shorter only
            // when the box is hidden.
            EXPECT_EQ(form.height(), 660);
            EXPECT_EQ(stockHeight < 660, bool(unified));
            chooseType(form, 0);
            EXPECT_EQ(form.GroupBox1->isVisible(), !unified);
            // Switching types back and forth shows no message.
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, PurchaseRequestAccountsTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
