#pragma once

// The statements of the purchase-request list (TF_Solicitacao_Compra_Usuario), in the suite's
// Oracle dialect. Every value a user typed enters as a bound parameter.

#include <QString>
#include <QStringList>

namespace korva::purchasing::solicitacao_compra_sql {

// The requests of the list (CODIGO_EMPRESA, DATA_INICIAL and DATA_FINAL as the midnights that
// open and close the period, the six situation categories 'S'/'N' and UTILIZA_BAIXA) and their
// stored-row statements.
QStringList requests();
QStringList insertRequest();
QStringList modifyRequest();
QStringList deleteRequest();

QString companies();         // Q_Empresa: the permitted companies and "<Todos>"
QString blockState();        // material: the latest block, or the material's own state
QString userEmployee();      // usuario: CODIGO_FUNCIONARIO, CODIGO_OBJETO_CUSTO

// The checks before post.
QString stockOfGroupUser();  // material, almoxarifado, usuario, tipo
QString stockroomOfCompany(); // almoxarifado, empresa
QString materialGroup();     // material, usuario: family and group with names and ATIVO
QString directApplication(); // material
QString purchaseUnit();      // material
QString releaseForPurchase(); // material
QString storedApproval();    // ano, numero
QString ledgerAccountOfCode(); // conta, empresa: the leaf account's flags
QString userMayUseCostObject(); // objeto, usuario
QString costObjectOfAccount(); // objeto, conta, empresa
QString financeVisibleCode();  // codigo, empresa
QString groupStockAccount();   // material: GRUPO.CONTA_CONTABIL
QString groupStockAccountByCompany(); // material, empresa: GRUPO_CONTA_CONTABIL's stock account
QString stockroomCostObject(); // almoxarifado
QString stockRow();            // almoxarifado, material

} // namespace korva::purchasing::solicitacao_compra_sql
