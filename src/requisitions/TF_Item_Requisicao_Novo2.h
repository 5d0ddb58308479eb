#pragma once

#include "framework/TF_DetailGrid.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace korva::ui {
class DataSource;
class DBEdit;
class SpeedButton;
} // namespace korva::ui

namespace korva::requisitions {

// Sets up the item query of a requisition (parameters ANO_REQUISICAO, NUMERO_REQUISICAO)
// with its stored-row statements; the update object must outlive the query's use.
void prepareItemRequisicao(db::Query &Q_Item_Requisicao, db::UpdateSql &UPD_Item_Requisicao);

// What the header says about the items, read from its current row: ATENDIDA as the list
// shows it ("Sim", "Não", "Cancelada") whether the row carries the text or the stored 0/1.
QString atendidaOf(db::Query &Q_Requisicao);

// One item of a stock requisition ("Itens da Requisição"). Its controls edit the current row
// of `DS_Item_Requisicao`'s dataset; the constructor hangs the item's defaults and its post
// checks on that dataset. Header values come from the current row of `Q_Requisicao`.
class TF_Item_Requisicao_Novo2 : public framework::TF_DetailGrid2
{
    Q_OBJECT

public:
    TF_Item_Requisicao_Novo2(ui::DataSource &DS_Item_Requisicao, db::Query &Q_Requisicao,
                             QWidget *parent = nullptr);
    ~TF_Item_Requisicao_Novo2() override;

    // Published state.
    int ano = 0;
    int mes = 0;
    double controla_cota_consumo = 0;
    int plano_contas_unificado = 0;
    bool setouAlmoxarifado = false;
    QVariant codigoAlmoxarifado;
    QVariant codigoAlmoxarifadoAnt;

    // What the requisition record supplies. permiteAlterarRequisicao: the user may change an
    // attended requisition (none: may not). destinationPanelVisible: the record shows its
    // destination stockroom (a transfer), which fixes the item's stockroom to the origin.
    // AtualizaFuncionario: stores the header with the employee of Edit1, or with its own when
    // Edit1 is not shown and no employee comes (a refusal throws).
    std::function<bool()> permiteAlterarRequisicao;
    std::function<bool()> destinationPanelVisible;
    std::function<void(const QVariant &employee)> AtualizaFuncionario;
    // The purchase request for a shortfall (material, quantity, cost object, requester): the
    // purchase-request record, run modally; the item is not stored either way.
    std::function<void(const QVariant &material, double quantity, const QVariant &costObject,
                       const QVariant &requester)>
        CriaSolicitacao;

    // Controls (names as the suite's other modules know them).
    QLabel *Label7 = nullptr; // "Funcionário"
    QLineEdit *Edit1 = nullptr;
    ui::SpeedButton *b_Funcionario = nullptr;
    QLabel *Label6 = nullptr;      // the employee's name
    ui::DBEdit *DBEdit1 = nullptr; // CODIGO_MATERIAL
    ui::SpeedButton *b_material = nullptr;
    ui::DBEdit *DBText1 = nullptr; // Nome Material
    ui::DBEdit *DBEdit4 = nullptr; // CODIGO_ALMOXARIFADO
    ui::SpeedButton *b_almoxarifado = nullptr;
    ui::DBEdit *DBText3 = nullptr;  // Descricao Almoxarifado
    ui::DBEdit *DBText15 = nullptr; // ENDERECO_ALMOXARIFADO
    QWidget *pnlEquipamento = nullptr;
    ui::DBEdit *edtBem = nullptr; // CODIGO_BEM
    ui::SpeedButton *b_equipamento = nullptr;
    ui::DBEdit *DBText7 = nullptr; // DESCRICAO_BEM
    QLabel *Label8 = nullptr;      // "Empenho" or "Conta Contábil"
    ui::DBEdit *DBEdit5 = nullptr; // CODIGO_EMPENHO
    ui::SpeedButton *SpeedButton1 = nullptr;
    ui::DBEdit *DBText6 = nullptr; // DESCRICAO_EMPENHO
    ui::DBEdit *DBEdit3 = nullptr; // CODIGO_OBJETO_CUSTO
    ui::SpeedButton *b_objeto_custo = nullptr;
    ui::DBEdit *DBText2 = nullptr;  // Descrição Objeto Custo
    ui::DBEdit *DBEdit2 = nullptr;  // QUANTIDADE_DIGITADA
    ui::DBEdit *DBEdit11 = nullptr; // CODIGO_UNIDADE_DIGITADA
    ui::SpeedButton *b_unidade = nullptr;
    QLabel *DBText4 = nullptr;      // QUANTIDADE_REQUISITADA and the stock unit
    QLabel *DBText16 = nullptr;     // CUSTO_MEDIO
    QLabel *DBText17 = nullptr;     // VALOR_SAIDA
    QLabel *DBText18 = nullptr;     // USUARIO_CRIACAO
    QGroupBox *GroupBox1 = nullptr; // "Posição de Estoque"
    QLabel *Panel1 = nullptr;
    QLabel *lblEstoqueFisico = nullptr;
    QLabel *lblReservado = nullptr;
    QLabel *lblDisponivel = nullptr;
    QGroupBox *GroupBox2 = nullptr; // "Cota Consumo mm/yyyy"
    QLabel *Panel2 = nullptr;
    QLabel *lblCota = nullptr;
    QLabel *lblNaoRetirado = nullptr;
    QLabel *lblConsumido = nullptr;
    QLabel *lblSaldoCota = nullptr;

