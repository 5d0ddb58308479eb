// The requisition item window on the fixture's store: its field rules, its checks at post, the
// save with self-approval and the purchase offer.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalResult.h"
#include "RequisitionFixture.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"
#include "WindowShot.h"

#include <QGroupBox>
#include <QLabel>

#include <functional>

namespace korva::test {
namespace {

using requisitions::TF_Item_Requisicao_Novo2;

// Fixture for the requisition item window tests; every test reads and writes the store prepared by
// RequisitionFixture and checks the user dialogs and the stored rows.
class RequisitionItemTest : public RequisitionFixture
{
protected:
    void SetUp() override
    {
        // The base setup runs first so the store and window exist before errors are captured; the
        // tests later expect the captured errors list to be empty.
        RequisitionFixture::SetUp();
        captureErrors();
    }

    // Reads the approver of requisition 500; a null column turns into an empty QString, which the
    // tests read as "not approved".
    QString autorizante()
    {
        return value(QStringLiteral("SELECT AUTORIZANTE FROM KORVA_MAT.REQUISICAO "
                                    "WHERE NUMERO_REQUISICAO = 500"))
            .toString();
    }
};

// Each case changes one field of an otherwise valid typed item, posts it, and expects the post to
// be refused with exactly one dialog while the row stays in Insert with the typed material and
// quantity kept.
TEST_F(RequisitionItemTest, EachPostCheckRefusesStoresNothingAndKeepsTheRow)
{
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    struct Case
    {
        const char *what;
        TypedItem typed;
        QString message;
        // Optional SQL run before filling the item; empty means no change to the store.
        QString setup = {};
        // Optional SQL that restores the store after the case, so later cases and the final checks
        // see the original data.
        QString undo = {};
    };
    const Case cases[] = {
        {"unit", typedItem([](TypedItem &t) { t.unit = QStringLiteral("LT"); }),
         QStringLiteral("Unidade medida inválida para o material informado !")},
        {"no cost object", typedItem([](TypedItem &t) { t.costObject = QVariant(); }),
         QStringLiteral("Atenção! Para este tipo de movimentação escolhida, é obrigatório "
                        "informar o Objeto de Custo!")},
        {"cost object of another", typedItem([](TypedItem &t) { t.costObject = 300; }),
         QStringLiteral("ATENÇÃO: O usuário corrente não tem permissão para utilizar o objeto "
                        "custo informado !")},
        {"stockroom of another company", typedItem([](TypedItem &t) { t.stockroom = 3; }),
         QStringLiteral("ATENÇÃO: O almoxarifado 3 não pertence a empresa 1, ou não pertence ao "
                        "material 7001! Por favor, verifique! ")},
        {"stock row inactive", typedItem([](TypedItem &t) { t.stockroom = 2; }),
         QStringLiteral("Operação não permitida! Almoxarifado 2 desativado para o Material 7001! "
                        "Verifique o cadastro de Materiais!"),
         QStringLiteral("UPDATE KORVA_MAT.ESTOQUE SET ATIVO = 0 WHERE CODIGO_MATERIAL = 7001 "
                        "AND CODIGO_ALMOXARIFADO = 2"),
         QStringLiteral("UPDATE KORVA_MAT.ESTOQUE SET ATIVO = 1 WHERE CODIGO_MATERIAL = 7001 "
                        "AND CODIGO_ALMOXARIFADO = 2")},
        {"beyond the stock", typedItem([](TypedItem &t) { t.quantity = 10.5; }),
         QStringLiteral("Quantidade de estoque insuficiente! (Saldo Estoque: 10.000; "
                        "Reservado: 0.000; Disponível: 10.000)")},
        {"blocked", typedItem([](TypedItem &t) { t.material = 7004; }),
         QStringLiteral("Não é possível realizar esta operação com um material bloqueado !")},
        {"unknown budget code", typedItem([](TypedItem &t) { t.budgetCode = 9999; }),
         QStringLiteral("Empenho inválido !")},
        {"budget code not linked", typedItem([](TypedItem &t) { t.budgetCode = 9004; }),
         QStringLiteral("Empenho inválido para o material e objeto de custo informado !")},
        {"beyond the quota", typedItem([](TypedItem &t) {
             // Grease with its own budget code and unit KG; the cost object's quota leaves 5 (the
             // save test shows 5.000), so 6 goes beyond it.
             t.material = 7002;
             t.budgetCode = 9002;
             t.quantity = 6;
             t.unit = QStringLiteral("KG");
         }),
         QStringLiteral("Atençäo! Este material atingiu a cota de consumo para o Objeto de "
                        "Custo informado! ")},
        {"no quota", typedItem([](TypedItem &t) {
             // Same grease but charged to cost object 200, which has no quota for this material.
             t.material = 7002;
             t.budgetCode = 9002;
             t.costObject = 200;
             t.unit = QStringLiteral("KG");
         }),
         QStringLiteral("Atençäo! Este material não possui cota para o Objeto de Custo "
                        "informado! ")},
        {"not a material", typedItem([](TypedItem &t) { t.material = 7006; }),
         QStringLiteral("Código do Material inválido! ")},
        {"no right to request", typedItem([](TypedItem &t) { t.material = 7007; }),
         QStringLiteral("O usuário não possui permissão de requisitar este produto !")},
        {"budget code not financial", typedItem([](TypedItem &t) { t.budgetCode = 9005; }),
         QStringLiteral("Empenho 9005 não cadastrado no grupo de família do material ou não "
                        "permitido para o usuário!")},
    };
    // Cases share one window and one dataset row; fill overwrites the row's fields for each case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The setup runs before fill so the checks at post see the changed stock row.
        if (!c.setup.isEmpty())
            execute(c.setup);
        fill(w, c.typed);
        // Clearing after fill keeps only the messages raised by post itself.
        dialogs.clear();
        // runs reports whether the action went through; a refused post must come back false.
        EXPECT_FALSE(runs([&] { items->post(); }));
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        // The row must remain in Insert so the user can correct it instead of losing it.
        EXPECT_EQ(items->state(), db::DatasetState::Insert);
        EXPECT_EQ(items->fieldByName(QStringLiteral("CODIGO_MATERIAL")).value().toInt(),
                  c.typed.material.toInt());
        EXPECT_EQ(items->fieldByName(QStringLiteral("QUANTIDADE_DIGITADA")).asFloat(),
                  c.typed.quantity.toDouble());
        // Reactivates stockroom 2 for material 7001 so the change does not leak into other cases.
        if (!c.undo.isEmpty())
            execute(c.undo);
    }
    // A conversion to nothing is an error of its own, shown by the error window.
    fill(w, typedItem([](TypedItem &t) { t.quantity = 0; }));
    // A zero quantity is not refused by a dialog: post throws, and the row still stays in Insert.
    EXPECT_THROW(items->post(), std::runtime_error);
    EXPECT_EQ(items->state(), db::DatasetState::Insert);

