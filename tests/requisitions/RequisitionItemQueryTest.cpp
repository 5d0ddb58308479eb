// The requisition's item query on each backend: every stored item is listed once, also one
// whose stockroom, unit or family another module left unset or unknown.
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "RequisitionFixture.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"

namespace korva::test {
namespace {

// Runs the fixture on each backend that allBackends() lists.
class RequisitionItemQueryTest : public RequisitionFixture,
                                 public ::testing::WithParamInterface<BackendKind>
{
protected:
    RequisitionItemQueryTest()
        : RequisitionFixture(GetParam())
    {}
};

TEST_P(RequisitionItemQueryTest, ItemsWithoutStockroomUnitOrFamilyAreListedOnce)
{
    // The 9001 budget code is given ledger account 1. 7020 is created with no family or group, and
    // 7021 with unit UN, which is none of the fixture's units. Of the four items, 7003 has no
    // stockroom, and 7020 and 7021 have no budget code.
    for (const char *statement : {
             // 9001 books to a ledger account, shown on each of its items
             "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
             "DESCRICAO) VALUES (1, 1, 3101, 'MATERIAL DE CONSUMO')",
             "UPDATE KORVA_GER.EMPENHO SET CODIGO_CONTA_CONTABIL = 1 WHERE CODIGO_EMPENHO = 9001",
             "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, "
             "CODIGO_UNIDADE_MEDIDA) VALUES (7020, 'PARAFUSO M8', 'PARAFUSO M8', 'PC')",
             "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, "
             "CODIGO_UNIDADE_MEDIDA, CODIGO_FAMILIA, CODIGO_GRUPO) "
             "VALUES (7021, 'ARRUELA M8', 'ARRUELA M8', 'UN', 1, 1)",
             // as other modules store them: no stockroom on 7003's item
             "INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, "
             "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, "
             "QUANTIDADE_REQUISITADA) VALUES (2026, 500, 7001, 1, 100, 9001, 3)",
             "INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, "
             "CODIGO_MATERIAL, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, QUANTIDADE_REQUISITADA) "
             "VALUES (2026, 500, 7003, 100, 9001, 1)",
             "INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, "
             "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, QUANTIDADE_REQUISITADA) "
             "VALUES (2026, 500, 7020, 2, 100, 5)",
             "INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, "
             "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, QUANTIDADE_REQUISITADA) "
             "VALUES (2026, 500, 7021, 1, 100, 7)",
         })
        execute(QString::fromUtf8(statement));

    db::Query query;
    db::UpdateSql update;
    // The item query and its update SQL are prepared exactly as the item window uses them, then
    // opened for requisition 2026/500.
    requisitions::prepareItemRequisicao(query, update);
    query.paramByName(QStringLiteral("ANO_REQUISICAO")).setValue(2026);
    query.paramByName(QStringLiteral("NUMERO_REQUISICAO")).setValue(500);
    query.Open();
    // Besides the item's own codes, these columns come from the looked-up material, stockroom,
    // unit, family, budget code and ledger account.
    const char *const columns[] = {
        "CODIGO_MATERIAL",
        "Nome Material",
        "QUANTIDADE_REQUISITADA",
        "CODIGO_ALMOXARIFADO",
        "Descricao Almoxarifado",
        "CODIGO_UNIDADE_MEDIDA",
        "UNIDADE_MEDIDA",
        "CODIGO_FAMILIA",
        "CONTROLA_COTA_CONSUMO",
        "DESCRICAO_EMPENHO",
        "DESCRICAO",
    };
    QStringList listed;
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (const char *column : columns)
            values << text(query, column);
        listed << values.join(u'|');
    }
    // The listing is sorted before comparing, so the query's row order is not part of the check.
    listed.sort();
    // The empty fields are the lookups that found nothing: 7003's stockroom, 7020's family and
    // quota flag, 7021's unit name, and the budget and ledger text of both items without a budget
    // code. Each item appears exactly once.
    const QStringList expected = {
        QStringLiteral("7001|ROLAMENTO 6205|3|1|ALMOXARIFADO CENTRAL|PC|PECA|1|0|"
                       "MATERIAL DE MANUTENCAO|MATERIAL DE CONSUMO"),
        QStringLiteral("7003|SELO MECANICO|1|||PC|PECA|1|0|"
                       "MATERIAL DE MANUTENCAO|MATERIAL DE CONSUMO"),
        QStringLiteral("7020|PARAFUSO M8|5|2|ALMOXARIFADO MANUTENCAO|PC|PECA||||"),
        QStringLiteral("7021|ARRUELA M8|7|1|ALMOXARIFADO CENTRAL|UN||1|0||"),
    };
    EXPECT_EQ(listed, expected);
}

// The suite is instantiated on each backend, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, RequisitionItemQueryTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
