/*
 * Builds the SQL text of the service order record window as QStrings, one function per statement.
 * Most return fixed text; bulletinItems splices in hour sums made by hoursOf, and
 * descriptionSearch splices in a column and a table. The page queries bind the order's key as a
 * named parameter. The labour insert binds every column. Its modify and delete find the row by the
 * id's OLD_ value. The searches bind a :WordSearch pattern and compare it with an upper-cased
 * description or name.
 */
#include "service_orders/TF_Ordem_Servico_DetalheStatements.h"

namespace korva::service_orders::ordem_servico_detalhe_sql {

namespace {

// Minutes summed as hours: h.mm, the minutes after the point.
QString hoursOf(const QString &minutes)
{
    // Dividing by 60.0 rather than 60 keeps the sum fractional, so the arithmetic does not drop
    // the minutes past the hour.
    const QString h = QStringLiteral("(SUM(%1) / 60.0)").arg(minutes);
    // The whole hours stay, and the fraction of an hour times 0.6 becomes minutes after the point.
    // For example, 90 minutes gives 1.5, then 1 + 0.5 × 0.6 = 1.30. 100 minutes gives 1.6667, then
    // 1 + 0.6667 × 0.6, rounded to 1.40. Every %1 is replaced, so the SUM appears four times in
    // the result.
    return QStringLiteral("ROUND(TRUNC(%1) + (%1 - TRUNC(%1)) * 0.6, 2)").arg(h);
}

} // namespace

QString bulletinItems()
{
    // One row per order, bulletin, date, service and employee, with the item columns summed as
    // minutes by hoursOf. NVL turns a null count into 0, so worked hours still equal normal plus
    // extra when one of them is null. The LEFT JOIN keeps lines whose employee is not in
    // FUNCIONARIO, with a null name.
    return QStringLiteral(
               "SELECT I.SEQUENCIAL_ORDEM_SERVICO, B.NUMERO_BOLETIM_SERVICO, B.DATA_MOVIMENTO,\n"
               "       S.CODIGO_SERVICO, S.DESCRICAO DESCRICAO_SERVICO,\n"
               "       B.CODIGO_FUNCIONARIO, F.NOME NOME_FUNCIONARIO,\n"
               "       %1 HS_TRABALHADAS, %2 HS_NORMAIS, %3 HS_EXTRAS\n"
               "FROM KORVA_MAN.ITEM_BOLETIM_SERVICO I\n"
               "JOIN KORVA_MAN.BOLETIM_SERVICO B ON B.SEQUENCIAL_BOLETIM_SERVICO = "
               "I.SEQUENCIAL_BOLETIM_SERVICO\n"
               "JOIN KORVA_MAN.SERVICO S ON S.SEQUENCIAL_SERVICO = I.SEQUENCIAL_SERVICO\n"
               "LEFT JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = B.CODIGO_FUNCIONARIO\n"
               "WHERE I.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO\n"
               "GROUP BY I.SEQUENCIAL_ORDEM_SERVICO, B.NUMERO_BOLETIM_SERVICO, B.DATA_MOVIMENTO,\n"
               "         S.CODIGO_SERVICO, S.DESCRICAO, B.CODIGO_FUNCIONARIO, F.NOME\n"
               "ORDER BY B.NUMERO_BOLETIM_SERVICO, B.CODIGO_FUNCIONARIO, S.CODIGO_SERVICO")
        .arg(hoursOf(QStringLiteral("NVL(I.HS_NORMAIS, 0) + NVL(I.HS_EXTRAS, 0)")),
             hoursOf(QStringLiteral("NVL(I.HS_NORMAIS, 0)")),
             hoursOf(QStringLiteral("NVL(I.HS_EXTRAS, 0)")));
}

QString bulletinNotes()
{
    // This statement's parameter is named ORDEM_SERVICO, not SEQUENCIAL_ORDEM_SERVICO, so the
    // caller must bind that name. There is one row per bulletin item, in item order within each
    // bulletin.
    return QStringLiteral("SELECT B.NUMERO_BOLETIM_SERVICO, I.OBSERVACAO\n"
                          "FROM KORVA_MAN.ITEM_BOLETIM_SERVICO I\n"
                          "JOIN KORVA_MAN.BOLETIM_SERVICO B ON B.SEQUENCIAL_BOLETIM_SERVICO = "
                          "I.SEQUENCIAL_BOLETIM_SERVICO\n"
                          "WHERE I.SEQUENCIAL_ORDEM_SERVICO = :ORDEM_SERVICO\n"
                          "ORDER BY B.NUMERO_BOLETIM_SERVICO, I.SEQUENCIAL_ITEM_BOLETIM_SERVIC");
}

QString checklist()
{
    // Only checks marked 'S' or holding a value are listed. An unmarked check with no value is
    // left out.
    return QStringLiteral(
        "SELECT B.NUMERO_BOLETIM_SERVICO, V.SEQUENCIAL_VERIFICACAO, V.VERIFICADO, "
        "V.VALOR\n"
        "FROM KORVA_MAN.VERIFICACAO_BIS V\n"
        "JOIN KORVA_MAN.ITEM_BOLETIM_SERVICO I ON I.SEQUENCIAL_ITEM_BOLETIM_SERVIC = "
        "V.SEQUENCIAL_ITEM_BOLETIM_SERVIC\n"
        "JOIN KORVA_MAN.BOLETIM_SERVICO B ON B.SEQUENCIAL_BOLETIM_SERVICO = "
        "I.SEQUENCIAL_BOLETIM_SERVICO\n"
        "WHERE I.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO\n"
        "  AND (V.VERIFICADO = 'S' OR V.VALOR IS NOT NULL)\n"
        "ORDER BY B.NUMERO_BOLETIM_SERVICO, V.SEQUENCIAL_VERIFICACAO");
}

QString requisitionItems()
{
    // The first branch lists requested items and the second lists returned items with negated
    // quantities, so a material's rows net out when added. NVL prefers the retained or returned
    // quantity and unit over the typed ones. UNION ALL keeps identical rows, and the result's
    // column names come from the first branch.
    return QStringLiteral(
        "SELECT M.CODIGO_MATERIAL, M.DESCRICAO NOME_MATERIAL, R.SOLICITANTE,\n"
        "       NVL(I.QUANTIDADE_DIGITADA_RET, I.QUANTIDADE_DIGITADA) QUANTIDADE,\n"
        "       NVL(I.CODIGO_UNIDADE_DIGITADA_RET, I.CODIGO_UNIDADE_DIGITADA) UNIDADE\n"
        "FROM KORVA_MAT.ITEM_REQUISICAO I\n"
        "JOIN KORVA_MAT.REQUISICAO R ON R.ANO_REQUISICAO = I.ANO_REQUISICAO\n"
        "                           AND R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO\n"
        "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
        "WHERE R.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO\n"
        "UNION ALL\n"
        "SELECT M.CODIGO_MATERIAL, M.DESCRICAO, D.USUARIO_CRIACAO,\n"
        "       -NVL(I.QUANTIDADE_DEVOLVIDA, I.QUANTIDADE_DIGITADA),\n"
        "       NVL(I.CODIGO_UNIDADE_DEVOLVIDA, I.CODIGO_UNIDADE_DIGITADA)\n"
        "FROM KORVA_MAT.ITEM_DEVOLUCAO I\n"
        "JOIN KORVA_MAT.DEVOLUCAO D ON D.ANO_DEVOLUCAO = I.ANO_DEVOLUCAO\n"
        "                          AND D.NUMERO_DEVOLUCAO = I.NUMERO_DEVOLUCAO\n"
        "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
        "WHERE D.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO");
}

QString directPurchases()
{
    // Purchases are tied to the order through NUM_OS_MANUTENCAO_INDUSTRIAL, matched against the
    // order's sequential key. Quantity and value are summed per entry note and material.
    return QStringLiteral(
        "SELECT N.DATA_ENTRADA, N.NUMERO_NOTA, N.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL,\n"
        "       M.CODIGO_MATERIAL, M.DESCRICAO NOME_MATERIAL, M.CODIGO_UNIDADE_MEDIDA,\n"
        "       SUM(O.QUANTIDADE_OS_MANUTENCAO) QUANTIDADE, SUM(IE.VALOR_TOTAL) VALOR\n"
        "FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
        "JOIN KORVA_MAT.ITEM_ENTRADA IE ON IE.CODIGO_ALMOXARIFADO = O.CODIGO_ALMOXARIFADO\n"
        "                              AND IE.CODIGO_MATERIAL = O.CODIGO_MATERIAL\n"
        "                              AND IE.SEQUENCIAL_NOTA_ENTRADA = "
        "O.SEQUENCIAL_NOTA_ENTRADA\n"
        "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "
        "IE.SEQUENCIAL_NOTA_ENTRADA\n"
        "JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
        "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
        "WHERE O.NUM_OS_MANUTENCAO_INDUSTRIAL = :SEQUENCIAL_ORDEM_SERVICO\n"
        "GROUP BY N.DATA_ENTRADA, N.NUMERO_NOTA, N.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL,\n"
        "         M.CODIGO_MATERIAL, M.DESCRICAO, M.CODIGO_UNIDADE_MEDIDA\n"
        "ORDER BY N.DATA_ENTRADA, N.NUMERO_NOTA");
}

QString labourSequence()
{
    return QStringLiteral("korva_man.sq_ordem_serv_mao_obra");
}

QString labour()
{
    // Lines come back in id order.
    return QStringLiteral("SELECT ID_ORDEM_SERV_MAO_OBRA, SEQUENCIAL_ORDEM_SERVICO, "
                          "MAO_DE_OBRA, TEMPO_ESTIMADO\n"
                          "FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA\n"
                          "WHERE SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO\n"
                          "ORDER BY ID_ORDEM_SERV_MAO_OBRA");
}

QString insertLabour()
{
    return QStringLiteral(
        "INSERT INTO KORVA_MAN.ORDEM_SERV_MAO_OBRA (ID_ORDEM_SERV_MAO_OBRA, "
        "SEQUENCIAL_ORDEM_SERVICO, MAO_DE_OBRA, TEMPO_ESTIMADO) VALUES (:ID_ORDEM_SERV_MAO_OBRA, "
        ":SEQUENCIAL_ORDEM_SERVICO, :MAO_DE_OBRA, :TEMPO_ESTIMADO)");
}

QString modifyLabour()
{
    // Modify and delete locate the row by the id's value before the edit. Modify changes only the
    // description and the estimated time, so a line never moves to another order this way.
    return QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERV_MAO_OBRA SET MAO_DE_OBRA = :MAO_DE_OBRA, "
                          "TEMPO_ESTIMADO = :TEMPO_ESTIMADO "
                          "WHERE ID_ORDEM_SERV_MAO_OBRA = :OLD_ID_ORDEM_SERV_MAO_OBRA");
}

