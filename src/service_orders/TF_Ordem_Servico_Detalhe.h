#pragma once

#include "DataControls.h"
#include "DataSource.h"
#include "Grids.h"
#include "Query.h"
#include "TF_DetailGrid.h"
#include "UpdateSql.h"

#include <QHash>
#include <QStringList>

class QLabel;
class QTabWidget;
class QWidget;

namespace korva::service_orders {

class TF_Ordem_Servico;
class TF_Servico_Terceiro;

// The record window of a service order. Its header controls edit the list's current row
// (the list's data source), so the list's checks guard every save; the pages below show what
// other modules booked against the order, and edit its labour lines and outsourced services,
// which are stored on their own.
class TF_Ordem_Servico_Detalhe : public framework::TF_DetailGrid2
{
    Q_OBJECT

public:
    explicit TF_Ordem_Servico_Detalhe(TF_Ordem_Servico &lista, QWidget *parent = nullptr);
    ~TF_Ordem_Servico_Detalhe() override;

    // Header
    ui::DBEdit *DBEdit1 = nullptr;  // NUMERO_ORDEM_SERVICO
    ui::DBEdit *DBEdit11 = nullptr; // CODIGO_EMPRESA
    ui::DBEdit *DBEdit2 = nullptr;  // DESCRICAO_ORDEM_SERVICO
    ui::DBDateEdit *wwDBDateTimePicker1 = nullptr;
    ui::DBDateEdit *wwDBDateTimePicker2 = nullptr;
    ui::DBEdit *DBEdit3 = nullptr;             // requester
    ui::DBEdit *DBEdit9 = nullptr;             // equipment tag
    ui::DBEdit *DBEdit10 = nullptr;            // cost object
    ui::DBEdit *DBEdit5 = nullptr;             // maintenance type
    ui::DBEdit *DBEdit4 = nullptr;             // risk
    ui::DBEdit *DBEdit7 = nullptr;             // protective equipment
    ui::DBEdit *DBEdit8 = nullptr;             // measure
    ui::DBEdit *DBEdit6 = nullptr;             // priority
    ui::DBEdit *DBEdit13 = nullptr;            // procedure
    ui::DBEdit *DBEdit12 = nullptr;            // first responsible
    ui::DBEdit *DBEdit14 = nullptr;            // second responsible
    ui::DBEdit *DBText13 = nullptr;            // standard execution time, display only
    ui::DBRadioGroup *DBRadioGroup2 = nullptr; // " Tipo ": own / outsourced
    ui::DBRadioGroup *DBRadioGroup1 = nullptr; // " Serviço ": internal / external
    ui::DBRadioGroup *DBRadioGroup3 = nullptr; // " Ordem Serviço ": normal / standing
    ui::DBCheckBox *DBCheckBox1 = nullptr;     // loan

    // Code searches
    ui::SpeedButton *SpeedButton5 = nullptr;
    ui::SpeedButton *btForne = nullptr;
    ui::SpeedButton *btObjeto_Industria = nullptr;
    ui::SpeedButton *btObjeto_Custo = nullptr;
    ui::SpeedButton *btTipo_Manutencao = nullptr;
    ui::SpeedButton *btRisco = nullptr;
    ui::SpeedButton *btSeguranca = nullptr;
    ui::SpeedButton *btProvidencia = nullptr;
    ui::SpeedButton *btPrioridade = nullptr;
    ui::SpeedButton *btProcedimento = nullptr;
    ui::SpeedButton *b_responsavel = nullptr;
    ui::SpeedButton *b_responsavel2 = nullptr;
    // Code-table windows
    ui::SpeedButton *SpeedButton4 = nullptr;
    ui::SpeedButton *SpeedButton3 = nullptr;
    ui::SpeedButton *SpeedButton8 = nullptr;
    ui::SpeedButton *SpeedButton10 = nullptr;
    ui::SpeedButton *SpeedButton6 = nullptr;
    ui::SpeedButton *SpeedButton1 = nullptr;

