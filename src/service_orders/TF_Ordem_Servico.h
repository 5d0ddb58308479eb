#pragma once

#include "framework/NumEdit.h"
#include "framework/TF_EntryGrid.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QTimer;

namespace korva::service_orders {

class TF_Ordem_Servico_Detalhe;

// The service-order list, the module's main window. Its query is also the dataset that the
// record form edits, so the checks before post and delete here guard every save of an order.
class TF_Ordem_Servico : public framework::TF_EntryGrid2
{
    Q_OBJECT

public:
    explicit TF_Ordem_Servico(QWidget *parent = nullptr);

    // Shows the window: modal after the clock check, or modeless without it.
    void ExibeJanela(bool modal);

    // Rebuilds the statement from the filter panel and runs it.
    void Localizar();
    // Whether the current order belongs to a preventive-maintenance plan.
    bool OS_Preventiva();
    // Posts the current row without the checks of a save from the record form and writes it
    // at once, in one transaction (adopting an open one); the row then carries the version its
    // write got. A refused write stores nothing, leaves nothing cached and puts the row back in
    // edit with the values it was to store, then throws.
    void storeAtOnce();
    // Stores the change at once, then shows and stores the situation the database reports, in
    // one transaction (the cancellations of a closing and of a pre-closing). On a failure the
    // order and the row shown stay as stored (the row in edit again if it was), and it throws.
    void storeWithSituation(const std::function<void(db::Query &)> &change);
    // Closes the current order, or cancels its closing, in the closing window; then lists again.
    void b_EncerrarClick();

    // List actions: the current order's pre-closing, and the rows the grid shows.
    void b_PreEncerrarClick();
    void btnExportaExcelClick();
    void B_GraficoClick();

    // Printing the ticked orders (TF_Ordem_ServicoPrint.cpp): the sheets of every ticked row
    // the grid shows, or the attachment window at the first one whose equipment has files.
    void imprimirOrdemServico();
    // Empties key 1 and stores the ticked orders the grid shows; false when none is ticked.
    bool storeTickedOrders();
    // The current order's material requisition: the order's own, or a new one for it, in the
    // requisition record (TF_Ordem_ServicoRequisition.cpp).
    void btnRequisicaoClick();

    db::Query *Q_Ordem_Servico = nullptr;
    db::UpdateSql UpdateSQL_Ordem_Servico;
    ui::DataSource *DS_Ordem_Servico = nullptr;
    db::Query *Q_Troca = nullptr; // holds the statement with the company and field conditions
    db::Query *Q_Empresa = nullptr;
    ui::DBGrid *grdTableOrdemServico = nullptr;
    TF_Ordem_Servico_Detalhe *F_Ordem_Servico_Detalhe = nullptr;

    // Filter panel.
    QComboBox *DBLookupComboBox1 = nullptr; // companies of Q_Empresa; the item data is the key
    ui::DateEdit *deValor1 = nullptr;
    ui::DateEdit *deValor2 = nullptr;
    QComboBox *ComboCampo = nullptr;
    QLineEdit *edValor = nullptr;
    framework::TNumEdit *neValor = nullptr;
    QCheckBox *cbNovas = nullptr;
    QCheckBox *cbAbertas = nullptr;
    QCheckBox *cbEncerradas = nullptr;
    QCheckBox *cbFixas = nullptr;
    QCheckBox *cbPreEncerradas = nullptr;
    QCheckBox *cbAtualiza = nullptr;
    QSpinBox *Tempo = nullptr;
    QTimer *Timer1 = nullptr;
    QLabel *lbContagem = nullptr; // the count of orders under the grid
    QAction *Exibir1 = nullptr;
    ui::FormTranslation *siLang_F_Ordem_Servico = nullptr;

    // List actions.
    ui::SpeedButton *b_PreEncerrar = nullptr;
    ui::SpeedButton *b_Encerrar = nullptr;
    ui::SpeedButton *B_Grafico = nullptr;
    ui::SpeedButton *B_ImprimirOS = nullptr;
    ui::SpeedButton *btnRequisicao = nullptr;
    ui::SpeedButton *btnMarcarTodos = nullptr;
    ui::SpeedButton *btnDesmarcarTodos = nullptr;
    ui::SpeedButton *btnInverterTodos = nullptr;
    ui::SpeedButton *btnExportaExcel = nullptr;

    // The company chosen in the filter: its key, 0 for every company, null for none.
    QVariant chosenCompany() const;

    // The text colour of an order's situation in the list; invalid for an unknown one.
    static QColor situationColour(const QString &situation);

protected:
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_FiltroClick() override;
    void formShow() override;

    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Tick { All, None, Invert };
    void connectActions();
    void connectRequisition();
    void setTicks(Tick tick);
    void connectPrint();
    void setSituation(const QString &situation); // the displayed code and its caption

    bool storingAtOnce_ = false;
    QWidget *countIndent_ = nullptr;
    QFrame *filterPanel_ = nullptr;
    QHBoxLayout *filterLines_[2] = {};
    QList<QWidget *> filterGroups_;
    bool filterOnOneLine_ = false;

    void buildQueries();
    void connectOrders();
    void buildFilterPanel();
    QHBoxLayout *addFilterGroup(const QString &name, const QString &caption, QWidget *buddy);
    void addCompanyAndDates();
    void addFieldCondition();
    void addSituations();
    void addRefresh();
    void arrangeFilterPanel();
    void buildGrid();
    void addGridColumns();
    void colourGrid();
    void setGridPalette();
    void buildFooter();
    void placeCount();
    void buildToolBar();
    void layOutToolBar();

    void fillFieldCombo();
    void fillCompanies();
    void ComboCampoChange();
    QString fieldCondition() const;
    void storeSituations();
    void enableButtons();
    void updateCount();
    void TimerTimer();
    bool anotherWindowActive() const;
    void cbAtualizaClick();

    void Q_Ordem_ServicoBeforeOpen(db::Query &query);
    void Q_Ordem_ServicoAfterOpen(db::Query &query);
    void Q_Ordem_ServicoBeforePost(db::Query &query);
    void Q_Ordem_ServicoBeforeDelete(db::Query &query);
    void Q_Ordem_ServicoAfterInsert(db::Query &query);
    void checkRecord(db::Query &query);
    void checkDuplicateNumber(db::Query &query);
    void convertStopTimes(db::Query &query);
};

} // namespace korva::service_orders
