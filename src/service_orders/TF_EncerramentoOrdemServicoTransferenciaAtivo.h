#pragma once

#include "framework/TF_DetailGrid.h"

#include <QPointer>

class QLabel;

namespace korva::ui {
class DataSource;
class DBEdit;
class DBMemo;
class SpeedButton;
} // namespace korva::ui

namespace korva::service_orders {

// Sets up the asset transfers of one order (parameter SEQUENCIAL_ORDEM_SERVICO) with the tags
// and descriptions of both equipment rows, cached updates and the statements that store a row.
void prepareTransferenciaAtivo(db::Query &Q_TransferenciaAtivo,
                               db::UpdateSql &uptTransferenciaAtivo);

// One asset transfer of the order being closed: the equipment removed and the one installed in
// its place, both active, by tag, with a note. The controls edit the current row of
// `DS_TransferenciaAtivo`'s dataset; the constructor hangs on it the defaults of a new row (the
// key from its sequence, the order's key from the current row of `Q_Ordem_Servico`) and the
// check before post, which refuses a tag of no active equipment.
class TF_EncerramentoOrdemServicoTransferenciaAtivo : public framework::TF_DetailGrid5
{
    Q_OBJECT

public:
    TF_EncerramentoOrdemServicoTransferenciaAtivo(ui::DataSource &DS_TransferenciaAtivo,
                                                  db::Query &Q_Ordem_Servico,
                                                  QWidget *parent = nullptr);
    ~TF_EncerramentoOrdemServicoTransferenciaAtivo() override;

    QLabel *lblRetirado = nullptr;     // "Equipamento Retirado"
    ui::DBEdit *edtRetirado = nullptr; // CODIGO_OBJETO_RETIRADA, the tag
    ui::SpeedButton *btnRetirado = nullptr;
    ui::DBEdit *edtDescricaoRetirado = nullptr;
    QLabel *lblInstalado = nullptr;     // "Equipamento Instalado"
    ui::DBEdit *edtInstalado = nullptr; // CODIGO_OBJETO_INSTALADO, the tag
    ui::SpeedButton *btnInstalado = nullptr;
    ui::DBEdit *edtDescricaoInstalado = nullptr;
    QLabel *lblObservacao = nullptr; // "Observação"
    ui::DBMemo *mmObservacao = nullptr;

    void edtRetiradoExit();
    void edtInstaladoExit();
    void btnRetiradoClick();
    void btnInstaladoClick();

protected:
    bool formKeyPress(QKeyEvent *event) override;

private:
    // One of the two equipment rows: caption, controls and the row's three fields.
    struct Equipment
    {
        const char *caption;
        const char *editName;
        const char *buttonName;
        const char *descriptionName;
        const char *labelName;
        ui::DBEdit *TF_EncerramentoOrdemServicoTransferenciaAtivo::*edit;
        ui::SpeedButton *TF_EncerramentoOrdemServicoTransferenciaAtivo::*button;
        ui::DBEdit *TF_EncerramentoOrdemServicoTransferenciaAtivo::*description;
        QLabel *TF_EncerramentoOrdemServicoTransferenciaAtivo::*label;
        const char *tagField;
        const char *descriptionField;
        const char *keyField;
        bool removed; // its search is written with two blanks before ESTADO
    };
    static const Equipment equipment[2];

    void buildFields(ui::DataSource &source);
    // Leaving a tag: the equipment's description and key, or the warning, the three cleared
    // and a stop.
    void lookUp(const Equipment &row);
    void search(const Equipment &row);
    void Q_TransferenciaAtivoBeforePost(db::Query &query);
    void Q_TransferenciaAtivoNewRecord(db::Query &query);

    QPointer<db::Query> Q_TransferenciaAtivo_;
    db::Query &Q_Ordem_Servico_;
};

} // namespace korva::service_orders
