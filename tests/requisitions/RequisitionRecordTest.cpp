// The requisition record's item commands under the user's rights, with the list and the record
// opened as the user opens them: deleting and changing items, what the record enables when it
// becomes active, and the stockroom of a transfer's new item.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/ModalRunner.h"
#include "RequisitionFixture.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"
#include "requisitions/TF_PesquisaMaterial.h"
#include "requisitions/TF_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_Novo_Detalhe.h"
#include "ScratchDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

namespace korva::test {
namespace {

using requisitions::TF_Item_Requisicao_Novo2;
using requisitions::TF_PesquisaMaterial;
using requisitions::TF_Requisicao_Novo;
using requisitions::TF_Requisicao_Novo_Detalhe;

enum class Stage { Open, Attended, Cancelled };

struct Item
{
    int material;
    double approved;
};

// What requisition 2026/500 and DEMO's employee row hold for one case.
struct State
{
    int excluir = 0;        // EXCLUIR_REQUISICAO
    int permiteAlterar = 0; // PERMITE_ALTERAR_REQUISICAO
    Stage stage = Stage::Open;
    const char *situacao = nullptr;
    const char *autorizante = nullptr;
    std::vector<Item> items;
};

const QString cannotAdd = QStringLiteral(
    "Não é possível adicionar novo item pois essa requisição pode estar aprovada ou atendida!");
const QString cannotChange = QStringLiteral(
    "Não é possível modificar o item pois essa requisição pode estar aprovada ou atendida!");
const QString cannotDelete = QStringLiteral(
    "Não é possível excluir o item pois essa requisição pode estar aprovada ou atendida!");
const QString deleteQuestion = QStringLiteral("Deseja realmente excluir o registro ?");
const QString approverOnly = QStringLiteral(
    "Este material já foi aprovado, e só poderá ser excluído pelo seu autorizante !");
const QString noDeleteRight = QStringLiteral(
    "Operação não permitida. O usuário atual não possui permissão de excluir este produto !");
const QString alreadyApproved =
    QStringLiteral("Este material já foi aprovado, impossível alterá-lo !");
const QString noChangeRight = QStringLiteral(
    "Operação não permitida. O usuário atual não possui permissão de modificar este produto !");
const QString attendedMessage = QStringLiteral("Esta requisição já foi atendida");

class RequisitionRecordTest : public RequisitionFixture,
                              public ::testing::WithParamInterface<BackendKind>
{
protected:
    RequisitionRecordTest()
        : RequisitionFixture(GetParam())
    {}

    void SetUp() override
    {
        RequisitionFixture::SetUp();
        captureErrors();
    }

    // Requisition 2026/500 with the case's items, stage, situation and approver, and DEMO with
    // the case's rights (the list reads them when it is created).
    void prepare(const State &s)
    {
        const auto text = [](const char *value) {
            return value ? QStringLiteral("'%1'").arg(QLatin1String(value))
                         : QStringLiteral("NULL");
        };
        execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO WHERE ANO_REQUISICAO = 2026 "
                               "AND NUMERO_REQUISICAO = 500"));
        execute(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET EXCLUIR_REQUISICAO = %1, "
                               "PERMITE_ALTERAR_REQUISICAO = %2 WHERE USERNAME = 'DEMO'")
                    .arg(s.excluir)
                    .arg(s.permiteAlterar));
        // Dated today, inside the list's default period on either backend's clock.
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET DATA = TRUNC(SYSDATE), ATENDIDA = "
                               "%1, DATA_CANCELAMENTO = %2, SITUACAO = %3, AUTORIZANTE = %4 WHERE "
                               "ANO_REQUISICAO = 2026 AND NUMERO_REQUISICAO = 500")
                    .arg(s.stage == Stage::Open ? 0 : 1)
                    .arg(s.stage == Stage::Cancelled
                             ? QStringLiteral("TO_DATE('2026-03-09', 'YYYY-MM-DD')")
                             : QStringLiteral("NULL"),
                         text(s.situacao), text(s.autorizante)));
        for (const Item &item : s.items)
            execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, "
                                   "NUMERO_REQUISICAO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                                   "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, QUANTIDADE_DIGITADA, "
                                   "CODIGO_UNIDADE_DIGITADA, QUANTIDADE_REQUISITADA, "
                                   "QUANTIDADE_APROVADA) VALUES (2026, 500, %1, 1, 100, 9001, 2, "
                                   "'PC', 2, %2)")
                        .arg(item.material)
                        .arg(item.approved));
    }

    // Opens the list, finds 2026/500 and changes it as "&Altera" does (or starts a new
    // requisition as "&Novo" does); `drive` runs inside the record once it is shown and active.
    void openRecord(const std::function<void(TF_Requisicao_Novo_Detalhe &)> &drive,
                    bool newRequisition = false)
    {
        TF_Requisicao_Novo list;
        list.FormShow();
        list.CheckAtendidas->setChecked(true);
        list.CheckCanceladas->setChecked(true);
        list.B_PesquisaClick();
        ASSERT_TRUE(newRequisition ||
                    list.Q_Requisicao->Locate(QStringLiteral("NUMERO_REQUISICAO"), 500, 0));
        bool shown = false;
        dialogs.clear();
        modal.then([&](QDialog &window) {
            auto *record = qobject_cast<TF_Requisicao_Novo_Detalhe *>(&window);
            ASSERT_TRUE(record);
            shown = true;
            activate(*record);
            onActivation = dialogs.texts();
            dialogs.clear();
            drive(*record);
        });
        list.B_NovoClick(newRequisition ? list.B_Novo : list.B_Altera);
        EXPECT_TRUE(shown);
    }

    // A command as the user reaches it: its button, or its popup item while the button is
    // disabled.
    static void command(ui::SpeedButton *button, QAction *item)
    {
        if (button->isEnabled())
            button->click();
        else
            item->trigger();
    }

    // Runs `action`; each window it shows modally goes to `inspect`, then is left as with Esc.
    static void whileShown(const std::function<void()> &action,
                           const std::function<void(QDialog &)> &inspect)
    {
        const ui::ModalDriver outer = ui::setModalDriver(inspect);
        action();
        ui::setModalDriver(outer);
    }

    QStringList onActivation; // the messages the record showed until it was active

    QStringList storedMaterials()
    {
        return rows(QStringLiteral("SELECT CODIGO_MATERIAL FROM KORVA_MAT.ITEM_REQUISICAO WHERE "
                                   "ANO_REQUISICAO = 2026 AND NUMERO_REQUISICAO = 500 ORDER BY 1"));
    }
};

