/*
 * Builds the SQL text of the requisition approval window and runs none of it. items() is a
 * template whose :FILTRO placeholder takes the text that viewCondition returns. The three
 * stored-row statements come as lists of lines. The other statements are single strings for
 * approving the header, approving items in bulk and counting what is left. Callers bind parameters
 * by the names written here, so a renamed placeholder must be renamed at the binding as well.
 */
#include "requisitions/TF_Aprovar_Requisicao_NovoStatements.h"

namespace korva::requisitions::aprovar_requisicao_sql {

namespace {

// Splits on '\n' only, so each line of a raw literal becomes one list element; a trailing newline
// would add an empty last element.
QStringList lines(const char *text)
{
    return QString::fromUtf8(text).split(u'\n');
}

} // namespace

// The header is joined on year and number, so that an item never appears twice.
QString items()
{
    // The aliases that contain spaces or accents are double-quoted so that they survive as column
    // names. Wrapping the query in SELECT * FROM (...) X lets ORDER BY use the inner column name.
    // FAMILIA is an inner join, so an item whose material has no family row is not listed;
    // OBJETO_CUSTO is a left join, so an item without a cost object is still listed. :FILTRO sits
    // after the WHERE conditions and takes the text of viewCondition, which starts with AND or is
    // empty.
    return QStringLiteral(R"(SELECT /*PRG# 1482*/ * FROM (
SELECT I.CODIGO_MATERIAL, M.NOME "Nome Material", R.ATENDIDA ATENDIDAS,
       I.ANO_REQUISICAO, I.NUMERO_REQUISICAO, I.CODIGO_CTE, I.ANO_ORDEM_SERVICO,
       I.NUMERO_ORDEM_SERVICO, I.SEQUENCIAL_MATERIAL, I.CODIGO_OBJETO_CUSTO,
       O.DESCRICAO "Descrição Objeto Custo", I.CODIGO_ALMOXARIFADO,
       A.NOME "Descricao Almoxarifado", I.QUANTIDADE_REQUISITADA, M.CODIGO_UNIDADE_MEDIDA,
       I.QUANTIDADE_RETIRADA, I.DATA_ATENDIMENTO, I.ORIGEM, I.QUANTIDADE_APROVADA,
       I.CODIGO_LOCAL, I.CODIGO_EQUIPAMENTO, I.VALOR_UNITARIO, I.REQUISICAO_VALOR,
       M.CODIGO_FAMILIA, M.CODIGO_GRUPO, F.CONTROLA_COTA_CONSUMO
  FROM KORVA_MAT.ITEM_REQUISICAO I
  JOIN KORVA_MAT.REQUISICAO R
    ON R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO AND R.ANO_REQUISICAO = I.ANO_REQUISICAO
  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO
  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = I.CODIGO_OBJETO_CUSTO
  JOIN KORVA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA
 WHERE I.ANO_REQUISICAO = :ANO_REQUISICAO
   AND I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO
   :FILTRO
) X
ORDER BY CODIGO_MATERIAL)");
}

// An item whose approved quantity was never set counts as not approved.
QString viewCondition(View view)
{
    // Waiting treats a null, zero or negative approved quantity as not approved. Approved needs a
    // strictly positive value, so a null never matches it. For example, an approved quantity of 0
    // shows under Waiting and 3 shows under Approved.
    switch (view) {
    case View::Waiting:
        return QStringLiteral("AND NVL(I.QUANTIDADE_APROVADA, 0) <= 0");
    case View::Approved:
        return QStringLiteral("AND I.QUANTIDADE_APROVADA > 0");
    case View::All:
        break;
    }
    // Reached for All, and for any value outside the enum; the empty text removes :FILTRO and
    // leaves only the year and number conditions.
    return QString();
}

// The row is found by the OLD_ values, so it is the row as it was read, even if the material, year
// or number changed in the cache. Only the cost object, stockroom, both quantities and location
// are written.
QStringList modifyItem()
{
    return lines(R"(UPDATE /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO
   SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,
       QUANTIDADE_REQUISITADA = :QUANTIDADE_REQUISITADA,
       QUANTIDADE_APROVADA = :QUANTIDADE_APROVADA, CODIGO_LOCAL = :CODIGO_LOCAL
 WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL AND ANO_REQUISICAO = :OLD_ANO_REQUISICAO
   AND NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO)");
}

