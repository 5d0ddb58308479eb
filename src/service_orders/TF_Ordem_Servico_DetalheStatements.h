#pragma once

// The statements of the order record (TF_Ordem_Servico_Detalhe), in the suite's Oracle
// dialect. The pages' statements take the order's key as SEQUENCIAL_ORDEM_SERVICO (the
// bulletin notes as ORDEM_SERVICO).

#include <QString>

namespace korva::service_orders::ordem_servico_detalhe_sql {

// What other modules booked on the order.
QString bulletinItems(); // hours per bulletin, employee and service, as h.mm
QString bulletinNotes();
QString checklist();
QString requisitionItems(); // requested, and given back as negative quantities
QString directPurchases();

// The order's labour lines and their stored-row statements.
QString labourSequence();
QString labour();
QString insertLabour();
QString modifyLabour();
QString deleteLabour();
// The descriptions used on any order, offered when a line is typed.
QString labourDescriptions();
// Other lines of the order with the same description: parameters SEQUENCIAL_ORDEM_SERVICO,
// MAO_DE_OBRA and ID_ORDEM_SERV_MAO_OBRA (the line's own).
QString countLabourWithDescription();

// The searches beside the header's codes (the code in the second column).
QString employeeSearch();
QString equipmentSearch();
QString companySearch();
// A code table searched by its description.
QString descriptionSearch(const QString &codeColumn, const QString &table);

} // namespace korva::service_orders::ordem_servico_detalhe_sql
