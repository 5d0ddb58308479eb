#pragma once

// The statements of the outsourced-service window (TF_Servico_Terceiro), in the suite's Oracle
// dialect.

#include <QString>
#include <QStringList>

namespace korva::service_orders::servico_terceiro_sql {

// An order's outsourced services (parameter Sequencial_Ordem_Servico) with the supplier
// stored on each row, and their stored-row statements.
QStringList services();
QStringList insertService();
QStringList modifyService();
QStringList deleteService();

// The searches: equipment in any state by tag, suppliers, and the price references (RPM, CV,
// value).
QString equipmentSearch();
QString supplierSearch();
QString priceReferences();

} // namespace korva::service_orders::servico_terceiro_sql
