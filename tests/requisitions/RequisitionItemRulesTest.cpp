// The requisition item window's rules for assets, for the unified chart of accounts and for
// requisitions made out to an employee, on the fixture's store.
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "RequisitionFixture.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"
#include "requisitions/TF_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_Novo_Detalhe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace korva::test {
namespace {

using requisitions::TF_Item_Requisicao_Novo2;

// Assets: 801 CAMINHAO BAU (fleet, active; cost object 100), 802 EMPILHADEIRA (fleet,
// inactive), 803 PONTE ROLANTE (a plant's equipment, written off; cost object 300), 804
// PRENSA VELHA (written off, cost object 200; no fleet or plant row), 805 TERRENO (no fleet
// or plant row). Movement type 21 asks for an asset.
// Ledger accounts of company 1: 3000 CUSTOS (the parent), under it 9001 MATERIAL DE
// MANUTENCAO (with cost centre; apportioned per test) and 9004 SERVICOS GERAIS (no cost
// centre). Employee 11 CARLOS MENDES charges cost object 200.
const char *const rulesSql[] = {
    "INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, "
    "CODIGO_OBJETO_CUSTO) VALUES (1, 801, 'CAMINHAO BAU', 1, 100)",
    "INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, "
    "CODIGO_OBJETO_CUSTO) VALUES (2, 802, 'EMPILHADEIRA', 1, 100)",
    "INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, "
    "CODIGO_OBJETO_CUSTO, DATA_BAIXA) VALUES (3, 803, 'PONTE ROLANTE', 1, 300, "
    "TO_DATE('2026-01-31', 'YYYY-MM-DD'))",
    "INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, "
    "CODIGO_OBJETO_CUSTO, DATA_BAIXA) VALUES (4, 804, 'PRENSA VELHA', 1, 200, "
    "TO_DATE('2025-12-15', 'YYYY-MM-DD'))",
    "INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA) "
    "VALUES (5, 805, 'TERRENO', 1)",
    "INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, "
    "ATIVO_INATIVO, ID_BEM) VALUES (1, 'CAMINHAO BAU', 'ABC1D23', 'A', 1)",
    "INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, "
    "ATIVO_INATIVO, ID_BEM) VALUES (2, 'EMPILHADEIRA', 'XYZ9K87', 'I', 2)",
    "UPDATE KORVA_MAN.OBJETO_INDUSTRIA SET ID_BEM = 3 WHERE SEQUENCIAL_OBJETO_INDUSTRIA = 1",
    "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, OPERACAO, "
    "CLASSIFICACAO, CODIGO_ESPECIE, ESPECIE_RELACIONADA, REQUER_OBJETO_CUSTO, "
    "INFORMAR_EQUIPAMENTO) VALUES (21, 'REQUISICAO PARA BEM', 'S', 'R', 1, 'REQ', 1, 1)",

    "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
    "DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (1, 1, 3000, 'CUSTOS', 0)",
    "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
    "DESCRICAO, CODIGO_CONTA_PAI, POSSUI_CENTRO_CUSTO) "
    "VALUES (2, 1, 9001, 'MATERIAL DE MANUTENCAO', 1, 1)",
    "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
    "DESCRICAO, CODIGO_CONTA_PAI, POSSUI_CENTRO_CUSTO) "
    "VALUES (3, 1, 9004, 'SERVICOS GERAIS', 1, 0)",

    "UPDATE KORVA_RH.FUNCIONARIO SET CODIGO_OBJETO_CUSTO = 200 WHERE CODIGO_FUNCIONARIO = 11",
};

// Adds the assets, movement type 21, ledger accounts and employee 11's cost object from rulesSql
// on top of the requisition fixture, with errors collected from then on.
class RequisitionItemRulesTest : public RequisitionFixture
{
protected:
    void SetUp() override
    {
        RequisitionFixture::SetUp();
        // rulesSql runs after the fixture, because it updates fixture rows such as
        // OBJETO_INDUSTRIA 1 and employee 11.
        for (const char *statement : rulesSql)
            execute(QString::fromUtf8(statement));
        captureErrors();
    }

    QString field(const char *name)
    {
        // Reads a field of the item query's current row as text; an unset value reads as empty.
        return items->fieldByName(QString::fromUtf8(name)).asString();
    }

    // Posts the row and stores it as "&Grava" does after its own steps.
    void store()
    {
        // The row is posted into the query first, then its cached updates are applied and
        // committed, in that order.
        items->post();
        items->applyUpdates();
        items->commitUpdates();
    }

    // Several statements in one text, separated by "; ".
    void executeAll(const QString &statements)
    {
        // Only the exact separator "; " splits the text. For example, "A; B" yields two
        // statements, while "A;B" stays one.
        for (const QString &statement : statements.split(QStringLiteral("; ")))
            execute(statement);
    }

