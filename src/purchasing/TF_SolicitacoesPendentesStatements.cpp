#include "purchasing/TF_SolicitacoesPendentesStatements.h"

namespace korva::purchasing::solicitacoes_pendentes_sql {

// Two parts, of which the configuration's UTILIZA_BAIXA_SOLICIT_COMPRA lets one yield rows.
// Both take the requests of the material, company and stockroom, approved or awaiting
// approval, without a purchase item, dated on or before the base day. With write-offs (1) each
// shows what is left of it on the base day (0 once written off by then); without (0), those
// not bought yet (no purchase order of their process), but the request being entered.
// KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO gives the total of the same rows.
QString pendentes()
{
    return QStringLiteral(R"(SELECT S.CODIGO_EMPRESA, S.NUMERO_SOLICITACAO, S.ANO_SOLICITACAO, S.DATA,
  SUM(S.QUANTIDADE - CASE WHEN S.DATA_BAIXA IS NOT NULL AND TRUNC(S.DATA_BAIXA) <= :p_data_base
                          THEN S.QUANTIDADE ELSE 0 END) QUANTIDADE
FROM KORVA_MAT.SOLICITACAO_COMPRA S, KORVA.CONFIG_KORVA C
WHERE C.UTILIZA_BAIXA_SOLICIT_COMPRA = 1
  AND S.CODIGO_MATERIAL = :p_codigo_material
  AND (:p_codigo_empresa = 0 OR S.CODIGO_EMPRESA = :p_codigo_empresa)
  AND (:p_codigo_almoxarifado = 0 OR S.CODIGO_ALMOXARIFADO = :p_codigo_almoxarifado)
  AND S.APROVADO IN ('S', 'P')
  AND S.ID_ITEM_COMPRA IS NULL
  AND TRUNC(S.DATA) <= :p_data_base
GROUP BY S.CODIGO_EMPRESA, S.NUMERO_SOLICITACAO, S.ANO_SOLICITACAO, S.DATA
UNION ALL
SELECT S.CODIGO_EMPRESA, S.NUMERO_SOLICITACAO, S.ANO_SOLICITACAO, S.DATA, S.QUANTIDADE
FROM KORVA_MAT.SOLICITACAO_COMPRA S, KORVA.CONFIG_KORVA C
WHERE C.UTILIZA_BAIXA_SOLICIT_COMPRA = 0
  AND S.CODIGO_MATERIAL = :p_codigo_material
  AND (:p_codigo_empresa = 0 OR S.CODIGO_EMPRESA = :p_codigo_empresa)
  AND (:p_codigo_almoxarifado = 0 OR S.CODIGO_ALMOXARIFADO = :p_codigo_almoxarifado)
  AND S.APROVADO IN ('S', 'P')
  AND S.ID_ITEM_COMPRA IS NULL
  AND TRUNC(S.DATA) <= :p_data_base
  AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA O
                  WHERE O.ANO_ORDEM_COMPRA = S.ANO_PROCESSO
                    AND O.NUMERO_ORDEM_COMPRA = S.NUMERO_PROCESSO)
  AND NOT (S.ANO_SOLICITACAO = NVL(:p_ano_solicitacao, 0)
           AND S.NUMERO_SOLICITACAO = NVL(:p_numero_solicitacao, 0))
ORDER BY 1, 4, 2, 3)");
}

} // namespace korva::purchasing::solicitacoes_pendentes_sql
