#pragma once

// The statement of the printed requisition (TF_Imprime_Requisicao).

#include <QString>

namespace korva::requisitions::imprime_requisicao_sql {

// NOME of the employee :CODIGO_FUNCIONARIO, for a requisition of the employees' list.
QString employeeName();

} // namespace korva::requisitions::imprime_requisicao_sql