QString deleteLabour()
{
    return QStringLiteral("DELETE FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA "
                          "WHERE ID_ORDEM_SERV_MAO_OBRA = "
                          ":OLD_ID_ORDEM_SERV_MAO_OBRA");
}

QString labourDescriptions()
{
    // Grouping leaves one row per distinct non-null description across all orders. The MAX id
    // gives each description a single id.
    return QStringLiteral("SELECT MAO_DE_OBRA, MAX(ID_ORDEM_SERV_MAO_OBRA) "
                          "ID_ORDEM_SERV_MAO_OBRA\n"
                          "FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA\n"
                          "WHERE MAO_DE_OBRA IS NOT NULL\n"
                          "GROUP BY MAO_DE_OBRA\n"
                          "ORDER BY MAO_DE_OBRA");
}

QString countLabourWithDescription()
{
    // The line's own id is excluded, so a count above zero means another line of the same order
    // already has this description.
    return QStringLiteral("SELECT COUNT(*) QTDE FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA\n"
                          "WHERE SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO\n"
                          "  AND MAO_DE_OBRA = :MAO_DE_OBRA\n"
                          "  AND ID_ORDEM_SERV_MAO_OBRA <> :ID_ORDEM_SERV_MAO_OBRA");
}

QString employeeSearch()
{
    // Employees whose SITUACAO is '2' are left out. The quoted aliases become the search's column
    // captions, and the code is the second column. The name is upper-cased before LIKE, so an
    // upper-case pattern is needed to match.
    return QStringLiteral(
        "SELECT Nome \"Nome\", Codigo_Funcionario \"Código\" FROM KORVA_RH.Funcionario\n"
        "WHERE SITUACAO <> '2' AND UPPER(Nome) LIKE :WordSearch\nORDER BY Nome");
}

