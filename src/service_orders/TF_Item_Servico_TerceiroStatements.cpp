#include "TF_Item_Servico_TerceiroStatements.h"

namespace korva::service_orders::item_servico_terceiro_sql {

QStringList serviceLines()
{
    return {
        QStringLiteral("SELECT I.SEQUENCIAL_ITEM_SERVICO, I.SEQUENCIAL_SERVICO_TERCEIROS,"),
        QStringLiteral("       I.SEQUENCIAL_SERVICO, S.DESCRICAO, S.CODIGO_SERVICO"),
        QStringLiteral("  FROM KORVA_MAN.ITEM_SERVICO_TERCEIRO I"),
        QStringLiteral("  JOIN KORVA_MAN.SERVICO S ON S.SEQUENCIAL_SERVICO = I.SEQUENCIAL_SERVICO"),
        QStringLiteral(" WHERE I.SEQUENCIAL_SERVICO_TERCEIROS = :Sequencial_Servico_Terceiros"),
        QStringLiteral(" ORDER BY I.SEQUENCIAL_ITEM_SERVICO"),
    };
}

QStringList insertServiceLine()
{
    return {
        QStringLiteral("INSERT INTO KORVA_MAN.ITEM_SERVICO_TERCEIRO"),
        QStringLiteral(
            "  (SEQUENCIAL_ITEM_SERVICO, SEQUENCIAL_SERVICO_TERCEIROS, SEQUENCIAL_SERVICO)"),
        QStringLiteral("VALUES"),
        QStringLiteral(
            "  (:SEQUENCIAL_ITEM_SERVICO, :SEQUENCIAL_SERVICO_TERCEIROS, :SEQUENCIAL_SERVICO)"),
    };
}

QStringList modifyServiceLine()
{
    return {
        QStringLiteral("UPDATE KORVA_MAN.ITEM_SERVICO_TERCEIRO SET"),
        QStringLiteral("  SEQUENCIAL_ITEM_SERVICO = :SEQUENCIAL_ITEM_SERVICO,"),
        QStringLiteral("  SEQUENCIAL_SERVICO_TERCEIROS = :SEQUENCIAL_SERVICO_TERCEIROS,"),
        QStringLiteral("  SEQUENCIAL_SERVICO = :SEQUENCIAL_SERVICO"),
        QStringLiteral("WHERE SEQUENCIAL_ITEM_SERVICO = :OLD_SEQUENCIAL_ITEM_SERVICO"),
    };
}

QStringList deleteServiceLine()
{
    return {
        QStringLiteral("DELETE FROM KORVA_MAN.ITEM_SERVICO_TERCEIRO"),
        QStringLiteral("WHERE SEQUENCIAL_ITEM_SERVICO = :OLD_SEQUENCIAL_ITEM_SERVICO"),
    };
}

QString serviceSearch(const QString &kindExpression)
{
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_SERVICO "
                          "\"Código\", %1 \"Tipo\" FROM KORVA_MAN.SERVICO "
                          "WHERE UPPER(DESCRICAO) LIKE :WordSearch "
                          "ORDER BY DESCRICAO")
        .arg(kindExpression);
}

} // namespace korva::service_orders::item_servico_terceiro_sql
