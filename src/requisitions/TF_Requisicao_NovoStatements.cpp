/*
 * Builds the SQL text of the requisition list and of the header's stored-row statements, plus the
 * small lookups the windows run. requisitions(kind) joins three branch() selects with UNION: open
 * or attended rows that are not cancelled, cancelled rows, and expired rows. All three share the
 * date, company and movement-type filters and differ only in their last condition. The insert and
 * update are both derived from storedColumns, so a column added there reaches both statements. The
 * update leaves RETIRANTE out and guards AUTORIZANTE against overwriting a newer approval.
 */
#include "requisitions/TF_Requisicao_NovoStatements.h"

namespace korva::requisitions::requisicao_sql {

namespace {

// One branch of the list. The employees variant names the employee (an inner join) and has
// no cancellation or expiry columns of its own.
QString branch(char kind, const QString &condition)
{
    // Only 'F' selects the employees variant; any other letter, such as 'A', gets the materials
    // columns and joins.
    const bool employees = kind == 'F';
    // The placeholders are filled in one arg() call, in order: the DISTINCT keyword, the ATENDIDA
    // expression, the employee name, the cancellation date, the expiry date, the employee join,
    // the kind letter and the branch condition. CUSTO_TOTAL multiplies each item's requested
    // quantity by the material's average cost at the requisition's date and company, and is NULL
    // when there are no items.
    QString text = QStringLiteral(
        R"(SELECT %1 R.ID_REQUISICAO, R.ANO_REQUISICAO, R.NUMERO_REQUISICAO,
       R.ANO_REQUISICAO || ' / ' || TO_CHAR(R.NUMERO_REQUISICAO, '000000000') "Requisição",
       R.DATA, R.SOLICITANTE, R.AUTORIZANTE, R.RETIRANTE,
       %2 ATENDIDA,
       R.DOCUMENTO, R.CODIGO_CTE, R.TIPO_REQUISICAO, R.USO_INTERNO, R.CODIGO_FUNCIONARIO,
       R.SEQUENCIAL_CONTROLE, R.OBSERVACOES, R.CODIGO_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,
       T.DESCRICAO DESCRICAO_TIPO_MOVIMENTACAO, T.CLASSIFICACAO, T.INFORMAR_DOCUMENTO_INTEGRACAO,
       NVL(T.REQUER_OBJETO_CUSTO, 0) REQUER_OBJETO_CUSTO, R.CODIGO_TIPO_MOVIMENTACAO,
       %3 NOME_FUNCIONARIO,
       R.CODIGO_EMPRESA, R.SITUACAO, R.CODIGO_ALMOXARIFADO_DESTINO,
       A.NOME NOME_ALMOXARIFADO_DESTINO, AO.NOME NOME_ALMOXARIFADO_ORIGEM,
       R.CODIGO_ALMOXARIFADO_ORIGEM, R.SEQUENCIAL_ORDEM_SERVICO,
       T.INFORMAR_ORDEM_SERVICO, T.ORDEM_SERVICO,
       OSI.NUMERO_ORDEM_SERVICO NUM_OS_MANUTENCAO_INDUSTRIAL,
       OSI.DESCRICAO_ORDEM_SERVICO DESC_OS_MANUTENCAO_INDUSTRIAL,
       SUBSTR(EQ.CODIGO_EQUIPAMENTO || '-' || KORVA_FRO.DESCRICAO_EQUIPAMENTO(EQ.CODIGO_EQUIPAMENTO), 1, 50) DESC_OS_FROTAS,
       R.DATA_CRIACAO, R.USUARIO_CRIACAO, B.DESCRICAO DESCRICAO_BEM, B.CODIGO_BEM,
       T.INFORMAR_EQUIPAMENTO, R.ID_BEM, R.DOCUMENTO_INTEGRACAO,
       (SELECT SUM(I.QUANTIDADE_REQUISITADA * KORVA_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, R.DATA, R.CODIGO_EMPRESA))
          FROM KORVA_MAT.ITEM_REQUISICAO I
         WHERE I.ANO_REQUISICAO = R.ANO_REQUISICAO AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO) CUSTO_TOTAL,
       %4 DATA_CANCELAMENTO,
       %5 DATA_EXPIRACAO
  FROM KORVA_MAT.REQUISICAO R
  JOIN KORVA_MAT.PARAMETRO_MATERIAIS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA
  %6
  LEFT JOIN KORVA_MAT.TIPO_MOVIMENTACAO T ON T.CODIGO_TIPO_MOVIMENTACAO = R.CODIGO_TIPO_MOVIMENTACAO
  LEFT JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = R.CODIGO_ALMOXARIFADO_DESTINO
  LEFT JOIN KORVA_MAT.ALMOXARIFADO AO ON AO.CODIGO_ALMOXARIFADO = R.CODIGO_ALMOXARIFADO_ORIGEM
  LEFT JOIN KORVA_FRO.ORDEM_SERVICO OSF ON OSF.SEQUENCIAL_ORDEM_SERVICO = R.SEQUENCIAL_ORDEM_SERVICO
  LEFT JOIN KORVA_MAN.ORDEM_SERVICO OSI ON OSI.SEQUENCIAL_ORDEM_SERVICO = R.SEQUENCIAL_ORDEM_SERVICO
  LEFT JOIN KORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = OSF.CODIGO_EQUIPAMENTO
  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = R.CODIGO_CLIENTE
  LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = R.ID_BEM
 WHERE R.TIPO_REQUISICAO = '%7'
   AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND (:CODIGO_TIPO_MOVIMENTACAO = 0
        OR R.CODIGO_TIPO_MOVIMENTACAO = :CODIGO_TIPO_MOVIMENTACAO)
   AND %8)");
    // In the materials variant, ATENDIDA 1 without a cancellation date reads 'Sim', ATENDIDA 1
    // with one reads 'Cancelada', and anything else reads 'Não'. In the employees variant, 1 reads
    // 'Sim', NULL reads 'Não', and any other stored value shows empty.
    const QString attended =
        employees ? QStringLiteral("(CASE WHEN R.ATENDIDA = 1 THEN 'Sim' WHEN R.ATENDIDA IS NULL "
                                   "THEN 'Não' ELSE '' END)")
                  : QStringLiteral("(CASE WHEN R.ATENDIDA = 1 AND R.DATA_CANCELAMENTO IS NULL "
                                   "THEN 'Sim' WHEN R.ATENDIDA = 1 THEN 'Cancelada' ELSE 'Não' "
                                   "END)");
    // The employees variant's inner join drops requisitions whose CODIGO_FUNCIONARIO matches no
    // employee. The materials variant gives NOME_FUNCIONARIO six blanks, and DATA_EXPIRACAO is
    // DATA plus DIAS_REQUISICAO only when the company cancels automatically; otherwise it is NULL.
    return text.arg(employees ? QStringLiteral("DISTINCT") : QString(), attended,
                    employees ? QStringLiteral("F.NOME") : QStringLiteral("'      '"),
                    employees ? QStringLiteral("NULL") : QStringLiteral("R.DATA_CANCELAMENTO"),
                    employees ? QStringLiteral("NULL")
                              : QStringLiteral("(CASE WHEN NVL(P.CANCELAR_REQUISICAO_AUTOMATIC, 0) "
                                               "= 1 THEN R.DATA + P.DIAS_REQUISICAO END)"),
                    employees ? QStringLiteral("JOIN KORVA_RH.FUNCIONARIO F ON "
                                               "F.CODIGO_FUNCIONARIO = R.CODIGO_FUNCIONARIO")
                              : QString(),
                    QString(QLatin1Char(kind)), condition);
}

} // namespace

