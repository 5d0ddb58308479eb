#pragma once

// The statements of the service-order closing (TF_Encerramento_Ordem_Servico) and of its two
// record dialogs, in the suite's Oracle dialect. The page statements take the order's key as
// SEQUENCIAL_ORDEM_SERVICO.

#include <QString>
#include <QStringList>

namespace korva::service_orders::encerramento_sql {

// The order's asset transfers with both equipment rows (inner joins: a transfer whose equipment
// is gone is not shown), and their stored-row statements.
QStringList transfers();
QStringList insertTransfer();
QStringList modifyTransfer();
QStringList deleteTransfer();
QString transferSequence();

// The order's failure analyses with the three descriptions (inner joins), and their stored-row
// statements.
QStringList analyses();
QStringList insertAnalysis();
QStringList modifyAnalysis();
QStringList deleteAnalysis();
QString analysisSequence();

// Active equipment for the search dialog: description, tag (column 2), CTE code. The removed
// equipment's search is written with two blanks before ESTADO.
QString equipmentSearch(bool removed);

// Active rows of a failure code table (FALHAS, LOCAL_FALHAS or CAUSA_FALHAS): the id (column 1)
// and the description.
QString failureSearch(const QString &idColumn, const QString &table);

} // namespace korva::service_orders::encerramento_sql
