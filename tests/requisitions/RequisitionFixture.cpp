/*
 * Builds the requisition data and item window that the requisition tests drive, on top of the
 * service-order fixture. SetUp runs the base setup, then the fixed store statements, then one
 * stock-ledger row per ledger entry. itemWindow opens a header query and an item query for
 * requisition 2026/500 and builds a data source and an item window over them. The fixture keeps
 * all four as members, and TearDown releases them in reverse order of dependence. fill and set
 * write a typed item into the item query, and runs turns a ui::Abort from a step into a false
 * result.
 */
#include "RequisitionFixture.h"

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"

namespace korva::test {

namespace {

// Run in this order, so rows named by later rows come first. For example, unit 'PC' precedes
// material 7003, stockroom 1 precedes its address and stock rows, and movement type 20 precedes
// requisition 2026/500 that uses it.
const char *const storeSql[] = {
    "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA VALUES ('PC', 'PECA')",
    "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA VALUES ('KG', 'QUILOGRAMA')",
    "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA VALUES ('CX', 'CAIXA')",
    "INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO, CONTROLA_COTA_CONSUMO) "
    "VALUES (1, 'MECANICOS', 0)",
    "INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO, CONTROLA_COTA_CONSUMO) "
    "VALUES (2, 'LUBRIFICANTES', 1)",
    "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
    "VALUES (9001, 'MATERIAL DE MANUTENCAO', 1, 1)",
    "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
    "VALUES (9002, 'LUBRIFICACAO', 1, 1)",
    "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
    "VALUES (9003, 'ANTIGO', 0, 1)",
    "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
    "VALUES (9004, 'SERVICOS GERAIS', 1, 1)",
    "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
    "VALUES (9005, 'CONSUMO INTERNO', 1, 0)",
    "INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO) "
    "VALUES (1, 1, 'ROLAMENTOS')",
    "INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO) "
    "VALUES (1, 2, 'FERRAMENTAS')",
    "INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO, CODIGO_EMPENHO) "
    "VALUES (2, 1, 'GRAXAS', 9002)",
    "INSERT INTO KORVA_MAT.GRUPO_OBJETO_EMPENHO VALUES (1, 1, 9001, 100)",
    "INSERT INTO KORVA_MAT.GRUPO_OBJETO_EMPENHO VALUES (1, 1, 9001, 200)",
    "INSERT INTO KORVA_MAT.GRUPO_OBJETO_EMPENHO VALUES (1, 1, 9005, 100)",
    "INSERT INTO KORVA_MAT.GRUPO_OBJETO_EMPENHO VALUES (1, 2, 9001, 100)",
    "INSERT INTO KORVA_MAT.GRUPO_OBJETO_EMPENHO VALUES (2, 1, 9002, 100)",
    "INSERT INTO KORVA_MAT.GRUPO_USUARIO (CODIGO_FAMILIA, CODIGO_GRUPO, USUARIO, REQUISITAR, "
    "AUTORIZA_REQUISICAO) VALUES (1, 1, 'DEMO', 1, 0)",
    "INSERT INTO KORVA_MAT.GRUPO_USUARIO (CODIGO_FAMILIA, CODIGO_GRUPO, USUARIO, REQUISITAR, "
    "AUTORIZA_REQUISICAO) VALUES (2, 1, 'DEMO', 1, 1)",
    "UPDATE KORVA_RH.FUNCIONARIO SET CODIGO_OBJETO_CUSTO = 100 WHERE CODIGO_FUNCIONARIO = 10",
    "INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO VALUES (200, 10)",

    "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA, CENTRAL) "
    "VALUES (1, 'ALMOXARIFADO CENTRAL', 1, 1)",
    "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA, CENTRAL) "
    "VALUES (2, 'ALMOXARIFADO MANUTENCAO', 1, 0)",
    "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA, CENTRAL) "
    "VALUES (3, 'ALMOXARIFADO LAMINACAO', 2, 1)",
    "INSERT INTO KORVA_MAT.ENDERECO_ALMOXARIFADO VALUES (1, 1, 'A-01-03')",

    "UPDATE KORVA_MAT.MATERIAL SET NOME = DESCRICAO, CODIGO_FAMILIA = 1, CODIGO_GRUPO = 1, "
    "CODIGO_ALMOXARIFADO = 1 WHERE CODIGO_MATERIAL = 7001",
    "UPDATE KORVA_MAT.MATERIAL SET NOME = DESCRICAO, CODIGO_FAMILIA = 2, CODIGO_GRUPO = 1 "
    "WHERE CODIGO_MATERIAL = 7002",
    "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, CODIGO_UNIDADE_MEDIDA, "
    "CODIGO_FAMILIA, CODIGO_GRUPO, FORMA_COMPRA) "
    "VALUES (7003, 'SELO MECANICO', 'SELO MECANICO', 'PC', 1, 1, 'PC')",
    "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, CODIGO_UNIDADE_MEDIDA, "
    "CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (7004, 'FUSIVEL 10A', 'FUSIVEL 10A', 'PC', 1, 1)",
    "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, CODIGO_UNIDADE_MEDIDA, "
    "CODIGO_FAMILIA, CODIGO_GRUPO, PERMITE_ESTOQUE_NEGATIVO) "
    "VALUES (7005, 'CABO PP', 'CABO PP', 'PC', 1, 1, 1)",
    "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, CODIGO_UNIDADE_MEDIDA, "
    "CODIGO_FAMILIA, CODIGO_GRUPO, TIPO_MATERIAL) "
    "VALUES (7006, 'SERVICO DE CORTE', 'SERVICO DE CORTE', 'PC', 1, 1, 'S')",
    "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, CODIGO_UNIDADE_MEDIDA, "
    "CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (7007, 'CHAVE DE BOCA', 'CHAVE DE BOCA', 'PC', 1, 2)",
    "INSERT INTO KORVA_MAT.UNIDADE_EQUIVALENTE VALUES (7001, 'CX', 10)",
    "INSERT INTO KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, "
    "CODIGO_MATERIAL, TIPO, DATA) VALUES (1, 7004, 'B', TO_DATE('2026-03-02', 'YYYY-MM-DD'))",

    "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA, "
    "ID_ENDERECO_ALMOXARIFADO) VALUES (7001, 1, 'PC', 1)",
    "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA) "
    "VALUES (7001, 2, 'PC')",
    "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA) "
    "VALUES (7001, 3, 'PC')",
    "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA) "
    "VALUES (7002, 1, 'KG')",
    "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA) "
    "VALUES (7003, 1, 'PC')",
    "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA) "
    "VALUES (7004, 1, 'PC')",
    "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA) "
    "VALUES (7005, 1, 'PC')",
    "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA) "
    "VALUES (7006, 1, 'PC')",
    "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA) "
    "VALUES (7007, 1, 'PC')",

    "INSERT INTO KORVA_MAT.ESPECIE VALUES (1, 'REQ', 'REQUISICAO')",
    "INSERT INTO KORVA_MAT.ESPECIE VALUES (2, 'NFE', 'NOTA DE ENTRADA')",
    "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, OPERACAO, "
    "CLASSIFICACAO, CODIGO_ESPECIE, ESPECIE_RELACIONADA, REQUER_OBJETO_CUSTO) "
    "VALUES (20, 'REQUISICAO DE MATERIAL', 'S', 'R', 1, 'REQ', 1)",

    "INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, DATA, SOLICITANTE, "
    "CODIGO_EMPRESA, CODIGO_TIPO_MOVIMENTACAO, TIPO_REQUISICAO) VALUES (2026, 500, "
    "TO_DATE('2026-03-09', 'YYYY-MM-DD'), 'ANA PAULA SOUZA', 1, 20, 'A')",
    "INSERT INTO KORVA_MAT.COTA_CONSUMO (CODIGO_EMPRESA, ANO, CODIGO_OBJETO_CUSTO, "
    "CODIGO_MATERIAL, TIPO_COTA, QUANTIDADE) VALUES (1, 2026, 100, 7002, 'A', 5)",
};

// material, stockroom, operation, quantity, total value
struct Entry
{
    // Material and stockroom codes, each pair matching an ESTOQUE row inserted by storeSql.
    int material, stockroom;
    // Only its first character is read: 'E' gives species NFE, anything else gives REQ.
    const char *operation;
    // Passed through QString::arg(double) straight into QUANTIDADE and VALOR_TOTAL.
    double quantity, value;
};
// Each entry becomes one CONTA_CORRENTE_ESTOQUE row dated 2026-03-01. Material 7003 in stockroom 1
// gets an entry of 3 worth 120 and an exit of 2 worth 80, while 7005 gets no row at all.
constexpr Entry ledger[] = {
    {7001, 1, "E", 10, 250}, {7001, 2, "E", 4, 120}, {7001, 3, "E", 6, 150},
    {7002, 1, "E", 20, 200}, {7003, 1, "E", 3, 120}, {7003, 1, "S", 2, 80},
    {7004, 1, "E", 5, 10},   {7006, 1, "E", 5, 50},  {7007, 1, "E", 3, 90},
};

} // namespace

// Starts from a default TypedItem and lets the caller change only the fields a case needs, then
// returns the result.
TypedItem typedItem(const std::function<void(TypedItem &)> &change)
{
    TypedItem typed;
    change(typed);
    return typed;
}

// The backend kind is only forwarded to the base fixture.
RequisitionFixture::RequisitionFixture(BackendKind kind)
    : ServiceOrderFixture(kind)
{}

RequisitionFixture::~RequisitionFixture() = default;

void RequisitionFixture::SetUp()
{
    // Must run first: storeSql updates rows such as material 7001 and employee 10 that it never
    // inserts itself.
    ServiceOrderFixture::SetUp();
    // Each statement runs separately through execute, in array order.
    for (const char *statement : storeSql)
        execute(QString::fromUtf8(statement));
    // Row IDs come from the sequence's NEXTVAL. The two-string arg fills %3 and %4 in one call, so
    // {7003, 1, "S", 2, 80} inserts operation 'S', species 'REQ', quantity 2 and value 80.
    for (const Entry &e : ledger)
        execute(QStringLiteral("INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE "
                               "(ID_CONTA_CORRENTE_ESTOQUE, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                               "DATA_SALDO, OPERACAO, ESPECIE, QUANTIDADE, VALOR_TOTAL) VALUES "
                               "(KORVA_MAT.SQ_CONTA_CORRENTE_ESTOQUE.NEXTVAL, %1, %2, "
                               "TO_DATE('2026-03-01', 'YYYY-MM-DD'), '%3', '%4', %5, %6)")
                    .arg(e.material)
                    .arg(e.stockroom)
                    .arg(QString::fromLatin1(e.operation),
                         QString::fromLatin1(*e.operation == 'E' ? "NFE" : "REQ"))
                    .arg(e.quantity)
                    .arg(e.value));
}

