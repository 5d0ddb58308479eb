#pragma once

#include "framework/PlainForms.h"
#include "platform/db/Query.h"

#include <vector>

class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QHorizontalStackedBarSeries;

namespace korva::service_orders {

// How many of the listed orders stand in each situation, as horizontal bars: new orders on
// top, closed ones at the bottom. The list stores the orders' keys before showing it.
class TF_Grafico_Totais_OS : public framework::PlainForm
{
    Q_OBJECT

public:
    explicit TF_Grafico_Totais_OS(QWidget *parent = nullptr);

    db::Query *Q_Totais_OS = nullptr;
    QChartView *DBChart1 = nullptr;
    // One bar set per situation in the order read, each with its count in its own position
    // only (the first set in the top position), so every bar takes its own colour.
    QHorizontalStackedBarSeries *Series1 = nullptr;
    ui::SpeedButton *B_Sair = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildChart();
    void fillChart();
    void placeMarks();

    QChart *chart_ = nullptr;
    std::vector<QGraphicsSimpleTextItem *> marks_; // label and share beside each bar
};

} // namespace korva::service_orders
