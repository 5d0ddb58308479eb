/*
 * Supplies the SQL for the steps of a standard procedure, each statement as a list with one entry
 * per SQL line. The select reads every step of one procedure, picked by its key. The insert,
 * update and delete each touch one step row, picked by the step's own key.
 */
#include "service_orders/TF_Procedimento_PadraoStatements.h"

namespace korva::service_orders::procedimento_padrao_sql {

QString stepSequence()
{
    // The name of the sequence that supplies the step keys, returned without any schema change.
    return QStringLiteral("KORVA_MAN.SQ_PROCEDIMENTO_PADRAO_ITEM");
}

QStringList steps()
{
    // The parameter picks a procedure by its key, so the result holds that procedure's steps and
    // no others.
    return {QStringLiteral("SELECT SEQUENCIAL_PROC_PADRAO_ITEM, "
                           "SEQUENCIAL_PROCEDIMENTO_PADRAO, ORDEM, DESCRICAO"),
            QStringLiteral("  FROM KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM"),
            QStringLiteral(" WHERE SEQUENCIAL_PROCEDIMENTO_PADRAO = "
                           ":SEQUENCIAL_PROCEDIMENTO_PADRAO")};
}

QStringList insertStep()
{
    // The column list and the values list keep the same order, so each parameter is stored in the
    // column of the same name.
    return {QStringLiteral("INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM"),
            QStringLiteral("  (SEQUENCIAL_PROC_PADRAO_ITEM, SEQUENCIAL_PROCEDIMENTO_PADRAO, ORDEM, "
                           "DESCRICAO)"),
            QStringLiteral("VALUES (:SEQUENCIAL_PROC_PADRAO_ITEM, :SEQUENCIAL_PROCEDIMENTO_PADRAO, "
                           ":ORDEM, :DESCRICAO)")};
}

QStringList modifyStep()
{
    // The key itself can be set again, so the row is found by the OLD_ key parameter and not by
    // the new value.
    return {
        QStringLiteral("UPDATE KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM"),
        QStringLiteral("   SET SEQUENCIAL_PROC_PADRAO_ITEM = :SEQUENCIAL_PROC_PADRAO_ITEM, "
                       "SEQUENCIAL_PROCEDIMENTO_PADRAO = :SEQUENCIAL_PROCEDIMENTO_PADRAO, "
                       "ORDEM = :ORDEM, DESCRICAO = :DESCRICAO"),
        QStringLiteral(" WHERE SEQUENCIAL_PROC_PADRAO_ITEM = :OLD_SEQUENCIAL_PROC_PADRAO_ITEM")};
}

QStringList deleteStep()
{
    // The row is found by the OLD_ key, the same way the update finds it.
    return {
        QStringLiteral("DELETE FROM KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM"),
        QStringLiteral(" WHERE SEQUENCIAL_PROC_PADRAO_ITEM = :OLD_SEQUENCIAL_PROC_PADRAO_ITEM")};
}

} // namespace korva::service_orders::procedimento_padrao_sql