    // A fresh window over the header as it is stored now.
    TF_Item_Requisicao_Novo2 &reopenItemWindow()
    {
        // Everything is released with the window first. itemWindow then reopens the header and
        // items and builds a new window, so header changes made with setHeader take effect.
        window.reset();
        itemSource.reset();
        items.reset();
        header.reset();
        return itemWindow();
    }

    void setHeader(const QString &assignments)
    {
        // The assignments are inserted raw after SET and apply only to requisition 2026/500.
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET %1 WHERE ANO_REQUISICAO = 2026 "
                               "AND NUMERO_REQUISICAO = 500")
                    .arg(assignments));
    }

    void unifiedChart(bool on)
    {
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = %1")
                    .arg(on ? 1 : 0));
    }

    // The cost objects the ledger account 9001 may be charged to.
    void apportion(const QList<int> &costObjects)
    {
        // The table is emptied first, so only the listed cost objects remain linked to account 2
        // (9001). An empty list leaves no link at all.
        execute(QStringLiteral("DELETE FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO"));
        for (int costObject : costObjects)
            execute(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES "
                                   "(2, %1)")
                        .arg(costObject));
    }

    // A table of refusals at post: each shows exactly its message, stores nothing and keeps
    // the row as typed.
    struct Refusal
    {
        const char *what;
        TypedItem typed;
        QString message;
        // setup runs before the case and undo after its checks, so the next case sees the store as
        // it was.
        QString setup = {};
        QString undo = {};
    };
    void expectRefusedAtPost(TF_Item_Requisicao_Novo2 &w, std::initializer_list<Refusal> cases)
    {
        for (const Refusal &c : cases) {
            SCOPED_TRACE(c.what);
            if (!c.setup.isEmpty())
                executeAll(c.setup);
            // Each case types its item into the same window without cancelling between cases.
            fill(w, c.typed);
            dialogs.clear();
            // The refusal must show only its own message, keep the row in Insert and leave the
            // typed material, budget code, asset and quantity as they were.
            EXPECT_FALSE(runs([&] { items->post(); }));
            EXPECT_EQ(dialogs.texts(), QStringList{c.message});
            EXPECT_EQ(items->state(), db::DatasetState::Insert);
            EXPECT_EQ(field("CODIGO_MATERIAL"), c.typed.material.toString());
            EXPECT_EQ(field("CODIGO_EMPENHO"), c.typed.budgetCode.toString());
            EXPECT_EQ(field("CODIGO_BEM"), c.typed.asset.toString());
            EXPECT_EQ(items->fieldByName(QStringLiteral("QUANTIDADE_DIGITADA")).asFloat(),
                      c.typed.quantity.toDouble());
            if (!c.undo.isEmpty())
                executeAll(c.undo);
        }
        // A single cancel at the end drops the typed row, and nothing may have been stored.
        items->cancel();
        EXPECT_TRUE(storedItems().isEmpty());
    }

    // Opens requisition 2026/500 from the requisition list, in its materials ('A') or
    // employees ('F') variant, and adds an item in the record; `drive` acts in the item window.
    void addItemThroughRecord(char kind,
                              const std::function<void(TF_Item_Requisicao_Novo2 &)> &drive)
    {
        // Employee requisitions are switched on so that the list offers the employees variant, and
        // the header's kind matches the radio button chosen below.
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_REQUISICAO_FUNCIONARIO = 1"));
        setHeader(QStringLiteral("TIPO_REQUISICAO = '%1'").arg(QLatin1Char(kind)));
        requisitions::TF_Requisicao_Novo list;
        list.FormShow();
        (kind == 'F' ? list.rbReqMatFunc : list.rbReqMat)->setChecked(true);
        list.localiza();
        ASSERT_TRUE(list.Q_Requisicao->Locate(QStringLiteral("NUMERO_REQUISICAO"), 500, 0));
        bool itemShown = false;
        // The record handler queues the item window's handler itself, before pressing add in the
        // record. The item window closes if drive leaves it open, and then the record closes.
        modal.then([&](QDialog &record) {
            modal.then([&](QDialog &item) {
                itemShown = true;
                drive(static_cast<TF_Item_Requisicao_Novo2 &>(item));
                if (item.isVisible())
                    item.reject();
            });
            static_cast<requisitions::TF_Requisicao_Novo_Detalhe &>(record).SpeedButton3->click();
            record.reject();
        });
        dialogs.clear();
        // The located requisition 500 is opened for changing, which shows the record and runs both
        // handlers.
        list.B_NovoClick(list.B_Altera);
        EXPECT_TRUE(itemShown);
    }

    // Types an item of `material` from stockroom 1 on budget code 9001, leaving each field.
    void typeItem(TF_Item_Requisicao_Novo2 &item, int material)
    {
        db::Query &row = *item.MainTable;
        // Each value is followed by its field's exit, as when a user leaves the field. An ASSERT
        // stops the helper at the first exit that refuses.
        row.fieldByName(QStringLiteral("CODIGO_MATERIAL")).setValue(material);
        ASSERT_TRUE(runs([&] { item.DBEdit1Exit(); }));
        row.fieldByName(QStringLiteral("QUANTIDADE_DIGITADA")).setValue(2);
        ASSERT_TRUE(runs([&] { item.DBEdit2Exit(); }));
        row.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(9001);
        ASSERT_TRUE(runs([&] { item.DBEdit5Exit(); }));
    }

    // "header employee|item cost object" of each stored item of 2026/500.
    QStringList storedEmployeeAndCostObjects()
    {
        // Yields one "employee|cost object" line per item, ordered by material, with the header's
        // employee repeated on each.
        return rows(QStringLiteral("SELECT R.CODIGO_FUNCIONARIO, I.CODIGO_OBJETO_CUSTO "
                                   "FROM KORVA_MAT.REQUISICAO R JOIN KORVA_MAT.ITEM_REQUISICAO I "
                                   "ON I.ANO_REQUISICAO = R.ANO_REQUISICAO "
                                   "AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO "
                                   "WHERE R.NUMERO_REQUISICAO = 500 ORDER BY I.CODIGO_MATERIAL"));
    }

    QString storedAsset()
    {
        // An item stored without ID_BEM reads as an empty string.
        return value(QStringLiteral("SELECT ID_BEM FROM KORVA_MAT.ITEM_REQUISICAO "
                                    "WHERE NUMERO_REQUISICAO = 500"))
            .toString();
    }
};

