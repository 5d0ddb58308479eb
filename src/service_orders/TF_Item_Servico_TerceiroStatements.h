#pragma once

// The statements of the service-type lines of an outsourced service
// (TF_Item_Servico_Terceiro), in the suite's Oracle dialect.

#include <QString>
#include <QStringList>

namespace korva::service_orders::item_servico_terceiro_sql {

// A service's lines (parameter Sequencial_Servico_Terceiros) and their stored-row statements.
QStringList serviceLines();
QStringList insertServiceLine();
QStringList modifyServiceLine();
QStringList deleteServiceLine();

// The service types, with their kind in words.
QString serviceSearch();

} // namespace korva::service_orders::item_servico_terceiro_sql
