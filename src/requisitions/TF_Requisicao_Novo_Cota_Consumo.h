#pragma once

#include "framework/PlainForms.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"

#include <QVariant>

class QLabel;

namespace korva::ui {
class DBGrid;
}

namespace korva::requisitions {

// "Detalhes Cota Consumo": the requisitions behind one figure of a consumption quota, for a
// company, cost object and material over whole months of one year.
class TF_Requisicao_Novo_Cota_Consumo : public framework::TF_Single_Form
{
    Q_OBJECT

public:
    // The figure whose requisitions are listed.
    enum class Figure { NaoRetirado, Consumido };

    explicit TF_Requisicao_Novo_Cota_Consumo(QWidget *parent = nullptr);

    db::Query Q_NaoRetirado;
    db::Query Q_Consumido;
    ui::DataSource DS_Detalhes;
    QLabel *lblFiltro = nullptr; // which figure, material, cost object and period
    ui::DBGrid *DBGrid1 = nullptr;

    // Reads the figure's requisitions from the first day of month `firstMonth` to the last day
    // of month `lastMonth` of `year` and shows them in the grid.
    void mostra(Figure figure, const QVariant &company, const QVariant &costObject,
                const QVariant &material, int year, int firstMonth, int lastMonth);
};

} // namespace korva::requisitions
