#pragma once

#include <QString>

// The statements of the order sheets (TF_ROrdemServicoNovo) and of the attachment window.
// Orders to print are the keys under key 1 of the temporary key table; the per-order
// statements take the order's key as :SEQUENCIAL_ORDEM_SERVICO unless said.
namespace korva::service_orders::ordem_servico_print_sql {

// Every column of the order view, with the plan, for the orders of key 1 by number.
// Layouts B and C (`formLayout`) add the plan's period, the user and the stop-time marks.
QString orders(bool formLayout);

// The layout the site prints: KORVA.CONFIG_KORVA's column.
inline constexpr const char *layoutColumn = "LAYOUT_OS";

QString tools();            // :SEQUENCIAL_OBJETO_INDUSTRIA
QString lastIntervention(); // :SEQUENCIAL_OBJETO_INDUSTRIA and the order's key
QString nextPreventive();   // :SEQUENCIAL_OBJETO_INDUSTRIA and the order's key
QString bulletinNotes();
QString components();       // :CODIGO_OBJETO_INDUSTRIA, :CODIGO_OBJETO_CUSTO
QString characteristics();  // :SEQUENCIAL_OBJETO_INDUSTRIA
QString hoursSummary();
QString requisitionItems();
QString procedureSteps();   // :SEQUENCIAL_PROCEDIMENTO_PADRAO
QString preventiveComponents(); // :SEQUENCIAL_PREVENTIVA_EQUIPAME
QString lubrications();      // the tasks this order carried out
QString failureAnalyses();  // one empty row when the order has none
QString assetTransfers();   // one empty row when the order has none

// The equipment's attachments: :OBJETO_INDUSTRIA the equipment, :ORDEM_SERVICO compared with
// the order key.
QString attachments();

} // namespace korva::service_orders::ordem_servico_print_sql