// ---- assets -------------------------------------------------------------------------------

TEST_F(RequisitionItemRulesTest, MovementThatAsksForAnAssetRefusesItemsWithoutAUsableOne)
{
    // Type 21 asks for an asset, so the asset panel is shown once a new row is prepared.
    setHeader(QStringLiteral("CODIGO_TIPO_MOVIMENTACAO = 21"));
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    items->append();
    w.prepare();
    EXPECT_FALSE(w.pnlEquipamento->isHidden());
    items->cancel();

    // The cases are: no asset at all; a leftover key without a code; asset 803, which is written
    // off; and 801 with cost object 200, which belongs to 804, a written-off asset.
    expectRefusedAtPost(
        w, {
               {"no asset", TypedItem{}, QStringLiteral("É obrigatório a escolha de um bem.!")},
               {"asset code blanked, its key left behind", typedItem([](TypedItem &t) { t.assetId = 1; }),
                QStringLiteral("É obrigatório a escolha de um bem.!")},
               {"written-off asset", typedItem([](TypedItem &t) {
                    t.asset = 803;
                    t.assetId = 3;
                }),
                QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por "
                               "favor verifique.")},
               {"cost object of a written-off asset", typedItem([](TypedItem &t) {
                    t.asset = 801;
                    t.assetId = 1;
                    t.costObject = 200;
                }),
                QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está "
                               "vinculado a um Bem que já foi baixado. Por favor verifique.")},
           });

    // A usable asset is stored with the item.
    fill(w, typedItem([](TypedItem &t) {
             t.asset = 801;
             t.assetId = 1;
         }));
    dialogs.clear();
    // With 801 the row passes. It is stored typed 2, requested 2 and approved 0, with ID_BEM 1.
    ASSERT_TRUE(runs([&] { store(); })) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(storedItems(), QStringList{QStringLiteral("7001|1|100|9001|2|2|0")});
    EXPECT_EQ(storedAsset(), QStringLiteral("1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(RequisitionItemRulesTest, AssetExitRefusesWhatCannotBeUsedAndChargesTheAssetsCostObject)
{
    setHeader(QStringLiteral("CODIGO_TIPO_MOVIMENTACAO = 21"));
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    struct Case
    {
        const char *what;
        QVariant code;
        QString message;
        QString costObject; // where the exit leaves it
    };
    // Each exit leaves the code as typed but clears the key and description. Only the cleared code
    // also changes the cost object, to 0, and that refusal comes from the cost object's exit.
    const Case cases[] = {
        {"unknown code", 899, QStringLiteral("ATENÇÃO: O Bem não foi localizado !"),
         QStringLiteral("100")},
        {"neither fleet nor plant", 805, QStringLiteral("ATENÇÃO: O Bem não foi localizado !"),
         QStringLiteral("100")},
        {"inactive fleet equipment", 802,
         QStringLiteral("ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!"),
         QStringLiteral("100")},
        // No asset charges cost object 0, which the cost object's own exit refuses.
        {"code cleared", QVariant(), QStringLiteral("Objeto de Custo não esta Ativo!!"),
         QStringLiteral("0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fill(w, typedItem([&](TypedItem &t) {
                 t.asset = c.code;
                 // A key and a description from an earlier choice are set, so the checks show that
                 // the exit clears them.
                 t.assetId = 1; // an asset chosen before
             }));
        set("DESCRICAO_BEM", QStringLiteral("CAMINHAO BAU"));
        dialogs.clear();
        EXPECT_FALSE(runs([&] { w.edtBemExit(); }));
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(field("CODIGO_BEM"), c.code.toString());
        EXPECT_EQ(field("ID_BEM"), QString());
        EXPECT_EQ(field("DESCRICAO_BEM"), QString());
        EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), c.costObject);
        EXPECT_EQ(items->state(), db::DatasetState::Insert);
        items->cancel();
    }

    // Fleet equipment and the plant's equipment are assets; the item takes the asset's cost
    // object.
    for (const auto &[code, id, description, costObject, costObjectName] :
         {std::tuple{801, "1", "CAMINHAO BAU", "100", "MANUTENCAO MECANICA"},
          std::tuple{803, "3", "PONTE ROLANTE", "300", "LAMINADOR"}}) {
        SCOPED_TRACE(code);
        fill(w, typedItem([&](TypedItem &t) {
                 t.asset = code;
                 t.costObject = 200;
             }));
        dialogs.clear();
        EXPECT_TRUE(runs([&] { w.edtBemExit(); }));
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(field("ID_BEM"), QString::fromLatin1(id));
        EXPECT_EQ(field("DESCRICAO_BEM"), QString::fromLatin1(description));
        EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), QString::fromLatin1(costObject));
        EXPECT_EQ(field("Descrição Objeto Custo"), QString::fromLatin1(costObjectName));
        items->cancel();
    }
    // Every case was cancelled, so nothing may be stored.
    EXPECT_TRUE(storedItems().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(RequisitionItemRulesTest, MovementWithoutAssetNeitherShowsNorAsksForOne)
{
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    // The fixture's requisition keeps type 20, which asks for no asset, so the panel stays hidden
    // and the item is stored without ID_BEM.
    fill(w, TypedItem{});
    EXPECT_TRUE(w.pnlEquipamento->isHidden());
    dialogs.clear();
    ASSERT_TRUE(runs([&] { store(); })) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(storedAsset(), QString());
}

// ---- the unified chart of accounts ------------------------------------------------------

TEST_F(RequisitionItemRulesTest, UnifiedChartRefusesAtPostWhatTheLedgerAccountDoesNotTake)
{
    // The table holds 100 and 300, so the default typed cost object 100 is accepted and cost
    // object 200 is not.
    unifiedChart(true);
    apportion({100, 300});
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    const QString invalidAccount = QStringLiteral(
        "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
        "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ");
    const QString notApportioned = QStringLiteral(
        "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
    // Cases in order: 200 is missing from the table; 200 is listed but inactive; accounts 1 and 2
    // are moved to company 2; account 9 is placed under account 2, so account 2 is no longer a
    // leaf; 9002 has no ledger account row; 9004 is not linked to group (1,1), whose links name
    // 9001 and 9005.
    expectRefusedAtPost(
        w,
        {
            {"cost object outside the apportionment table",
             typedItem([](TypedItem &t) { t.costObject = 200; }), notApportioned},
            {"inactive cost object of the table", typedItem([](TypedItem &t) { t.costObject = 200; }),
             notApportioned,
             QStringLiteral("UPDATE KORVA_GER.OBJETO_CUSTO SET ATIVO = 0 "
                            "WHERE CODIGO_OBJETO_CUSTO = 200; "
                            "INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (2, 200)"),
             QStringLiteral("UPDATE KORVA_GER.OBJETO_CUSTO SET ATIVO = 1 "
                            "WHERE CODIGO_OBJETO_CUSTO = 200; "
                            "DELETE FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO "
                            "WHERE CODIGO_OBJETO_CUSTO = 200")},
            {"account of another company", TypedItem{}, invalidAccount,
             QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET CODIGO_EMPRESA = 2 "
                            "WHERE CODIGO_CONTA_CONTABIL IN (1, 2)"),
             QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET CODIGO_EMPRESA = 1 "
                            "WHERE CODIGO_CONTA_CONTABIL IN (1, 2)")},
            {"account with accounts under it", TypedItem{}, invalidAccount,
             QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, "
                            "CODIGO_EMPRESA, CONTA, DESCRICAO, CODIGO_CONTA_PAI) "
                            "VALUES (9, 1, 9011, 'ROLAMENTOS', 2)"),
             QStringLiteral("DELETE FROM KORVA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = 9")},
            {"no ledger account", typedItem([](TypedItem &t) { t.budgetCode = 9002; }), invalidAccount},
            {"account the material's group does not allow",
             typedItem([](TypedItem &t) { t.budgetCode = 9004; }),
             QStringLiteral("Conta Contábil 9004 não cadastrado no grupo de família do material "
                            "ou não permitido para o usuário!")},
        });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(RequisitionItemRulesTest, UnifiedChartChargesTheCostObjectsTheLedgerAccountNames)
{
    unifiedChart(true);
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    struct Case
    {
        const char *what;
        QList<int> apportioned;
        QString stored;
        QString setup = {};
        QString undo = {};
    };
    // Each case stores a default item (cost object 100, budget 9001) and compares the single
    // stored line.
    const Case cases[] = {
        // The table's only cost object replaces the one typed.
        {"one apportioned cost object", {200}, QStringLiteral("7001|1|200|9001|2|2|0")},
        {"a cost object of the table", {100, 200}, QStringLiteral("7001|1|100|9001|2|2|0")},
        // An account without cost centre takes no cost object, whatever was typed.
        {"no cost centre", {}, QStringLiteral("7001|1||9001|2|2|0"),
         QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET POSSUI_CENTRO_CUSTO = 0 "
                        "WHERE CODIGO_CONTA_CONTABIL = 2"),
         QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET POSSUI_CENTRO_CUSTO = 1 "
                        "WHERE CODIGO_CONTA_CONTABIL = 2")},
        // A branch may charge its parent company's accounts.
        {"account of the parent company", {100, 200}, QStringLiteral("7001|1|100|9001|2|2|0"),
         QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET CODIGO_EMPRESA = 2; "
                        "INSERT INTO KORVA_FIS.FILIAL VALUES (2, 1)"),
         QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET CODIGO_EMPRESA = 1; "
                        "DELETE FROM KORVA_FIS.FILIAL")},
    };
    // The table is rebuilt for each case before setup, so one case's apportionment never carries
    // into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        apportion(c.apportioned);
        if (!c.setup.isEmpty())
            executeAll(c.setup);
        fill(w, TypedItem{});
        dialogs.clear();
        ASSERT_TRUE(runs([&] { store(); })) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(storedItems(), QStringList{c.stored});
        // The item is deleted between cases, because each case expects exactly one stored line.
        execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO"));
        if (!c.undo.isEmpty())
            executeAll(c.undo);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(RequisitionItemRulesTest, UnifiedChartNamesTheFieldLedgerAccountAndFollowsTheAccount)
{
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    fill(w, TypedItem{});
    // Without the unified chart, the field keeps the budget-code label.
    EXPECT_EQ(w.Label8->text(), QStringLiteral("Empenho"));
    items->cancel();

    unifiedChart(true);
    struct Case
    {
        const char *what;
        QVariant budgetCode;
        QString message;
    };
    // Leaving the account refuses three values: a blank, 9003 (inactive) and 9004 (not allowed for
    // the material's group).
    const Case cases[] = {
        {"none", QVariant(), QStringLiteral("Informar Conta Contábil!")},
        {"inactive", 9003, QStringLiteral("Conta Contábil Desativado!!")},
        {"not allowed for the material", 9004,
         QStringLiteral("Conta Contábil não cadastrado no grupo de família do material, não "
                        "visível no módulo financeiro ou não permitido para o usuário!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fill(w, typedItem([&](TypedItem &t) { t.budgetCode = c.budgetCode; }));
        EXPECT_EQ(w.Label8->text(), QStringLiteral("Conta Contábil"));
        dialogs.clear();
        EXPECT_FALSE(runs([&] { w.DBEdit5Exit(); }));
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(field("CODIGO_EMPENHO"), c.budgetCode.toString());
        EXPECT_EQ(items->state(), db::DatasetState::Insert);
        items->cancel();
    }

    // Leaving the account: its single apportioned cost object is charged and fixed; with
    // several the user chooses; without cost centre there is none to choose.
    struct Account
    {
        const char *what;
        QList<int> apportioned;
        int costCentre;
        QString costObject, costObjectName;
        bool costObjectEditable;
    };
    // One apportioned cost object replaces the typed one and is locked. With several, the typed
    // 100 stays and can still be edited. Without a cost centre, the cost object is cleared and
    // locked.
    const Account accounts[] = {
        {"one cost object", {200}, 1, QStringLiteral("200"), QStringLiteral("UTILIDADES"), false},
        {"several cost objects", {100, 200}, 1, QStringLiteral("100"),
         QStringLiteral("MANUTENCAO MECANICA"), true},
        {"no cost centre", {}, 0, QString(), QString(), false},
    };
    for (const Account &a : accounts) {
        SCOPED_TRACE(a.what);
        apportion(a.apportioned);
        // Account 2 is 9001. POSSUI_CENTRO_CUSTO is set per case, after the table is rebuilt.
        execute(QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET POSSUI_CENTRO_CUSTO = %1 "
                               "WHERE CODIGO_CONTA_CONTABIL = 2")
                    .arg(a.costCentre));
        fill(w, TypedItem{});
        dialogs.clear();
        EXPECT_TRUE(runs([&] { w.DBEdit5Exit(); }))
            << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(field("DESCRICAO_EMPENHO"), QStringLiteral("MATERIAL DE MANUTENCAO"));
        EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), a.costObject);
        EXPECT_EQ(field("Descrição Objeto Custo"), a.costObjectName);
        EXPECT_EQ(!w.DBEdit3->isReadOnly(), a.costObjectEditable);
        EXPECT_EQ(w.b_objeto_custo->isEnabled(), a.costObjectEditable);
        items->cancel();
    }
    EXPECT_TRUE(storedItems().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Opening a stored item applies its account's rules at once, as leaving the account would.
TEST_F(RequisitionItemRulesTest, UnifiedChartAppliesTheAccountWhenAStoredItemOpens)
{
    unifiedChart(true);
    apportion({100, 300});
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    fill(w, TypedItem{});
    // The item is stored with cost object 100 while the table still holds 100 and 300.
    ASSERT_TRUE(runs([&] { store(); })) << dialogs.texts().join(u'\n').toStdString();

    // After the table changes to {200}, preparing the stored item for editing fills in 200 and
    // locks it, as leaving the account would.
    apportion({200});
    items->edit();
    w.prepare();
    EXPECT_EQ(w.Label8->text(), QStringLiteral("Conta Contábil"));
    EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), QStringLiteral("200"));
    EXPECT_EQ(field("Descrição Objeto Custo"), QStringLiteral("UTILIDADES"));
    EXPECT_TRUE(w.DBEdit3->isReadOnly());
    EXPECT_FALSE(w.b_objeto_custo->isEnabled());
    items->cancel();
    // Cancelling discards the change, so the stored item keeps 100.
    EXPECT_EQ(storedItems(), QStringList{QStringLiteral("7001|1|100|9001|2|2|0")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// ---- searches ------------------------------------------------------------------------------

// Each search beside a code offers only what that code's rules accept, and a choice runs the
// code's exit.
TEST_F(RequisitionItemRulesTest, SearchesOfferWhatTheRulesAcceptAndTheChoiceRunsTheExit)
{
    // Kind 'F' and type 21 show the employee and asset searches. The new link puts 9004 under
    // group (1,1), so the budget search offers it.
    setHeader(QStringLiteral("TIPO_REQUISICAO = 'F', CODIGO_TIPO_MOVIMENTACAO = 21"));
    execute(QStringLiteral("INSERT INTO KORVA_MAT.GRUPO_OBJETO_EMPENHO VALUES (1, 1, 9004, 100)"));
    apportion({100, 300});
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    struct Case
    {
        const char *what;
        bool unified;
        ui::SpeedButton *button;
        int column; // the column of codes, 1-based
        QStringList offered;
        QString setup = {};
    };
    // Assets 802 (inactive), 804 and 805 (no fleet or plant row) are left out of the asset search.
    // The ledger case moves 9004 to company 2, leaving 9001 as the company's only leaf, since 3000
    // is a parent. This setup is never undone, and the last case does not depend on it.
    const Case cases[] = {
        {"employees", false, w.b_Funcionario, 2,
         {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}},
        // Active fleet equipment and the plant's equipment.
        {"assets", false, w.b_equipamento, 2, {QStringLiteral("801"), QStringLiteral("803")}},
        {"budget codes of the material's group", false, w.SpeedButton1, 2,
         {QStringLiteral("9001"), QStringLiteral("9004")}},
        // Only leaf accounts of the company: 9004 now belongs to another one.
        {"ledger accounts of the company", true, w.SpeedButton1, 2, {QStringLiteral("9001")},
         QStringLiteral("UPDATE KORVA_FIS.CONTA_CONTABIL SET CODIGO_EMPRESA = 2, "
                        "CODIGO_CONTA_PAI = NULL WHERE CODIGO_CONTA_CONTABIL = 3")},
        {"the user's cost objects linked to the group's code", false, w.b_objeto_custo, 2,
         {QStringLiteral("100"), QStringLiteral("200")}},
        {"the user's cost objects of the account's table", true, w.b_objeto_custo, 2,
         {QStringLiteral("100")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The unified flag is set per case, because it decides whether the budget search lists
        // budget codes or ledger accounts.
        unifiedChart(c.unified);
        if (!c.setup.isEmpty())
            executeAll(c.setup);
        fill(w, TypedItem{});
        QStringList offered;
        // Every offered row is collected from the search's query before cancelling. field() counts
        // from 0, hence column - 1.
        modal.then([&](QDialog &shown) {
            auto &search = static_cast<framework::SearchDialog &>(shown);
            for (search.Query->first(); !search.Query->eof(); search.Query->next())
                offered.append(search.Query->field(c.column - 1).asString());
            search.B_Cancela->click();
        });
        dialogs.clear();
        c.button->click();
        offered.sort();
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        items->cancel();
    }

    // Choosing an employee and an asset runs their exits.
    unifiedChart(false);
    fill(w, TypedItem{});
    // The handler locates the given code in the named search column and confirms it, so the choice
    // goes through the same exit that typing would.
    const auto choose = [&](ui::SpeedButton *button, const QString &column, int code) {
        modal.then([&, column, code](QDialog &shown) {
            auto &search = static_cast<framework::SearchDialog &>(shown);
            ASSERT_TRUE(search.Query->Locate(column, code, 0));
            search.B_OK->click();
        });
        button->click();
    };
    // Choosing employee 11 shows his name and charges his cost object 200. Choosing asset 801
    // afterwards replaces that with the asset's 100.
    choose(w.b_Funcionario, QStringLiteral("Funcionário"), 11);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("11"));
    EXPECT_EQ(w.Label6->text(), QStringLiteral("CARLOS MENDES"));
    EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), QStringLiteral("200"));
    choose(w.b_equipamento, QStringLiteral("Código"), 801);
    EXPECT_EQ(field("ID_BEM"), QStringLiteral("1"));
    EXPECT_EQ(field("DESCRICAO_BEM"), QStringLiteral("CAMINHAO BAU"));
    EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), QStringLiteral("100"));
    items->cancel();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// ---- requisitions for an employee -------------------------------------------------------

