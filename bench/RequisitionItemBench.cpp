// Adding 200 items to one requisition through the item window, each with its field exits and
// its full check at save: time per item and, on SQLite, the statements each item runs (those
// the stored functions run inside them included). PostgreSQL is measured when the variables of
// scripts/pg-cluster.sh's env file are set.
//
//   build/bench/requisition_item_bench [--gtest_filter=*Sqlite*]
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"
#include "RequisitionFixture.h"
#include "StatementLog.h"

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace korva::test {
namespace {

constexpr int itemCount = 200;

class RequisitionItemBench : public RequisitionFixture,
                             public ::testing::WithParamInterface<BackendKind>
{
protected:
    RequisitionItemBench()
        : RequisitionFixture(GetParam())
    {}

    void SetUp() override
    {
        RequisitionFixture::SetUp();
        for (int i = 0; i < itemCount; ++i) {
            const int material = 8000 + i;
            execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, "
                                   "NOME, CODIGO_UNIDADE_MEDIDA, CODIGO_FAMILIA, CODIGO_GRUPO, "
                                   "CODIGO_ALMOXARIFADO) VALUES (%1, 'PECA %1', 'PECA %1', 'PC', "
                                   "1, 1, 1)")
                        .arg(material));
            execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, "
                                   "CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA) VALUES (%1, 1, 'PC')")
                        .arg(material));
            execute(QStringLiteral("INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE "
                                   "(ID_CONTA_CORRENTE_ESTOQUE, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                                   "DATA_SALDO, OPERACAO, ESPECIE, QUANTIDADE, VALOR_TOTAL) VALUES "
                                   "(KORVA_MAT.SQ_CONTA_CORRENTE_ESTOQUE.NEXTVAL, %1, 1, "
                                   "TO_DATE('2026-03-01', 'YYYY-MM-DD'), 'E', 'NFE', 100, 500)")
                        .arg(material));
        }
    }
};

TEST_P(RequisitionItemBench, TwoHundredItemsOfOneRequisition)
{
    requisitions::TF_Item_Requisicao_Novo2 &w = itemWindow();
    std::unique_ptr<StatementLog> log;
    if (GetParam() == BackendKind::Sqlite)
        log = std::make_unique<StatementLog>(host.connectionName());
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < itemCount; ++i) {
        modal.then([&](QDialog &) {
            items->fieldByName(QStringLiteral("CODIGO_MATERIAL")).setValue(8000 + i);
            w.DBEdit1Exit();
            items->fieldByName(QStringLiteral("QUANTIDADE_DIGITADA")).setValue(2);
            w.DBEdit2Exit();
            items->fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(9001);
            w.B_Grava->click();
        });
        w.NovoRegistro(items.get());
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    ASSERT_EQ(storedItems().size(), itemCount);
    std::printf("%s: %d items in %.0f ms, %.2f ms per item", GetParam() == BackendKind::Sqlite
                                                                ? "SQLite"
                                                                : "PostgreSQL",
                itemCount, ms, ms / itemCount);
    if (log)
        std::printf(", %.1f statements per item", double(log->statements().size()) / itemCount);
    std::printf("\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, RequisitionItemBench, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