// Writes the same columns that modifyItem sets, together with the three key columns.
QStringList insertItem()
{
    return lines(R"(INSERT /*PRG# 1482*/ INTO KORVA_MAT.ITEM_REQUISICAO
  (CODIGO_MATERIAL, ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_OBJETO_CUSTO, CODIGO_ALMOXARIFADO,
   QUANTIDADE_REQUISITADA, QUANTIDADE_APROVADA, CODIGO_LOCAL)
VALUES
  (:CODIGO_MATERIAL, :ANO_REQUISICAO, :NUMERO_REQUISICAO, :CODIGO_OBJETO_CUSTO,
   :CODIGO_ALMOXARIFADO, :QUANTIDADE_REQUISITADA, :QUANTIDADE_APROVADA, :CODIGO_LOCAL))");
}

QStringList deleteItem()
{
    return lines(R"(DELETE /*PRG# 1482*/ FROM KORVA_MAT.ITEM_REQUISICAO
 WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL AND ANO_REQUISICAO = :OLD_ANO_REQUISICAO
   AND NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO)");
}

// The suite's text qualifies the columns with the table's name; neither SQLite nor
// PostgreSQL accepts that in SET, and the statement names one table only.
QString registraAutorizante()
{
    // Setting situacao to 'A' in the same statement marks the header approved together with its
    // approver.
    return QStringLiteral("update /*PRG# 1482*/ korva_mat.requisicao "
                          "   set autorizante = :usuario "
                          "      ,situacao = 'A' "
                          " WHERE numero_requisicao = :numero "
                          "   AND ano_requisicao = :ano ");
}

QString itemsToApprove()
{
    // Lists only items whose approved quantity is null or zero and whose material's family and
    // group give :usuario the row AUTORIZA_REQUISICAO = 1. Items of groups that the user may not
    // approve are left out of the bulk approval. CONTROLA_COTA_CONSUMO and the cost object come
    // along so the caller can check the quota for each item.
    return QStringLiteral(R"(SELECT /*PRG# 1482*/ I.NUMERO_REQUISICAO, I.ANO_REQUISICAO,
       I.CODIGO_MATERIAL, I.QUANTIDADE_APROVADA, I.QUANTIDADE_REQUISITADA, G.USUARIO,
       I.CODIGO_OBJETO_CUSTO, F.CONTROLA_COTA_CONSUMO
  FROM KORVA_MAT.ITEM_REQUISICAO I
  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
  JOIN KORVA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA
  JOIN KORVA_MAT.GRUPO_USUARIO G
    ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO
 WHERE I.NUMERO_REQUISICAO = :numero AND I.ANO_REQUISICAO = :ano
   AND NVL(I.QUANTIDADE_APROVADA, 0) = 0
   AND G.USUARIO = :usuario AND G.AUTORIZA_REQUISICAO = 1
 ORDER BY I.CODIGO_MATERIAL)");
}

QString approveItem()
{
    // Copies the requested quantity into the approved one for a single material of the
    // requisition. The statement itself checks no quota and no group right.
    return QStringLiteral("update /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO "
                          "  set quantidade_aprovada = quantidade_requisitada "
                          " where ano_requisicao = :ano_requisicao "
                          "   and numero_requisicao = :numero_requisicao "
                          "   and codigo_material = :codigo_material ");
}

QString unapprovedCount()
{
    // The single column is named QUANTIDADE; a result of zero means no item of the requisition has
    // a null or zero approved quantity.
    return QStringLiteral("SELECT /*PRG# 1482*/ COUNT(*) \"QUANTIDADE\" FROM "
                          "KORVA_MAT.Item_Requisicao "
                          "WHERE (numero_requisicao = :numero AND ano_requisicao = :ano AND "
                          "NVL(quantidade_aprovada, 0) = 0 )");
}

} // namespace korva::requisitions::aprovar_requisicao_sql
