#pragma once

#include "RequisitionFixture.h"

#include <QStringList>
#include <QVariant>

#include <functional>

namespace korva::purchasing {
class TF_Detalhe_Solicitacao_Compra_Usuario;
}

namespace korva::test {

// The requisition store made ready for purchases. DEMO may buy for groups (1,1) ROLAMENTOS and
// (2,1) GRAXAS and may change budget codes. Identifications 1 NOVO (bought, approved at once),
// 2 CONFIRMAR (bought, waits for approval), 3 REPARO (not bought). Materials 7001 and 7003 are
// NOVO, released (DATA_VISTO) and bought in PC by default; 7003 has a lead time of 10 days
// and stockroom 1 as its default.
// Group (1,1) keeps its stock in account 4101 (GRUPO.CONTA_CONTABIL) and, by company, in the
// ledger account 1101 of company 1 (GRUPO_CONTA_CONTABIL). Stockroom 1 is charged to cost
// object 200. Ledger accounts of company 1, all leaves: 9001 and 9004 (with cost centres;
// 9004 apportioned to 100 and 200), 1101 and 4101.
class PurchaseRequestFixture : public RequisitionFixture
{
protected:
    explicit PurchaseRequestFixture(BackendKind kind = BackendKind::Sqlite);

    void SetUp() override;

    using Drive = std::function<void(purchasing::TF_Detalhe_Solicitacao_Compra_Usuario &)>;
    // A request raised as the purchase offer raises it (material, quantity, cost object,
    // requester), the record form driven by `drive` while it is shown, then left without
    // saving what is still unsaved.
    void raise(double material, double quantity, double costObject, double requester,
               const Drive &drive);
    // The usual entry on top of the prefilled request: stockroom 1 and a forecast a month
    // after the request date.
    static void complete(purchasing::TF_Detalhe_Solicitacao_Compra_Usuario &form);

    // Stored requests: "material|quantity|type|form|priority|company|unit|approved|cost object
    // budget|cost object|budget code|stockroom|requester", by number.
    QStringList storedRequests();
    // The objectName of the control that has the window's focus.
    static QString focusName(QWidget &window);
};

} // namespace korva::test
