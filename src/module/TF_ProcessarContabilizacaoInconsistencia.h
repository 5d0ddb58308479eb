#pragma once

#include "framework/PlainForms.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"

namespace korva::module {

// The accounting inconsistencies recorded by a failed accounting integration, listed for the
// user (and, with the report engine, printed).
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

    QString footerText() const; // the count under "Empresa"
};

} // namespace korva::module
