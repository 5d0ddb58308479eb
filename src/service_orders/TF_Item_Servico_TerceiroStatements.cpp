/*
 * Supplies the statements for the service-type lines of an outsourced service. The select joins
 * each line to the service table to get its code and description. The insert, modify and delete
 * statements touch only the line table's three columns. The search lists the service table with a
 * kind column, which is built from a fixed letter-to-word table as one DECODE expression.
 */
#include "service_orders/TF_Item_Servico_TerceiroStatements.h"

namespace korva::service_orders::item_servico_terceiro_sql {

namespace {

// The service types by their letter, as the search shows them.
struct ServiceKind
{
    const char *letter;
    const char *text;
};
// The pairs go into the DECODE in this order. A letter that is not in the table shows as 'Tipo',
// the DECODE's default.
constexpr ServiceKind serviceKinds[] = {
    {"M", "Mecânico"},       {"E", "Elétrico"},    {"U", "Usinagem"},
    {"L", "Lubrificação"},   {"C", "Caldeiraria"}, {"P", "Pintura/Pedreiros"},
    {"I", "Instrumentação"},
};

// DECODE(TIPO, 'M', 'Mecânico', ..., 'Tipo'): fixed texts, never user input.
QString serviceKindExpression()
{
    // Each kind adds one pair, so the first step gives "DECODE(TIPO, 'M', 'Mecânico'", and the
    // closing default ends the expression.
    QString sql = QStringLiteral("DECODE(TIPO");
    for (const ServiceKind &kind : serviceKinds)
        sql += QStringLiteral(", '%1', '%2'")
                   .arg(QString::fromUtf8(kind.letter), QString::fromUtf8(kind.text));
    return sql + QStringLiteral(", 'Tipo')");
}

} // namespace

QStringList serviceLines()
{
    // The inner join drops any line whose service key matches no service, so such a line never
    // shows in the list.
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

// The row is found by its OLD_ key, so a change to the line's own key still finds the stored row.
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
    // Keyed the same way as the update, on the key the row had when it was read.
    return {
        QStringLiteral("DELETE FROM KORVA_MAN.ITEM_SERVICO_TERCEIRO"),
        QStringLiteral("WHERE SEQUENCIAL_ITEM_SERVICO = :OLD_SEQUENCIAL_ITEM_SERVICO"),
    };
}

QString serviceSearch()
{
    // :WordSearch is compared with the upper-cased description, so only an upper-case pattern can
    // match, and it must carry its own wildcards.
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_SERVICO "
                          "\"Código\", %1 \"Tipo\" FROM KORVA_MAN.SERVICO "
                          "WHERE UPPER(DESCRICAO) LIKE :WordSearch "
                          "ORDER BY DESCRICAO")
        .arg(serviceKindExpression());
}

} // namespace korva::service_orders::item_servico_terceiro_sql
