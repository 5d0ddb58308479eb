// The whole road of a requisition, as a planner takes it from the service-order list: a new
// requisition for an order, items typed into the item window from the record, a shortfall that
// offers a purchase, the per-item approval within the consumption quota, and the order's
// requisition found again. Also the approval's refusals.
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalResult.h"
#include "RequisitionFixture.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"
#include "requisitions/TF_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_Novo_Detalhe.h"
#include "service_orders/TF_Ordem_Servico.h"
#include "WindowShot.h"

#include <QCheckBox>
#include <QDialog>

#include <gtest/gtest.h>

namespace korva::test {
namespace {

using requisitions::TF_Item_Requisicao_Novo2;
using requisitions::TF_Requisicao_Novo_Detalhe;
using service_orders::TF_Ordem_Servico;

// Success message of the approval button, compared in both tests and stored as the expected
// message of the one case that approves.
const QString approvedText = QStringLiteral("Item Aprovado!");

// The material store with movement type 51, the companies' type for industrial orders. DEMO
// requests grease but may not yet approve it: its supervisor right is granted by each test.
class RequisitionRoadTest : public RequisitionFixture,
                            public ::testing::WithParamInterface<BackendKind>
{
protected:
    // Each instance of the fixture runs against the backend chosen by the suite's parameter, so
    // every test below runs once per backend.
    RequisitionRoadTest()
        : RequisitionFixture(GetParam())
    {}

    void SetUp() override
    {
        // The base SetUp runs first so that its database and rows exist before the inserts and
        // updates below.
        RequisitionFixture::SetUp();
        // Adds movement type 51 used by order 1. It also revokes the approval right of every user
        // group, so an approval succeeds only after grantApproval or a case's setup grants it
        // again.
        for (const char *sql :
             {"INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, "
              "OPERACAO, CLASSIFICACAO, CODIGO_ESPECIE, INFORMAR_ORDEM_SERVICO, ORDEM_SERVICO) "
              "VALUES (51, 'REQUISICAO MANUTENCAO', 'S', 'R', 1, 1, 'I')",
              "UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET REQUISICAO_SAIDA = 20",
              "UPDATE KORVA_MAT.GRUPO_USUARIO SET AUTORIZA_REQUISICAO = 0"})
            execute(QString::fromLatin1(sql));
        // New requisitions are dated today: the grease quota holds for this year too.
        const int year = value(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY') FROM DUAL")).toInt();
        // In 2026 no row is inserted. In any other year a quota of 5 for material 7002 on company
        // 1 and cost object 100 is added for the current year. That quota is what the grease
        // approvals are checked against.
        if (year != 2026)
            execute(QStringLiteral("INSERT INTO KORVA_MAT.COTA_CONSUMO (CODIGO_EMPRESA, ANO, "
                                   "CODIGO_OBJETO_CUSTO, CODIGO_MATERIAL, TIPO_COTA, QUANTIDADE) "
                                   "VALUES (1, %1, 100, 7002, 'A', 5)")
                        .arg(year));
        // Collecting starts only after the setup statements, and both tests assert at their end
        // that nothing was collected.
        captureErrors();
    }

    // Grants the right only for family 2, group 1: enough for the grease approval in the first
    // test and nothing wider.
    void grantApproval()
    {
        execute(QStringLiteral("UPDATE KORVA_MAT.GRUPO_USUARIO SET AUTORIZA_REQUISICAO = 1 "
                               "WHERE CODIGO_FAMILIA = 2 AND CODIGO_GRUPO = 1"));
    }

    // Presses "&Requisição" on order 1; `drive` runs inside the record while it is shown.
    void requisitionOfOrder1(const std::function<void(TF_Requisicao_Novo_Detalhe &)> &drive)
    {
        // The order list is opened and filtered once per test. A later call reuses it, so pressing
        // the button again finds the same order's requisition instead of reopening the list.
        if (!list_) {
            list_ = &openList();
            list_->deValor1->setDate(QDate(2025, 11, 1));
            list_->deValor2->setDate(QDate(2026, 3, 10));
            list_->cbNovas->setChecked(true);
            list_->B_Filtro->click();
        }
        // ASSERT in a void helper returns from it early, so no dialog handler is registered when
        // order 1 is not in the filtered list.
        ASSERT_TRUE(list_->Q_Ordem_Servico->Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), 1, 0));
        bool shown = false;
        // The handler must be registered before the click because the record opens modally and the
        // click does not return until it closes.
        modal.then([&](QDialog &window) {
            shown = true;
            auto *record = qobject_cast<TF_Requisicao_Novo_Detalhe *>(&window);
            ASSERT_TRUE(record);
            drive(*record);
            // If drive left the record open, Sair1 closes it so the modal loop ends and the click
            // returns.
            if (window.isVisible())
                record->Sair1->trigger();
        });
        list_->btnRequisicao->click();
        // Fails when the button opened no modal window, since the handler then never ran.
        EXPECT_TRUE(shown);
    }

