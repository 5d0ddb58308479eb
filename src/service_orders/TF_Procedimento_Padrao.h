#pragma once

#include "service_orders/CodeTables.h"

class QGroupBox;

namespace korva::service_orders {

// One step of a procedure: order text, description and its key shown as the code.
class TF_Procedimento_Padrao_Detalhe_Item : public framework::TF_DetailGrid2
{
    Q_OBJECT

public:
    TF_Procedimento_Padrao_Detalhe_Item(ui::DataSource &DS_EtapasProcedimento,
                                        QWidget *parent = nullptr);

    ui::DBEdit *edtOrdem = nullptr;
    ui::DBEdit *edtDescricao = nullptr;
    ui::DBEdit *edtCodigo = nullptr; // display only
};

// A procedure with its steps. The steps are stored by the step window on their own, so a new
// procedure is saved before its first step is added.
class TF_Procedimento_Padrao_Detalhe : public framework::TF_DetailGrid2
{
    Q_OBJECT

public:
    TF_Procedimento_Padrao_Detalhe(ui::DataSource &DS_Procedimento, QWidget *parent = nullptr);

    ui::DBEdit *Codigo_Procedimento_Padrao = nullptr;
    ui::DBEdit *DBEdit2 = nullptr; // the description
    QGroupBox *GroupBox_Etapas = nullptr;
    db::Query *Q_EtapasProcedimento = nullptr;
    db::UpdateSql UpdateSQL_EtapasProcedimento;
    ui::DataSource *DS_EtapasProcedimento = nullptr;
    ui::DBGrid *grdEtapas = nullptr;
    ui::SpeedButton *btnInserir = nullptr;
    ui::SpeedButton *btnAlterar = nullptr;
    ui::SpeedButton *btnExcluir = nullptr;
    TF_Procedimento_Padrao_Detalhe_Item *F_Procedimento_Padrao_Detalhe_Item = nullptr;

    // Reads the steps of the procedure on show.
    void AbreEtapas();

protected:
    void onShow(QObject *sender) override;

private:
    void buildFields(ui::DataSource &DS_Procedimento);
    void prepareSteps();
    void buildSteps();
    void connectStepCommands();

    enum class StepCommand { Insert, Change, Delete };
    void stepCommand(ui::SpeedButton *button, StepCommand command);
    void enableStepButtons();

    ui::DataSource *procedureSource_ = nullptr;
};

class TF_Procedimento_Padrao : public CodeTableBrowse
{
    Q_OBJECT

public:
    explicit TF_Procedimento_Padrao(QWidget *parent = nullptr);

    db::Query *Q_Procedimento = nullptr;
    TF_Procedimento_Padrao_Detalhe *F_Procedimento_Padrao_Detalhe = nullptr;
};

} // namespace korva::service_orders
