#pragma once

#include "framework/PlainForms.h"
#include "platform/db/UpdateSql.h"

#include <QLineEdit>
#include <QPointer>

#include <vector>

class QGroupBox;
class QLabel;
class QTabWidget;

namespace korva::db {
class Query;
}

namespace korva::ui {
class DataSource;
class DBEdit;
class DBMemo;
class GridTableView;
} // namespace korva::ui

namespace korva::service_orders {

class TF_EncerramentoOrdemServicoAnalise;
class TF_EncerramentoOrdemServicoTransferenciaAtivo;
class TF_Ordem_Servico;

// The closing date and time, typed as "dd/mm/aaaa hh:mm"; empty is allowed (and refused by the
// closing itself).
class DateTimeMaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateTimeMaskEdit(QWidget *parent = nullptr);

    bool isEmpty() const;                     // no digit typed
    QDateTime dateTime() const;               // invalid when empty or not a date and time
    void setDateTime(const QDateTime &value); // an invalid one empties the edit
};

// Closes a pre-closed order, or cancels the closing of a closed one, on the current row of the
// list (its MainTable): the closing date and user, the sector stop times and the notes are
// stored with the row at once; the asset transfers and failure analyses of the order are kept
// on two pages and stored by their own dialogs. From its show until a store or B_Sair the list
// row is in edit.
class TF_Encerramento_Ordem_Servico : public framework::PlainForm
{
    Q_OBJECT

public:
    explicit TF_Encerramento_Ordem_Servico(TF_Ordem_Servico &list, QWidget *parent = nullptr);
    ~TF_Encerramento_Ordem_Servico() override;

    QPointer<db::Query> MainTable; // the list's Q_Ordem_Servico
    ui::DataSource *DS_Ordem_Servico = nullptr;

    ui::SpeedButton *B_OK = nullptr;
    ui::SpeedButton *B_Sair = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Sair1 = nullptr;

    // The order (never edited here).
    QWidget *Panel_Ordem = nullptr;
    QLabel *lblNumero = nullptr;   // "Ordem Serviço"
    ui::DBEdit *DBEdit1 = nullptr; // Numero_Ordem_Servico
    ui::DBEdit *DBText1 = nullptr; // Descricao_Ordem_Servico, beside the number
    // The closing (top panel) and the stop times.
    QWidget *Panel_Topo = nullptr;
    QLabel *lblEncerramento = nullptr; // "Encerramento"
    DateTimeMaskEdit *deDataEncerramento = nullptr;
    QGroupBox *gbInterrupcao = nullptr;     // "Interrupção Setor"
    QLabel *lblParadaTotal = nullptr;       // "Parada Total"
    ui::DBEdit *edtParadaTotal = nullptr;   // DESC_HORARIO_PARADA_TOTAL, mask "!90:00;1;_"
    QLabel *lblParadaParcial = nullptr;     // "Parada Parcial"
    ui::DBEdit *edtParadaParcial = nullptr; // DESC_HORARIO_PARADA_PARCIAL
    // The pages.
    QTabWidget *PageControl1 = nullptr;
    QWidget *tsTransferencia = nullptr; // "Transferência Ativo"
    ui::GridTableView *grdTransferencia = nullptr;
    QWidget *Panel_BotoesTransferencia = nullptr;
    ui::SpeedButton *btnAdicionaTransferencia = nullptr;
    ui::SpeedButton *btnAlteraTransferencia = nullptr;
    ui::SpeedButton *btnExcluiTransferencia = nullptr;
    QWidget *tsAnalise = nullptr; // "Análise Falha"
    ui::GridTableView *grdAnalise = nullptr;
    QWidget *Panel_BotoesAnalise = nullptr;
    ui::SpeedButton *btnAdicionaAnalise = nullptr;
    ui::SpeedButton *btnAlteraAnalise = nullptr;
    ui::SpeedButton *btnExcluiAnalise = nullptr;
    // The notes (bottom panel).
    QWidget *Panel_Rodape = nullptr;
    QLabel *lblObservacao = nullptr; // "Observações"
    ui::DBMemo *DBMemo1 = nullptr;   // Observacao

    db::Query *Q_TransferenciaAtivo = nullptr;
    db::UpdateSql uptTransferenciaAtivo;
    ui::DataSource *DS_TransferenciaAtivo = nullptr;
    db::Query *Q_AnaliseFalha = nullptr;
    db::UpdateSql updAnaliseFalha;
    ui::DataSource *DS_AnaliseFalha = nullptr;

    TF_EncerramentoOrdemServicoTransferenciaAtivo *F_TransferenciaAtivo = nullptr;
    TF_EncerramentoOrdemServicoAnalise *F_Analise = nullptr;

    void B_OKClick();
    void B_SairClick();
    void edtParadaTotalExit();
    void edtParadaParcialExit();

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildOrder();
    void buildClosing();
    void buildPages();
    // A page: its banded grid, and the add, change and delete buttons at its right (named
    // after `subject`).
    QWidget *addPage(const QString &name, const QString &caption, const QString &subject,
                     ui::DataSource *source, ui::GridTableView *&grid, QWidget *&buttons,
                     ui::SpeedButton *&add, ui::SpeedButton *&change, ui::SpeedButton *&remove);
    void buildNotes();
    void buildQueries();
    void connectHandlers();

    db::Query &order() const;
    bool orderClosed() const;
    // The controls that a closed order locks.
    std::vector<QWidget *> lockableParts() const;
    void openPages();
    // Every "_" of the typed stop time becomes "0"; a time that converts is written as a
    // fraction of a day when it differs from the stored one (empty or invalid: unchanged).
    void convertStopTime(const QString &typedField, const QString &numberField);
    void takeStopTimes();

    void closeOrder();
    void cancelClosing();
    // Puts the row back as it was read and in edit again, after a failed cancellation.

    TF_Ordem_Servico &list_;
};

} // namespace korva::service_orders