// For the first branch, ATENDIDA 2 compares NVL(R.ATENDIDA, 0) with itself, so every uncancelled
// row passes. 0 or 1 keeps rows with that value, and 3 fails the IN test, leaving the branch
// empty. Because UNION removes duplicates, a cancelled row that is also expired appears once even
// with both CANCELADA and EXPIRADA set to 1. ORDER BY 5 is DATA, newest first, then the number (3)
// and the year (2).
QString requisitions(char kind)
{
    return branch(kind, QStringLiteral(
                            "NVL(R.ATENDIDA, 0) = DECODE(:ATENDIDA, 2, NVL(R.ATENDIDA, 0), "
                            ":ATENDIDA)\n   AND R.DATA_CANCELAMENTO IS NULL AND :ATENDIDA IN (0, 1, 2)"))
           + QStringLiteral("\nUNION\n")
           + branch(kind, QStringLiteral("R.DATA_CANCELAMENTO IS NOT NULL AND :CANCELADA = 1"))
           + QStringLiteral("\nUNION\n")
           + branch(kind, QStringLiteral("R.DATA_CANCELAMENTO IS NOT NULL AND :EXPIRADA = 1\n"
                                         "   AND R.DATA + P.DIAS_REQUISICAO < SYSDATE"))
           + QStringLiteral("\nORDER BY 5 DESC, 3, 2");
}