    // "A&diciona" on the record, the item typed into its window as the user types it.
    void addItem(TF_Requisicao_Novo_Detalhe &record, const QString &material,
                 const QString &quantity, const std::function<void(TF_Item_Requisicao_Novo2 &)> &save)
    {
        // Registered before SpeedButton3 is clicked, because the item window is modal.
        modal.then([&](QDialog &window) {
            auto *item = qobject_cast<TF_Item_Requisicao_Novo2 *>(&window);
            ASSERT_TRUE(item);
            activate(*item);
            // After each field is typed, focus moves to another field so that the field's exit
            // handling runs. The material's lookups fill the storeroom and cost object checked in
            // the first test.
            typeInto(item->DBEdit1, material);
            leaveTo(item->DBEdit3);
            typeInto(item->DBEdit2, quantity);
            leaveTo(item->DBEdit11);
            save(*item);
        });
        record.SpeedButton3->click();
    }

    // Makes the given material the current item row; the approval button acts on that row, so a
    // test locates the item before pressing it.
    static bool locate(TF_Requisicao_Novo_Detalhe &record, int material)
    {
        return record.Q_Item_Requisicao->Locate(QStringLiteral("CODIGO_MATERIAL"), material, 0);
    }

    // One string per item, its columns joined by '|', in the order material, storeroom, cost
    // object, budget code, requested, approved. Ordering by material keeps the list comparable.
    QStringList itemsOf(qint64 number)
    {
        return rows(QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                                   "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, QUANTIDADE_REQUISITADA, "
                                   "QUANTIDADE_APROVADA FROM KORVA_MAT.ITEM_REQUISICAO WHERE "
                                   "NUMERO_REQUISICAO = %1 ORDER BY CODIGO_MATERIAL")
                        .arg(number));
    }

    QString approverOf(qint64 number)
    {
        return value(QStringLiteral("SELECT AUTORIZANTE FROM KORVA_MAT.REQUISICAO WHERE "
                                    "NUMERO_REQUISICAO = %1")
                         .arg(number))
            .toString();
    }

    // Null at the start of each test: gtest builds a new fixture object per test.
    TF_Ordem_Servico *list_ = nullptr;
};

