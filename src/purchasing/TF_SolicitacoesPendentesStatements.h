#pragma once

// The statements of the pending-requests window (TF_SolicitacoesPendentes), in the suite's
// Oracle dialect.

#include <QString>

namespace korva::purchasing::solicitacoes_pendentes_sql {

// The other requests still pending for a material (parameters p_codigo_material,
// p_codigo_empresa and p_codigo_almoxarifado, 0 for any, p_data_base, p_ano_solicitacao,
// p_numero_solicitacao): company, number, year, date and quantity, ordered by company, date,
// number and year.
QString pendentes();

} // namespace korva::purchasing::solicitacoes_pendentes_sql
