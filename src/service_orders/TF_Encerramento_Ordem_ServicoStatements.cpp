/*
 * Builds the SQL text of the order-closing screen and its dialogs, one function per statement,
 * each returning a fresh list of lines or a single string with no shared state. The two page
 * queries select by :SEQUENCIAL_ORDEM_SERVICO. The update and delete statements of each page find
 * their row by its OLD_ key parameter. The sequence names and the two search strings complete the
 * set.
 */
#include "service_orders/TF_Encerramento_Ordem_ServicoStatements.h"

namespace korva::service_orders::encerramento_sql {

QStringList transfers()
{
    // OBJETO_INDUSTRIA is joined twice, as RET for the removed equipment and INST for the
    // installed one; both tags are cut to their first 20 characters, and rows come in
    // ID_TRANSFERENCIA_ATIVO order.
    return {
        QStringLiteral("SELECT TA.ID_TRANSFERENCIA_ATIVO, TA.CODIGO_EQUIPAMENTO_RET,"),
        QStringLiteral("       TA.CODIGO_EQUIPAMENTO_INST, TA.SEQUENCIAL_ORDEM_SERVICO,"),
        QStringLiteral("       TA.OBSERVACAO,"),
        QStringLiteral(
            "       RET.DESCRICAO DESCRICAO_RETIRADA, INST.DESCRICAO DESCRICAO_INSTALADO,"),
        QStringLiteral("       SUBSTR(RET.NUMERO_TAG, 1, 20) CODIGO_OBJETO_RETIRADA,"),
        QStringLiteral("       SUBSTR(INST.NUMERO_TAG, 1, 20) CODIGO_OBJETO_INSTALADO"),
        QStringLiteral("  FROM KORVA_MAN.TRANSFERENCIA_ATIVO TA"),
        QStringLiteral("  JOIN KORVA_MAN.OBJETO_INDUSTRIA RET"),
        QStringLiteral("    ON RET.SEQUENCIAL_OBJETO_INDUSTRIA = TA.CODIGO_EQUIPAMENTO_RET"),
        QStringLiteral("  JOIN KORVA_MAN.OBJETO_INDUSTRIA INST"),
        QStringLiteral("    ON INST.SEQUENCIAL_OBJETO_INDUSTRIA = TA.CODIGO_EQUIPAMENTO_INST"),
        QStringLiteral(" WHERE TA.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO"),
        QStringLiteral(" ORDER BY TA.ID_TRANSFERENCIA_ATIVO"),
    };
}

QStringList insertTransfer()
{
    // Only the TRANSFERENCIA_ATIVO columns of the select are inserted; the descriptions and tags
    // come from OBJETO_INDUSTRIA and are left out.
    return {
        QStringLiteral("INSERT INTO KORVA_MAN.TRANSFERENCIA_ATIVO"),
        QStringLiteral(
            "  (ID_TRANSFERENCIA_ATIVO, CODIGO_EQUIPAMENTO_RET, CODIGO_EQUIPAMENTO_INST,"),
        QStringLiteral("   SEQUENCIAL_ORDEM_SERVICO, OBSERVACAO)"),
        QStringLiteral("VALUES"),
        QStringLiteral(
            "  (:ID_TRANSFERENCIA_ATIVO, :CODIGO_EQUIPAMENTO_RET, :CODIGO_EQUIPAMENTO_INST,"),
        QStringLiteral("   :SEQUENCIAL_ORDEM_SERVICO, :OBSERVACAO)"),
    };
}

QStringList modifyTransfer()
{
    // The id is written from :ID_TRANSFERENCIA_ATIVO, but the row is found by
    // :OLD_ID_TRANSFERENCIA_ATIVO, so a row whose id was changed is still matched.
    return {
        QStringLiteral("UPDATE KORVA_MAN.TRANSFERENCIA_ATIVO SET"),
        QStringLiteral("  ID_TRANSFERENCIA_ATIVO = :ID_TRANSFERENCIA_ATIVO,"),
        QStringLiteral("  CODIGO_EQUIPAMENTO_RET = :CODIGO_EQUIPAMENTO_RET,"),
        QStringLiteral("  CODIGO_EQUIPAMENTO_INST = :CODIGO_EQUIPAMENTO_INST,"),
        QStringLiteral("  SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO,"),
        QStringLiteral("  OBSERVACAO = :OBSERVACAO"),
        QStringLiteral("WHERE ID_TRANSFERENCIA_ATIVO = :OLD_ID_TRANSFERENCIA_ATIVO"),
    };
}

QStringList deleteTransfer()
{
    return {
        QStringLiteral("DELETE FROM KORVA_MAN.TRANSFERENCIA_ATIVO"),
        QStringLiteral("WHERE ID_TRANSFERENCIA_ATIVO = :OLD_ID_TRANSFERENCIA_ATIVO"),
    };
}

QString transferSequence()
{
    // The sequence is named with its schema, like the tables in the statements above.
    return QStringLiteral("KORVA_MAN.SQ_TRANSFERENCIA_ATIVO");
}

QStringList analyses()
{
    // The three DESCRICAO columns are renamed DESCRICAO_CAUSA, DESCRICAO_LOCAL and
    // DESCRICAO_FALHAS so they stay apart in one result; rows come in ID_ANALISE_FALHA order.
    return {
        QStringLiteral("SELECT AF.ID_ANALISE_FALHA, AF.ID_FALHAS, AF.ID_LOCAL_FALHAS,"),
        QStringLiteral("       AF.ID_CAUSA_FALHAS, AF.SEQUENCIAL_ORDEM_SERVICO,"),
        QStringLiteral("       CF.DESCRICAO DESCRICAO_CAUSA, LF.DESCRICAO DESCRICAO_LOCAL,"),
        QStringLiteral("       F.DESCRICAO DESCRICAO_FALHAS"),
        QStringLiteral("  FROM KORVA_MAN.ANALISE_FALHA AF"),
        QStringLiteral("  JOIN KORVA_MAN.FALHAS F ON F.ID_FALHAS = AF.ID_FALHAS"),
        QStringLiteral(
            "  JOIN KORVA_MAN.LOCAL_FALHAS LF ON LF.ID_LOCAL_FALHAS = AF.ID_LOCAL_FALHAS"),
        QStringLiteral(
            "  JOIN KORVA_MAN.CAUSA_FALHAS CF ON CF.ID_CAUSA_FALHAS = AF.ID_CAUSA_FALHAS"),
        QStringLiteral(" WHERE AF.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO"),
        QStringLiteral(" ORDER BY AF.ID_ANALISE_FALHA"),
    };
}

QStringList insertAnalysis()
{
    return {
        QStringLiteral("INSERT INTO KORVA_MAN.ANALISE_FALHA"),
        QStringLiteral("  (ID_ANALISE_FALHA, ID_FALHAS, ID_LOCAL_FALHAS, ID_CAUSA_FALHAS,"),
        QStringLiteral("   SEQUENCIAL_ORDEM_SERVICO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_ANALISE_FALHA, :ID_FALHAS, :ID_LOCAL_FALHAS, :ID_CAUSA_FALHAS,"),
        QStringLiteral("   :SEQUENCIAL_ORDEM_SERVICO)"),
    };
}

QStringList modifyAnalysis()
{
    // As with transfers, the new id is set from :ID_ANALISE_FALHA and the row is matched on
    // :OLD_ID_ANALISE_FALHA.
    return {
        QStringLiteral("UPDATE KORVA_MAN.ANALISE_FALHA SET"),
        QStringLiteral("  ID_ANALISE_FALHA = :ID_ANALISE_FALHA,"),
        QStringLiteral("  ID_FALHAS = :ID_FALHAS,"),
        QStringLiteral("  ID_LOCAL_FALHAS = :ID_LOCAL_FALHAS,"),
        QStringLiteral("  ID_CAUSA_FALHAS = :ID_CAUSA_FALHAS,"),
        QStringLiteral("  SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO"),
        QStringLiteral("WHERE ID_ANALISE_FALHA = :OLD_ID_ANALISE_FALHA"),
    };
}

QStringList deleteAnalysis()
{
    return {
        QStringLiteral("DELETE FROM KORVA_MAN.ANALISE_FALHA"),
        QStringLiteral("WHERE ID_ANALISE_FALHA = :OLD_ID_ANALISE_FALHA"),
    };
}

QString analysisSequence()
{
    return QStringLiteral("KORVA_MAN.SQ_ANALISE_FALHA");
}

QString equipmentSearch(bool removed)
{
    // The quoted aliases are the headings of the search. Both branches keep only rows with ESTADO
    // = 'A', so the flag changes the text but not the rows selected.
    return QStringLiteral(" SELECT Descricao \"Descrição\", Numero_TAG \"Número TAG\", "
                          "Codigo_CTE \"Código CTE\"   FROM korva_man.Objeto_Industria WHERE") +
           (removed ? QStringLiteral("  ESTADO = 'A'") : QStringLiteral(" ESTADO = 'A'"));
}

QString failureSearch(const QString &idColumn, const QString &table)
{
    // The two-string arg fills every %1 with idColumn, in both the select list and the ORDER BY,
    // and fills %2 with table. For example, ("ID_FALHAS", "KORVA_MAN.FALHAS") gives the active
    // failures ordered by ID_FALHAS. Both names go into the text unquoted.
    return QStringLiteral(" SELECT %1 \"Código\" ,         DESCRICAO \"Descrição\"   FROM %2"
                          "        WHERE ATIVO = 1               ORDER BY  %1           ")
        .arg(idColumn, table);
}

} // namespace korva::service_orders::encerramento_sql