    // Cancel drops the unposted row, so nothing may be stored and requisition 500 must still have
    // no approver.
    items->cancel();
    EXPECT_TRUE(storedItems().isEmpty());
    EXPECT_TRUE(autorizante().isEmpty()) << "a refused approving save leaves no approval";
}

// Each case types values into a fresh row and runs the exit handler of one edit, expecting that
// handler to refuse with one dialog and, for some rules, to empty the offending field.
TEST_F(RequisitionItemTest, EachFieldRuleRefusesWhereTyped)
{
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    struct Case
    {
        const char *what;
        // Sets the field values the rule inspects, after fill has put in a valid item.
        std::function<void()> type;
        // The edit's exit handler whose rule is under test.
        std::function<void()> leave;
        QString message;
        const char *clearedField = nullptr; // the rule empties it
        // Optional SQL applied before the case; unlike the post test there is no undo step.
        QString setup = {};
    };
    const Case cases[] = {
        {"blocked material", [&] { set("CODIGO_MATERIAL", 7004); }, [&] { w.DBEdit1Exit(); },
         QStringLiteral("Não é possível realizar esta operação com um Material Bloqueado"),
         "CODIGO_MATERIAL"},
        {"material without stock",
         [&] {
             set("CODIGO_MATERIAL", 7003);
             set("CODIGO_ALMOXARIFADO", 1);
         },
         [&] { w.DBEdit1Exit(); },
         QStringLiteral("Quantidade de estoque insuficiente! (Saldo Estoque: 1.000; Reservado: "
                        "1.000; Disponível: 0.000)"),
         nullptr,
         // Another open requisition reserves the one left.
         QStringLiteral("INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, "
                        "NUMERO_REQUISICAO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                        "QUANTIDADE_DIGITADA, CODIGO_UNIDADE_DIGITADA, QUANTIDADE_REQUISITADA) "
                        "VALUES (2026, 41, 7003, 1, 1, 'PC', 1)")},
        {"no right to request", [&] { set("CODIGO_MATERIAL", 7007); }, [&] { w.DBEdit1Exit(); },
         QStringLiteral("O usuário não possui permissão de requisitar este produto !"),
         "CODIGO_MATERIAL"},
        {"stockroom of another company",
         [&] {
             set("CODIGO_MATERIAL", 7001);
             set("CODIGO_ALMOXARIFADO", 3);
         },
         [&] { w.DBEdit4Exit(); },
         QStringLiteral("ATENÇÃO: O almoxarifado 3 não pertence a empresa 1, ou não pertence ao "
                        "material 7001! Por favor, verifique! ")},
        {"unit", [&] { set("CODIGO_UNIDADE_DIGITADA", QStringLiteral("LT")); },
         [&] { w.DBEdit2Exit(); },
         QStringLiteral("Unidade medida inválida para o material informado !")},
        {"inactive cost object", [&] { set("CODIGO_OBJETO_CUSTO", 200); }, [&] { w.DBEdit3Exit(); },
         QStringLiteral("Objeto de Custo não esta Ativo!!"), nullptr,
         QStringLiteral(
             "UPDATE KORVA_GER.OBJETO_CUSTO SET ATIVO = 0 WHERE CODIGO_OBJETO_CUSTO = 200")},
        {"no budget code", [&] { set("CODIGO_EMPENHO", QVariant()); }, [&] { w.DBEdit5Exit(); },
         QStringLiteral("Informar Empenho!")},
        {"inactive budget code", [&] { set("CODIGO_EMPENHO", 9003); }, [&] { w.DBEdit5Exit(); },
         QStringLiteral("Empenho Desativado!!")},
        {"budget code the group does not allow", [&] { set("CODIGO_EMPENHO", 9004); },
         [&] { w.DBEdit5Exit(); },
         QStringLiteral("Empenho não cadastrado no grupo de família do material, não visível no "
                        "módulo financeiro ou não permitido para o usuário!")},
    };
    // Setup, fill with the default item, type, clear dialogs, leave: dialogs raised while filling
    // are not counted.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.setup.isEmpty())
            execute(c.setup);
        fill(w, TypedItem{});
        c.type();
        dialogs.clear();
        EXPECT_FALSE(runs(c.leave));
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        // Only the rules that empty a field are checked for it; the others leave the typed value.
        if (c.clearedField) {
            EXPECT_TRUE(items->fieldByName(QString::fromLatin1(c.clearedField)).isNull());
        }
        EXPECT_EQ(items->state(), db::DatasetState::Insert);
        // Discards the row after each case, so the final check finds no stored item.
        items->cancel();
    }
    EXPECT_TRUE(storedItems().isEmpty());
}

