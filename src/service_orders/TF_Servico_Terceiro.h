#pragma once

#include "framework/TF_DetailGrid.h"

#include <QPointer>

class QGroupBox;
class QLabel;

namespace korva::ui {
class DataSource;
class DBDateEdit;
class DBEdit;
class DBGrid;
class SpeedButton;
} // namespace korva::ui

namespace korva::service_orders {

class TF_Item_Servico_Terceiro;

// Sets up the outsourced services of one order (parameter Sequencial_Ordem_Servico): the
// statement with the equipment and the row's own supplier, cached updates and the statements
// that store a row.
void prepareServicoTerceiro(db::Query &Q_Servico_Terceiro, db::UpdateSql &UPD_Servico_Terceiro);

// One outsourced service of an order: equipment, supplier, date, document and value, with its
// service-type lines. The controls edit the current row of `DS_Servico_Terceiro`'s dataset;
// the constructor hangs on that dataset the checks before post and the defaults of a new row,
// which read the order's key and situation from the current row of `Q_Ordem_Servico`.
class TF_Servico_Terceiro : public framework::TF_DetailGrid2
{
    Q_OBJECT

public:
    TF_Servico_Terceiro(ui::DataSource &DS_Servico_Terceiro, db::Query &Q_Ordem_Servico,
                        QWidget *parent = nullptr);
    ~TF_Servico_Terceiro() override;

    TF_Item_Servico_Terceiro *F_Item_Servico_Terceiro = nullptr;
    db::Query *Q_Item_Servico_Terceiro = nullptr;
    db::UpdateSql UPD_Item_Servico_Terceiro;
    ui::DataSource *DS_Item_Servico_Terceiro = nullptr;

    QLabel *Label1 = nullptr;      // "Equipamento"
    ui::DBEdit *DBEdit1 = nullptr; // NUMERO_TAG
    ui::SpeedButton *btEquipamento = nullptr;
    ui::DBEdit *DBEdit2 = nullptr; // the equipment's description
    QLabel *Label2 = nullptr;      // "Fornecedor"
    ui::DBEdit *DBEdit3 = nullptr; // Codigo_Fornecedor
    ui::SpeedButton *btForne = nullptr;
    ui::DBEdit *DBEdit4 = nullptr; // Razao_Social
    QLabel *Label3 = nullptr;      // "Data"
    ui::DBDateEdit *wwDBDateTimePicker1 = nullptr;
    QLabel *Label4 = nullptr; // "Documento"
    ui::DBEdit *DBEdit5 = nullptr;
    QLabel *Label5 = nullptr; // "Valor"
    ui::DBEdit *RxDBCalcEdit1 = nullptr;
    ui::SpeedButton *SpeedButton1 = nullptr; // reference prices

    QGroupBox *GroupBox1 = nullptr; // " Item Serviço Terceiro "
    ui::DBGrid *DBGrid1 = nullptr;
    ui::SpeedButton *adiciona = nullptr;
    ui::SpeedButton *modifica = nullptr;
    ui::SpeedButton *exclui = nullptr;

    // Leaving the tag and the supplier code.
    void DBEdit1Exit();
    void DBEdit3Exit();

    void btEquipamentoClick();
    void btForneClick();
    void SpeedButton1Click();

    void adicionaClick();
    void modificaClick();
    void excluiClick();

protected:
    void onShow(QObject *sender) override;
    bool formKeyPress(QKeyEvent *event) override;

private:
    void buildFields(ui::DataSource &services);
    void buildServiceLines();
    void connectHandlers();

    void Q_Servico_TerceiroBeforePost(db::Query &query);
    void Q_Servico_TerceiroNewRecord(db::Query &query);
    // A service being typed is stored before its lines are touched, and stays in edit.
    void storeServiceBeforeLines();
    void openServiceLines();

    QPointer<db::Query> Q_Servico_Terceiro_;
    db::Query &Q_Ordem_Servico_;
};

} // namespace korva::service_orders
