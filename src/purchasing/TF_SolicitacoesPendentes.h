#pragma once

#include "framework/TF_Print_Form.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"

namespace korva::purchasing {

// "Solicitações Pendentes": the other purchase requests still pending for a material, with
// their quantities and their total, so that whoever enters a new request sees what is already
// asked for. The purchase-request record fills it with atualiza_Grid and shows it modally.
class TF_SolicitacoesPendentes : public framework::TF_Consult_Form5
{
    Q_OBJECT

public:
    explicit TF_SolicitacoesPendentes(QWidget *parent = nullptr);

    db::Query Q_SolicitacoesPendentes;
    ui::DataSource DS_SolicitacoesPendentes;
    ui::GridTableView *cxGrid1 = nullptr;

    // Reads the pending requests of the material in the company and stockroom (0: any) dated
    // on or before the day of p_data_base (a day count; its time of day is dropped), leaving
    // out the request p_ano_solicitacao / p_numero_solicitacao where the configuration says.
    void atualiza_Grid(double p_codigo_material, double p_codigo_empresa,
                       double p_codigo_almoxarifado, double p_data_base,
                       double p_ano_solicitacao, double p_numero_solicitacao);

    // The sum under "Quantidade" as shown.
    QString footerText() const;
};

} // namespace korva::purchasing