TEST_F(RequisitionItemTest, MaterialEntryProposesStockroomUnitAndFigures)
{
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    // A new row is appended and the window prepared before typing, as the window would do for a
    // new item.
    items->append();
    w.prepare();
    set("CODIGO_MATERIAL", 7001);
    // Leaving the material edit fills stockroom 1 with its description and address, unit PC and
    // the user's cost object 100, and shows 10.000 both as physical and available stock.
    ASSERT_TRUE(runs([&] { w.DBEdit1Exit(); }));
    EXPECT_EQ(text(*items, "CODIGO_ALMOXARIFADO"), QStringLiteral("1"));
    EXPECT_EQ(text(*items, "Descricao Almoxarifado"), QStringLiteral("ALMOXARIFADO CENTRAL"));
    EXPECT_EQ(text(*items, "ENDERECO_ALMOXARIFADO"), QStringLiteral("A-01-03"));
    EXPECT_EQ(text(*items, "CODIGO_UNIDADE_DIGITADA"), QStringLiteral("PC"));
    EXPECT_EQ(text(*items, "CODIGO_OBJETO_CUSTO"), QStringLiteral("100")) << "the user's own";
    EXPECT_EQ(w.lblEstoqueFisico->text(), QStringLiteral("10.000"));
    EXPECT_EQ(w.lblDisponivel->text(), QStringLiteral("10.000"));
    EXPECT_TRUE(w.Panel1->isHidden());
    EXPECT_TRUE(w.DBEdit5->isEnabled());

    // A group with a budget code of its own fixes the code; a material that may go negative
    // passes with nothing in stock.
    items->cancel();
    items->append();
    w.prepare();
    set("CODIGO_MATERIAL", 7002);
    ASSERT_TRUE(runs([&] { w.DBEdit1Exit(); }));
    // Material 7002's group brings budget code 9002, and the budget edit is disabled so it cannot
    // be changed.
    EXPECT_EQ(text(*items, "CODIGO_EMPENHO"), QStringLiteral("9002"));
    EXPECT_FALSE(w.DBEdit5->isEnabled());
    EXPECT_FALSE(w.GroupBox2->isHidden());
    items->cancel();
    items->append();
    w.prepare();
    set("CODIGO_MATERIAL", 7005);
    dialogs.clear();
    // Material 7005 has nothing in stock but may go negative, so leaving the edit must raise no
    // dialog at all.
    EXPECT_TRUE(runs([&] { w.DBEdit1Exit(); }));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    items->cancel();

    // Five units of 10 in a box are 50 in the stock unit.
    items->append();
    w.prepare();
    set("CODIGO_MATERIAL", 7001);
    set("QUANTIDADE_DIGITADA", 5);
    set("CODIGO_UNIDADE_DIGITADA", QStringLiteral("cx"));
    // Leaving the quantity edit uppercases the unit and converts: 5 boxes × 10 per box = 50 in
    // QUANTIDADE_REQUISITADA.
    ASSERT_TRUE(runs([&] { w.DBEdit11Exit(); }));
    EXPECT_EQ(text(*items, "CODIGO_UNIDADE_DIGITADA"), QStringLiteral("CX"));
    EXPECT_EQ(items->fieldByName(QStringLiteral("QUANTIDADE_REQUISITADA")).asFloat(), 50.0);
    items->cancel();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(RequisitionItemTest, SavedItemIsCheckedAndStoredAndAnApproverApprovesIt)
{
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    // The callback is registered before NovoRegistro, which shows the window modally; the callback
    // then drives the shown window.
    modal.then([&](QDialog &shown) {
        set("CODIGO_MATERIAL", 7001);
        ASSERT_TRUE(runs([&] { w.DBEdit1Exit(); }));
        set("QUANTIDADE_DIGITADA", 3);
        ASSERT_TRUE(runs([&] { w.DBEdit2Exit(); }));
        set("CODIGO_EMPENHO", 9001);
        ASSERT_TRUE(runs([&] { w.DBEdit5Exit(); }));
        // Saves a picture of the filled window; the test only checks a path came back.
        EXPECT_FALSE(saveWindowShot(shown, QStringLiteral("F_Item_Requisicao_Novo2")).isEmpty());
        // Saving from inside the callback runs the checks at post and stores the item.
        w.B_Grava->click();
    });
    w.NovoRegistro(items.get());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // The bearing is stored with stockroom 1, cost object 100, budget 9001, 3 typed and 3
    // requested.
    EXPECT_EQ(storedItems(), QStringList{QStringLiteral("7001|1|100|9001|3|3|0")});
    // DEMO does not approve the bearing's group, so the requisition stays without an approver.
    EXPECT_TRUE(autorizante().isEmpty()) << "DEMO does not approve bearings";

    // Grease: DEMO approves its group, within the quota of the cost object.
    modal.then([&](QDialog &) {
        set("CODIGO_MATERIAL", 7002);
        ASSERT_TRUE(runs([&] { w.DBEdit1Exit(); }));
        set("QUANTIDADE_DIGITADA", 2);
        ASSERT_TRUE(runs([&] { w.DBEdit2Exit(); }));
        // The quota balance shown before saving is 5.000, so 2 fits within it.
        EXPECT_EQ(w.lblSaldoCota->text(), QStringLiteral("5.000"));
        w.B_Grava->click();
    });
    w.NovoRegistro(items.get());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // Items accumulate in order: the second save adds the grease row after the bearing.
    EXPECT_EQ(storedItems(), (QStringList{QStringLiteral("7001|1|100|9001|3|3|0"),
                                          QStringLiteral("7002|1|100|9002|2|2|2")}));
    // Saving the grease within quota sets DEMO as approver of requisition 500.
    EXPECT_EQ(autorizante(), QStringLiteral("DEMO"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(RequisitionItemTest, ItemBeyondStockOfABoughtMaterialOffersAPurchaseRequest)
{
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    struct Request
    {
        QVariant material;
        double quantity;
        QVariant costObject, requester;
    };
    std::vector<Request> requested;
    const QString offer = QStringLiteral(
        "A quantidade disponível em estoque é 1. Deseja solicitar a compra de 2 PC deste "
        "material ?");
    // The purchase-request form itself is driven by the purchasing tests.
    w.CriaSolicitacao = [&](const QVariant &m, double q, const QVariant &o, const QVariant &r) {
        requested.push_back({m, q, o, r});
    };
    // The same item is tried twice, first refusing the offer and then accepting; only the accepted
    // answer may create a request.
    for (int answer : {int(ui::mrNo), int(ui::mrYes)}) {
        SCOPED_TRACE(answer);
        modal.then([&](QDialog &shown) {
            // Material 7003 has 1 available and 3 are typed, so the offer is for 3 − 1 = 2 PC.
            fill(w, TypedItem{});
            set("CODIGO_MATERIAL", 7003);
            set("FORMA_COMPRA", QStringLiteral("PC"));
            set("QUANTIDADE_DIGITADA", 3);
            ASSERT_TRUE(runs([&] { w.DBEdit2Exit(); }));
            dialogs.clear();
            // Queues the answer the next question dialog returns.
            dialogs.answer({answer});
            w.B_Grava->click();
            // Whether the offer is refused or accepted, the item is not saved and the window stays
            // open.
            EXPECT_TRUE(shown.isVisible()) << "the item is not stored";
            EXPECT_EQ(dialogs.texts(), QStringList{offer});
            // Cancelling the row and rejecting the dialog ends the modal run so NovoRegistro
            // returns for the next answer.
            items->cancel();
            shown.reject();
        });
        w.NovoRegistro(items.get());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Only the Yes answer reached the hook, once, with the missing 2 units.
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].material.toInt(), 7003);
    EXPECT_EQ(requested[0].quantity, 2.0);
    EXPECT_EQ(requested[0].costObject.toInt(), 100);
    // The request carries the item's cost object 100 and requester 10.
    EXPECT_EQ(requested[0].requester.toInt(), 10);
    // Accepting the offer still stores no requisition item.
    EXPECT_TRUE(storedItems().isEmpty());
}

} // namespace
} // namespace korva::test
