#include "requisitions/TF_Requisicao_Novo_Cota_ConsumoStatements.h"

namespace korva::requisitions::cota_consumo_sql {

// What the open requisitions of the period still hold back of the material for the cost object.
QString notWithdrawn()
{
    return QStringLiteral(R"(SELECT /*PRG# 1482*/ r.numero_requisicao, r.ano_requisicao,
       CAST(NULL AS DATE) data_saldo, i.quantidade_requisitada quantidade, re.solicitante, re.data
  FROM KORVA_MAT.REQUISICAO_RESERVADO r
  JOIN KORVA_MAT.ITEM_REQUISICAO i
    ON i.ano_requisicao = r.ano_requisicao AND i.numero_requisicao = r.numero_requisicao
   AND i.codigo_material = r.codigo_material
  JOIN KORVA_MAT.REQUISICAO re
    ON re.ano_requisicao = r.ano_requisicao AND re.numero_requisicao = r.numero_requisicao
  JOIN KORVA_MAT.ALMOXARIFADO a ON a.codigo_almoxarifado = r.codigo_almoxarifado
 WHERE a.codigo_empresa = :empresa
   AND i.codigo_objeto_custo = :objeto
   AND i.codigo_material = :material
   AND re.data >= :data_inicial AND re.data < :data_final
 ORDER BY re.data, r.numero_requisicao)");
}

// The issues of the period to requisitions, charged to the cost object, of a material under a
// quota for that cost object in the year.
QString consumed()
{
    return QStringLiteral(R"(SELECT /*PRG# 1482*/ r.numero_requisicao, r.ano_requisicao,
       c.data_saldo, c.quantidade, r.solicitante, r.data
  FROM korva_mat.conta_corrente_estoque c
  JOIN KORVA_MAT.MATERIAL m ON m.codigo_material = c.codigo_material AND m.tipo_material = 'M'
  JOIN KORVA_MAT.ALMOXARIFADO a ON a.codigo_almoxarifado = c.codigo_almoxarifado
  JOIN KORVA_MAT.REQUISICAO r ON r.numero_requisicao = c.documento
 WHERE c.codigo_objeto_custo IS NOT NULL
   AND c.especie = 'REQ'
   AND c.operacao = 'S'
   AND a.codigo_empresa = :empresa
   AND c.codigo_objeto_custo = :objeto
   AND c.codigo_material = :material
   AND c.data_saldo >= :data_inicial AND c.data_saldo < :data_final
   AND EXISTS (SELECT 1 FROM KORVA_MAT.COTA_CONSUMO q
                WHERE q.codigo_material = c.codigo_material
                  AND q.codigo_objeto_custo = c.codigo_objeto_custo
                  AND q.codigo_empresa = a.codigo_empresa
                  AND q.ano = :ano)
 ORDER BY c.data_saldo, r.numero_requisicao)");
}

} // namespace korva::requisitions::cota_consumo_sql
