#pragma once

#include "platform/db/UpdateSql.h"
#include "ServiceOrderFixture.h"

#include <QVariant>

#include <functional>
#include <memory>

namespace korva::db {
class Query;
}

namespace korva::ui {
class DataSource;
}

namespace korva::requisitions {
class TF_Item_Requisicao_Novo2;
}

namespace korva::test {

// What a user types into a new item.
struct TypedItem
{
    QVariant material = 7001;
    QVariant stockroom = 1;
    QVariant costObject = 100;
    QVariant budgetCode = 9001;
    QVariant quantity = 2;
    QVariant unit = QStringLiteral("PC");
    QVariant asset;   // CODIGO_BEM
    QVariant assetId; // ID_BEM, as the asset's exit leaves it
};

// The default item with `change` applied.
TypedItem typedItem(const std::function<void(TypedItem &)> &change);

// The service-order plant with a store of materials for requisitions, user DEMO (employee 10,
// cost object 100, may also charge 200) and company 1 current.
//
// Units PC, KG, CX. Families 1 MECANICOS, 2 LUBRIFICANTES (under quotas). Groups (1,1)
// ROLAMENTOS (codes of its links only), (1,2) FERRAMENTAS (DEMO may not request), (2,1)
// GRAXAS (its own code 9002; DEMO approves). Budget codes: 9001 MATERIAL DE MANUTENCAO and
// 9004 SERVICOS GERAIS (active, financial), 9002 LUBRIFICACAO, 9003 ANTIGO (inactive), 9005
// CONSUMO INTERNO (active, not financial); links (1,1,9001,100), (1,1,9001,200),
// (1,1,9005,100), (1,2,9001,100), (2,1,9002,100).
// Stockrooms: 1 ALMOXARIFADO CENTRAL (company 1, central), 2 ALMOXARIFADO MANUTENCAO
// (company 1), 3 ALMOXARIFADO LAMINACAO (company 2, central).
// Materials and their stock on the ledger (entries of 2026-03-01):
//   7001 ROLAMENTO 6205 (1,1), PC, also CX of 10: 10 in 1 at 25.00 (address A-01-03),
//        4 in 2 at 30.00, 6 in 3; default stockroom 1
//   7002 GRAXA LITIO (2,1), KG: 20 in 1; yearly quota of 5 for cost object 100
//   7003 SELO MECANICO (1,1), PC, bought on demand (PC): 3 in and 2 out of 1, one left
//   7004 FUSIVEL 10A (1,1): 5 in 1, blocked
//   7005 CABO PP (1,1), may go negative: a stock row in 1, nothing on the ledger
//   7006 SERVICO DE CORTE (1,1), not a material (TIPO_MATERIAL 'S'): 5 in 1
//   7007 CHAVE DE BOCA (1,2): 3 in 1
// Requisition 2026/500 of company 1, dated 2026-03-09, movement type 20 (requires a cost
// object), open, no items.
class RequisitionFixture : public ServiceOrderFixture
{
protected:
    explicit RequisitionFixture(BackendKind kind = BackendKind::Sqlite);
    ~RequisitionFixture() override;

    void SetUp() override;
    void TearDown() override;

    // The item window over requisition 2026/500 as the requisition record opens it: the header
    // row and the item query open, the window created with them.
    requisitions::TF_Item_Requisicao_Novo2 &itemWindow();

    // A new row of the item query with the values typed, the window prepared as for an
    // approval; the material's family, group, quota flag, purchase form and unit come with it
    // as its exit would bring them.
    void fill(requisitions::TF_Item_Requisicao_Novo2 &w, const TypedItem &typed);
    // A field of the item query's current row.
    void set(const char *field, const QVariant &value);
    // Runs a step as an event handler does: true when it went through, false when refused.
    static bool runs(const std::function<void()> &step);

    // Stored items of 2026/500: "material|stockroom|cost object|budget code|typed|requested|
    // approved", by material.
    QStringList storedItems();

    std::unique_ptr<db::Query> header;
    std::unique_ptr<db::Query> items;
    std::unique_ptr<ui::DataSource> itemSource;
    db::UpdateSql itemUpdate;
    std::unique_ptr<requisitions::TF_Item_Requisicao_Novo2> window;
};

} // namespace korva::test
