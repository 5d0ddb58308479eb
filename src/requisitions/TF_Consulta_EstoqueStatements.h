#pragma once

// The statements of the stock query (TF_Consulta_Estoque), in the suite's Oracle dialect.

#include <QString>

namespace korva::requisitions::consulta_estoque_sql {

// The material's stock rows in the stockrooms of :Empresa (any company for 0), with the
// ledger's balance (parameter Material).
QString stockrooms();
// The material's figures over the same stock rows (parameters Empresa, material).
QString figures();
// Every material, for the search.
QString materialSearch();

} // namespace korva::requisitions::consulta_estoque_sql
