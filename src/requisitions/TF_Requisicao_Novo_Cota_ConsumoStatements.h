#pragma once

// The statements of the quota details window (TF_Requisicao_Novo_Cota_Consumo): the
// requisitions behind the figures "Não Retirado" and "Consumido" of a consumption quota.
// Parameters: empresa, objeto, material, and the period as data_inicial (its first day) and
// data_final (the day after its last); Consumido also ano, the quota's year.

#include <QString>

namespace korva::requisitions::cota_consumo_sql {

QString notWithdrawn(); // Q_NaoRetirado
QString consumed();     // Q_Consumido

} // namespace korva::requisitions::cota_consumo_sql
