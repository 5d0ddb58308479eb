/*
 * Builds the SQL text, as one string or as a list of lines, that the equipment exchange reads,
 * checks and writes, and that its search dialogs run. Values are bound by name (:ORDEM, :CODIGO,
 * :CUSTO, :OBJETO, :PAI, the four recommendation codes, :WordSearch). The two display reads share
 * one column list and one join list, the updates and inserts of RECOMENDACOES share the four key
 * subqueries, and each searchable table gets a query shaped alike.
 */
#include "service_orders/TF_Transferencia_Objeto_CustoStatements.h"

namespace korva::service_orders::transferencia_objeto_custo_sql {

namespace {

// The columns and outer joins the dialog shows of an equipment OI.
QStringList equipmentColumns()
{
    // The aliases OC, S, P, PR and R here exist only through equipmentJoins, so this list must be
    // followed by a FROM naming OI and then those joins.
    return {
        QStringLiteral("SELECT OI.SEQUENCIAL_OBJETO_INDUSTRIA, OI.CODIGO_CTE, OI.DESCRICAO,"),
        QStringLiteral("       OI.CODIGO_OBJETO_CUSTO, OC.DESCRICAO DESCRICAO_OBJETO_CUSTO,"),
        QStringLiteral("       S.CODIGO_SEGURANCA, S.DESCRICAO DESCRICAO_SEGURANCA,"),
        QStringLiteral("       P.CODIGO_PROVIDENCIA, P.DESCRICAO DESCRICAO_PROVIDENCIA,"),
        QStringLiteral("       PR.CODIGO_PRIORIDADE, PR.DESCRICAO DESCRICAO_PRIORIDADE,"),
        QStringLiteral("       R.CODIGO_RISCO, R.DESCRICAO DESCRICAO_RISCO"),
    };
}

QStringList equipmentJoins()
{
    // Outer joins keep the equipment's row when it has no cost object or no RECOMENDACOES row;
    // those columns then come back null. Each RECOMENDACOES row of the equipment gives its own
    // result row.
    return {
        QStringLiteral("  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC"),
        QStringLiteral("    ON OC.CODIGO_OBJETO_CUSTO = OI.CODIGO_OBJETO_CUSTO"),
        QStringLiteral("  LEFT JOIN KORVA_MAN.RECOMENDACOES REC"),
        QStringLiteral("    ON REC.SEQUENCIAL_OBJETO_INDUSTRIA = OI.SEQUENCIAL_OBJETO_INDUSTRIA"),
        QStringLiteral("  LEFT JOIN KORVA_MAN.SEGURANCA_OS S"),
        QStringLiteral("    ON S.SEQUENCIAL_SEGURANCA = REC.SEQUENCIAL_SEGURANCA"),
        QStringLiteral("  LEFT JOIN KORVA_MAN.PROVIDENCIA_OS P"),
        QStringLiteral("    ON P.SEQUENCIAL_PROVIDENCIA = REC.SEQUENCIAL_PROVIDENCIA"),
        QStringLiteral("  LEFT JOIN KORVA_MAN.PRIORIDADE_SERVICO_OS PR"),
        QStringLiteral("    ON PR.SEQUENCIAL_PRIORIDADE = REC.SEQUENCIAL_PRIORIDADE"),
        QStringLiteral("  LEFT JOIN KORVA_MAN.RISCO_SERVICO_OS R"),
        QStringLiteral("    ON R.SEQUENCIAL_RISCO = REC.SEQUENCIAL_RISCO"),
    };
}

// The four recommendation keys looked up by the codes :SEGURANCA, :PROVIDENCIA,
// :PRIORIDADE and :RISCO; a code that is in no row gives an empty key.
QStringList recommendationKeys()
{
    // Each subquery spans two lines, so keys[0..1] is safety, [2..3] providence, [4..5] priority
    // and [6..7] risk.
    return {
        QStringLiteral("(SELECT SEQUENCIAL_SEGURANCA FROM KORVA_MAN.SEGURANCA_OS"),
        QStringLiteral("  WHERE CODIGO_SEGURANCA = :SEGURANCA)"),
        QStringLiteral("(SELECT SEQUENCIAL_PROVIDENCIA FROM KORVA_MAN.PROVIDENCIA_OS"),
        QStringLiteral("  WHERE CODIGO_PROVIDENCIA = :PROVIDENCIA)"),
        QStringLiteral("(SELECT SEQUENCIAL_PRIORIDADE FROM KORVA_MAN.PRIORIDADE_SERVICO_OS"),
        QStringLiteral("  WHERE CODIGO_PRIORIDADE = :PRIORIDADE)"),
        QStringLiteral("(SELECT SEQUENCIAL_RISCO FROM KORVA_MAN.RISCO_SERVICO_OS"),
        QStringLiteral("  WHERE CODIGO_RISCO = :RISCO)"),
    };
}

} // namespace

// The inner joins give no row when the order has no equipment, or none whose key matches.
QStringList orderEquipment()
{
    return equipmentColumns() +
           QStringList{QStringLiteral("  FROM KORVA_MAN.ORDEM_SERVICO OS"),
                       QStringLiteral("  JOIN KORVA_MAN.OBJETO_INDUSTRIA OI"),
                       QStringLiteral("    ON OI.SEQUENCIAL_OBJETO_INDUSTRIA = "
                                      "OS.SEQUENCIAL_OBJETO_INDUSTRIA")} +
           equipmentJoins() +
           QStringList{QStringLiteral(" WHERE OS.SEQUENCIAL_ORDEM_SERVICO = :ORDEM")};
}

// Every equipment with the code comes back in key order, so a duplicated code shows as more than
// one row.
QStringList equipmentByCode()
{
    return equipmentColumns() +
           QStringList{QStringLiteral("  FROM KORVA_MAN.OBJETO_INDUSTRIA OI")} + equipmentJoins() +
           QStringList{QStringLiteral(" WHERE OI.CODIGO_CTE = :CODIGO"),
                       QStringLiteral(" ORDER BY OI.SEQUENCIAL_OBJETO_INDUSTRIA")};
}

// The removed equipment's key, parent and cost object: the values the exchange hands over.
QString exchangedEquipment()
{
    return QStringLiteral(
        "SELECT OI.SEQUENCIAL_OBJETO_INDUSTRIA, OI.SEQUENCIAL_OBJETO_PAI, OI.CODIGO_OBJETO_CUSTO "
        "FROM KORVA_MAN.ORDEM_SERVICO OS JOIN KORVA_MAN.OBJETO_INDUSTRIA OI "
        "ON OI.SEQUENCIAL_OBJETO_INDUSTRIA = OS.SEQUENCIAL_OBJETO_INDUSTRIA "
        "WHERE OS.SEQUENCIAL_ORDEM_SERVICO = :ORDEM");
}

// The same three columns for the installed equipment; several rows mean the code is not unique.
QString installedEquipment()
{
    return QStringLiteral(
        "SELECT SEQUENCIAL_OBJETO_INDUSTRIA, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO "
        "FROM KORVA_MAN.OBJETO_INDUSTRIA WHERE CODIGO_CTE = :CODIGO "
        "ORDER BY SEQUENCIAL_OBJETO_INDUSTRIA");
}

// A count of zero means the cost object code is in no row.
QString costObjectCount()
{
    return QStringLiteral(
        "SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :CUSTO");
}

// Only direct components, one level below :OBJETO.
QString components()
{
    return QStringLiteral("SELECT SEQUENCIAL_OBJETO_INDUSTRIA FROM KORVA_MAN.OBJETO_INDUSTRIA "
                          "WHERE SEQUENCIAL_OBJETO_PAI = :OBJETO "
                          "ORDER BY SEQUENCIAL_OBJETO_INDUSTRIA");
}

QString placeEquipment()
{
    return QStringLiteral("UPDATE KORVA_MAN.OBJETO_INDUSTRIA SET CODIGO_OBJETO_CUSTO = :CUSTO, "
                          "SEQUENCIAL_OBJETO_PAI = :PAI "
                          "WHERE SEQUENCIAL_OBJETO_INDUSTRIA = :OBJETO");
}

// The keys are written into the text because one placeholder cannot carry a list; for keys {12,
// 40} the filter reads IN (12, 40). An empty list becomes IN (0), which keeps the statement valid
// and touches only a row whose key is 0.
QString moveComponents(const std::vector<qint64> &keys)
{
    QStringList list;
    for (const qint64 key : keys)
        list << QString::number(key);
    if (list.isEmpty())
        list << QStringLiteral("0");
    return QStringLiteral("UPDATE KORVA_MAN.OBJETO_INDUSTRIA SET SEQUENCIAL_OBJETO_PAI = :PAI "
                          "WHERE SEQUENCIAL_OBJETO_INDUSTRIA IN (%1)")
        .arg(list.join(QStringLiteral(", ")));
}

// Each column takes a subquery; the comma after every closing line but the risk one separates the
// assignments. When the equipment has no RECOMENDACOES row, nothing is updated.
QStringList updateRecommendations()
{
    const QStringList keys = recommendationKeys();
    return {
        QStringLiteral("UPDATE KORVA_MAN.RECOMENDACOES SET"),
        QStringLiteral("  SEQUENCIAL_SEGURANCA = ") + keys[0],
        keys[1] + u',',
        QStringLiteral("  SEQUENCIAL_PROVIDENCIA = ") + keys[2],
        keys[3] + u',',
        QStringLiteral("  SEQUENCIAL_PRIORIDADE = ") + keys[4],
        keys[5] + u',',
        QStringLiteral("  SEQUENCIAL_RISCO = ") + keys[6],
        keys[7],
        QStringLiteral("WHERE SEQUENCIAL_OBJETO_INDUSTRIA = :OBJETO"),
    };
}

// INSERT ... SELECT FROM DUAL lets the subqueries stand as values; their order must follow the
// column list.
QStringList insertRecommendations()
{
    const QStringList keys = recommendationKeys();
    return {
        QStringLiteral("INSERT INTO KORVA_MAN.RECOMENDACOES (SEQUENCIAL_OBJETO_INDUSTRIA,"),
        QStringLiteral("  SEQUENCIAL_SEGURANCA, SEQUENCIAL_PROVIDENCIA, SEQUENCIAL_PRIORIDADE,"),
        QStringLiteral("  SEQUENCIAL_RISCO)"),
        QStringLiteral("SELECT :OBJETO,"),
        keys[0],
        keys[1] + u',',
        keys[2],
        keys[3] + u',',
        keys[4],
        keys[5] + u',',
        keys[6],
        keys[7],
        QStringLiteral("FROM DUAL"),
    };
}

// The quoted aliases are the headings shown; :WordSearch is compared against the upper-cased
// description, so only an upper-case pattern with its own wildcards matches.
QString costObjectSearch()
{
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_OBJETO_CUSTO \"Código\" "
                          "FROM KORVA_GER.OBJETO_CUSTO "
                          "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO");
}

// Only equipment of the cost object :CUSTO is listed.
QString equipmentSearch()
{
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_CTE \"Código\" "
                          "FROM KORVA_MAN.OBJETO_INDUSTRIA "
                          "WHERE CODIGO_OBJETO_CUSTO = :CUSTO "
                          "AND UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO");
}

// The table and the code column are written into the text, not bound: %1 takes table and %2
// codeColumn.
QString codeTableSearch(const QString &table, const QString &codeColumn)
{
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", %2 \"Código\" FROM %1 "
                          "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO")
        .arg(table, codeColumn);
}

} // namespace korva::service_orders::transferencia_objeto_custo_sql