void RequisitionFixture::TearDown()
{
    // The window refers to the data source and the header, so it is released before either of
    // them.
    window.reset(); // before the item query it hangs its checks on
    // The data source holds a pointer to items, so it goes before items does.
    itemSource.reset();
    items.reset();
    header.reset();
    // Base teardown runs only after every query built on the connection is gone.
    ServiceOrderFixture::TearDown();
}

// Each call replaces all four members. The returned window stays valid until the next call or
// TearDown.
requisitions::TF_Item_Requisicao_Novo2 &RequisitionFixture::itemWindow()
{
    header = std::make_unique<db::Query>();
    // The header always selects requisition 2026/500, the one row storeSql inserts.
    header->setSql(QStringLiteral("SELECT R.* FROM KORVA_MAT.REQUISICAO R "
                                  "WHERE R.ANO_REQUISICAO = 2026 AND R.NUMERO_REQUISICAO = 500"));
    header->Open();
    items = std::make_unique<db::Query>();
    // prepareItemRequisicao configures the item query with itemUpdate. The key parameters must be
    // bound before Open, or the query has no requisition to select.
    requisitions::prepareItemRequisicao(*items, itemUpdate);
    items->paramByName(QStringLiteral("ANO_REQUISICAO")).setValue(2026);
    items->paramByName(QStringLiteral("NUMERO_REQUISICAO")).setValue(500);
    items->Open();
    // Wraps the raw pointer, so items has to outlive itemSource; TearDown keeps that order.
    itemSource = std::make_unique<ui::DataSource>(items.get());
    // The window takes the data source and the header by reference, which is why both are members.
    window = std::make_unique<requisitions::TF_Item_Requisicao_Novo2>(*itemSource, *header);
    return *window;
}

