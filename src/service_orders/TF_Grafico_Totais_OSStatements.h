#pragma once

#include <QString>

namespace korva::service_orders::grafico_totais_sql {

// The orders stored under key 2 of the temporary key table, counted per situation.
QString totals();

} // namespace korva::service_orders::grafico_totais_sql
