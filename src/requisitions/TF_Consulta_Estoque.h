#pragma once

#include "framework/PlainForms.h"

#include <memory>

class QChart;
class QChartView;
class QGroupBox;
class QLabel;
class QPieSeries;

namespace korva::db {
class Query;
}

namespace korva::framework {
class TNumEdit;
}

namespace korva::ui {
class DataSource;
class DBGrid;
} // namespace korva::ui

namespace korva::requisitions {

// "Consulta de Estoque": one material's stock in every stockroom of the current company, and
// its figures (average cost, balance, weekly consumption, weeks of coverage, classification).
class TF_Consulta_Estoque : public framework::PlainForm
{
    Q_OBJECT

public:
    explicit TF_Consulta_Estoque(QWidget *parent = nullptr);
    ~TF_Consulta_Estoque() override;

    // Opens the query on a material, as the requisition record does for its current item.
    void showMaterial(double material);

    framework::TNumEdit *NumEdit1 = nullptr; // the material
    ui::SpeedButton *SpeedButton1 = nullptr; // its search
    QLabel *Label15 = nullptr;               // its name
    ui::DBGrid *DBGrid1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    ui::SpeedButton *SpeedButton2 = nullptr; // "&Gráfico"
    ui::SpeedButton *B_Sair = nullptr;

    std::unique_ptr<db::Query> Q_Almoxarifado;
    std::unique_ptr<db::Query> Q_Informacoes;
    ui::DataSource *DS_Almoxarifado = nullptr;

    // The figures as shown, by caption ("Custo Médio", "Saldo", ...).
    QString figure(const QString &caption) const;
    // Weeks the balance lasts at the average weekly consumption; 0 without consumption.
    double cobertura() const;

    void NumEdit1Exit();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    bool formKeyPress(QKeyEvent *event) override;

private:
    void showFigures();

    QList<QPair<QString, QLabel *>> figures_;
};

// "Gráfico de Distribuição do Estoque": the per-stockroom stock of the query's rows as a pie.
class TF_Grafico_Distribuicao_Estoque : public framework::PlainForm
{
    Q_OBJECT

public:
    explicit TF_Grafico_Distribuicao_Estoque(db::Query &Q_Almoxarifado, QWidget *parent = nullptr);

    QChartView *DBChart1 = nullptr;
    QPieSeries *Series1 = nullptr;
    ui::SpeedButton *B_Imprime = nullptr;
    ui::SpeedButton *B_Sair = nullptr;
};

} // namespace korva::requisitions