    // Side queries, open while the window lives.
    std::unique_ptr<db::Query> Q_PosicaoEstoque;
    std::unique_ptr<db::Query> Q_CotaConsumo;
    std::unique_ptr<db::Query> Q_ContaContabil;
    std::unique_ptr<db::Query> Q_CustoMedio;

    // Field rules.
    void Edit1Enter();
    void Edit1Exit();
    void DBEdit1Exit();
    void DBEdit4Exit();
    void DBEdit2Exit();
    void DBEdit11Exit();
    void DBEdit3Exit();
    void DBEdit5Exit() { ValidaContaContabil(); }
    void edtBemExit();
    void verificaAlmoxarifado(const QVariant &Material, const QVariant &Empresa);
    QString ValidaAlmoxarifado(const QVariant &codigo_almoxarifado, const QVariant &codigo_empresa,
                               const QVariant &codigo_material);
    void ValidaContaContabil();
    void verifica_conta_contabil(const QVariant &codigo_empenho);
    void AtualizaEnderecoAlmoxarifado();
    void AtualizaCustoMedio();
    // The purchase offer for a "PC" material beyond the stock on hand; false stops the save.
    bool Solicita_Compra();
    // Refuses `quantity` of the current item without a consumption quota for its material and
    // cost object in the requisition's month, or beyond that quota's balance.
    void checkConsumptionQuota(double quantity);

    // Searches.
    void b_FuncionarioClick();
    void b_materialClick();
    void b_almoxarifadoClick();
    void b_objeto_custoClick();
    void SpeedButton1Click();
    void b_unidadeClick();
    void b_equipamentoClick();

    // The show handler without showing the window: prepares the side queries for the post
    // checks (the per-item approval of the record runs it this way).
    void prepare() { onShow(nullptr); }

protected:
    void onShow(QObject *sender) override;
    void Novo() override;
    void Grava() override;
    void formActivate() override;
    void formClose() override;
    bool formKeyPress(QKeyEvent *event) override;

private:
    db::Query &item() const;
    QVariant headerValue(const char *field) const;
    QVariant company() const;
    QString label() const;
    bool mayChangeAttended() const;
    void refreshStockPanel();
    void refreshQuotaPanel();
    void showFigures();
    void enableStockroom(bool enabled);
    void Q_Item_RequisicaoBeforePost(db::Query &query);
    void Q_Item_RequisicaoNewRecord(db::Query &query);

    QPointer<db::Query> Q_Item_Requisicao_;
    db::Query &Q_Requisicao_;
    bool carryStockroom_ = false; // the last save was the first half of "&Novo"
};

} // namespace korva::requisitions
