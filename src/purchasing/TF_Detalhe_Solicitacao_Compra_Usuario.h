#pragma once

#include "framework/TF_DetailGrid.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QTabWidget;
class QWidget;

namespace korva::ui {
class DataSource;
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class SpeedButton;
} // namespace korva::ui

namespace korva::purchasing {

class PurchaseRequestAttachments;

// One purchase request ("Detalhe Solicitação de Compra"). Its controls edit the current row of
// the list's DS_MainTable; the post checks live with the list (they hang on its dataset).
// Beside the entry it shows the material's stock, consumption and pending purchases.
class TF_Detalhe_Solicitacao_Compra_Usuario : public framework::TF_DetailGrid2
{
    Q_OBJECT

public:
    explicit TF_Detalhe_Solicitacao_Compra_Usuario(ui::DataSource &DS_MainTable,
                                                   QWidget *parent = nullptr);
    ~TF_Detalhe_Solicitacao_Compra_Usuario() override;

    // Configuration read at every show.
    int plano_contas_unificado = 0;
    int Utiliza_Baixa_Solicit_Compra = 0;

    // A new request prefilled from a requisition item, shown modally.
    void CriaSolicitacao(db::Query &MTable, double CodigoMaterial, double Quantidade,
                         double CodigoObjetoCusto, double CodigoSolicitante);

    // Controls (names as the suite's other modules know them).
    ui::DBRadioGroup *AdrockDBRadioGroup1 = nullptr; // TIPO
    ui::DBEdit *DBEdit7 = nullptr;                   // NUMERO_SOLICITACAO
    ui::DBEdit *DBEdit8 = nullptr;                   // ANO_SOLICITACAO
    ui::DBEdit *DBEdit1 = nullptr;                   // CODIGO_EMPRESA
    ui::SpeedButton *b_Empresa = nullptr;
    ui::DBEdit *DBTxtEmpresa = nullptr;                 // RAZAO_SOCIAL
    ui::DBDateEdit *AdrockDBDateTimeEdit1 = nullptr;    // DATA
    QTabWidget *PageControl1 = nullptr;                 // "Geral", "Anexos"
    QWidget *TabGeral = nullptr;
    QWidget *TabAnexos = nullptr;
    PurchaseRequestAttachments *Anexos = nullptr; // the page's grid over Q_Anexos
    ui::DBEdit *DBEdit2 = nullptr; // CODIGO_MATERIAL
    ui::SpeedButton *SpeedButton6 = nullptr;
    ui::DBEdit *DBTxtMaterial = nullptr; // MATERIAL
    ui::DBEdit *DBEdit3 = nullptr;       // QUANTIDADE
    ui::DBEdit *DBTxtQuantidade = nullptr; // UNIDADE_MEDIDA
    ui::DBDateEdit *AdrockDBDateTimeEdit2 = nullptr; // PREVISAO_ENTREGA
    ui::DBEdit *DBEdit5 = nullptr;                   // MARCA
    ui::DBEdit *DBText2 = nullptr;                   // FAMILIA
    ui::DBEdit *DBText3 = nullptr;                   // GRUPO
    ui::DBEdit *DBEdit13 = nullptr;                  // CODIGO_ALMOXARIFADO
    ui::SpeedButton *B_Almoxarifado = nullptr;
    ui::DBEdit *DBTxtAlmoxarifado = nullptr; // NOME_ALMOXARIFADO
    ui::DBEdit *DBEdit11 = nullptr;          // CODIGO_FUNCIONARIO
    ui::SpeedButton *b_usuario = nullptr;
    ui::DBEdit *DBTxtSolicitante = nullptr; // NOME_FUNCIONARIO
    ui::DBEdit *edtOrdemServico = nullptr;  // SEQUENCIAL_ORDEM_SERVICO
    ui::SpeedButton *btnOrdemServico = nullptr;
    QLabel *txtOrdemServico = nullptr;
    ui::DBMemo *DBMemo1 = nullptr;         // OBSERVACAO
    ui::DBMemo *DBMemo2 = nullptr;         // USO_INTERNO
    ui::DBCheckBox *DBCheckBox1 = nullptr; // PRIORIDADE
    QGroupBox *GroupBox1 = nullptr;        // "Classificação Consumo"
    ui::DBEdit *DBEdit12 = nullptr;        // CODIGO_OBJETO_CUSTO_ORCAMENTO
    ui::SpeedButton *SpeedButton4 = nullptr;
    ui::DBEdit *DBText4 = nullptr;  // DESC_OBJETO_CUSTO_ORCAMENTO
    ui::DBEdit *DBEdit14 = nullptr; // CODIGO_EMPENHO
    ui::SpeedButton *SpeedButton5 = nullptr;
    ui::DBEdit *DBText1 = nullptr; // DESCRICAO_EMPENHO
    QLabel *Label15 = nullptr;     // "Empenho" or "Conta Contábil"
    QGroupBox *GrupoEstoque = nullptr;
    QLabel *lblAtual = nullptr;
    QLabel *lblMinimo = nullptr;
    QLabel *lblMaximo = nullptr;
    QGroupBox *GrupoConsumo = nullptr;
    QLabel *lblMesAtual = nullptr;
    QLabel *lblMesAnterior = nullptr;
    QLabel *lblConsumoMedio = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *lblSolicitacoesPendentes = nullptr;
    ui::SpeedButton *B_SolicitacoesPendentes = nullptr;
    QLabel *lblOrdensPendentes = nullptr;
    QLabel *lblUltimaCompra = nullptr;

    // Ledger account data of the last verifica_conta_contabil.
    std::unique_ptr<db::Query> Q_ContaContabil;

    // Field rules.
    void AdrockDBRadioGroup1Click();
    bool VerificaAplicacaoDireta();
    void DBEdit1Exit();
    void DBEdit13Exit();
    void DBEdit2Exit();
    void DBEdit11Exit();
    void edtOrdemServicoExit();
    void AtualizaPosicaoMaterial(const QVariant &material);

    // Budget code, ledger account and cost object.
    void VerificaPermissaoEmpenho();
    void verifica_conta_contabil(const QVariant &codigo_empenho);
    void DBEdit14Exit();
    void DBEdit12Exit();
    void proposeFromGroup();
    void proposeOnMaterialEntry();

    // Searches.
    void b_EmpresaClick();
    void B_AlmoxarifadoClick();
    void SpeedButton6Click();
    void b_usuarioClick();
    void btnOrdemServicoClick();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void B_SolicitacoesPendentesClick();

protected:
    void onShow(QObject *sender) override;
    void Novo() override;
    void formClose() override;
    bool formKeyPress(QKeyEvent *event) override;

private:
    db::Query &request() const;
    QVariant value(const char *field) const;
    void setValue(const char *field, const QVariant &value);
    bool unifiedChart() const { return plano_contas_unificado == 1; }
    bool stockType() const;
    void fitGroupBox1();
    void readMaterialData(const QVariant &material);
    // The group's allowed accounts; with a code, only that code's row.
    std::unique_ptr<db::Query> allowedAccounts(const QVariant &code);

    QPointer<db::Query> MainTable_;
};

} // namespace korva::purchasing
