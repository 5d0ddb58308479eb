#pragma once

// The statements of the code tables' windows (CodeTables), in the suite's Oracle dialect.

#include "platform/db/UpdateSql.h"

#include <QString>

namespace korva::service_orders {
struct CodeTable;
}

namespace korva::service_orders::code_table_sql {

// The browse statement of a table and its three stored-row statements.
QString browse(const CodeTable &t);
db::UpdateSql storedRows(const CodeTable &t);

// The code a new risk takes: the highest plus one (column sequencial_codigo_risco).
QString nextRiskCode();

// Other risks with the code: parameters CODIGO_RISCO and SEQUENCIAL_RISCO (the row's own).
QString countOtherRisksWithCode();

} // namespace korva::service_orders::code_table_sql
