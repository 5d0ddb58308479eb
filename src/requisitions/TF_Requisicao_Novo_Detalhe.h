#pragma once

#include "framework/TF_DetailGrid.h"
#include "platform/db/UpdateSql.h"

#include <QString>

#include <memory>

class QFrame;
class QGroupBox;
class QLabel;

namespace korva::ui {
class DataSource;
class DBDateEdit;
class DBEdit;
class DBGrid;

class SpeedButton;
} // namespace korva::ui

namespace korva::requisitions {

class TF_Item_Requisicao_Novo2;
class TF_Requisicao_Novo;

namespace requisicao_detalhe_sql {
enum class GroupRight;
}

// "Detalhe Requisição": the header of the list's current requisition, with the panels its
// movement type asks for, and its items with the commands the requisition's state allows.
// Every data-aware control edits the list's Q_Requisicao; the checks before post sit there.
class TF_Requisicao_Novo_Detalhe : public framework::TF_DetailGrid2
{
    Q_OBJECT

public:
    TF_Requisicao_Novo_Detalhe(TF_Requisicao_Novo &list, QWidget *parent = nullptr);
    ~TF_Requisicao_Novo_Detalhe() override;

    db::Query *Q_Item_Requisicao = nullptr;
    db::UpdateSql UPD_Item_Requisicao;
    ui::DataSource *DS_Item_Requisicao = nullptr;
    int mes = 0;
    int ano = 0;

    // Header (Panel1 and the movement type's panels).
    ui::DBEdit *DBText1 = nullptr; // "Requisição": year / number
    ui::DBDateEdit *DBDateEdit1 = nullptr;
    QLabel *Label3 = nullptr; // "Funcionário:"
    QLabel *Label4 = nullptr; // code - name
    ui::DBEdit *DBEdit1 = nullptr; // OBSERVACOES
    ui::DBEdit *DBEdit2 = nullptr; // CODIGO_TIPO_MOVIMENTACAO
    ui::SpeedButton *b_movimentacao = nullptr;
    QWidget *PnlAlmoxaridadoDestino = nullptr;
    ui::DBEdit *DBEdtAlmoxOrigem = nullptr;
    ui::SpeedButton *b_almoxarifadoOrigem = nullptr;
    ui::DBEdit *DBEdit3 = nullptr; // CODIGO_ALMOXARIFADO_DESTINO
    ui::SpeedButton *SpeedButton1 = nullptr;
    QWidget *PnlOrdemServicoFrotas = nullptr;
    ui::DBEdit *DBEdit5 = nullptr; // SEQUENCIAL_ORDEM_SERVICO (fleet)
    ui::SpeedButton *b_pesquisaOrdemServicoFrotas = nullptr;
    QWidget *PnlOrdemServicoManutencaoIndustrial = nullptr;
    ui::DBEdit *DBEdit4 = nullptr; // NUM_OS_MANUTENCAO_INDUSTRIAL
    ui::SpeedButton *b_pesquisaOrdemServicoManutencaoIndustrial = nullptr;
    QWidget *PainelCliente = nullptr;
    ui::DBEdit *DBEdit6 = nullptr; // CODIGO_CLIENTE
    ui::SpeedButton *SpeedButton6 = nullptr;
    QWidget *pnlBem = nullptr;
    ui::DBEdit *edtBem = nullptr; // CODIGO_BEM
    ui::SpeedButton *btnBem = nullptr;
    QWidget *pnlDocumentoIntegracao = nullptr;
    ui::DBEdit *edtDocumentoIntegracao = nullptr;
    ui::SpeedButton *B_Print = nullptr;

    // Items.
    QGroupBox *GroupBoxItens = nullptr;
    ui::DBGrid *DBGrid1 = nullptr;
    ui::SpeedButton *SpeedButton3 = nullptr; // "A&diciona"
    ui::SpeedButton *SpeedButton4 = nullptr; // "&Modifica"
    ui::SpeedButton *SpeedButton5 = nullptr; // "&Exclui"
    ui::SpeedButton *SpeedButton2 = nullptr; // "&Aprovar"
    ui::SpeedButton *b_estoque = nullptr;    // "Es&toque"

    // The movement type's rules on the header and its panels (also run when the header
    // enters edit).
    void DBEdit2Exit();
    void DBEdtAlmoxOrigemExit();
    void DBEdit3Exit();
    void DBEdit4Exit();
    void DBEdit5Exit();
    void DBEdit6Exit();
    void edtBemExit();

    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    // Approves the current item for its requested quantity, within its consumption quota.
    void SpeedButton2Click();
    // The stock query on the current item's material (also the grid's double click).
    void b_estoqueClick();
    // The printed requisition in the preview window; nothing without items.
    void B_PrintClick();

    // An attended requisition opened for viewing keeps print, leave and item delete.
    void enableForAttended();
    bool industrialPanelShown() const;
    void focusIndustrialOrder();
    // The items of the header's year and number, read again.
    void openItems();

protected:
    void onShow(QObject *sender) override;
    void Novo() override;
    void formActivate() override;
    bool formCloseQuery() override;
    bool formKeyPress(QKeyEvent *event) override;

private:
    void buildHeader();
    void buildItems();
    void connectHandlers();
    void showEmployee();
    void enableItemsOnShow();
    bool approved() const;
    bool isNewHeader() const;
    void setPanel(QWidget *panel, bool on);
    void enablePrint();
    // A new item window for one action, with what the record supplies to it.
    std::unique_ptr<TF_Item_Requisicao_Novo2> itemWindow();
    // The connected user's right over the current item's material group (0 without a row).
    int groupRight(requisicao_detalhe_sql::GroupRight right);
    // Saves `table` now, in a transaction of its own unless one is open.
    void storeNow(db::Query &table);
    // Drops the header when it has no items, as closing the window does.
    void dropEmptyHeader();
    void search(ui::DBEdit *edit, const QString &statement, int resultField, bool wordSearch,
                const char *field, void (TF_Requisicao_Novo_Detalhe::*exit)());

    TF_Requisicao_Novo &list_;
};

} // namespace korva::requisitions
