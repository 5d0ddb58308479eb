#pragma once

#include "framework/PlainForms.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"

namespace korva::module {

// The accounting inconsistencies recorded by a failed accounting integration, listed for the
// user and printed ("&Imprime" sends Relatorio straight to the default printer).
class TF_ProcessarContabilizacaoInconsistencia : public framework::TF_Single_Form
{
    Q_OBJECT

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);

    db::Query Q_Inconsistencia;
    ui::DataSource DS_Inconsistencia;
    ui::GridTableView *cxGrid1;
    ui::SpeedButton *B_Imprime;
    QString sEmpresaContabil;
    QString sPeriodoContabil;
    // The rows of Q_Inconsistencia with the full error text as a memo; before it prints,
    // pplbEmpresa and pplbPeriodo take the company and the period.
    report::Report Relatorio;

    QString footerText() const; // the count under "Empresa"

private:
    void buildRelatorio();
};

} // namespace korva::module
