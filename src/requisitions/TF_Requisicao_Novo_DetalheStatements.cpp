/*
 * Returns the SQL text behind the requisition record: searches that fill the header's fields,
 * single-row look-ups by a bound key, and checks on approvals and the user's rights over items.
 * Each function only builds and returns a string; callers open it and bind its named parameters.
 * Quoted column aliases set the captions shown for the result columns. Oracle functions (NVL,
 * SUBSTR) and the :name parameter style tie the text to that database.
 */
#include "requisitions/TF_Requisicao_Novo_DetalheStatements.h"

namespace korva::requisitions::requisicao_detalhe_sql {

// Limits rows to two classification codes and one operation code; the typed text goes into the
// :wordsearch LIKE pattern.
QString movementTypeSearch()
{
    return QStringLiteral(
        "select /*PRG# 2055*/ Descricao \"Descrição\", codigo_tipo_movimentacao \"Código\" from "
        "korva_mat.tipo_movimentacao "
        " WHERE ((classificacao = 'R')or(classificacao = 'T')) and operacao = 'S' and Descricao "
        "like :wordsearch  "
        " order by Descricao ");
}

QString movementTypeListSearch()
{
    return QStringLiteral(
        " Select tm.codigo_tipo_movimentacao \"Código\", tm.Descricao \"Descrição\", "
        "tm.especie_relacionada \"Espécie\" from korva_mat.tipo_movimentacao tm, "
        "korva_mat.especie es   Where es.codigo_especie = tm.codigo_especie order by "
        "tm.codigo_tipo_movimentacao ");
}

QString stockroomSearch()
{
    return QStringLiteral("SELECT /*PRG# 2055*/ Nome \"Nome\", Codigo_Almoxarifado "
                          "\"Almoxarifado\" FROM KORVA_MAT.v_Almoxarifado ");
}

// Lists only orders with no closing date, newest opened first; the LEFT JOIN keeps orders that
// have no industrial object.
QString industrialOrderSearch()
{
    return QStringLiteral(
        R"(SELECT OS.NUMERO_ORDEM_SERVICO "Odem Serviço", OS.DESCRICAO_ORDEM_SERVICO "Descrição",
       OI.NUMERO_TAG || ' - ' || OI.DESCRICAO "Descrição Equipamento",
       OS.DATA_ABERTURA "Data Abertura"
  FROM KORVA_MAN.ORDEM_SERVICO OS
  LEFT JOIN KORVA_MAN.OBJETO_INDUSTRIA OI ON OI.SEQUENCIAL_OBJETO_INDUSTRIA = OS.SEQUENCIAL_OBJETO_INDUSTRIA
 WHERE OS.DATA_ENCERRAMENTO IS NULL
 ORDER BY OS.DATA_ABERTURA DESC)");
}

// Open fleet orders only, newest first; the equipment label is code, dash and description, cut to
// 50 characters.
QString fleetOrderSearch()
{
    return QStringLiteral(
        R"(SELECT OS.SEQUENCIAL_ORDEM_SERVICO "Odem Serviço",
       SUBSTR(EQ.CODIGO_EQUIPAMENTO || '-' || KORVA_FRO.DESCRICAO_EQUIPAMENTO(EQ.CODIGO_EQUIPAMENTO), 1, 50) "Descrição Equipamento",
       OS.DATA_ABERTURA "Data Abertura"
  FROM KORVA_FRO.ORDEM_SERVICO OS
  LEFT JOIN KORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = OS.CODIGO_EQUIPAMENTO
 WHERE OS.DATA_ENCERRAMENTO IS NULL
 ORDER BY OS.DATA_ABERTURA DESC)");
}

QString clientSearch()
{
    return QStringLiteral("SELECT  Codigo_Cliente \"Código\", razao_social \"Razão Social\",  cgc "
                          "\"CGC\"  FROM KORVA_FIN.Cliente order by Razao_social ");
}

// Fleet assets count only when the equipment is active and carry its plate; industrial objects
// have no status filter and a NULL plate. ORDER BY 1 sorts the whole union by description, and
// :wordsearch filters both branches.
QString assetSearch()
{
    return QStringLiteral(
        R"(SELECT /*PRG# 5049*/ SUBSTR(B.DESCRICAO, 1, 40) "Descrição", B.CODIGO_BEM "Código", E.NUMERO_PLACA "Placa"
  FROM KORVA_FIS.BEM B JOIN KORVA_FRO.EQUIPAMENTO E ON E.ID_BEM = B.ID_BEM
 WHERE E.ATIVO_INATIVO = 'A' AND B.DESCRICAO LIKE :wordsearch
UNION ALL
SELECT SUBSTR(B.DESCRICAO, 1, 40), B.CODIGO_BEM, NULL
  FROM KORVA_FIS.BEM B JOIN KORVA_MAN.OBJETO_INDUSTRIA O ON O.ID_BEM = B.ID_BEM
 WHERE B.DESCRICAO LIKE :wordsearch
 ORDER BY 1)");
}

QString fleetOrder()
{
    return QStringLiteral(
        "SELECT SUBSTR(EQ.CODIGO_EQUIPAMENTO || '-' || "
        "KORVA_FRO.DESCRICAO_EQUIPAMENTO(EQ.CODIGO_EQUIPAMENTO), 1, 50) "
        "FROM KORVA_FRO.ORDEM_SERVICO OS LEFT JOIN KORVA_FRO.EQUIPAMENTO EQ ON "
        "EQ.CODIGO_EQUIPAMENTO = OS.CODIGO_EQUIPAMENTO WHERE OS.SEQUENCIAL_ORDEM_SERVICO = "
        ":SEQUENCIAL");
}

// The industrial branch always reports status 'A', so only fleet equipment can come back inactive.
// An asset that is both equipment and an industrial object gives two rows.
QString asset()
{
    return QStringLiteral(
        R"(SELECT B.ID_BEM, B.DESCRICAO, E.ATIVO_INATIVO STATUS
  FROM KORVA_FIS.BEM B JOIN KORVA_FRO.EQUIPAMENTO E ON E.ID_BEM = B.ID_BEM
 WHERE B.CODIGO_BEM = :CODIGO_BEM
UNION ALL
SELECT B.ID_BEM, B.DESCRICAO, 'A'
  FROM KORVA_FIS.BEM B JOIN KORVA_MAN.OBJETO_INDUSTRIA O ON O.ID_BEM = B.ID_BEM
 WHERE B.CODIGO_BEM = :CODIGO_BEM)");
}

QString employee()
{
    return QStringLiteral("SELECT /*PRG# 2055*/ Nome, Codigo_Funcionario FROM KORVA_RH.FUNCIONARIO "
                          "WHERE Codigo_Funcionario = :CODIGO");
}

// NVL counts a NULL approved quantity as zero, so only items with a positive approved quantity
// yield a row.
QString approvedItem()
{
    return QStringLiteral("SELECT 1 FROM KORVA_MAT.ITEM_REQUISICAO I        "
                          " WHERE I.ANO_REQUISICAO = :ANO_REQUISICAO       "
                          "   AND I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO "
                          "   AND NVL(I.QUANTIDADE_APROVADA,0) > 0         ");
}

QString deletionRight()
{
    return QStringLiteral("Select EXCLUIR_REQUISICAO from korva_rh.funcionario where username = "
                          ":p_username");
}

QString groupRight(GroupRight right, int program)
{
    return QStringLiteral("SELECT /*PRG# %1*/ %2 FROM KORVA_MAT.Grupo_Usuario "
                          "WHERE (codigo_grupo = :grupo AND codigo_familia = :familia AND usuario "
                          "= :usuario )")
        .arg(program)
        .arg(right == GroupRight::Approve ? QLatin1String("autoriza_requisicao")
                                          : QLatin1String("requisitar"));
}

QString familyAndGroup()
{
    return QStringLiteral("SELECT /*PRG# 2055*/ codigo_material, codigo_familia, codigo_grupo "
                          "FROM KORVA_MAT.MATERIAL WHERE codigo_material = :codigo_material");
}

} // namespace korva::requisitions::requisicao_detalhe_sql
