/*
 * Builds the SQL of the code-table windows from a CodeTable: a browse select, then the insert,
 * update and delete trio whose parameters carry the column names so they bind to the dataset's
 * fields by name. Two fixed statements on the risk table give a new risk its code and count other
 * risks holding a code.
 */
#include "service_orders/CodeTablesStatements.h"

#include "service_orders/CodeTables.h"

namespace korva::service_orders::code_table_sql {

QString browse(const CodeTable &t)
{
    QString columns =
        t.keyColumn + QStringLiteral(", ") + t.codeColumn + QStringLiteral(", DESCRICAO");
    // The kind column is appended only when the table names one, so one builder serves tables with
    // and without it.
    if (!t.kindColumn.isEmpty())
        columns += QStringLiteral(", ") + t.kindColumn;
    return QStringLiteral("SELECT ") + columns + QStringLiteral("\n  FROM ") + t.table;
}

db::UpdateSql storedRows(const CodeTable &t)
{
    const bool kind = !t.kindColumn.isEmpty();
    db::UpdateSql update;
    update.insertSql = {
        QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") + t.keyColumn +
            QStringLiteral(", ") + t.codeColumn + QStringLiteral(", DESCRICAO") +
            (kind ? QStringLiteral(", ") + t.kindColumn : QString()) + QStringLiteral(")"),
        QStringLiteral("VALUES (:") + t.keyColumn + QStringLiteral(", :") + t.codeColumn +
            QStringLiteral(", :DESCRICAO") +
            (kind ? QStringLiteral(", :") + t.kindColumn : QString()) + QStringLiteral(")")};
    // The key is not in the SET list; the WHERE uses the :OLD_ key the row was read with.
    update.modifySql = {
        QStringLiteral("UPDATE ") + t.table,
        QStringLiteral("   SET ") + t.codeColumn + QStringLiteral(" = :") + t.codeColumn +
            QStringLiteral(", DESCRICAO = :DESCRICAO") +
            (kind ? QStringLiteral(", ") + t.kindColumn + QStringLiteral(" = :") + t.kindColumn
                  : QString()),
        QStringLiteral(" WHERE ") + t.keyColumn + QStringLiteral(" = :OLD_") + t.keyColumn};
    update.deleteSql = {QStringLiteral("DELETE FROM ") + t.table,
                        QStringLiteral(" WHERE ") + t.keyColumn + QStringLiteral(" = :OLD_") +
                            t.keyColumn};
    return update;
}

QString nextRiskCode()
{
    // Returns a single row; over an empty table max, and so the sum, is null in SQL.
    return QStringLiteral("select max(codigo_risco)+1 sequencial_codigo_risco "
                          "from korva_man.risco_servico_os");
}

QString countOtherRisksWithCode()
{
    // Excluding the row's own key lets a risk be saved again with its unchanged code: only other
    // rows holding that code count.
    return QStringLiteral("SELECT COUNT(*) QTDE FROM KORVA_MAN.RISCO_SERVICO_OS\n"
                          " WHERE CODIGO_RISCO = :CODIGO_RISCO\n"
                          "   AND SEQUENCIAL_RISCO <> :SEQUENCIAL_RISCO");
}

} // namespace korva::service_orders::code_table_sql
