#pragma once

// The statements of the requisition list and of the header it owns, in the suite's dialect.

#include <QString>
#include <QStringList>

namespace korva::requisitions::requisicao_sql {

// The list of one company: kind 'A' (materials) or 'F' (materials for an employee). Parameters
// DATA_INICIAL, DATA_FINAL, CODIGO_EMPRESA, CODIGO_TIPO_MOVIMENTACAO (0 for any), ATENDIDA
// (0 open, 1 attended, 2 both, 3 none), CANCELADA and EXPIRADA (1 lists them).
QString requisitions(char kind);

// The stored-row statements of the header. The update leaves out what other modules set
// (RETIRANTE, ATENDIDA, DATA_CANCELAMENTO), so a row read earlier never writes them back.
QString insertRequisition();
QString modifyRequisition();
QString deleteRequisition();

// Companies the user may work for that have materials parameters.
QString companies();
// EXCLUIR_REQUISICAO of the employee whose user name equals :USERNAME.
QString employeeDeletion();
// The connected user's name and those of his subordinates (:username).
QString userAndSubordinates();
// PERMITE_ALTERAR_REQUISICAO of the employee whose user name equals :USERNAME.
QString employeeMayChange();

// ATENDIDA as stored, by :empresa, :ano and :requisicao.
QString storedAttended();
// One row when the requisition :ANO / :NUMERO has items.
QString hasItems();
// The enabled approval-workflow triggers of the header table, counted; `program` is the
// statement's marker (the list's or the record's).
QString workflowTriggers(int program);

// The movement type :codigo for the service-order opener (code, description, service order).
QString movementTypeForOrder();
// The user's preferred movement type of a new requisition.
QString preferredMovementType();
// The company's default movement type (:codigo_empresa).
QString defaultMovementType();
// The movement type :codigo with everything the record's panels follow.
QString movementTypeRules();
// The movement type :codigo_tipo_movimentacao as the save checks it.
QString movementTypeCheck();

} // namespace korva::requisitions::requisicao_sql
