#pragma once

// The statements of the purchase-request record (TF_Detalhe_Solicitacao_Compra_Usuario), in
// the suite's Oracle dialect. Every value a user typed enters as a bound parameter; the search
// statements, which the search dialog runs as text, take numbers written by the form.

#include <QString>

namespace korva::purchasing::solicitacao_detalhe_sql {

QString nextNumber(); // Q_Numero_Solicitacao

// Q_Pesquisa_Material: material.
QString materialData();
QString permittedCompany();    // empresa
QString companySearch();
QString stockroomOfCompany();  // almoxarifado, empresa: NOME of a stockroom with stock rows
QString stockroomSearch();     // %1 company
// material, estoque (1: stock type) and, in a stockroom, almoxarifado.
QString requestableMaterial(bool inStockroom);
QString materialSearch(bool stockOnly, bool fromStockroom); // %1 user, %2 stockroom
QString employee();            // funcionario
QString employeeSearch();
QString openServiceOrder();    // sequencial
QString serviceOrderSearch();
// The nine figures of the material position: material, almoxarifado (0: the material's),
// empresa, data, ano, numero, inicio_mes, inicio_mes_anterior, fim_mes_anterior.
QString materialPosition();

// Budget code, ledger account and cost object.
QString budgetPermission(); // usuario
QString ledgerAccount();    // codigo_empenho, codigo_empresa (Q_ContaContabil)
QString budgetCode();       // codigo
QString groupLinkCostObject(); // familia, grupo, codigo
QString groupLinkCount();   // familia, grupo
QString groupLinkOfCode();  // familia, grupo, codigo: CODIGO_EMPENHO, DESCRICAO
QString groupOwnCode();     // familia, grupo: CODIGO_EMPENHO, DESCRICAO
// Q_Verifica_conta_contabil: CODIGO_EMPRESA, CODIGO_GRUPO, CODIGO_FAMILIA and, with the
// filter line, CODIGO_EMPENHO.
QString allowedAccounts(bool withCodeFilter);
QString allowedAccountsSearch(); // %1 company, %2 group, %3 family
QString activeFinancialCodesSearch();
QString costObject();       // objeto: DESCRICAO, ATIVO
QString costObjectSearch(const QString &accountRestriction); // %1 user (quoted)

} // namespace korva::purchasing::solicitacao_detalhe_sql
