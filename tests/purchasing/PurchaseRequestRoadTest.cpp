// The road of a purchase request as a storekeeper takes it: an item asked beyond the stock of a
// material bought on demand, "Sim" to the purchase offer, the request form opened with what the
// item said, a stockroom and a forecast typed, and "&Grava" storing the request.
#include "module/WorkstationClock.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/ModalResult.h"
#include "purchasing/PurchaseRequestAttachments.h"
#include "purchasing/TF_Detalhe_Solicitacao_Compra_Usuario.h"
#include "PurchaseRequestFixture.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"
#include "TempDir.h"
#include "WindowShot.h"

#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace korva::test {
namespace {

using purchasing::TF_Detalhe_Solicitacao_Compra_Usuario;
using requisitions::TF_Item_Requisicao_Novo2;

// Each test runs once per backend from allBackends(). The constructor hands GetParam() to the
// fixture, so the database is built for that backend.
class PurchaseRequestRoadTest : public PurchaseRequestFixture,
                                public ::testing::WithParamInterface<BackendKind>
{
protected:
    PurchaseRequestRoadTest()
        : PurchaseRequestFixture(GetParam())
    {}
};

TEST_P(PurchaseRequestRoadTest, ShortfallOfARequisitionItemIsStoredAsAPurchaseRequest)
{
    // The bearings' group proposes its own budget code.
    execute(QStringLiteral("UPDATE KORVA_MAT.GRUPO SET CODIGO_EMPENHO = 9001 "
                           "WHERE CODIGO_FAMILIA = 1 AND CODIGO_GRUPO = 1"));
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    QString number;
    bool requestShown = false;
    // All the work happens while NovoRegistro below keeps the item dialog shown. The item is
    // filled and left, the offer is answered, and the request form is handled in a nested handler.
    modal.then([&](QDialog &item) {
        fill(w, TypedItem{});
        set("CODIGO_MATERIAL", 7003);
        set("FORMA_COMPRA", QStringLiteral("PC"));
        set("QUANTIDADE_DIGITADA", 3);
        // Runs the quantity edit's exit handler as leaving the edit would. Its messages are then
        // cleared, so only the save's messages are answered.
        ASSERT_TRUE(runs([&] { w.DBEdit2Exit(); }));
        dialogs.clear();
        // This Yes answers the purchase offer that the item's save raises below.
        dialogs.answer({ui::mrYes});
        // Queued before B_Grava is clicked so it catches the request form that the Yes opens.
        modal.then([&](QDialog &window) {
            requestShown = true;
            auto *form = qobject_cast<TF_Detalhe_Solicitacao_Compra_Usuario *>(&window);
            ASSERT_TRUE(form);
            activate(*form);
            // What the item said, with its names.
            const std::pair<ui::DBEdit *, QString> prefilled[] = {
                {form->DBEdit2, QStringLiteral("7003")},
                {form->DBTxtMaterial, QStringLiteral("SELO MECANICO")},
                {form->DBEdit3, QStringLiteral("2")},
                {form->DBEdit12, QStringLiteral("100")},
                {form->DBText4, QStringLiteral("MANUTENCAO MECANICA")},
                {form->DBEdit11, QStringLiteral("10")},
                {form->DBTxtSolicitante, QStringLiteral("ANA PAULA SOUZA")},
                {form->DBEdit14, QStringLiteral("9001")},
                {form->DBText1, QStringLiteral("MATERIAL DE MANUTENCAO")},
                {form->DBEdit1, QStringLiteral("1")},
                {form->DBTxtEmpresa, QStringLiteral("Fundição Vale Verde S.A.")},
                {form->DBText2, QStringLiteral("MECANICOS")},
                {form->DBText3, QStringLiteral("ROLAMENTOS")}};
            // Streaming the objectName names the failing edit when a prefilled text differs.
            for (const auto &[edit, text] : prefilled)
                EXPECT_EQ(edit->text().trimmed(), text) << edit->objectName().toStdString();
            // Radio value 1 corresponds to TIPO 1 in the stored row checked later.
            EXPECT_EQ(form->AdrockDBRadioGroup1->value(), QStringLiteral("1"));
            EXPECT_EQ(form->Label15->text(), QStringLiteral("Empenho"));
            EXPECT_TRUE(form->GroupBox1->isVisible());
            // Read before saving so the checks after the road can tie this number to the sequence.
            number = form->DBEdit7->text().trimmed();
            EXPECT_FALSE(number.isEmpty());

            // The storekeeper gives the stockroom, a forecast and a note.
            typeInto(form->DBEdit13, QStringLiteral("1"));
            // Leaving the stockroom edit runs its lookup, which fills the stockroom's name checked
            // next.
            leaveTo(form->DBEdit5);
            EXPECT_EQ(form->DBTxtAlmoxarifado->text().trimmed(), QStringLiteral("ALMOXARIFADO CENTRAL"));
            typeInto(form->DBEdit5, QStringLiteral("SKF"));
            // Counted from the workstation clock, so the test does not depend on the day it runs.
            const QDate forecast = module::workstationNow().date().addDays(20);
            typeInto(form->AdrockDBDateTimeEdit2, forecast.toString(QStringLiteral("dd/MM/yyyy")));
            // Leaving the date edit commits the typed date to its field before the save.
            leaveTo(form->DBEdit5);
            form->DBMemo1->setPlainText(QStringLiteral("Troca da bomba 101: selo vazando."));
            EXPECT_FALSE(saveWindowShot(*form, QStringLiteral("F_Detalhe_Solicitacao_Compra_Usuario"))
                             .isEmpty());
            // Page 1 is photographed as the attachments tab. Page 0 is then restored, so the save
            // starts from the main page.
            form->PageControl1->setCurrentIndex(1);
            EXPECT_FALSE(saveWindowShot(*form, QStringLiteral("F_Detalhe_Solicitacao_Compra_Usuario_anexos"))
                             .isEmpty());
            form->PageControl1->setCurrentIndex(0);
            // Cleared so a failure message shows only what the save itself reported.
            dialogs.clear();
            // A stored request closes the form. If it stays visible, the messages shown are
            // printed.
            form->B_Grava->click();
            EXPECT_FALSE(form->isVisible()) << dialogs.texts().join(u'|').toStdString();
        });
        // Saving the item raises the offer whose Yes leads into the nested handler above. The item
        // window stays open because the item itself is not stored.
        w.B_Grava->click();
        EXPECT_TRUE(item.isVisible()) << "the item itself is not stored";
        // The pending item is cancelled and the dialog rejected, so NovoRegistro returns and
        // nothing of the item is kept.
        items->cancel();
        item.reject();
    });
    w.NovoRegistro(items.get());
    EXPECT_TRUE(requestShown);
    EXPECT_TRUE(storedItems().isEmpty());

    // A stock request: the group's stock account and the stockroom's cost object, on both
    // cost-object columns; approved at once with the server's day.
    EXPECT_EQ(storedRequests(),
              QStringList{QStringLiteral("7003|2|1|1|0|1|PC|S|200|200|4101|1|10")});
    // SYSDATE truncated to the day is compared with DATA_APPROVACAO, giving 'hoje' or 'outro dia',
    // so the expected row holds no fixed date.
    const QStringList keys = rows(QStringLiteral(
        "SELECT S.ANO_SOLICITACAO, S.NUMERO_SOLICITACAO, S.MARCA, S.OBSERVACAO, "
        "CASE WHEN S.DATA_APROVACAO = TRUNC(SYSDATE) THEN 'hoje' ELSE 'outro dia' END "
        "FROM KORVA_MAT.SOLICITACAO_COMPRA S"));
    EXPECT_EQ(keys, QStringList{QStringLiteral("%1|%2|SKF|Troca da bomba 101: selo vazando.|hoje")
                                    .arg(module::workstationNow().date().year())
                                    .arg(number)});
    // Proves the form took the number from SQ_SOLICITACAO_COMPRA and nothing else drew from the
    // sequence since: its next value is one past the number shown.
    EXPECT_EQ(value(QStringLiteral("SELECT KORVA_MAT.SQ_SOLICITACAO_COMPRA.NEXTVAL FROM DUAL"))
                  .toLongLong(),
              number.toLongLong() + 1)
        << "the number came from the sequence";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_P(PurchaseRequestRoadTest, AttachmentToANewRequestStoresTheRequestFirst)
{
    // The file lives in a temporary folder owned by files.
    TempDir files;
    const QString path = files.file(QStringLiteral("desenho.pdf"));
    {
        // The inner scope closes the QFile, so its bytes are written before the form reads the
        // file.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 selo");
    }
    // Same material, quantity, cost object and requester as the road test, so the stored row
    // expected below is the same.
    raise(7003, 2, 100, 10, [&](TF_Detalhe_Solicitacao_Compra_Usuario &form) {
        complete(form);
        form.PageControl1->setCurrentIndex(1);
        dialogs.clear();
        // The file dialog returns path. Adding an attachment to an unsaved request stores the
        // request first and leaves it in Edit.
        dialogs.answerFile(path);
        form.Anexos->B_AdicionaAnexo->click();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(form.MainTable->state(), db::DatasetState::Edit) << "back in edit after the save";
    });
    // The request is stored although raise leaves the form without saving: the attachment's save
    // did it.
    EXPECT_EQ(storedRequests(), QStringList{QStringLiteral("7003|2|1|1|0|1|PC|S|200|200|4101|1|10")});
    EXPECT_EQ(rows(QStringLiteral("SELECT A.NOME_ARQUIVO, A.ENVIAR_FORNECEDOR FROM "
                                  "KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS A JOIN "
                                  "KORVA_MAT.SOLICITACAO_COMPRA S ON S.ANO_SOLICITACAO = "
                                  "A.ANO_SOLICITACAO AND S.NUMERO_SOLICITACAO = A.NUMERO_SOLICITACAO")),
              QStringList{QStringLiteral("desenho.pdf|1")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_P(PurchaseRequestRoadTest, PendingRequestsOfTheMaterialAreShownAndConfirmed)
{
    // Nothing pending: no button, no question.
    raise(7001, 1, 100, 10, [&](TF_Detalhe_Solicitacao_Compra_Usuario &form) {
        EXPECT_FALSE(form.B_SolicitacoesPendentes->isVisible());
    });
    // A pending request 2025/900 for 4 of 7003, approved, in stockroom 1.
    execute(QStringLiteral("INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ANO_SOLICITACAO, "
                           "NUMERO_SOLICITACAO, DATA, TIPO, CODIGO_EMPRESA, CODIGO_MATERIAL, "
                           "QUANTIDADE, CODIGO_ALMOXARIFADO, APROVADO) VALUES (2025, 900, "
                           "TO_DATE('2025-12-01', 'YYYY-MM-DD'), 1, 1, 7003, 4, 1, 'S')"));
    raise(7003, 2, 100, 10, [&](TF_Detalhe_Solicitacao_Compra_Usuario &form) {
        // The pending quantity of the material, 4, shown with two decimals.
        EXPECT_EQ(form.lblSolicitacoesPendentes->text(), QStringLiteral("4.00"));
        ASSERT_TRUE(form.B_SolicitacoesPendentes->isVisible());
        // Windows shown so far. After the click, exactly one more must follow: the pending list.
        const QStringList before = modal.shown();
        form.B_SolicitacoesPendentes->click();
        EXPECT_EQ(modal.shown().mid(before.size()),
                  QStringList{QStringLiteral("F_SolicitacoesPendentes")});
        // Yes to the question: stored all the same.
        complete(form);
        dialogs.clear();
        // Yes to the question the save asks about the pending requests.
        dialogs.answer({ui::mrYes});
        form.B_Grava->click();
        EXPECT_FALSE(form.isVisible()) << dialogs.texts().join(u'|').toStdString();
    });
    // Two rows: request 900 and the new one for 7003. The first raise stored nothing.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.SOLICITACAO_COMPRA")).toInt(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// BackendName turns each backend into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Backends, PurchaseRequestRoadTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
