#pragma once

// The statement of the material search's stock grid (TF_PesquisaMaterial).

#include <QString>

namespace korva::requisitions::pesquisa_material_sql {

// The active stock rows of :MATERIAL in the stockrooms of :CODIGO_EMPRESA, most available
// first.
QString stock();

} // namespace korva::requisitions::pesquisa_material_sql