namespace {
// Split on exactly ", " by both the insert and the update, so every separator must stay a comma
// followed by one blank.
const QString storedColumns = QStringLiteral(
    "NUMERO_REQUISICAO, ANO_REQUISICAO, DATA, SOLICITANTE, AUTORIZANTE, RETIRANTE, DOCUMENTO, "
    "CODIGO_CTE, TIPO_REQUISICAO, USO_INTERNO, CODIGO_FUNCIONARIO, SEQUENCIAL_CONTROLE, "
    "OBSERVACOES, CODIGO_TIPO_MOVIMENTACAO, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO_DESTINO, "
    "SEQUENCIAL_ORDEM_SERVICO, CODIGO_CLIENTE, CODIGO_ALMOXARIFADO_ORIGEM, ID_BEM, "
    "DOCUMENTO_INTEGRACAO");
}

QString insertRequisition()
{
    QStringList values;
    // Each column is bound to the parameter of the same name; for example, DATA becomes :DATA.
    for (const QString &column : storedColumns.split(QStringLiteral(", ")))
        values << u':' + column;
    return QStringLiteral("INSERT INTO KORVA_MAT.REQUISICAO (%1)\nVALUES (%2)")
        .arg(storedColumns, values.join(QStringLiteral(", ")));
}

// The key is matched through the OLD_ parameters, so a row whose number or year was edited still
// finds its stored version. NUMERO_REQUISICAO and ANO_REQUISICAO are themselves in the SET list.
QString modifyRequisition()
{
    QStringList sets;
    for (const QString &column : storedColumns.split(QStringLiteral(", "))) {
        // NVL to a blank makes NULL equal to NULL. With old and new both NULL, the stored
        // AUTORIZANTE is kept; a new value different from the old one is written.
        if (column == QLatin1String("AUTORIZANTE"))
            // An approval given meanwhile elsewhere stays unless this row changed the approver.
            sets << QStringLiteral("AUTORIZANTE = CASE WHEN NVL(:AUTORIZANTE, ' ') = "
                                   "NVL(:OLD_AUTORIZANTE, ' ') THEN AUTORIZANTE ELSE :AUTORIZANTE END");
        else if (column != QLatin1String("RETIRANTE"))
            sets << column + QStringLiteral(" = :") + column;
    }
    // The SET items are joined one per line, aligned under SET.
    return QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET %1\n"
                          " WHERE NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO\n"
                          "   AND ANO_REQUISICAO = :OLD_ANO_REQUISICAO")
        .arg(sets.join(QStringLiteral(",\n       ")));
}

// Deletes by the key as it was read, like the update.
QString deleteRequisition()
{
    return QStringLiteral("DELETE FROM KORVA_MAT.REQUISICAO\n"
                          " WHERE NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO\n"
                          "   AND ANO_REQUISICAO = :OLD_ANO_REQUISICAO");
}

// Only companies passing KORVA.PERMISSAO_EMPRESA and having a PARAMETRO_MATERIAIS row are
// returned, sorted by the label with the code in parentheses. CANCELAR_REQUISICAO_AUTOMATIC reads
// 0 when unset.
QString companies()
{
    return QStringLiteral(
        R"(SELECT E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL,
       NVL(P.CANCELAR_REQUISICAO_AUTOMATIC, 0) CANCELAR_REQUISICAO_AUTOMATIC
  FROM KORVA_FIS.EMPRESA E
  JOIN KORVA_MAT.PARAMETRO_MATERIAIS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA
 WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 2)");
}

QString employeeDeletion()
{
    // Returns no row when no employee has that user name; a NULL flag reads 0.
    return QStringLiteral("SELECT NVL(EXCLUIR_REQUISICAO, 0) EXCLUIR_REQUISICAO "
                          "FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USERNAME");
}

