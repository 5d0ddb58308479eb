#pragma once

#include "framework/PlainForms.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "requisitions/TF_Requisicao_Novo_Cota_Consumo.h"

#include <QString>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace korva::ui {
class DBEdit;
class DBGrid;
} // namespace korva::ui

namespace korva::requisitions {

struct QuotaItem;
class TF_Requisicao_Novo;

// "Aprovar Requisição": the items of the list's current requisition, approved one by one (for
// the quantity typed in "Qtd. Aprovada", else the requested one), rejected, or all at once,
// within the consumption quota of each item's material and cost object; the quota of the
// current item, with the requisitions behind two of its figures. In view mode (consulta 1)
// nothing is approved and nothing typed.
class TF_Aprovar_Requisicao_Novo : public framework::TF_Single_Form
{
    Q_OBJECT

public:
    explicit TF_Aprovar_Requisicao_Novo(TF_Requisicao_Novo &list, QWidget *parent = nullptr);
    ~TF_Aprovar_Requisicao_Novo() override;

    int consulta = 0;     // 1: view mode
    QString nome_usuario; // the approver, trimmed and upper-cased
    int ano = 0;          // of the header
    int mes = 0;          // of the header's date
    int mes_inicial = 0;  // the quota period the details show
    int mes_final = 0;

    db::UpdateSql UpdateSQL1;
    db::Query Q_Item_Requisicao;
    ui::DataSource DS_Item_Requisicao;
    db::Query Q_CotaConsumo;

    ui::DBEdit *DBText1 = nullptr;        // "Requisição"
    ui::DBEdit *DBText2 = nullptr;        // "Data"
    ui::DBEdit *DBText3 = nullptr;        // "Solicitante"
    QRadioButton *RadioButton3 = nullptr; // "Todas"
    QRadioButton *RadioButton1 = nullptr; // "Aguardando aprovação / Não aprovadas"
    QRadioButton *RadioButton2 = nullptr; // "Aprovadas"
    ui::SpeedButton *b_aprovar = nullptr;
    ui::SpeedButton *b_nao_aprovar = nullptr;
    ui::SpeedButton *b_aprovar_todas = nullptr;
    ui::DBGrid *DBGrid1 = nullptr;
    QGroupBox *GroupBox1 = nullptr; // the current item's quota
    QLabel *lblObjetoCusto = nullptr;
    QLabel *lblCota = nullptr;
    QLabel *lblNaoRetirado = nullptr; // a link to its requisitions
    QLabel *lblConsumido = nullptr;   // a link to its requisitions
    QLabel *lblSaldo = nullptr;

    // Reads the items of the shown view again (typed values are lost) and the enabling.
    void AtivaQuery();
    // The quota box for the current item.
    void AtivaCota();
    // The first month of the quota period of kind `tipo_cota` holding `mes`, into mes_inicial.
    void atualiza_meses(int mes, const QString &tipo_cota);

    void b_aprovarClick();
    void b_nao_aprovarClick();
    void b_aprovar_todasClick();
    // The requisitions behind "Não Retirado" or "Consumido", when the figure is shown.
    void mostraDetalhes(TF_Requisicao_Novo_Cota_Consumo::Figure figure);

protected:
    void formShow() override;
    void formActivate() override;

private:
    void buildHeader();
    void buildGrid();
    void buildQuotaBox();
    void enableButtons();
    QVariant headerValue(const char *field) const;
    QVariant itemValue(const char *field);
    bool hasCurrentItem() const;
    // The approver's right over the group of the current item (autoriza_requisicao = 1).
    bool mayApprove(const QVariant &grupo, const QVariant &familia) const;
    // The same for the current item; without it the user is told and the items read again.
    bool currentItemMayChange();
    QuotaItem quotaItem(const QVariant &costObject, const QVariant &material) const;
    // Writes the items' cached changes now.
    void writeItems();
    void registraAutorizante();
    // After an approval or a rejection: the grid focused, the items and the quota read again.
    void afterAction();
    void Q_Item_RequisicaoBeforePost(db::Query &query);

    TF_Requisicao_Novo &list_;
};

} // namespace korva::requisitions