QStringList RequisitionFixture::storedItems()
{
    // Ordered by material so that comparisons do not depend on insertion order.
    return rows(QStringLiteral(
        "SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, "
        "QUANTIDADE_DIGITADA, QUANTIDADE_REQUISITADA, QUANTIDADE_APROVADA "
        "FROM KORVA_MAT.ITEM_REQUISICAO WHERE ANO_REQUISICAO = 2026 AND NUMERO_REQUISICAO = 500 "
        "ORDER BY CODIGO_MATERIAL"));
}

// Requires itemWindow to have run, since it writes through items and calls the window.
void RequisitionFixture::fill(requisitions::TF_Item_Requisicao_Novo2 &w, const TypedItem &t)
{
    // Appends only when no row is pending, so filling twice before a post overwrites the same new
    // row instead of adding a second one.
    if (items->state() != db::DatasetState::Insert)
        items->append();
    // prepare runs before any field is set.
    w.prepare();
    set("CODIGO_MATERIAL", t.material);
    // Reads the material's family, group, quota flag, purchase form and unit from its first result
    // row, split on '|'. Material 7003, for instance, yields 1, 1, 0, PC, PC. For a code with no
    // material row, every part is empty.
    const QStringList parts =
        rows(QStringLiteral("SELECT M.CODIGO_FAMILIA, M.CODIGO_GRUPO, F.CONTROLA_COTA_CONSUMO, "
                            "M.FORMA_COMPRA, M.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL M "
                            "JOIN KORVA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
                            "WHERE M.CODIGO_MATERIAL = %1")
                 .arg(t.material.toInt()))
            .value(0)
            .split(u'|');
    set("CODIGO_FAMILIA", parts.value(0));
    set("CODIGO_GRUPO", parts.value(1));
    set("CONTROLA_COTA_CONSUMO", parts.value(2));
    set("FORMA_COMPRA", parts.value(3).isEmpty() ? QVariant() : QVariant(parts.value(3)));
    set("CODIGO_UNIDADE_MEDIDA", parts.value(4));
    set("CODIGO_ALMOXARIFADO", t.stockroom);
    set("CODIGO_OBJETO_CUSTO", t.costObject);
    set("CODIGO_EMPENHO", t.budgetCode);
    set("QUANTIDADE_DIGITADA", t.quantity);
    set("CODIGO_UNIDADE_DIGITADA", t.unit);
    set("CODIGO_BEM", t.asset);
    set("ID_BEM", t.assetId);
}

// Looks the field up by its Latin-1 name in the item query.
void RequisitionFixture::set(const char *field, const QVariant &value)
{
    items->fieldByName(QString::fromLatin1(field)).setValue(value);
}

// Returns true when the step completes and false when it throws ui::Abort. Any other exception
// propagates to the test.
bool RequisitionFixture::runs(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const ui::Abort &) {
        return false;
    }
}

} // namespace korva::test
