/*
 * Shows one horizontal bar per row of the totals query, with a text mark beside each bar giving
 * its situation and its share of the total. The constructor sets up the query and the chart. Each
 * show re-reads the query and refills the chart, and placeMarks moves the marks after a refill and
 * whenever the plot area changes.
 */
#include "service_orders/TF_Grafico_Totais_OS.h"

#include "platform/db/Database.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Screen.h"
#include "service_orders/TF_Grafico_Totais_OSStatements.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace korva::service_orders {

TF_Grafico_Totais_OS::TF_Grafico_Totais_OS(QWidget *parent)
    : PlainForm(Family::Plain, parent)
{
    setObjectName(QStringLiteral("F_Grafico_Totais_OS"));
    setWindowTitle(QStringLiteral("Gráfico Ordens de Serviço"));
    resize(640, 420);
    B_Sair = addLeaveButton(QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));

    Q_Totais_OS = new db::Query(db::DataBaseName, this);
    Q_Totais_OS->setObjectName(QStringLiteral("Q_Totais_OS"));
    Q_Totais_OS->setSql(grafico_totais_sql::totals());
    buildChart();
}

void TF_Grafico_Totais_OS::buildChart()
{
    chart_ = new QChart;
    chart_->setTitle(QStringLiteral("Ordens de Serviço"));
    chart_->setTitleBrush(Qt::transparent); // carried, not shown
    chart_->legend()->hide();
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(8, 8, 8, 8));

    Series1 = new QHorizontalStackedBarSeries;
    Series1->setName(QStringLiteral("OS"));
    Series1->setBarWidth(0.6);
    chart_->addSeries(Series1);

    // This category axis is hidden; it only spaces the bars by position, and placeMarks maps
    // through it by category index.
    auto *positions = new QBarCategoryAxis;
    positions->setVisible(false);
    chart_->addAxis(positions, Qt::AlignLeft);
    Series1->attachAxis(positions);
    auto *counts = new QValueAxis;
    counts->setLabelFormat(QStringLiteral("%d"));
    chart_->addAxis(counts, Qt::AlignBottom);
    Series1->attachAxis(counts);

    DBChart1 = new QChartView(chart_, clientArea());
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setRenderHint(QPainter::Antialiasing);
    contentLayout()->addWidget(DBChart1, 1);
    // The marks are loose graphics items rather than part of the series, so they must be moved by
    // hand whenever the plot area changes.
    connect(chart_, &QChart::plotAreaChanged, this, &TF_Grafico_Totais_OS::placeMarks);
}

void TF_Grafico_Totais_OS::formShow()
{
    const ui::HourglassCursor hourglass;
    // Closing first makes Open run the statement again, so each show reads the current data.
    Q_Totais_OS->close();
    Q_Totais_OS->Open();
    fillChart();
}

void TF_Grafico_Totais_OS::formClose()
{
    Q_Totais_OS->close();
}

void TF_Grafico_Totais_OS::fillChart()
{
    Series1->clear();
    // The marks are not removed with the series, so they are deleted here before new ones are
    // made.
    for (QGraphicsSimpleTextItem *mark : marks_)
        delete mark;
    marks_.clear();

    // The category axis draws its first category at the bottom (and does not reverse for bar
    // series): the rows, in ascending ORDEM, go in from the top.
    QStringList positions;
    std::vector<std::pair<QString, double>> bars;
    double total = 0;
    for (Q_Totais_OS->first(); !Q_Totais_OS->eof(); Q_Totais_OS->next()) {
        const double count = Q_Totais_OS->fieldByName(QStringLiteral("QTDE")).asFloat();
        // Prepending reverses the read order: rows A, B, C give categories C, B, A, which puts A
        // at the top.
        positions.prepend(Q_Totais_OS->fieldByName(QStringLiteral("ORDEM")).asString());
        bars.emplace_back(Q_Totais_OS->fieldByName(QStringLiteral("SITUACAO")).asString(), count);
        total += count;
    }
    double longest = 0;
    const std::size_t n = bars.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto *set = new QBarSet(bars[i].first);
        for (std::size_t position = 0; position < n; ++position)
            *set << (position == n - 1 - i ? bars[i].second : 0.0);
        Series1->append(set);
        longest = std::max(longest, bars[i].second);

        auto *mark = new QGraphicsSimpleTextItem(chart_);
        // A zero total gives 0% instead of a division by zero; otherwise a count of 3 out of 12
        // gives 25.
        const double share = total > 0 ? 100.0 * bars[i].second / total : 0;
        mark->setText(bars[i].first + QString::number(share, 'f', 0) + u'%');
        marks_.push_back(mark);
    }
    auto *positionAxis = qobject_cast<QBarCategoryAxis *>(chart_->axes(Qt::Vertical).value(0));
    positionAxis->setCategories(positions);
    // Room to the right of the longest bar for its mark.
    auto *countAxis = qobject_cast<QValueAxis *>(chart_->axes(Qt::Horizontal).value(0));
    // Whole-number ticks: at most six steps.
    const double step = std::max(1.0, std::ceil(longest * 1.5 / 6));
    // With the longest bar at 10, step is ceil(15/6) = 3 and steps is ceil(15/3) = 5, so the axis
    // runs 0 to 15 with six ticks. An empty or all-zero result gives step 1, one step and the
    // range 0 to 1.
    const int steps = std::max(1, int(std::ceil(longest * 1.5 / step)));
    countAxis->setRange(0, steps * step);
    countAxis->setTickCount(steps + 1);
    // Called directly because a refill that leaves the plot area unchanged emits no
    // plotAreaChanged.
    placeMarks();
}

void TF_Grafico_Totais_OS::placeMarks()
{
    const QList<QBarSet *> sets = Series1->barSets();
    const qsizetype n = sets.size();
    for (qsizetype i = 0; i < qsizetype(marks_.size()) && i < n; ++i) {
        // The end of each bar is its value on the count axis at its category index; the mark is
        // set 6 pixels to the right of it and centred on the bar's height.
        const qsizetype position = n - 1 - i;
        const QPointF end = chart_->mapToPosition(
            QPointF(sets.at(i)->at(position), double(position)), Series1);
        const QRectF text = marks_[std::size_t(i)]->boundingRect();
        marks_[std::size_t(i)]->setPos(end.x() + 6, end.y() - text.height() / 2);
    }
}

} // namespace korva::service_orders
