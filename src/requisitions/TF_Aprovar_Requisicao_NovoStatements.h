#pragma once

// The statements of the requisition approval window (TF_Aprovar_Requisicao_Novo), in the
// suite's Oracle dialect. The quota and the group rights are the requisition record's.

#include <QString>
#include <QStringList>

namespace korva::requisitions::aprovar_requisicao_sql {

// Which items the window shows ("Exibir:").
enum class View { All, Waiting, Approved };

// The items of one requisition (ANO_REQUISICAO, NUMERO_REQUISICAO) with the placeholder
// :FILTRO where the view's condition goes (viewCondition).
QString items();
QString viewCondition(View view);

// The stored-row statements of the items, addressed by material, year and number as read.
QStringList modifyItem();
QStringList insertItem();
QStringList deleteItem();

// The header marked approved by :usuario (numero, ano).
QString registraAutorizante();
// The unapproved items of :numero / :ano whose group :usuario may approve, with what the
// quota check needs of each.
QString itemsToApprove();
// Approves one item for its requested quantity (ano_requisicao, numero_requisicao,
// codigo_material).
QString approveItem();
// The items of :numero / :ano still unapproved, counted.
QString unapprovedCount();

} // namespace korva::requisitions::aprovar_requisicao_sql
