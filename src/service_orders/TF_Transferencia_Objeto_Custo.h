#pragma once

#include "platform/ui/Form.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <stdexcept>

class QGroupBox;
class QLineEdit;
class QToolBar;

namespace korva::framework {
class TNumEdit;
}

namespace korva::ui {
class SpeedButton;
}

namespace korva::service_orders {

// The codes of an equipment's four recommendations, in the order EPI's (Codigo_Seguranca),
// Providência, Prioridade, Risco. A null code, or one that is in no row of its table, stores
// an empty key.
using RecommendationCodes = std::array<QVariant, 4>;

// An equipment exchange on a service order: the order's equipment is removed and the
// equipment of the code `equipamentoNovo` takes its place.
struct EquipmentExchange
{
    double ordemServico = 0;
    QVariant objetoCustoNovo;  // the cost object the removed equipment receives
    QString equipamentoNovo;   // CODIGO_CTE of the equipment installed
    RecommendationCodes atual; // stored for the removed equipment
    RecommendationCodes novo;  // stored for the installed one
};

// An exchange that may not run; the text is the user's.
class ExchangeRefused : public std::runtime_error
{
public:
    explicit ExchangeRefused(const QString &message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// Reads, without writing, whether the exchange may run on "Data_Base"; throws ExchangeRefused
// when not, in this order: "Você não tem permissão para alterar registros." (no update
// right), "Ordem de Serviço sem Equipamento!", "Objeto Custo não existe!", "Equipamento não
// existe!", "Existe mais de um Equipamento com esse código!", and for a new equipment that is
// the current one, the one it is mounted in, or one of its direct components: "O Equipamento
// Novo é o próprio Equipamento Atual!", "O Equipamento Novo é o equipamento pai do Equipamento
// Atual!", "O Equipamento Novo é componente do Equipamento Atual!".
void checkEquipmentExchange(const EquipmentExchange &exchange);

// The exchange, all or nothing: the two equipment swap their parents and their components,
// the removed one takes `objetoCustoNovo` and the installed one the removed one's former cost
// object, and each stores its recommendations (its row updated, or else inserted). Checks as
// checkEquipmentExchange, inside the transaction. The transaction is its own and committed
// here; inside a caller's transaction it only writes, and the caller commits or rolls back.
// Throws ExchangeRefused, or the DbError of the statement that failed.
void exchangeEquipment(const EquipmentExchange &exchange);

// "Transferência Objeto Custo": the equipment exchange a pre-closing may record. The list
// creates it, sets xSequencial_Ordem_Servico, shows it modally (ShowModal) and reads OK, set
// only when the exchange was stored.
class TF_Transferencia_Objeto_Custo : public ui::Form
{
    Q_OBJECT

public:
    explicit TF_Transferencia_Objeto_Custo(QWidget *parent = nullptr);

    double xSequencial_Ordem_Servico = 0;
    bool OK = false;

    // One recommendation's code (display "0;0;0"), its search button and its description.
    struct RecommendationRow
    {
        framework::TNumEdit *code = nullptr;
        ui::SpeedButton *search = nullptr;
        QLineEdit *description = nullptr;
    };
    using RecommendationRows = std::array<RecommendationRow, 4>;

    QToolBar *ToolBar1 = nullptr;
    ui::SpeedButton *SpeedButton1 = nullptr; // "&Sair": transfers
    ui::SpeedButton *SpeedButton2 = nullptr; // "&Cancela": leaves without transferring

    QGroupBox *gb_Atual = nullptr; // " Atual "
    QLineEdit *ed_Atual_Equipamento = nullptr;
    QLineEdit *ed_Atual_Equipamento_Descricao = nullptr;
    QLineEdit *ed_Atual_Objeto_Custo = nullptr;
    QLineEdit *ed_Atual_Objeto_Custo_Descricao = nullptr;
    QLineEdit *ed_Atual_Objeto_Custo_Novo = nullptr;
    ui::SpeedButton *bt_Atual_Objeto_Custo_Novo = nullptr;
    QLineEdit *ed_Atual_Objeto_Custo_Novo_Descricao = nullptr;
    QGroupBox *gb_Atual_Recomendacoes = nullptr; // " Recomendações "
    RecommendationRows Atual_Recomendacoes;      // ed_Atual_Seguranca ... ed_Atual_Risco

    QGroupBox *gb_Novo = nullptr; // " Novo "
    QLineEdit *ed_Novo_Equipamento_Novo = nullptr;
    ui::SpeedButton *bt_Novo_Equipamento_Novo = nullptr;
    QLineEdit *ed_Novo_Equipamento_Novo_Descricao = nullptr;
    QLineEdit *ed_Novo_Objeto_Custo_Atual = nullptr;
    QLineEdit *ed_Novo_Objeto_Custo_Atual_Descricao = nullptr;
    QLineEdit *ed_Novo_Objeto_Custo_Novo = nullptr;
    QLineEdit *ed_Novo_Objeto_Custo_Novo_Descricao = nullptr;
    QGroupBox *gb_Novo_Recomendacoes = nullptr; // " Recomendações "
    RecommendationRows Novo_Recomendacoes;      // ed_Novo_Seguranca ... ed_Novo_Risco

    // Leaving a field.
    void ed_Atual_Objeto_Custo_NovoExit();
    void ed_Novo_Equipamento_NovoExit();
    void RecommendationExit(const RecommendationRow &row, int kind);

    void bt_Atual_Objeto_Custo_NovoClick();
    void bt_Novo_Equipamento_NovoClick();
    void RecommendationSearch(const RecommendationRow &row, int kind);

    void SpeedButton1Click(); // the transfer
    void SpeedButton2Click(); // cancel

    // What the fields hold now, as the transfer takes it.
    EquipmentExchange typedExchange() const;

protected:
    void formShow() override;
    bool formKeyPress(QKeyEvent *event) override;

private:
    void buildToolBar();
    QGroupBox *buildCurrentGroup();
    QGroupBox *buildNewGroup();
    QGroupBox *buildRecommendations(const QString &name, const QString &prefix,
                                    RecommendationRows &rows);
    void onExit(QWidget *edit, std::function<void()> handler);

    QHash<QWidget *, std::function<void()>> exitHandlers_;
    QHash<QWidget *, ui::SpeedButton *> searchButtons_; // F3 in an edit presses its button
};

} // namespace korva::service_orders