// "&Exclui" on the first item of an open requisition. An item approved by another user goes at
// once with EXCLUIR_REQUISICAO; without it the command is off (the requisition has an approved
// item) and, were it still on, refuses the item itself. Anything else is asked first and needs
// the group's "requisitar". 0.4 approved rounds to 0: not approved.
TEST_P(RequisitionRecordTest, DeletingAnItemFollowsItsApprovalAndTheUsersRights)
{
    struct Case
    {
        const char *what;
        State state;
        int answer;
        QStringList messages;
        QStringList kept;
        bool forcedOn = false; // the button on whatever the enabling said
    };
    const QStringList none;
    const QStringList bearing{QStringLiteral("7001")};
    const QStringList wrench{QStringLiteral("7007")};
    const Case cases[] = {
        {"approved by another, may delete",
         {1, 0, Stage::Open, nullptr, "CARLOS", {{7001, 2}}},
         ui::mrYes,
         {},
         none},
        {"approved by another, may not delete",
         {0, 0, Stage::Open, nullptr, "CARLOS", {{7001, 2}}},
         ui::mrYes,
         {cannotDelete},
         bearing},
        {"approved by another, may not delete, button forced on",
         {0, 0, Stage::Open, nullptr, "CARLOS", {{7001, 2}}},
         ui::mrYes,
         {approverOnly},
         bearing,
         true},
        {"approved by the user himself",
         {1, 0, Stage::Open, nullptr, "demo", {{7001, 2}}},
         ui::mrYes,
         {deleteQuestion},
         none},
        {"approved by the user himself, no right on the group",
         {1, 0, Stage::Open, nullptr, "DEMO", {{7007, 2}}},
         ui::mrYes,
         {deleteQuestion, noDeleteRight},
         wrench},
        {"0.4 approved by another",
         {1, 0, Stage::Open, nullptr, "CARLOS", {{7001, 0.4}}},
         ui::mrYes,
         {deleteQuestion},
         none},
        {"0.4 approved by another, no right on the group",
         {1, 0, Stage::Open, nullptr, "CARLOS", {{7007, 0.4}}},
         ui::mrYes,
         {deleteQuestion, noDeleteRight},
         wrench},
        {"not approved",
         {0, 0, Stage::Open, nullptr, nullptr, {{7001, 0}}},
         ui::mrYes,
         {deleteQuestion},
         none},
        {"not approved, answered no",
         {0, 0, Stage::Open, nullptr, nullptr, {{7001, 0}}},
         ui::mrNo,
         {deleteQuestion},
         bearing},
        {"not approved, no right on the group",
         {0, 0, Stage::Open, nullptr, nullptr, {{7007, 0}}},
         ui::mrYes,
         {deleteQuestion, noDeleteRight},
         wrench},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prepare(c.state);
        openRecord([&](TF_Requisicao_Novo_Detalhe &record) {
            if (c.forcedOn)
                record.SpeedButton5->setEnabled(true);
            record.DBEdit1->setFocus();
            if (c.messages.contains(deleteQuestion))
                dialogs.answer({c.answer});
            command(record.SpeedButton5, record.Exclui1);
            EXPECT_EQ(dialogs.texts(), c.messages);
            // Past the button's own refusal the focus returns to the items.
            EXPECT_EQ(QApplication::focusWidget() == record.DBGrid1,
                      c.messages != QStringList{cannotDelete});
            // Written at once, while the record is still open.
            EXPECT_EQ(storedMaterials(), c.kept);
            EXPECT_EQ(record.Q_Item_Requisicao->recordCount(), c.kept.size());
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

// "&Modifica" on the first item: what opens the item window, with its quantity editable or
// not, and what refuses.
TEST_P(RequisitionRecordTest, ChangingAnItemFollowsItsApprovalAndTheUsersRights)
{
    struct Case
    {
        const char *what;
        State state;
        QString message;      // empty: the item window opens
        bool quantity = true; // the item window's quantity edit is enabled
    };
    const Case cases[] = {
        {"cancelled, approved by another",
         {1, 1, Stage::Cancelled, nullptr, "CARLOS", {{7001, 2}}},
         alreadyApproved},
        {"cancelled, approved by the user himself",
         {1, 1, Stage::Cancelled, nullptr, "DEMO", {{7001, 2}}},
         {}},
        {"cancelled, 0.4 approved by another",
         {1, 1, Stage::Cancelled, nullptr, "CARLOS", {{7001, 0.4}}},
         {}},
        // The privilege to change an attended requisition needs no right on the group.
        {"attended and approved, may change attended",
         {0, 1, Stage::Attended, "A", "CARLOS", {{7007, 2}}},
         {},
         false},
        {"open", {0, 0, Stage::Open, nullptr, nullptr, {{7001, 0}}}, {}},
        {"open, situation A", {0, 0, Stage::Open, "A", nullptr, {{7001, 0}}}, {}, false},
        {"open, no right on the group",
         {0, 0, Stage::Open, nullptr, nullptr, {{7007, 0}}},
         noChangeRight},
        // PERMITE_ALTERAR_REQUISICAO counts for attended requisitions only.
        {"open, may change attended, no right on the group",
         {0, 1, Stage::Open, nullptr, nullptr, {{7007, 0}}},
         noChangeRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prepare(c.state);
        openRecord([&](TF_Requisicao_Novo_Detalhe &record) {
            QString material;
            bool quantity = false;
            record.DBEdit1->setFocus();
            whileShown([&] { command(record.SpeedButton4, record.Modifica1); },
                       [&](QDialog &window) {
                           auto *item = qobject_cast<TF_Item_Requisicao_Novo2 *>(&window);
                           ASSERT_TRUE(item);
                           material = item->DBEdit1->text();
                           quantity = item->DBEdit2->isEnabled();
                       });
            EXPECT_EQ(dialogs.texts(),
                      c.message.isEmpty() ? QStringList() : QStringList{c.message});
            if (c.message.isEmpty()) {
                EXPECT_EQ(material, QString::number(c.state.items.front().material));
                EXPECT_EQ(quantity, c.quantity);
            } else {
                EXPECT_TRUE(material.isEmpty()) << "no item window";
            }
            if (c.message == alreadyApproved) {
                EXPECT_EQ(QApplication::focusWidget(), record.DBGrid1);
            }
        });
        EXPECT_EQ(storedMaterials(), QStringList{QString::number(c.state.items.front().material)});
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

// What the record enables once active: an approved item (0.4 counts) takes "A&diciona",
// "&Modifica", "&Exclui" and "Es&toque" away unless the rights give them back; an approved or
// attended requisition is locked further.
TEST_P(RequisitionRecordTest, ActivationEnablesTheItemCommandsByApprovalAndAttendance)
{
    struct Case
    {
        const char *what;
        State state;
        QString enabled; // of "add change delete stock save"
        QStringList shown = {};
    };
    const Case cases[] = {
        {"open",
         {0, 0, Stage::Open, nullptr, nullptr, {{7001, 0}}},
         QStringLiteral("add change delete stock save")},
        {"an approved item",
         {0, 0, Stage::Open, nullptr, nullptr, {{7001, 0}, {7007, 2}}},
         QStringLiteral("save")},
        {"an item 0.4 approved",
         {0, 0, Stage::Open, nullptr, nullptr, {{7001, 0.4}}},
         QStringLiteral("save")},
        {"an approved item, may change attended and delete",
         {1, 1, Stage::Open, nullptr, nullptr, {{7001, 2}}},
         QStringLiteral("change delete save")},
        // A stored open requisition takes items whatever its situation and approver say.
        {"situation A",
         {0, 0, Stage::Open, "A", nullptr, {{7001, 0}}},
         QStringLiteral("add change delete stock save")},
        {"an approver",
         {0, 0, Stage::Open, nullptr, "CARLOS", {{7001, 0}}},
         QStringLiteral("add change delete stock save")},
        {"attended and approved",
         {1, 0, Stage::Attended, nullptr, "CARLOS", {{7001, 0}}},
         QString()},
        {"attended and approved, may change attended",
         {0, 1, Stage::Attended, "A", nullptr, {{7001, 0}}},
         QStringLiteral("change")},
        {"attended, may change attended",
         {0, 1, Stage::Attended, nullptr, nullptr, {{7001, 0}}},
         QStringLiteral("change save"),
         {attendedMessage}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prepare(c.state);
        openRecord([&](TF_Requisicao_Novo_Detalhe &record) {
            QStringList enabled;
            const std::pair<const char *, QWidget *> commands[] = {{"add", record.SpeedButton3},
                                                                   {"change", record.SpeedButton4},
                                                                   {"delete", record.SpeedButton5},
                                                                   {"stock", record.b_estoque},
                                                                   {"save", record.B_Grava}};
            for (const auto &[name, button] : commands) {
                if (button->isEnabled())
                    enabled << QString::fromLatin1(name);
            }
            EXPECT_EQ(enabled.join(u' '), c.enabled);
            EXPECT_EQ(onActivation, c.shown);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

// A new requisition takes items at once but offers neither "&Exclui" nor "Es&toque" until its
// first item is added; adding it stores header and item and offers both.
TEST_P(RequisitionRecordTest, ANewRequisitionOffersDeleteAndStockOnceItHasAnItem)
{
    execute(QStringLiteral("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET REQUISICAO_SAIDA = 20"));
    qint64 number = 0;
    openRecord(
        [&](TF_Requisicao_Novo_Detalhe &record) {
            number = record.MainTable->fieldByName(QStringLiteral("NUMERO_REQUISICAO")).asInteger();
            EXPECT_TRUE(record.SpeedButton3->isEnabled());
            EXPECT_FALSE(record.SpeedButton5->isEnabled());
            EXPECT_FALSE(record.b_estoque->isEnabled());
            whileShown([&] { record.SpeedButton3->click(); },
                       [&](QDialog &window) {
                           auto *item = qobject_cast<TF_Item_Requisicao_Novo2 *>(&window);
                           ASSERT_TRUE(item);
                           db::Query &row = *record.Q_Item_Requisicao;
                           row.fieldByName(QStringLiteral("CODIGO_MATERIAL")).setValue(7001);
                           item->DBEdit1Exit();
                           row.fieldByName(QStringLiteral("QUANTIDADE_DIGITADA")).setValue(2);
                           item->DBEdit2Exit();
                           row.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(9001);
                           item->B_Grava->click();
                       });
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
            EXPECT_EQ(record.Q_Item_Requisicao->recordCount(), 1);
            EXPECT_TRUE(record.SpeedButton4->isEnabled());
            EXPECT_TRUE(record.SpeedButton5->isEnabled());
            EXPECT_TRUE(record.b_estoque->isEnabled());
        },
        true);
    EXPECT_EQ(rows(QStringLiteral("SELECT I.CODIGO_MATERIAL, I.CODIGO_ALMOXARIFADO, "
                                  "I.QUANTIDADE_REQUISITADA, R.CODIGO_TIPO_MOVIMENTACAO FROM "
                                  "KORVA_MAT.ITEM_REQUISICAO I JOIN KORVA_MAT.REQUISICAO R ON "
                                  "R.ANO_REQUISICAO = I.ANO_REQUISICAO AND R.NUMERO_REQUISICAO = "
                                  "I.NUMERO_REQUISICAO WHERE R.NUMERO_REQUISICAO = %1")
                       .arg(number)),
              QStringList{QStringLiteral("7001|1|2|20")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// With an approved item every item command is off; its popup item (also its key in the item
// grid) says why and does nothing.
TEST_P(RequisitionRecordTest, PopupItemsOfDisabledCommandsSayWhy)
{
    prepare({0, 0, Stage::Open, nullptr, nullptr, {{7001, 0}, {7007, 2}}});
    openRecord([&](TF_Requisicao_Novo_Detalhe &record) {
        ASSERT_FALSE(record.SpeedButton3->isEnabled());
        ASSERT_FALSE(record.SpeedButton4->isEnabled());
        ASSERT_FALSE(record.SpeedButton5->isEnabled());
        for (QAction *item : {record.Adiciona1, record.Modifica1, record.Exclui1})
            item->trigger();
        const QStringList why{cannotAdd, cannotChange, cannotDelete};
        EXPECT_EQ(dialogs.texts(), why);

        dialogs.clear();
        record.DBGrid1->setFocus();
        // Ins is also the window's "&Novo": in the item grid, the grid's own item takes it.
        QTest::keyClick(record.DBGrid1, Qt::Key_Insert);
        QTest::keyClick(record.DBGrid1, Qt::Key_Return, Qt::AltModifier);
        QTest::keyClick(record.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(dialogs.texts(), why);
    });
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("F_Requisicao_Novo_Detalhe")});
    EXPECT_EQ(storedMaterials(), (QStringList{QStringLiteral("7001"), QStringLiteral("7007")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A transfer's new item is issued from the header's origin stockroom, which neither the user
// nor the material search can change; another movement type leaves the stockroom to them.
TEST_P(RequisitionRecordTest, ATransfersNewItemIsIssuedFromTheOriginStockroom)
{
    execute(QStringLiteral("INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, "
                           "DESCRICAO, OPERACAO, CLASSIFICACAO, CODIGO_ESPECIE, "
                           "ESPECIE_RELACIONADA, REQUER_OBJETO_CUSTO) VALUES (30, "
                           "'TRANSFERENCIA', 'S', 'T', 1, 'REQ', 1)"));
    struct Case
    {
        int type;
        bool transfer;
        QString stockroom, name; // of the new item, before a material is chosen
        QString stored;
    };
    const Case cases[] = {
        {30, true, QStringLiteral("2"), QStringLiteral("ALMOXARIFADO MANUTENCAO"),
         QStringLiteral("7001|2|100|9001|1|1|0")},
        // The search picks the stockroom with the most available: 1.
        {20, false, QString(), QString(), QStringLiteral("7001|1|100|9001|1|1|0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        prepare({});
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET CODIGO_TIPO_MOVIMENTACAO = %1, "
                               "CODIGO_ALMOXARIFADO_ORIGEM = 2, CODIGO_ALMOXARIFADO_DESTINO = 1 "
                               "WHERE NUMERO_REQUISICAO = 500")
                    .arg(c.type));
        openRecord([&](TF_Requisicao_Novo_Detalhe &record) {
            EXPECT_EQ(!record.PnlAlmoxaridadoDestino->isHidden(), c.transfer);
            db::Query &row = *record.Q_Item_Requisicao;
            bool itemShown = false;
            whileShown([&] { record.SpeedButton3->click(); },
                       [&](QDialog &window) {
                           if (auto *search = dynamic_cast<TF_PesquisaMaterial *>(&window)) {
                               ASSERT_TRUE(
                                   search->Query->Locate(QStringLiteral("Material"), 7001, 0));
                               search->B_OK->click();
                               return;
                           }
                           auto *item = qobject_cast<TF_Item_Requisicao_Novo2 *>(&window);
                           ASSERT_TRUE(item);
                           itemShown = true;
                           EXPECT_EQ(text(row, "CODIGO_ALMOXARIFADO"), c.stockroom);
                           EXPECT_EQ(text(row, "Descricao Almoxarifado"), c.name);
                           EXPECT_EQ(item->DBEdit4->isEnabled(), !c.transfer);
                           EXPECT_EQ(item->b_almoxarifado->isEnabled(), !c.transfer);
                           item->b_material->click();
                           row.fieldByName(QStringLiteral("QUANTIDADE_DIGITADA")).setValue(1);
                           item->DBEdit2Exit();
                           row.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(9001);
                           item->B_Grava->click();
                       });
            EXPECT_TRUE(itemShown);
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        });
        EXPECT_EQ(storedItems(), QStringList{c.stored});
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RequisitionRecordTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
