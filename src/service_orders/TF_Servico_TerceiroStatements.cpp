/*
 * Returns the SQL text for the outsourced-service window. The row statements come as lists of
 * lines; the searches come as single strings whose column order decides what a search returns.
 */
#include "service_orders/TF_Servico_TerceiroStatements.h"

namespace korva::service_orders::servico_terceiro_sql {

// The supplier code shown is ST.SEQUENCIAL_FORNECEDOR under another name, and the supplier join
// matches on that same value, so the name always follows what the row stores.
QStringList services()
{
    return {
        QStringLiteral("SELECT ST.SEQUENCIAL_SERVICO_TERCEIROS, ST.SEQUENCIAL_ORDEM_SERVICO,"),
        QStringLiteral("       ST.SEQUENCIAL_OBJETO_INDUSTRIA, ST.SEQUENCIAL_FORNECEDOR,"),
        QStringLiteral("       ST.DATA, ST.DOCUMENTO, ST.VALOR,"),
        QStringLiteral("       OI.NUMERO_TAG, OI.DESCRICAO,"),
        QStringLiteral("       ST.SEQUENCIAL_FORNECEDOR CODIGO_FORNECEDOR, F.RAZAO_SOCIAL"),
        QStringLiteral("  FROM KORVA_MAN.SERVICO_TERCEIROS ST"),
        QStringLiteral("  LEFT JOIN KORVA_MAN.OBJETO_INDUSTRIA OI"),
        QStringLiteral("    ON OI.SEQUENCIAL_OBJETO_INDUSTRIA = ST.SEQUENCIAL_OBJETO_INDUSTRIA"),
        QStringLiteral("  LEFT JOIN KORVA_MAT.FORNECEDOR F"),
        QStringLiteral("    ON F.CODIGO_FORNECEDOR = ST.SEQUENCIAL_FORNECEDOR"),
        QStringLiteral(" WHERE ST.SEQUENCIAL_ORDEM_SERVICO = :Sequencial_Ordem_Servico"),
        QStringLiteral(" ORDER BY ST.SEQUENCIAL_SERVICO_TERCEIROS"),
    };
}

// Only the table's own columns are written; the tag, the descriptions, CODIGO_FORNECEDOR and
// RAZAO_SOCIAL come from the joins and are never stored.
QStringList insertService()
{
    return {
        QStringLiteral("INSERT INTO KORVA_MAN.SERVICO_TERCEIROS"),
        QStringLiteral("  (SEQUENCIAL_SERVICO_TERCEIROS, DATA, SEQUENCIAL_OBJETO_INDUSTRIA,"),
        QStringLiteral("   DOCUMENTO, VALOR, SEQUENCIAL_FORNECEDOR, SEQUENCIAL_ORDEM_SERVICO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:SEQUENCIAL_SERVICO_TERCEIROS, :DATA, :SEQUENCIAL_OBJETO_INDUSTRIA,"),
        QStringLiteral("   :DOCUMENTO, :VALOR, :SEQUENCIAL_FORNECEDOR, :SEQUENCIAL_ORDEM_SERVICO)"),
    };
}

// The row is found through the key it was read with (:OLD_); the key itself is never changed.
QStringList modifyService()
{
    return {
        QStringLiteral("UPDATE KORVA_MAN.SERVICO_TERCEIROS SET"),
        QStringLiteral("  DATA = :DATA,"),
        QStringLiteral("  SEQUENCIAL_OBJETO_INDUSTRIA = :SEQUENCIAL_OBJETO_INDUSTRIA,"),
        QStringLiteral("  DOCUMENTO = :DOCUMENTO,"),
        QStringLiteral("  VALOR = :VALOR,"),
        QStringLiteral("  SEQUENCIAL_FORNECEDOR = :SEQUENCIAL_FORNECEDOR,"),
        QStringLiteral("  SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO"),
        QStringLiteral("WHERE SEQUENCIAL_SERVICO_TERCEIROS = :OLD_SEQUENCIAL_SERVICO_TERCEIROS"),
    };
}

QStringList deleteService()
{
    return {
        QStringLiteral("DELETE FROM KORVA_MAN.SERVICO_TERCEIROS"),
        QStringLiteral("WHERE SEQUENCIAL_SERVICO_TERCEIROS = :OLD_SEQUENCIAL_SERVICO_TERCEIROS"),
    };
}

// :WordSearch is compared with the upper-cased description, and there is no filter on state.
// Column 2, the tag, is the one the window asks for with 2.
QString equipmentSearch()
{
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", NUMERO_TAG \"Número TAG\", "
                          "CODIGO_CTE \"Código\" FROM KORVA_MAN.OBJETO_INDUSTRIA "
                          "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO");
}

// Column 2 is the supplier code, which the window writes into CODIGO_FORNECEDOR.
QString supplierSearch()
{
    return QStringLiteral("SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_FORNECEDOR "
                          "\"Código\" FROM KORVA_MAT.FORNECEDOR "
                          "WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch ORDER BY RAZAO_SOCIAL");
}

// Takes no parameter and lists every price reference by RPM and then CV. Column 3 is the value the
// window takes.
QString priceReferences()
{
    return QStringLiteral("SELECT RPM, CV, VALOR FROM KORVA_MAN.REFERENCIA_PRECO ORDER BY RPM, CV");
}

} // namespace korva::service_orders::servico_terceiro_sql