    // Pages
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabBoletim = nullptr;
    QWidget *TabServicoTerceiro = nullptr;
    QWidget *TabObservacaoOS = nullptr;
    QWidget *TabObservacaoBIS = nullptr;
    QWidget *TabVerificacao = nullptr;
    QWidget *TabItemRequisicao = nullptr;
    QWidget *TabAplicacaoDireta = nullptr;
    QWidget *TabMaoObra = nullptr;

    ui::DBGrid *grdBoletim = nullptr;
    ui::DBGrid *grdServicoTerceiro = nullptr;
    ui::DBMemo *DBMemo1 = nullptr;
    ui::DBGrid *grdObservacao = nullptr;
    ui::DBGrid *grdVerificacao = nullptr;
    ui::DBGrid *grdItemRequisicao = nullptr;
    ui::DBGrid *grdAplicacaoDireta = nullptr;
    ui::DBGrid *grdMaoObra = nullptr;
    QLabel *lbTotalMaoObra = nullptr;

    ui::SpeedButton *adiciona = nullptr;
    ui::SpeedButton *modifica = nullptr;
    ui::SpeedButton *exclui = nullptr;
    ui::SpeedButton *b_adiciona = nullptr;
    ui::SpeedButton *b_modifica = nullptr;
    ui::SpeedButton *b_exclui = nullptr;

    // Side queries, all of the order's key
    db::Query *Q_Item_Ordem_Servico = nullptr;
    ui::DataSource *DS_Item_Ordem_Servico = nullptr;
    db::Query *Q_Servico_Terceiro = nullptr;
    db::UpdateSql UPD_Servico_Terceiro;
    ui::DataSource *DS_Servico_Terceiro = nullptr;
    db::Query *Q_Observacao = nullptr;
    ui::DataSource *DS_Observacao = nullptr;
    db::Query *Q_Verificacao = nullptr;
    ui::DataSource *DS_Verificacao = nullptr;
    db::Query *Q_ItemRequisicao = nullptr;
    ui::DataSource *DS_ItemRequisicao = nullptr;
    db::Query *Q_AplicacaoDireta = nullptr;
    ui::DataSource *DS_AplicacaoDireta = nullptr;
    db::Query *Q_MaoObra = nullptr;
    db::UpdateSql UPD_MaoObra;
    ui::DataSource *DS_MaoObra = nullptr;
    db::Query *Q_DescMaoObra = nullptr;

    TF_Servico_Terceiro *F_Servico_Terceiro = nullptr;

    // The labour suggestions offered by the description column, as last read.
    const QStringList &sugestoesMaoObra() const { return sugestoesMaoObra_; }

protected:
    void onShow(QObject *sender) override;
    void Grava() override;
    bool formKeyPress(QKeyEvent *event) override;

private:
    void buildHeader();
    void buildPages();
    void prepareQueries();
    void bindHeader();
    db::Query &ordem() const;
    bool editando() const;

    // Leave handlers of the code edits.
    void buscaFuncionario(const QString &codigo, const QString &nome);
    void buscaEmpresa();
    void buscaObjetoCusto();
    void buscaTabela(const QString &tabela, const QString &sufixo);
    void buscaObjetoIndustria();
    void ajustaTipoServico();
    void mostraServicoTerceiros();

    void pesquisa(ui::DBEdit *edit, const QString &sql, bool comoTexto);
    template<typename Window> void abreTabela();

    void reabreConsultas();
    void gravaOrdemNova(bool releChave);

    void adicionaClick();
    void modificaClick();
    void excluiClick();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void entraMaoObra();
    void carregaSugestoes();
    void Q_MaoObraBeforePost(db::Query &query);
    void Q_MaoObraAfterPost(db::Query &query);
    void storeLabour();
    void atualizaTotalMaoObra();

    TF_Ordem_Servico &lista_;
    QHash<QWidget *, ui::SpeedButton *> searchOf_; // F3 in a code edit clicks its button
    QStringList sugestoesMaoObra_;
};

} // namespace korva::service_orders
