/*
 * Supplies the SQL text that looks up an employee's NOME by CODIGO_FUNCIONARIO for the printed
 * requisition's employee line.
 */
#include "requisitions/TF_Imprime_RequisicaoStatements.h"

namespace korva::requisitions::imprime_requisicao_sql {

QString employeeName()
{
    return QStringLiteral("SELECT /*PRG# 2055*/ NOME "
                          "  FROM KORVA_RH.FUNCIONARIO "
                          " WHERE CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO ");
}

} // namespace korva::requisitions::imprime_requisicao_sql
