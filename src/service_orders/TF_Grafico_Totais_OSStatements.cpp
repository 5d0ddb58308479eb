#include "service_orders/TF_Grafico_Totais_OSStatements.h"

namespace korva::service_orders::grafico_totais_sql {

QString totals()
{
    // The situation is the database's, one character per order; ORDEM puts new orders first.
    return QStringLiteral(R"(SELECT COUNT(*) QTDE,
       COUNT(*) || DECODE(S.SITUACAO, 'A', ' - ABERTAS - ', 'N', ' - NOVAS - ',
                          'E', ' - ENCERRADAS - ', 'P', ' - PRÉ-ENCERRADAS - ',
                          'F', ' - FIXAS - ') SITUACAO,
       DECODE(S.SITUACAO, 'E', 5, 'A', 4, 'P', 3, 'F', 2, 'N', 1) ORDEM
  FROM (SELECT KORVA_MAN.SITUACAO_OS(OS.SEQUENCIAL_ORDEM_SERVICO) SITUACAO
          FROM KORVA_MAN.ORDEM_SERVICO OS
         WHERE OS.SEQUENCIAL_ORDEM_SERVICO IN
               (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2) /*FILTRO*/) S
 GROUP BY S.SITUACAO
 ORDER BY 3)");
}

} // namespace korva::service_orders::grafico_totais_sql