TEST_P(RequisitionRoadTest, FromTheOrderListThroughItemsAndApprovalAndBack)
{
    // The requisition created by the record takes the next sequence value after the one read here.
    // If NEXTVAL returns 41, the record's number is 42.
    const qint64 number =
        value(QStringLiteral("SELECT KORVA_MAT.SQ_NUMERO_REQUISICAO.NEXTVAL FROM DUAL")).toLongLong() + 1;
    requisitionOfOrder1([&](TF_Requisicao_Novo_Detalhe &record) {
        EXPECT_TRUE(record.DBText1->text().trimmed().endsWith(QStringLiteral("/ %1").arg(number)));
        EXPECT_EQ(record.DBEdit2->text().trimmed(), QStringLiteral("51"));
        EXPECT_TRUE(record.DBEdit2->isReadOnly()) << "the order's movement type is locked";
        EXPECT_FALSE(record.SpeedButton2->isHidden()) << "no approval workflow on the database";

        // Bearings from the central stockroom, charged to the user's cost object.
        addItem(record, QStringLiteral("7001"), QStringLiteral("2"), [&](TF_Item_Requisicao_Novo2 &item) {
            // Storeroom 1 and cost object 100 come from the material and the user, not from
            // typing.
            EXPECT_EQ(item.DBEdit4->text().trimmed(), QStringLiteral("1"));
            EXPECT_EQ(item.DBEdit3->text().trimmed(), QStringLiteral("100"));
            typeInto(item.DBEdit5, QStringLiteral("9001"));
            leaveTo(item.DBEdit2);
            item.B_Grava->click();
            // On failure, the dialog texts show why the item was not saved.
            EXPECT_FALSE(item.isVisible()) << dialogs.texts().join(u'|').toStdString();
        });
        // Approved quantity stays 0 until the approval button is pressed.
        EXPECT_EQ(itemsOf(number), QStringList{QStringLiteral("7001|1|100|9001|2|0")});
        EXPECT_TRUE(record.SpeedButton5->isEnabled());
        // Both buttons are checked once the requisition holds its first item.
        EXPECT_TRUE(record.b_estoque->isEnabled()) << "the first item offers its stock";

        // Three seals where one is left: the purchase is offered and its request form opens
        // (left here unsaved; the purchasing tests store it).
        dialogs.clear();
        // Material 7003 has 1 in stock and 3 are asked for. The shortfall question offers the
        // purchase of the missing 2 (3 − 1).
        addItem(record, QStringLiteral("7003"), QStringLiteral("3"), [&](TF_Item_Requisicao_Novo2 &item) {
            typeInto(item.DBEdit5, QStringLiteral("9001"));
            leaveTo(item.DBEdit2);
            // The Yes answer is queued before B_Grava, because the question is asked modally
            // inside the save.
            dialogs.answer({ui::mrYes});
            modal.then([&](QDialog &request) {
                EXPECT_EQ(request.objectName(), QStringLiteral("F_Detalhe_Solicitacao_Compra_Usuario"));
                // No answers the unsaved-changes prompt that closing the empty purchase request
                // raises.
                dialogs.answer({ui::mrNo});
                static_cast<ui::Form &>(request).Close();
            });
            item.B_Grava->click();
            // The item window remains open after the purchase form closes, so the pending item
            // insert is cancelled and the window rejected. Without this, the seals would be saved
            // or the item window would stay open.
            EXPECT_TRUE(item.isVisible()) << "the seals are not stored";
            record.Q_Item_Requisicao->cancel();
            item.reject();
        });
        // Exactly two prompts in order: the shortfall question and the purchase form's
        // unsaved-changes prompt.
        EXPECT_EQ(dialogs.texts(),
                  (QStringList{QStringLiteral("A quantidade disponível em estoque é 1. Deseja "
                                              "solicitar a compra de 2 PC deste material ?"),
                               QStringLiteral("Dados alterados. Deseja gravar o registro?")}));

        // Grease under its quota of 5 for the cost object; its family fixes the budget code.
        addItem(record, QStringLiteral("7002"), QStringLiteral("3"), [&](TF_Item_Requisicao_Novo2 &item) {
            // No budget code is typed: the grease's family supplies 9002, as the stored row below
            // shows.
            item.B_Grava->click();
            EXPECT_FALSE(item.isVisible()) << dialogs.texts().join(u'|').toStdString();
        });
        EXPECT_EQ(itemsOf(number), (QStringList{QStringLiteral("7001|1|100|9001|2|0"),
                                                QStringLiteral("7002|1|100|9002|3|0")}));
        // Saving items sets no approver; only the approval does.
        EXPECT_TRUE(approverOf(number).isEmpty());

        // The supervisor's approval of the grease: its own reservation of 3 stays within the
        // quota it already counts in.
        grantApproval();
        // ASSERT stops the drive lambda if the grease row is missing, so the approval is never
        // pressed on the wrong item.
        ASSERT_TRUE(locate(record, 7002));
        dialogs.clear();
        record.SpeedButton2->click();
        EXPECT_EQ(dialogs.texts(), QStringList{approvedText});
        // An empty path would mean the window image was not written.
        EXPECT_FALSE(saveWindowShot(record, QStringLiteral("F_Requisicao_Novo_Detalhe_aprovada")).isEmpty());
    });
    // Only the grease row gets an approved quantity, equal to its requested 3, and the approver
    // becomes the current user.
    EXPECT_EQ(itemsOf(number), (QStringList{QStringLiteral("7001|1|100|9001|2|0"),
                                            QStringLiteral("7002|1|100|9002|3|3")}));
    EXPECT_EQ(approverOf(number), QStringLiteral("DEMO"));

    // The order's requisition is found again, with its items.
    requisitionOfOrder1([&](TF_Requisicao_Novo_Detalhe &record) {
        EXPECT_TRUE(record.DBText1->text().trimmed().endsWith(QStringLiteral("/ %1").arg(number)));
        // Two items, not three: the cancelled seals left no row.
        EXPECT_EQ(record.Q_Item_Requisicao->recordCount(), 2);
    });
    // Pressing the button a second time reopened the stored requisition rather than creating
    // another one for order 1.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO WHERE "
                                   "SEQUENCIAL_ORDEM_SERVICO = 1"))
                  .toInt(),
              1);
    // Errors are collected from captureErrors in SetUp onward.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