QString employeeMayChange()
{
    return QStringLiteral("SELECT NVL(PERMITE_ALTERAR_REQUISICAO, 0) "
                          "FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USERNAME");
}

QString userAndSubordinates()
{
    // The UNION ALL keeps duplicates; the user's own name comes from the first branch and each
    // subordinate's from the second.
    return QStringLiteral(
        R"(SELECT F.USERNAME FUNCIONARIO FROM KORVA_RH.FUNCIONARIO F WHERE F.USERNAME = :username
UNION ALL
SELECT S.USERNAME FROM KORVA_RH.FUNCIONARIO F
  JOIN KORVA_RH.FUNCIONARIO_SUBORDINADO FS ON FS.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO
  JOIN KORVA_RH.FUNCIONARIO S ON S.CODIGO_FUNCIONARIO = FS.CODIGO_SUBORDINADO
 WHERE F.USERNAME = :username)");
}

QString storedAttended()
{
    // Reads the value in the table rather than the one in the loaded row, so a change made
    // meanwhile by another module is seen.
    return QStringLiteral("SELECT ATENDIDA FROM korva_mat.requisicao WHERE codigo_empresa = "
                          ":empresa AND ano_requisicao = :ano AND numero_requisicao = :requisicao");
}

QString hasItems()
{
    // The join keeps only items whose header row exists.
    return QStringLiteral("SELECT 1 FROM KORVA_MAT.ITEM_REQUISICAO I\n"
                          "  JOIN KORVA_MAT.REQUISICAO R ON R.ANO_REQUISICAO = I.ANO_REQUISICAO\n"
                          "   AND R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO\n"
                          " WHERE I.ANO_REQUISICAO = :ANO AND I.NUMERO_REQUISICAO = :NUMERO");
}

QString workflowTriggers(int program)
{
    // The program number goes into a comment marker. The count is 0 when no enabled trigger whose
    // name starts with WF$ is defined on the header table.
    return QStringLiteral("select /*PRG# %1*/ count(*) contador "
                          "  from all_triggers "
                          " where table_owner = 'KORVA_MAT' "
                          "   and table_name = 'REQUISICAO' "
                          "   and trigger_name like 'WF$%'  "
                          "   and status = 'ENABLED' ")
        .arg(program);
}

QString movementTypeForOrder()
{
    return QStringLiteral("SELECT codigo_tipo_movimentacao, descricao, informar_ordem_servico, "
                          "ordem_servico, operacao FROM KORVA_MAT.tipo_movimentacao "
                          "WHERE codigo_tipo_movimentacao = :codigo");
}

QString preferredMovementType()
{
    // Matches the employee whose user name equals the trimmed session user; there is no row when
    // that user has no preferences.
    return QStringLiteral(" Select TIPO_MOV_REQUISICAO_DEFAULT from korva.usuario_preferencias t, "
                          "korva_rh.funcionario f WHERE f.id_entidade = t.id_entidade AND "
                          "f.username = TRIM(USER) ");
}

QString defaultMovementType()
{
    // REQUISICAO_SAIDA of the company's materials parameters.
    return QStringLiteral(" Select requisicao_saida from korva_mat.parametro_materiais "
                          "  where codigo_empresa = :codigo_empresa  ");
}

QString movementTypeRules()
{
    // One row for a known movement type code, none for an unknown one.
    return QStringLiteral(
        "SELECT /*PRG# 2055*/ requer_objeto_custo, operacao, descricao, classificacao, "
        "informar_ordem_servico, ordem_servico, Gerar_Nota_Saida, gerar_titulo_receber, "
        "exige_recepcao_transferencia, informar_equipamento, informar_documento_integracao "
        "FROM KORVA_MAT.TIPO_MOVIMENTACAO WHERE codigo_tipo_movimentacao = :codigo");
}

QString movementTypeCheck()
{
    // Returns no row for an unknown code, which lets the save tell a missing type apart.
    return QStringLiteral(
        " SELECT /*PRG# 2054*/ t.codigo_tipo_movimentacao, t.operacao, t.classificacao, "
        "t.informar_documento_integracao "
        "   FROM korva_mat.tipo_movimentacao t "
        "  WHERE t.codigo_tipo_movimentacao = :codigo_tipo_movimentacao ");
}

} // namespace korva::requisitions::requisicao_sql
