#pragma once

// The statements of the requisition item window (TF_Item_Requisicao_Novo2), in the suite's
// Oracle dialect. Every value a user typed enters as a bound parameter.

#include <QString>
#include <QStringList>

namespace korva::requisitions::item_requisicao_sql {

// The items of one requisition (ANO_REQUISICAO, NUMERO_REQUISICAO) and their stored-row
// statements.
QStringList items();
QStringList insertItem();
QStringList modifyItem();
QStringList deleteItem();

// Side figures of the window.
QString stockPosition();    // material, almoxarifado
// mes, codigo_empresa, ano, codigo_objeto_custo, codigo_material; `program` is the marker
QString consumptionQuota(int program = 1707);
QString ownQuotaReservation(); // ano, numero, material, objeto: what the stored item reserves
QString ledgerAccount();    // codigo_empenho, codigo_empresa
QString averageCost();      // material, empresa, quantidade
QString latestBlock();      // material
QString informAsset();      // tipo
QString assetCostObject();  // id_bem

// Field rules.
QString materialData();            // material
QString availability();            // material, almoxarifado
QString availabilityForItem();     // material, almoxarifado, ano, numero
QString materialUnits();           // material: unit and factor, smallest factor first
QString requestRight();            // familia, grupo, usuario
QString approveRight();            // familia, grupo, usuario
QString groupBudgetCode();         // material
QString defaultStockroom();        // material, empresa
QString firstStockroomWithStock(); // material, empresa
QString centralStockroom();        // empresa
QString stockroomName();           // almoxarifado
QString stockroomAddress();        // material, almoxarifado
QString convertedQuantity();       // material, quantidade, unidade
QString costObject();              // objeto
QString budgetCode();              // empenho
QString employee();                // funcionario
QString userEmployee();            // usuario
QString stockroomOfMaterial();     // almoxarifado, empresa, material
QString asset();                   // codigo_bem

// Searches. The column searches get their condition from the dialog; the asset search binds
// :WordSearch. Codes in the text (%1, %2) are numbers the window formats itself.
QString stockroomSearch(); // material, empresa bound in the text as numbers
QString unitSearch();
QString costObjectSearch();
QString assetSearch();
QString materialSearch();

// Post checks.
QString userMayUseCostObject();         // objeto, usuario
QString groupLink(bool withCostObject); // familia, grupo, empenho[, objeto]
QString writtenOffAsset();              // id_bem
QString writtenOffAssetOfCostObject();  // objeto
QString accountCostObject();            // objeto, codigo_conta_contabil
QString leafAccount();                  // empenho, empresa
QString materialOfKindM();              // material
// The allowed budget codes of a material equal to :empenho: sources 1 and 2, or all three;
// with the unified chart only leaf accounts of the company or of one it is a branch of.
QString allowedBudgetCodeCount(bool allSources, bool unifiedChart);
QString allowedBudgetCodes(bool unifiedChart); // search rows, all sources
QString approveHeader();                       // usuario, ano, numero
QString stockOnHand();                         // material, almoxarifado

} // namespace korva::requisitions::item_requisicao_sql