// Each approval of the order's stored requisition: a refusal shows its message and writes
// nothing; an item of a family without quotas is approved without looking at one.
TEST_P(RequisitionRoadTest, PerItemApprovalChecksRightsQuotaAndTheItemsChecks)
{
    // Today's date as text serves both the requisition's date and the dated rows some cases
    // insert.
    const QString today = value(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL")).toString();
    const int year = today.left(4).toInt();
    // Used directly as the number, since this test inserts the requisition itself instead of
    // letting the record create one.
    const qint64 number =
        value(QStringLiteral("SELECT KORVA_MAT.SQ_NUMERO_REQUISICAO.NEXTVAL FROM DUAL")).toLongLong();
    execute(QStringLiteral("INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, "
                           "DATA, SOLICITANTE, CODIGO_EMPRESA, SEQUENCIAL_ORDEM_SERVICO, "
                           "CODIGO_TIPO_MOVIMENTACAO, TIPO_REQUISICAO) VALUES (%1, %2, "
                           "TO_DATE('%3', 'YYYY-MM-DD'), 'DEMO', 1, 1, 51, 'A')")
                .arg(year)
                .arg(number)
                .arg(today));
    // Each item is stored with 3 typed, 3 requested and 0 approved in storeroom 1, so an approval
    // that succeeds writes 3.
    const auto item = [&](int material, int costObject, int budgetCode, const char *unit) {
        return QStringLiteral("INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, "
                              "NUMERO_REQUISICAO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                              "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, QUANTIDADE_DIGITADA, "
                              "CODIGO_UNIDADE_DIGITADA, QUANTIDADE_REQUISITADA, "
                              "QUANTIDADE_APROVADA) VALUES (%1, %2, %3, 1, %4, %5, 3, '%6', 3, 0)")
            .arg(year)
            .arg(number)
            .arg(material)
            .arg(costObject)
            .arg(budgetCode)
            .arg(QString::fromLatin1(unit));
    };
    const QString grease = item(7002, 100, 9002, "KG");
    // The cases share one requisition and run in order. A case's undo can therefore rely on what
    // an earlier case left in place.
    struct Case
    {
        const char *what;
        QString item;       // the requisition's only item (none: empty)
        QStringList setup;  // undone by `undo`
        QStringList undo;
        QString message;
        int approved;       // stored afterwards
    };
    // The blocked-material case undoes only the block and leaves family 1's right in place. The
    // following family-without-quotas case needs that right and revokes it in its own undo.
    const Case cases[] = {
        {"no right over the group", grease, {}, {},
         QStringLiteral("Operação não permitida. O usuário atual não possui permissão de aprovar "
                        "este produto !"),
         0},
        {"quota used up meanwhile", grease,
         {QStringLiteral("UPDATE KORVA_MAT.GRUPO_USUARIO SET AUTORIZA_REQUISICAO = 1 WHERE "
                         "CODIGO_FAMILIA = 2"),
          QStringLiteral("INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE (ID_CONTA_CORRENTE_ESTOQUE, "
                         "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, DATA_SALDO, "
                         "OPERACAO, ESPECIE, QUANTIDADE, VALOR_TOTAL) VALUES (9001, 7002, 1, 100, "
                         "TO_DATE('%1', 'YYYY-MM-DD'), 'S', 'REQ', 3, 30)")
              .arg(today)},
         {QStringLiteral("UPDATE KORVA_MAT.GRUPO_USUARIO SET AUTORIZA_REQUISICAO = 0"),
          QStringLiteral("DELETE FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE WHERE "
                         "ID_CONTA_CORRENTE_ESTOQUE = 9001")},
         QStringLiteral("Atençäo! Este material atingiu a cota de consumo para o Objeto de Custo "
                        "informado! "),
         0},
        {"no quota for the cost object", item(7002, 200, 9002, "KG"),
         {QStringLiteral("UPDATE KORVA_MAT.GRUPO_USUARIO SET AUTORIZA_REQUISICAO = 1 WHERE "
                         "CODIGO_FAMILIA = 2")},
         {QStringLiteral("UPDATE KORVA_MAT.GRUPO_USUARIO SET AUTORIZA_REQUISICAO = 0")},
         QStringLiteral("Atençäo! Este material não possui cota para o Objeto de Custo "
                        "informado! "),
         0},
        {"a check at save refuses: blocked meanwhile", item(7001, 100, 9001, "PC"),
         {QStringLiteral("UPDATE KORVA_MAT.GRUPO_USUARIO SET AUTORIZA_REQUISICAO = 1 WHERE "
                         "CODIGO_FAMILIA = 1 AND CODIGO_GRUPO = 1"),
          QStringLiteral("INSERT INTO KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL "
                         "(ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, TIPO, DATA) VALUES "
                         "(9001, 7001, 'B', TO_DATE('%1', 'YYYY-MM-DD'))")
              .arg(today)},
         {QStringLiteral("DELETE FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL WHERE "
                         "ID_HISTORICO_BLOQUEIO_MATERIAL = 9001")},
         QStringLiteral("Não é possível realizar esta operação com um material bloqueado !"), 0},
        {"a family without quotas", item(7001, 100, 9001, "PC"), {},
         {QStringLiteral("UPDATE KORVA_MAT.GRUPO_USUARIO SET AUTORIZA_REQUISICAO = 0")},
         approvedText, 3},
        // Last: the record drops an empty requisition when it closes.
        {"no items", {}, {}, {},
         QStringLiteral("Operação não permitida. não existe requisição para ser aprovada. !"), 0},
    };
    // SCOPED_TRACE names the failing case in every assertion message inside the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an unapproved requisition with no items, whatever the previous
        // case stored.
        execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO WHERE NUMERO_REQUISICAO = %1")
                    .arg(number));
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET AUTORIZANTE = NULL WHERE "
                               "NUMERO_REQUISICAO = %1")
                    .arg(number));
        // An empty item string means the case stores no item.
        if (!c.item.isEmpty())
            execute(c.item);
        for (const QString &sql : c.setup)
            execute(sql);
        dialogs.clear();
        requisitionOfOrder1([&](TF_Requisicao_Novo_Detalhe &record) {
            EXPECT_TRUE(record.DBText1->text().trimmed().endsWith(QStringLiteral("/ %1").arg(number)));
            record.SpeedButton2->click();
            // Whether refused or approved, the item dataset must be left browsing, with no edit or
            // insert open.
            EXPECT_EQ(record.Q_Item_Requisicao->state(), db::DatasetState::Browse);
        });
        // Only the first message is compared. value(0) yields an empty string when no message was
        // shown.
        EXPECT_EQ(dialogs.texts().value(0), c.message);
        // MAX over no rows is NULL, so COALESCE gives 0 for the case without items.
        EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(MAX(QUANTIDADE_APROVADA), 0) FROM "
                                       "KORVA_MAT.ITEM_REQUISICAO WHERE NUMERO_REQUISICAO = %1")
                            .arg(number))
                      .toInt(),
                  c.approved);
        // The approver is set exactly when an approved quantity was stored.
        EXPECT_EQ(approverOf(number), c.approved ? QStringLiteral("DEMO") : QString());
        for (const QString &sql : c.undo)
            execute(sql);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

// Each backend from allBackends gets its own instance of both tests, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, RequisitionRoadTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
