#pragma once

// The statements of the standard-procedure windows (TF_Procedimento_Padrao), in the suite's
// Oracle dialect.

#include <QString>
#include <QStringList>

namespace korva::service_orders::procedimento_padrao_sql {

// The sequence of the steps' keys.
QString stepSequence();

// A procedure's steps (parameter SEQUENCIAL_PROCEDIMENTO_PADRAO) and their stored-row
// statements.
QStringList steps();
QStringList insertStep();
QStringList modifyStep();
QStringList deleteStep();

} // namespace korva::service_orders::procedimento_padrao_sql
