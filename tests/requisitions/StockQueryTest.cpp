// The stock query and its distribution chart on the fixture's stockrooms.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "requisitions/TF_Consulta_Estoque.h"
#include "RequisitionFixture.h"
#include "WindowShot.h"

#include <QLabel>
#include <QPieSeries>

namespace korva::test {
namespace {

using requisitions::TF_Consulta_Estoque;

class StockQueryTest : public RequisitionFixture
{
protected:
    void SetUp() override
    {
        RequisitionFixture::SetUp();
        captureErrors();
    }

    // One "|"-joined line per row of Q_Almoxarifado, read from first to eof; a query with no rows
    // gives an empty list.
    static QStringList stockrooms(TF_Consulta_Estoque &w)
    {
        QStringList rows;
        db::Query &q = *w.Q_Almoxarifado;
        for (q.first(); !q.eof(); q.next())
            rows << QStringList{text(q, "CODIGO_ALMOXARIFADO"), text(q, "NOME"), text(q, "DESCRICAO"),
                                text(q, "ESTOQUE"), text(q, "CODIGO_UNIDADE_MEDIDA")}
                        .join(u'|');
        return rows;
    }
};

TEST_F(StockQueryTest, FiguresOfAMaterialInTheCompanysStockrooms)
{
    TF_Consulta_Estoque w;
    // Every expected figure is text as the window shows it; empty strings stand for a material
    // with no data.
    struct Case
    {
        double material;
        QString name;
        QStringList rows;
        QString custo, saldo, consumo, cobertura, familia;
    };
    // Worked coverage for 7003: 2 issued over 12 weeks is 2/12 ≈ 0.1667, shown as "0.17", and a
    // balance of 1 divided by that gives 6 weeks.
    const Case cases[] = {
        // Company 2's stockroom stays out; the cost weighs both entries of company 1.
        {7001, QStringLiteral("ROLAMENTO 6205"),
         {QStringLiteral("1|ALMOXARIFADO CENTRAL|A-01-03|10|PC"),
          QStringLiteral("2|ALMOXARIFADO MANUTENCAO||4|PC")},
         QStringLiteral("26.428571"), QStringLiteral("14.00"), QStringLiteral("0.00"),
         QStringLiteral("0"), QStringLiteral("MECANICOS")},
        // Two issued in the last twelve weeks: one left lasts six weeks.
        {7003, QStringLiteral("SELO MECANICO"),
         {QStringLiteral("1|ALMOXARIFADO CENTRAL||1|PC")}, QStringLiteral("40.000000"),
         QStringLiteral("1.00"), QStringLiteral("0.17"), QStringLiteral("6"),
         QStringLiteral("MECANICOS")},
        {9999, QString(), {}, QString(), QString(), QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.material);
        // The same window is reused for each case, so showMaterial must replace all of the
        // previous material's figures and rows.
        w.showMaterial(c.material);
        EXPECT_EQ(w.Label15->text(), c.name);
        EXPECT_EQ(stockrooms(w), c.rows);
        EXPECT_EQ(w.figure(QStringLiteral("Custo Médio")), c.custo);
        EXPECT_EQ(w.figure(QStringLiteral("Saldo")), c.saldo);
        EXPECT_EQ(w.figure(QStringLiteral("Consumo Médio por semana")), c.consumo);
        EXPECT_EQ(w.figure(QStringLiteral("Cobertura semanas")), c.cobertura);
        EXPECT_EQ(w.figure(QStringLiteral("Família")), c.familia);
        // The chart button is enabled only when there is at least one stockroom row.
        EXPECT_EQ(w.SpeedButton2->isEnabled(), !c.rows.isEmpty());
    }

    // The chart: one slice per stockroom holding stock.
    w.showMaterial(7001);
    w.resize(820, 520);
    EXPECT_FALSE(saveWindowShot(w, QStringLiteral("F_Consulta_Estoque")).isEmpty());
    // The chart opened by SpeedButton2 is expected to be TF_Grafico_Distribuicao_Estoque; the
    // reference dynamic_cast throws std::bad_cast on any other dialog.
    modal.then([&](QDialog &shown) {
        auto &chart = dynamic_cast<requisitions::TF_Grafico_Distribuicao_Estoque &>(shown);
        // 7001 has stock in two stockrooms, so there are two slices, valued 10 and 4 in stockroom
        // order.
        ASSERT_EQ(chart.Series1->count(), 2);
        EXPECT_EQ(chart.Series1->slices().at(0)->label(), QStringLiteral("ALMOXARIFADO CENTRAL"));
        EXPECT_EQ(chart.Series1->slices().at(0)->value(), 10.0);
        EXPECT_EQ(chart.Series1->slices().at(1)->value(), 4.0);
        EXPECT_FALSE(chart.B_Imprime->isEnabled());
        EXPECT_FALSE(saveWindowShot(shown, QStringLiteral("F_Grafico_Distribuicao_Estoque")).isEmpty());
        shown.reject();
    });
    w.SpeedButton2->click();
    // modal.shown() names each modal window that opened; only the chart must appear.
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("F_Grafico_Distribuicao_Estoque")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
} // namespace korva::test
