#pragma once

// The statements of the equipment exchange (TF_Transferencia_Objeto_Custo), in the suite's
// Oracle dialect.

#include <QString>
#include <QStringList>

#include <vector>

namespace korva::service_orders::transferencia_objeto_custo_sql {

// An equipment as the dialog shows it: key, code, description, cost object with its
// description, and the code and description of each of its four recommendations
// (CODIGO_SEGURANCA/DESCRICAO_SEGURANCA, ..._PROVIDENCIA, ..._PRIORIDADE, ..._RISCO). The
// equipment of the order :ORDEM, or the equipment whose CODIGO_CTE is :CODIGO.
QStringList orderEquipment();
QStringList equipmentByCode();

// What the exchange reads before it writes: key, parent and cost object of the order's
// equipment (:ORDEM) and of the equipment of a code (:CODIGO); whether a cost object exists
// (:CUSTO); the keys of an equipment's components (:OBJETO).
QString exchangedEquipment();
QString installedEquipment();
QString costObjectCount();
QString components();

// The writes, in this order: each equipment's cost object and parent (:CUSTO, :PAI,
// :OBJETO); the components moved under their new parent (:PAI), the keys written as numbers
// read from the database ("0" for none); the recommendations by code (:OBJETO and :SEGURANCA,
// :PROVIDENCIA, :PRIORIDADE, :RISCO), updated or else inserted.
QString placeEquipment();
QString moveComponents(const std::vector<qint64> &keys);
QStringList updateRecommendations();
QStringList insertRecommendations();

// The searches (word search, result column 2): cost objects; equipment of the cost object
// :CUSTO; and each recommendation's code table.
QString costObjectSearch();
QString equipmentSearch();
QString codeTableSearch(const QString &table, const QString &codeColumn);

} // namespace korva::service_orders::transferencia_objeto_custo_sql
