#pragma once

#include "framework/TF_DetailGrid.h"

#include <QPointer>

class QLabel;

namespace korva::ui {
class DataSource;
class DBEdit;
class SpeedButton;
} // namespace korva::ui

namespace korva::service_orders {

// Sets up the failure analyses of one order (parameter SEQUENCIAL_ORDEM_SERVICO) with their
// three descriptions, cached updates and the statements that store a row.
void prepareAnaliseFalha(db::Query &Q_AnaliseFalha, db::UpdateSql &updAnaliseFalha);

// One failure analysis of the order being closed: the failure, where it happened and its cause,
// each a code of an active row of its table. The controls edit the current row of
// `DS_AnaliseFalha`'s dataset; the constructor hangs on it the defaults of a new row (the key
// from its sequence, the order's key from the current row of `Q_Ordem_Servico`) and the check
// before post, which refuses a code that matches no active row.
class TF_EncerramentoOrdemServicoAnalise : public framework::TF_DetailGrid5
{
    Q_OBJECT

public:
    TF_EncerramentoOrdemServicoAnalise(ui::DataSource &DS_AnaliseFalha, db::Query &Q_Ordem_Servico,
                                       QWidget *parent = nullptr);
    ~TF_EncerramentoOrdemServicoAnalise() override;

    QLabel *lblFalha = nullptr;     // "Falha"
    ui::DBEdit *edtFalha = nullptr; // ID_FALHAS
    ui::SpeedButton *btnFalha = nullptr;
    ui::DBEdit *edtDescricaoFalha = nullptr;
    QLabel *lblLocal = nullptr;     // "Local"
    ui::DBEdit *edtLocal = nullptr; // ID_LOCAL_FALHAS
    ui::SpeedButton *btnLocal = nullptr;
    ui::DBEdit *edtDescricaoLocal = nullptr;
    QLabel *lblCausa = nullptr;     // "Causa"
    ui::DBEdit *edtCausa = nullptr; // ID_CAUSA_FALHAS
    ui::SpeedButton *btnCausa = nullptr;
    ui::DBEdit *edtDescricaoCausa = nullptr;

    void edtFalhaExit();
    void edtLocalExit();
    void edtCausaExit();
    void btnFalhaClick();
    void btnLocalClick();
    void btnCausaClick();

protected:
    bool formKeyPress(QKeyEvent *event) override;

private:
    // One of the three codes: its caption, controls, fields, table and the warning for a code
    // that matches no active row.
    struct Code
    {
        const char *caption;
        const char *editName;
        const char *buttonName;
        const char *descriptionName;
        ui::DBEdit *TF_EncerramentoOrdemServicoAnalise::*edit;
        ui::SpeedButton *TF_EncerramentoOrdemServicoAnalise::*button;
        ui::DBEdit *TF_EncerramentoOrdemServicoAnalise::*description;
        QLabel *TF_EncerramentoOrdemServicoAnalise::*label;
        const char *idField;
        const char *descriptionField;
        const char *table;
        const char *warning;
    };
    static const Code codes[3];

    void buildCodes(ui::DataSource &source);
    // Leaving a code: its description, or the warning and a stop.
    void lookUp(const Code &code);
    void search(const Code &code);
    void Q_AnaliseFalhaBeforePost(db::Query &query);
    void Q_AnaliseFalhaNewRecord(db::Query &query);

    QPointer<db::Query> Q_AnaliseFalha_;
    db::Query &Q_Ordem_Servico_;
};

} // namespace korva::service_orders
