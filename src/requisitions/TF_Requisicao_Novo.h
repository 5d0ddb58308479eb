#pragma once

#include "framework/TF_EntryGrid.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace korva::requisitions {

class TF_Requisicao_Novo_Detalhe;

// The stock requisitions of one company. Besides the list it owns the header the record
// window edits: Q_Requisicao with its stored-row statements, its defaults for a new row and
// its checks before post and delete. The service-order list drives it without showing it.
class TF_Requisicao_Novo : public framework::TF_EntryGrid2
{
    Q_OBJECT

public:
    explicit TF_Requisicao_Novo(QWidget *parent = nullptr);
    ~TF_Requisicao_Novo() override;

    db::Query *Q_Requisicao = nullptr;
    db::UpdateSql UpdateSQL1;
    ui::DataSource *DSQ_Requisicao = nullptr;
    db::Query *Q_Empresa = nullptr;
    db::Query *Q_Funcionario = nullptr; // EXCLUIR_REQUISICAO of the connected user
    TF_Requisicao_Novo_Detalhe *F_Requisicao_Novo_Detalhe = nullptr;

    QComboBox *Combo_Empresa = nullptr; // item data: the company's key
    ui::DateEdit *DataInicialEd = nullptr;
    ui::DateEdit *DataFinalEd = nullptr;
    QLineEdit *edtTipoMovimentacao = nullptr;
    ui::SpeedButton *b_tipo = nullptr;
    QLabel *lbltipomov = nullptr;
    QRadioButton *rbReqMat = nullptr;
    QRadioButton *rbReqMatFunc = nullptr;
    QCheckBox *CheckNAtendidas = nullptr;
    QCheckBox *CheckAtendidas = nullptr;
    QCheckBox *CheckCanceladas = nullptr;
    QCheckBox *CheckExpiradas = nullptr;
    ui::SpeedButton *B_Pesquisa = nullptr;
    ui::SpeedButton *sbConsultar = nullptr;
    ui::SpeedButton *sbAprovar = nullptr;
    ui::DBGrid *DBGrid1 = nullptr;

    int executa_show = 1;
    double vCodigoTipoMovimentacaoOS = 0; // movement type imposed by a service order
    double vOrdemServico = 0;             // that order's key

    // The show handling without displaying the window (the service-order path runs it).
    void FormShow();
    void edtTipoMovimentacaoExit();
    void b_tipoClick();
    void B_PesquisaClick() { localiza(); }
    void localiza();
    // New requisition with B_Novo as sender, change of the current one with B_Altera.
    void B_NovoClick(QObject *sender);

    // The connected user's name, read when the window was created.
    const QString &userName() const { return userName_; }
    // EXCLUIR_REQUISICAO of the connected user (empty reads 0).
    int excluirRequisicao() const;
    // Whether the connected user may keep changing the current, attended requisition.
    int permiteAlterarRequisicao();
    int permiteAlterarRequisicaoContabil();
    // The display ATENDIDA of the current row: "Sim", "Não", "Cancelada" or empty.
    QString attendedText() const;
    bool employeesVariant() const;
    QVariant currentCompany() const;
    // The enabling after every move in the list.
    void enableCommands();
    // The user name and password confirmation that deleting and approving need when the
    // configuration asks for it (UTILIZA_REQUISICAO 1): false when it was cancelled, and the
    // action ends quietly; true when it is not asked for or was confirmed.
    bool confirmaSenhaSeExigida();

    // Whether the current requisition's requester is the connected user or one of his
    // subordinates; tells the user when it is not.
    bool pertenceAoFuncionario();
    // The approval window on the current requisition, in view mode ("C&onsultar") or for the
    // connected user to approve ("A&provar").
    void sbConsultarClick();
    void sbAprovarClick();

protected:
    void B_NovoClick() override { B_NovoClick(B_Novo); }
    void B_AlteraClick() override { B_NovoClick(B_Altera); }
    void B_ExcluiClick() override;
    void formShow() override;

private:
    void buildQueries();
    void buildFilterPanel();
    void buildGrid();
    void statusClick();
    void fillCompanies();
    void setListParameters(int attended, int cancelled, int expired);
    int readAttendedFlag() const;
    int permiteAlterar(bool requireAttended);
    // "C&onsultar" and "A&provar" while the list has rows.
    void enableApproval();

    void Q_RequisicaoNewRecord(db::Query &query);
    void Q_RequisicaoBeforePost(db::Query &query);
    void Q_RequisicaoBeforeDelete(db::Query &query);

    QWidget *kindPanel_ = nullptr; // the kind's caption and radio buttons
    QString userName_;
    bool building_ = true;
};

} // namespace korva::requisitions
