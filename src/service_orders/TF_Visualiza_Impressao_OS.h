#pragma once

#include "framework/TF_Print_Form.h"

#include <QVariant>

#include <functional>

namespace korva::db {
class Query;
}

namespace korva::ui {
class DataSource;
class GridTableView;
} // namespace korva::ui

namespace korva::service_orders {

// "Impressão Ordem Serviço": the attachments of the equipment of one order, to print or open
// together with the sheets of the orders ticked in the list. "&Visualiza" shows the sheets in
// the configured layout and opens the attachments ticked in "Imprimir"; "&Imprime" prints the
// sheets in layout A and the ticked attachments, then closes.
class TF_Visualiza_Impressao_OS : public framework::TF_Print_Form
{
    Q_OBJECT

public:
    // `storeTickedOrders` empties key 1, stores the orders ticked in the list and says whether
    // there were any. `order` is compared with the order key, `equipment` is the equipment's.
    TF_Visualiza_Impressao_OS(const QVariant &order, const QVariant &equipment,
                              std::function<bool()> storeTickedOrders, QWidget *parent = nullptr);

    db::Query *Q_Anexos = nullptr;
    ui::DataSource *DS_Anexos = nullptr;
    ui::GridTableView *grdAnexos = nullptr;

protected:
    void formShow() override;

private:
    void B_VisualizaClick();
    void B_ImprimeClick();
    void handleAttachments(bool print);

    QVariant order_;
    QVariant equipment_;
    std::function<bool()> storeTickedOrders_;
};

} // namespace korva::service_orders
