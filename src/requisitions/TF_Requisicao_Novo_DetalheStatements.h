#pragma once

// The statements of the requisition record: the header's searches and look-ups and the rights
// over its items.

#include <QString>

namespace korva::requisitions::requisicao_detalhe_sql {

// Searches of the header's fields (search dialogs).
QString movementTypeSearch();
QString movementTypeListSearch(); // the list's filter
QString stockroomSearch();
QString industrialOrderSearch();
QString fleetOrderSearch();
QString clientSearch();
QString assetSearch();

// The fleet order :SEQUENCIAL with its equipment's code and description.
QString fleetOrder();
// The asset :CODIGO_BEM with its status ('A' active).
QString asset();
// The employee :CODIGO of a requisition for an employee.
QString employee();

// One row when the requisition has an approved item.
QString approvedItem();
// EXCLUIR_REQUISICAO of :p_username.
QString deletionRight();
// The user's rights over a material group's requisition items.
enum class GroupRight { Request, Approve }; // requisitar, autoriza_requisicao
// The right of :usuario over the material group :grupo of :familia; `program` is the marker.
QString groupRight(GroupRight right, int program = 2055);
// The family and group of :codigo_material.
QString familyAndGroup();

} // namespace korva::requisitions::requisicao_detalhe_sql