QString equipmentSearch()
{
    // Only equipment with ESTADO 'A' is listed. The tag is the second column.
    return QStringLiteral("SELECT Descricao \"Descrição\", Numero_Tag \"Número TAG\", "
                          "Codigo_CTE \"Código CTE\" FROM KORVA_MAN.Objeto_Industria\n"
                          "WHERE ESTADO = 'A' AND UPPER(Descricao) LIKE :WordSearch\n"
                          "ORDER BY Descricao");
}

QString companySearch()
{
    // Only companies for which KORVA.PERMISSAO_EMPRESA returns 1 are listed.
    return QStringLiteral("SELECT Razao_Social \"Empresa\", Codigo_Empresa \"Código\" FROM "
                          "KORVA_FIS.Empresa\n"
                          "WHERE KORVA.PERMISSAO_EMPRESA(Codigo_Empresa) = 1\n"
                          "  AND UPPER(Razao_Social) LIKE :WordSearch\nORDER BY Razao_Social");
}

QString descriptionSearch(const QString &codeColumn, const QString &table)
{
    // The column and the table are put into the text as it stands, not bound, so the caller passes
    // identifiers.
    return QStringLiteral("SELECT Descricao \"Descrição\", %1 \"Código\" FROM %2\n"
                          "WHERE UPPER(Descricao) LIKE :WordSearch\nORDER BY Descricao")
        .arg(codeColumn, table);
}

} // namespace korva::service_orders::ordem_servico_detalhe_sql
