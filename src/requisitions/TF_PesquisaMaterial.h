#pragma once

#include "framework/TF_PesquisaGlobal.h"

#include <QString>

#include <memory>

class QGroupBox;

namespace korva::requisitions {

// The material search ("Pesquisa Material"): the column search of the suite with a second
// grid, "Estoque Disponível", listing for the material under the cursor the company's
// stockrooms that keep it and what is available in each, most first. Picking a material also
// picks the stockroom under the cursor of that grid; a click on it confirms at once.
class TF_PesquisaMaterial : public framework::TF_PesquisaGlobal2
{
    Q_OBJECT

public:
    explicit TF_PesquisaMaterial(QWidget *parent = nullptr);
    ~TF_PesquisaMaterial() override;

    int FCodigoEmpresa = 0; // 0: the connection's current company

    // Filled by the confirmation.
    QString CodigoMaterial;
    QString CodigoAlmoxarifado;
    int QuantidadeMaterial = 0;

    std::unique_ptr<db::Query> Q_Estoque;
    ui::DataSource *DS_Estoque = nullptr;
    ui::DBGrid *DBGrid2 = nullptr;
    QGroupBox *GroupBox1 = nullptr; // "Estoque Disponível"

    int stockRows() const;
    // Refreshes the stock grid for the material of the main grid's current row.
    void AtualizaEstoque();

protected:
    void B_OKClick() override;
};

} // namespace korva::requisitions
