/*
 * Builds the SQL text of the service-order list: the list select, the stored-row statements of its
 * dataset, and small lookups. The list is an inner select that yields one row per order and labour
 * line. An outer select wraps it, adds computed columns, and uses DISTINCT to collapse the
 * duplicates. The Localizar form's version adds a company condition and a marker where the caller
 * puts its field condition. The modify and insert statements are assembled from one column list,
 * so a column added there is written by both, and the modify and delete compare the row version
 * that was read.
 */
#include "service_orders/TF_Ordem_ServicoStatements.h"

namespace korva::service_orders::ordem_servico_sql {

namespace {

// One row per order and labour line; the outer select collapses them. Joined rows that may be
// missing are outer joins, so that an order stored without one of them still shows.
const QString innerSelect = QStringLiteral(
    R"(SELECT OS.SEQUENCIAL_ORDEM_SERVICO, OS.CODIGO_OBJETO_CUSTO, OS.NUMERO_ORDEM_SERVICO,
       OS.CODIGO_FUNCIONARIO, OS.SEQUENCIAL_PROVIDENCIA, OS.SEQUENCIAL_SEGURANCA, OS.SEQUENCIAL_RISCO,
       OS.SEQUENCIAL_PRIORIDADE, OS.SEQUENCIAL_PROCEDIMENTO_PADRAO, OS.SEQUENCIAL_TIPO_MANUTENCAO,
       OS.SEQUENCIAL_OBJETO_INDUSTRIA, OS.DATA_ABERTURA, OS.DATA_ENCERRAMENTO, OS.PROPRIA_TERCEIRO,
       OS.INTERNO_EXTERNO, OS.OBRA, OS.NORMAL_FIXA, OS.OBRACIVMEC, OS.EMPRESTIMO, OS.PRE_ENCERRADO,
       OS.USUARIO, OS.USUARIO_ENCERRA, OS.USUARIO_PRE_ENCERRA, OS.DATA_PRE_ENCERRAMENTO,
       OS.CODIGO_EMPRESA, OS.CODIGO_RESPONSAVEL_MANUTENCAO, OS.CODIGO_RESPONSAVEL2_MANUTENCAO,
       OS.HORARIO_PARADA_TOTAL, OS.HORARIO_PARADA_PARCIAL, OS.VERSAO_REGISTRO,
       SUBSTR(OC.DESCRICAO, 1, 255) DESCRICAO_OBJETO_CUSTO,
       SUBSTR(OS.DESCRICAO_ORDEM_SERVICO, 1, 255) DESCRICAO_ORDEM_SERVICO,
       SUBSTR(OS.OBSERVACAO, 1, 255) OBSERVACAO,
       FU.USERNAME USERNAME_FUNCIONARIO, FU.NOME NOME_FUNCIONARIO,
       PR.CODIGO_PROVIDENCIA, SUBSTR(PR.DESCRICAO, 1, 255) DESCRICAO_PROVIDENCIA,
       SE.CODIGO_SEGURANCA, SUBSTR(SE.DESCRICAO, 1, 255) DESCRICAO_SEGURANCA,
       RI.CODIGO_RISCO, SUBSTR(RI.DESCRICAO, 1, 255) DESCRICAO_RISCO,
       PI.CODIGO_PRIORIDADE, SUBSTR(PI.DESCRICAO, 1, 255) DESCRICAO_PRIORIDADE,
       PP.CODIGO_PROCEDIMENTO_PADRAO, SUBSTR(PP.DESCRICAO, 1, 255) DESCRICAO_PROCEDIMENTO_PADRAO,
       TM.CODIGO_TIPO_MANUTENCAO, SUBSTR(TM.DESCRICAO, 1, 255) DESCRICAO_TIPO_MANUTENCAO,
       SUBSTR(OI.NUMERO_TAG, 1, 20) CODIGO_OBJETO_INDUSTRIA,
       SUBSTR(OI.DESCRICAO, 1, 255) DESCRICAO_OBJETO_INDUSTRIA,
       DECODE(OS.PROPRIA_TERCEIRO, 'P', 'Própria', 'Terceiro') DESCRICAO_PROPRIA_TERCEIRO,
       DECODE(OS.INTERNO_EXTERNO, 'I', 'Interno', 'Externo') DESCRICAO_INTERNO_EXTERNO,
       DECODE(OS.NORMAL_FIXA, 'N', 'Normal', 'Fixa') DESCRICAO_NORMAL_FIXA,
       DECODE(OS.EMPRESTIMO, '1', 'Sim', 'Não') DESCRICA_EMPRESTIMO,
       SUBSTR(KORVA_MAN.SITUACAO_OS(OS.SEQUENCIAL_ORDEM_SERVICO), 1, 1) SITUACAO,
       EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       TO_CHAR(OS.TEMPO_EXECUCAO_PADRAO, 'HH24:MI:SS') HR_EXECUCAO_PADRAO,
       R1.NOME NOME_RESPONSAVEL_MANUTENCAO, R2.NOME NOME_RESPONSAVEL2_MANUTENCAO,
       0 FLAG, PE.ALERTA, OS.DATA_ABERTURA + PE.ALERTA PREVISAO_ENTREGA,
       PM.TP_MOV_OS_MANUT_INDUSTRIAL,
       SUBSTR(KORVA.CONVERTE_NUMERO_EM_HORAS(OS.HORARIO_PARADA_TOTAL), 1, 10) DESC_HORARIO_PARADA_TOTAL,
       SUBSTR(KORVA.CONVERTE_NUMERO_EM_HORAS(OS.HORARIO_PARADA_PARCIAL), 1, 10) DESC_HORARIO_PARADA_PARCIAL,
       KORVA_MAN.PKG_ORDEM_SERVICO.CONCATENA_MAO_OBRA(OS.SEQUENCIAL_ORDEM_SERVICO) MAO_OBRA,
       SUM(KORVA.TRANSFORMA_HORA_MINUTO(MO.TEMPO_ESTIMADO))
           OVER (PARTITION BY OS.SEQUENCIAL_ORDEM_SERVICO) TEMPO_ESTIMADO
  FROM KORVA_MAN.ORDEM_SERVICO OS
  JOIN KORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = OS.CODIGO_EMPRESA
  LEFT JOIN KORVA_MAT.PARAMETRO_MATERIAIS PM ON PM.CODIGO_EMPRESA = EM.CODIGO_EMPRESA
  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = OS.CODIGO_OBJETO_CUSTO
  LEFT JOIN KORVA_MAN.PREVENTIVA_OS PO ON PO.SEQUENCIAL_ORDEM_SERVICO = OS.SEQUENCIAL_ORDEM_SERVICO
  LEFT JOIN KORVA_MAN.PREVENTIVA_EQUIPAMENTO PE
         ON PE.SEQUENCIAL_PREVENTIVA_EQUIPAME = PO.SEQUENCIAL_PREVENTIVA_EQUIPAME
  LEFT JOIN KORVA_MAN.PROCEDIMENTO_PADRAO PP
         ON PP.SEQUENCIAL_PROCEDIMENTO_PADRAO = OS.SEQUENCIAL_PROCEDIMENTO_PADRAO
  LEFT JOIN KORVA_MAN.TIPO_MANUTENCAO_OS TM
         ON TM.SEQUENCIAL_TIPO_MANUTENCAO = OS.SEQUENCIAL_TIPO_MANUTENCAO
  LEFT JOIN KORVA_MAN.OBJETO_INDUSTRIA OI ON OI.SEQUENCIAL_OBJETO_INDUSTRIA = OS.SEQUENCIAL_OBJETO_INDUSTRIA
  LEFT JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OS.CODIGO_FUNCIONARIO
  LEFT JOIN KORVA_RH.FUNCIONARIO R1 ON R1.CODIGO_FUNCIONARIO = OS.CODIGO_RESPONSAVEL_MANUTENCAO
  LEFT JOIN KORVA_RH.FUNCIONARIO R2 ON R2.CODIGO_FUNCIONARIO = OS.CODIGO_RESPONSAVEL2_MANUTENCAO
  LEFT JOIN KORVA_MAN.PROVIDENCIA_OS PR ON PR.SEQUENCIAL_PROVIDENCIA = OS.SEQUENCIAL_PROVIDENCIA
  LEFT JOIN KORVA_MAN.SEGURANCA_OS SE ON SE.SEQUENCIAL_SEGURANCA = OS.SEQUENCIAL_SEGURANCA
  LEFT JOIN KORVA_MAN.RISCO_SERVICO_OS RI ON RI.SEQUENCIAL_RISCO = OS.SEQUENCIAL_RISCO
  LEFT JOIN KORVA_MAN.PRIORIDADE_SERVICO_OS PI ON PI.SEQUENCIAL_PRIORIDADE = OS.SEQUENCIAL_PRIORIDADE
  LEFT JOIN KORVA_MAN.ORDEM_SERV_MAO_OBRA MO ON MO.SEQUENCIAL_ORDEM_SERVICO = OS.SEQUENCIAL_ORDEM_SERVICO
 WHERE TRUNC(OS.DATA_ABERTURA) BETWEEN :Data_Inicial AND :Data_Final
   AND SUBSTR(KORVA_MAN.SITUACAO_OS(OS.SEQUENCIAL_ORDEM_SERVICO), 1, 1) IN
       (SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1))");

// The outer select's head ends with an open "FROM (", which initialList and locateList close after
// the inner select. DISTINCT can collapse the rows because every labour line of an order yields
// the same values: the labour time is a windowed sum over the whole order. TEMPO turns minutes
// into H:MM text with leading zeros. For example, 95 gives '0' || 1 || ':' || 35 = "01:35", and
// 605 gives 10 || ':' || '0' || 5 = "10:05". An Oracle CASE without ELSE is null, which
// concatenates as an empty string.
const QString outerColumns = QStringLiteral(
    R"(SELECT DISTINCT TMP.*,
       DECODE(TMP.SITUACAO, 'N', 'Nova', 'A', 'Aberta', 'E', 'Encerrada', 'F', 'Fixa',
              'P', 'Pré-Encerrada') DESCRICAO_SITUACAO,
       (CASE WHEN TMP.TEMPO_ESTIMADO < 600 THEN '0' END) || TRUNC(TMP.TEMPO_ESTIMADO / 60) || ':' ||
       (CASE WHEN TMP.TEMPO_ESTIMADO - TRUNC(TMP.TEMPO_ESTIMADO / 60) * 60 < 10 THEN '0' END) ||
       (TMP.TEMPO_ESTIMADO - TRUNC(TMP.TEMPO_ESTIMADO / 60) * 60) TEMPO
  FROM ()");

// The columns every stored-row statement writes from the row's values (besides the key).
const QStringList storedColumns = {
    QStringLiteral("CODIGO_OBJETO_CUSTO"),
    QStringLiteral("NUMERO_ORDEM_SERVICO"),
    QStringLiteral("DESCRICAO_ORDEM_SERVICO"),
    QStringLiteral("CODIGO_FUNCIONARIO"),
    QStringLiteral("SEQUENCIAL_PROVIDENCIA"),
    QStringLiteral("SEQUENCIAL_SEGURANCA"),
    QStringLiteral("SEQUENCIAL_RISCO"),
    QStringLiteral("SEQUENCIAL_PRIORIDADE"),
    QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"),
    QStringLiteral("SEQUENCIAL_TIPO_MANUTENCAO"),
    QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA"),
    QStringLiteral("DATA_ABERTURA"),
    QStringLiteral("DATA_ENCERRAMENTO"),
    QStringLiteral("PROPRIA_TERCEIRO"),
    QStringLiteral("INTERNO_EXTERNO"),
    QStringLiteral("OBRA"),
    QStringLiteral("NORMAL_FIXA"),
    QStringLiteral("OBRACIVMEC"),
    QStringLiteral("OBSERVACAO"),
    QStringLiteral("EMPRESTIMO"),
    QStringLiteral("PRE_ENCERRADO"),
    QStringLiteral("USUARIO"),
    QStringLiteral("USUARIO_ENCERRA"),
    QStringLiteral("USUARIO_PRE_ENCERRA"),
    QStringLiteral("DATA_PRE_ENCERRAMENTO"),
    QStringLiteral("CODIGO_EMPRESA"),
    QStringLiteral("CODIGO_RESPONSAVEL_MANUTENCAO"),
    QStringLiteral("CODIGO_RESPONSAVEL2_MANUTENCAO"),
    QStringLiteral("HORARIO_PARADA_TOTAL"),
    QStringLiteral("HORARIO_PARADA_PARCIAL"),
};

// The list reads these texts cut to 255 characters: a row whose text is still the stored
// text's beginning keeps the longer stored text.
bool cutOnRead(const QString &column)
{
    // Only these two columns are read through SUBSTR(..., 1, 255) in the list, and modifyOrder
    // gives them the CASE that keeps the stored text.
    return column == QLatin1String("DESCRICAO_ORDEM_SERVICO") ||
           column == QLatin1String("OBSERVACAO");
}

} // namespace

QString orderSequence()
{
    // Returns only the sequence's name; the caller draws values from it.
    return QStringLiteral("korva_man.sq_ordem_servico");
}

QString orderSituation()
{
    // Takes the order key as :OS and returns the situation function's full result, of which the
    // list keeps only the first character.
    return QStringLiteral("Select korva_man.situacao_os(:OS) situacao from dual ");
}

QString filterMarker()
{
    // locateList places this SQL comment where the caller substitutes the field condition. Left in
    // place, it changes nothing.
    return QStringLiteral("/*FILTRO*/");
}

QString initialList()
{
    // Sorted by order number, and filtered only by the opening dates and the situations in list 1.
    return outerColumns + innerSelect + QStringLiteral(") TMP\n ORDER BY NUMERO_ORDEM_SERVICO");
}

QString locateList()
{
    // An EMPRESA of 0 makes the second test true, so every company passes. The marker follows the
    // company test inside the outer WHERE, so a condition put in its place applies to TMP's
    // columns.
    return outerColumns + innerSelect +
           QStringLiteral(") TMP\n WHERE (TMP.CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) ") +
           filterMarker() + QStringLiteral("\n ORDER BY NUMERO_ORDEM_SERVICO");
}

bool isOuterColumn(const QString &field)
{
    // The condition at the marker can use TMP's columns only. These two are computed in the outer
    // select list itself, so its WHERE cannot see them. The comparison ignores case, so "tempo"
    // also counts.
    return field.compare(QLatin1String("DESCRICAO_SITUACAO"), Qt::CaseInsensitive) == 0 ||
           field.compare(QLatin1String("TEMPO"), Qt::CaseInsensitive) == 0;
}

QStringList modifyOrder()
{
    // Builds one line per stored column, each but the last ending in a comma. For OBSERVACAO the
    // line reads OBSERVACAO = CASE WHEN SUBSTR(OBSERVACAO, 1, 255) = :OBSERVACAO THEN OBSERVACAO
    // ELSE :OBSERVACAO END, so a value still equal to the stored text's first 255 characters keeps
    // the longer stored text. Other columns get a plain assignment, such as OBRA = :OBRA.
    QStringList sql{QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET")};
    for (qsizetype i = 0; i < storedColumns.size(); ++i) {
        const QString &c = storedColumns[i];
        QString line = cutOnRead(c)
                           ? QStringLiteral("  %1 = CASE WHEN SUBSTR(%1, 1, 255) = :%1 THEN %1 "
                                            "ELSE :%1 END")
                                 .arg(c)
                           : QStringLiteral("  %1 = :%1").arg(c);
        if (i + 1 < storedColumns.size())
            line += u',';
        sql << line;
    }
    // Stored by someone else since it was read (the database sets the row version one higher
    // at every update), or closed or pre-closed meanwhile: the update touches no row.
    sql << QStringLiteral(" WHERE SEQUENCIAL_ORDEM_SERVICO = :OLD_SEQUENCIAL_ORDEM_SERVICO")
        << QStringLiteral("   AND VERSAO_REGISTRO = :OLD_VERSAO_REGISTRO")
        << QStringLiteral("   AND (DATA_ENCERRAMENTO = :OLD_DATA_ENCERRAMENTO")
        // "Read as null" without testing the parameter itself for null, so that it keeps
        // the column's type on every backend.
        << QStringLiteral(
               "        OR (DATA_ENCERRAMENTO IS NULL AND NOT EXISTS (SELECT 1 FROM DUAL")
        << QStringLiteral("            WHERE :OLD_DATA_ENCERRAMENTO = :OLD_DATA_ENCERRAMENTO)))")
        << QStringLiteral("   AND NVL(PRE_ENCERRADO, '0') = NVL(:OLD_PRE_ENCERRADO, '0')");
    // In the WHERE above, a null :OLD_DATA_ENCERRAMENTO makes :X = :X unknown, so the inner select
    // returns no row and NOT EXISTS holds; a stored null then matches. When the parameter is set,
    // the equality holds, and only the plain comparison can match. NVL lets a null pre-closed flag
    // and '0' count as the same.
    return sql;
}

QStringList insertOrder()
{
    // The key goes first, then the same columns as the update, each bound to the parameter of its
    // own name. The exception is PRE_ENCERRADO, which a new order always gets as 0:
    // (:SEQUENCIAL_ORDEM_SERVICO, :CODIGO_OBJETO_CUSTO, ..., 0, :USUARIO, ...).
    QStringList columns{QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")};
    QStringList values{QStringLiteral(":SEQUENCIAL_ORDEM_SERVICO")};
    for (const QString &c : storedColumns) {
        columns << c;
        values << (c == QLatin1String("PRE_ENCERRADO") ? QStringLiteral("0") : u':' + c);
    }
    return {QStringLiteral("INSERT INTO KORVA_MAN.ORDEM_SERVICO"),
            QStringLiteral("  (") + columns.join(QStringLiteral(", ")) + u')',
            QStringLiteral("VALUES"),
            QStringLiteral("  (") + values.join(QStringLiteral(", ")) + u')'};
}

// The delete compares only the key and the version, not the closing date or the pre-closed flag
// that the update also compares.
QStringList deleteOrder()
{
    // Not over a change someone else stored since the row was read.
    return {QStringLiteral("DELETE FROM KORVA_MAN.ORDEM_SERVICO"),
            QStringLiteral(" WHERE SEQUENCIAL_ORDEM_SERVICO = :OLD_SEQUENCIAL_ORDEM_SERVICO"),
            QStringLiteral("   AND VERSAO_REGISTRO = :OLD_VERSAO_REGISTRO")};
}

QString orderVersion()
{
    // Reads the version the database now holds for one order key.
    return QStringLiteral("SELECT VERSAO_REGISTRO FROM KORVA_MAN.ORDEM_SERVICO "
                          "WHERE SEQUENCIAL_ORDEM_SERVICO = :OS");
}

QStringList countOrdersWithNumber(bool storedOrder)
{
    // Counts the orders with the number. With storedOrder set, the order's own key is left out, so
    // the order does not count against itself.
    QStringList sql{QStringLiteral("SELECT COUNT(*) QTD FROM KORVA_MAN.ORDEM_SERVICO"),
                    QStringLiteral(" WHERE NUMERO_ORDEM_SERVICO = :NUMERO")};
    if (storedOrder)
        sql << QStringLiteral("   AND SEQUENCIAL_ORDEM_SERVICO <> :SEQUENCIAL");
    return sql;
}

QString companies()
{
    // Lists only companies for which KORVA.PERMISSAO_EMPRESA returns 1, each shown as "( 05 )
    // name". Codes under 10 gain a leading 0, so they sort before two-digit codes such as "( 12
    // )". The extra row with key 0 stands for every company.
    return QStringLiteral(
        R"(SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM (
SELECT E.CODIGO_EMPRESA,
       '( ' || (CASE WHEN E.CODIGO_EMPRESA < 10 THEN '0' END) || E.CODIGO_EMPRESA || ' ) ' ||
       E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM KORVA_FIS.EMPRESA E
 WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
UNION ALL
SELECT 0 CODIGO_EMPRESA, '( 0 ) < Todas > ' RAZAO_SOCIAL FROM DUAL)
 ORDER BY RAZAO_SOCIAL)");
}

} // namespace korva::service_orders::ordem_servico_sql
