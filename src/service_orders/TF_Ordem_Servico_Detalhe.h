#pragma once

#include "framework/TF_DetailGrid.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <vector>

class QGridLayout;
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
    explicit TF_Ordem_Servico_Detalhe(TF_Ordem_Servico &list, QWidget *parent = nullptr);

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
    const QStringList &labourSuggestions() const { return labourSuggestions_; }

protected:
    void onShow(QObject *sender) override;
    void Grava() override;
    bool formKeyPress(QKeyEvent *event) override;

private:
    // A code of the header: its row on the header's grid (column 0 or 2), its edit, search
    // button, the description beside it, what leaving it looks up, what its search lists and,
    // for a code table, the button of the table's window.
    struct CodeRow
    {
        int row;
        int column;
        QString label;
        ui::DBEdit *TF_Ordem_Servico_Detalhe::*edit;
        QString editName;
        int editWidth;
        QString field;
        ui::SpeedButton *TF_Ordem_Servico_Detalhe::*search;
        QString searchName;
        QString searchSql;
        bool searchesText; // the search's code goes into the field as text
        QString description;
        std::function<void()> lookUp;
        ui::SpeedButton *TF_Ordem_Servico_Detalhe::*table = nullptr;
        QString tableName;
        std::function<void()> openTable;
    };
    std::vector<CodeRow> codeRows();

    void prepareQueries();
    void prepareSideQueries();
    void prepareLabour();

    void buildHeader();
    void addOrderNumber(QGridLayout *grid);
    void addCodeRow(QGridLayout *grid, const CodeRow &row);
    void addRequestAndDates(QGridLayout *grid);
    void addStandardTime(QGridLayout *grid);
    void addKinds(QGridLayout *grid);
    void connectKinds();
    void bindHeader();

    void buildPages();
    QWidget *addPage(const QString &name, const QString &caption);
    void buildBulletinPage();
    void buildOutsourcedPage();
    void buildNotesPages();
    void buildChecklistPage();
    void buildRequisitionPage();
    void buildDirectPurchasePage();
    void buildLabourPage();
    void connectLabourPage();

    db::Query &order() const;
    bool editing() const;

    // What leaving a code looks up.
    void lookUpEmployee(const QString &codeField, const QString &nameField);
    void lookUpCompany();
    void lookUpCostObject();
    void lookUpCodeTable(const QString &table, const QString &suffix);
    void lookUpEquipment();
    void fillEquipmentDefaults(const QVariant &equipment);
    void adjustServiceKind();
    void showOutsourcedPage();
    void showChecklistPage();

    void search(ui::DBEdit *edit, const QString &sql, bool asText);
    template<typename Window> void openTable();

    void reopenPages();
    void storeNewOrder(bool readKeyBack);

    void adicionaClick();
    void modificaClick();
    void excluiClick();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void enterLabourPage();
    void loadLabourSuggestions();
    void Q_MaoObraBeforePost(db::Query &query);
    [[noreturn]] void refuseLabourLine(const QString &message);
    void Q_MaoObraAfterPost(db::Query &query);
    void storeLabour();
    void updateLabourTotal();

    TF_Ordem_Servico &list_;
    QHash<QWidget *, ui::SpeedButton *> searchOf_; // F3 in a code edit clicks its button
    QStringList labourSuggestions_;
    QVariant versionWritten_; // by the save under way, read inside its transaction
};

} // namespace korva::service_orders
