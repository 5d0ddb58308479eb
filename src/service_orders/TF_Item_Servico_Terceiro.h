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

// Sets up the service-type lines of one outsourced service (parameter
// Sequencial_Servico_Terceiros) with the service's code and description, and their statements.
void prepareItemServicoTerceiro(db::Query &Q_Item_Servico_Terceiro,
                                db::UpdateSql &UPD_Item_Servico_Terceiro);

// One service-type line of an outsourced service. Its controls edit the current row of
// `DS_Item_Servico_Terceiro`'s dataset; the constructor hangs the line's defaults and checks
// on it. A new line belongs to the current row of `Q_Servico_Terceiro`; the order's situation
// comes from the current row of `Q_Ordem_Servico`.
class TF_Item_Servico_Terceiro : public framework::TF_DetailGrid2
{
    Q_OBJECT

public:
    TF_Item_Servico_Terceiro(ui::DataSource &DS_Item_Servico_Terceiro,
                             db::Query &Q_Servico_Terceiro, db::Query &Q_Ordem_Servico,
                             QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;      // "Serviço"
    ui::DBEdit *DBEdit1 = nullptr; // Codigo_Servico
    ui::SpeedButton *btServico = nullptr;
    ui::DBEdit *DBEdit2 = nullptr; // the service type's description
    QLabel *Label2 = nullptr;      // "Código"
    ui::DBEdit *DBEdit3 = nullptr; // SEQUENCIAL_ITEM_SERVICO, display only

    void DBEdit1Exit();
    void btServicoClick();

protected:
    bool formKeyPress(QKeyEvent *event) override;

private:
    void Q_Item_Servico_TerceiroBeforePost(db::Query &query);
    void Q_Item_Servico_TerceiroNewRecord(db::Query &query);

    QPointer<db::Query> Q_Item_Servico_Terceiro_;
    db::Query &Q_Servico_Terceiro_;
    db::Query &Q_Ordem_Servico_;
};

} // namespace korva::service_orders