TEST_F(RequisitionItemRulesTest, EmployeeFieldShowsOnlyForEmployeeRequisitionsAndLocksToTheirs)
{
    struct Case
    {
        const char *what;
        QString header;
        bool shown;
        QString employee, name;
        bool editable;
        QString costObject;
    };
    // The employee field is shown only on kind 'F'. It stays empty and editable when the header
    // has no employee or has the user's own, employee 10. Another employee's header fills in and
    // locks his code and charges his cost object.
    const Case cases[] = {
        {"materials requisition", QStringLiteral("TIPO_REQUISICAO = 'A'"), false, QString(),
         QStringLiteral("-"), true, QStringLiteral("100")},
        {"no employee yet", QStringLiteral("TIPO_REQUISICAO = 'F'"), true, QString(),
         QStringLiteral("-"), true, QStringLiteral("100")},
        {"the user's own", QStringLiteral("TIPO_REQUISICAO = 'F', CODIGO_FUNCIONARIO = 10"), true,
         QString(), QStringLiteral("-"), true, QStringLiteral("100")},
        // Another employee's requisition stays his, and his cost object is charged.
        {"another employee's", QStringLiteral("TIPO_REQUISICAO = 'F', CODIGO_FUNCIONARIO = 11"),
         true, QStringLiteral("11"), QStringLiteral("CARLOS MENDES"), false,
         QStringLiteral("200")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setHeader(c.header);
        // The window is rebuilt after each header change, because the header is read when the
        // window opens.
        TF_Item_Requisicao_Novo2 &w = reopenItemWindow();
        items->append();
        w.prepare();
        for (QWidget *control :
             {static_cast<QWidget *>(w.Edit1), static_cast<QWidget *>(w.b_Funcionario),
              static_cast<QWidget *>(w.Label6), static_cast<QWidget *>(w.Label7)})
            EXPECT_EQ(!control->isHidden(), c.shown) << control->objectName().toStdString();
        EXPECT_EQ(w.Edit1->text(), c.employee);
        EXPECT_EQ(w.Label6->text(), c.name);
        EXPECT_EQ(w.Edit1->isEnabled(), c.editable);
        EXPECT_EQ(w.b_Funcionario->isEnabled(), c.editable);
        EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), c.costObject);
        items->cancel();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(RequisitionItemRulesTest, TypedEmployeeNamesTheItemsCostObject)
{
    setHeader(QStringLiteral("TIPO_REQUISICAO = 'F'"));
    TF_Item_Requisicao_Novo2 &w = itemWindow();
    fill(w, TypedItem{});
    // Leaving the field with 11 shows his name and charges his cost object 200.
    w.Edit1->setText(QStringLiteral("11"));
    dialogs.clear();
    ASSERT_TRUE(runs([&] { w.Edit1Exit(); }));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.Label6->text(), QStringLiteral("CARLOS MENDES"));
    EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), QStringLiteral("200"));

    // An unknown employee is refused and changes nothing.
    w.Edit1->setText(QStringLiteral("99"));
    EXPECT_FALSE(runs([&] { w.Edit1Exit(); }));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Funcionário Inexistente !")});
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("99"));
    EXPECT_EQ(w.Label6->text(), QStringLiteral("CARLOS MENDES"));
    EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), QStringLiteral("200"));
    EXPECT_EQ(items->state(), db::DatasetState::Insert);
    items->cancel();

    // The next new item starts with the typed employee's cost object; without an employee,
    // with the user's own.
    w.Edit1->setText(QStringLiteral("11"));
    items->append();
    EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), QStringLiteral("200"));
    items->cancel();
    w.Edit1->clear();
    items->append();
    EXPECT_EQ(field("CODIGO_OBJETO_CUSTO"), QStringLiteral("100"));
    items->cancel();
    EXPECT_TRUE(storedItems().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Saving an item through the requisition record stores the header at once: with the typed
// employee on an employee requisition, with its own employee kept on a materials one.
TEST_F(RequisitionItemRulesTest, SavingAnItemStoresTheRequisitionsEmployee)
{
    struct Case
    {
        const char *what;
        char kind;
        const char *typedEmployee; // nullptr: the field is not shown
        QString stored;            // header employee, item cost object
    };
    // On an employee requisition, the header stores the typed 11 and the item his 200. On a
    // materials one, the field is hidden and the header keeps 10 with the user's 100.
    const Case cases[] = {
        {"employee requisition", 'F', "11", QStringLiteral("11|200")},
        {"materials requisition", 'A', nullptr, QStringLiteral("10|100")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Items are removed and the header is reset to employee 10, so each case starts from the
        // same store.
        execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO"));
        setHeader(QStringLiteral("CODIGO_FUNCIONARIO = 10"));
        addItemThroughRecord(c.kind, [&](TF_Item_Requisicao_Novo2 &item) {
            EXPECT_EQ(item.Edit1->isVisible(), c.typedEmployee != nullptr);
            if (c.typedEmployee) {
                item.Edit1->setText(QString::fromLatin1(c.typedEmployee));
                ASSERT_TRUE(runs([&] { item.Edit1Exit(); }));
            }
            typeItem(item, 7001);
            // The save button closes the item window once the item and header are stored. The
            // window still being visible means it was refused, and the dialog texts say why.
            item.B_Grava->click();
            EXPECT_FALSE(item.isVisible()) << dialogs.texts().join(u'\n').toStdString();
        });
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(storedEmployeeAndCostObjects(), QStringList{c.stored});
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// After "&Novo" the next item of an employee requisition is for the same employee: the field
// is locked to the employee stored with the first item, whose cost object the item takes.
TEST_F(RequisitionItemRulesTest, NextItemOfAnEmployeeRequisitionKeepsItsEmployee)
{
    setHeader(QStringLiteral("CODIGO_FUNCIONARIO = 10"));
    addItemThroughRecord('F', [&](TF_Item_Requisicao_Novo2 &item) {
        item.Edit1->setText(QStringLiteral("11"));
        ASSERT_TRUE(runs([&] { item.Edit1Exit(); }));
        typeItem(item, 7001);
        // "&Novo" stores the first item and starts a new row. The employee field is then locked to
        // 11, and the new row carries his cost object.
        item.B_Novo->click();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(item.MainTable->state(), db::DatasetState::Insert);
        EXPECT_EQ(item.Edit1->text(), QStringLiteral("11"));
        EXPECT_FALSE(item.Edit1->isEnabled());
        EXPECT_FALSE(item.b_Funcionario->isEnabled());
        EXPECT_EQ(item.Label6->text(), QStringLiteral("CARLOS MENDES"));
        EXPECT_EQ(item.MainTable->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).asString(),
                  QStringLiteral("200"));
        typeItem(item, 7005);
        item.B_Grava->click();
        EXPECT_FALSE(item.isVisible()) << dialogs.texts().join(u'\n').toStdString();
    });
    // Both items, 7001 and 7005, are stored for employee 11 at cost object 200.
    EXPECT_EQ(storedEmployeeAndCostObjects(),
              (QStringList{QStringLiteral("11|200"), QStringLiteral("11|200")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The asset given on the requisition is the item's: proposed and stored without retyping.
TEST_F(RequisitionItemRulesTest, ItemOfARequisitionForAnAssetTakesTheRequisitionsAsset)
{
    // The header already names asset ID 1 (801). The item window proposes it, and it is stored
    // with the item without being retyped.
    setHeader(QStringLiteral("CODIGO_TIPO_MOVIMENTACAO = 21, ID_BEM = 1"));
    addItemThroughRecord('A', [&](TF_Item_Requisicao_Novo2 &item) {
        EXPECT_TRUE(item.pnlEquipamento->isVisible());
        EXPECT_EQ(item.edtBem->text(), QStringLiteral("801"));
        EXPECT_EQ(item.DBText7->text(), QStringLiteral("CAMINHAO BAU"));
        typeItem(item, 7001);
        item.B_Grava->click();
        EXPECT_FALSE(item.isVisible()) << dialogs.texts().join(u'\n').toStdString();
    });
    EXPECT_EQ(storedAsset(), QStringLiteral("1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
} // namespace korva::test
