// The suite's stock, quota and account functions and the requisition triggers on both
// backends, called as the requisition screens call them.
#include "database/PostgresSuite.h"
#include "database/SqlScript.h"
#include "database/SuiteDatabase.h"
#include "platform/db/Database.h"
#include "SuiteBackends.h"

#include <QDateTime>

#include <gtest/gtest.h>

using korva::test::TestConnection;

namespace {

// Builds a local date-time, at midnight unless hour and minute are given and in 2026 unless a year
// is; for example at(11, 12, 23, 59) is 12 November 2026 at 23:59.
QDateTime at(int month, int day, int hour = 0, int minute = 0, int year = 2026)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Each test calls installSchema and connect, then plant before any helper that writes movements or
// requisitions, since those use the companies, stockrooms, cost objects, units and movement type
// 21 that plant inserts.
class MaterialObjects : public korva::test::SuiteTest
{
protected:
    // Two companies, their cost objects and stockrooms (11 closed), a requisition movement
    // type, material 500 (in PC, also requested in boxes of 12, its family under quotas) and
    // material 501 (KG, may go negative).
    void plant(TestConnection &c)
    {
        // Stockroom 11 has ATIVO 0 and is the one left out of V_ALMOXARIFADO later. The CX row
        // with factor 12 turns boxes into pieces in the conversion test, and only material 501
        // allows negative stock.
        execute(c, {
                       "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                       "VALUES (1, 'Fundição Serra Ltda.')",
                       "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                       "VALUES (2, 'Laminação Vale S.A.')",
                       "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, "
                       "CODIGO_EMPRESA) VALUES (101, 'Manutenção Mecânica', 1)",
                       "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, "
                       "CODIGO_EMPRESA) VALUES (102, 'Utilidades', 1)",
                       "INSERT INTO KORVA_MAT.ESPECIE (CODIGO_ESPECIE, SIGLA, DESCRICAO) "
                       "VALUES (1, 'REQ', 'Requisição')",
                       "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, "
                       "DESCRICAO, OPERACAO, CLASSIFICACAO, CODIGO_ESPECIE, ESPECIE_RELACIONADA, "
                       "INFORMAR_ORDEM_SERVICO, ORDEM_SERVICO) "
                       "VALUES (21, 'Requisição para OS', 'S', 'R', 1, 'REQ', 1, 'I')",
                       "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) "
                       "VALUES ('PC', 'Peça')",
                       "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) "
                       "VALUES ('CX', 'Caixa')",
                       "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) "
                       "VALUES ('KG', 'Quilograma')",
                       "INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO, "
                       "CONTROLA_COTA_CONSUMO) VALUES (1, 'Rolamentos', 1)",
                       "INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO) "
                       "VALUES (1, 1, 'Esferas')",
                       "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, "
                       "CODIGO_UNIDADE_MEDIDA, CODIGO_FAMILIA, CODIGO_GRUPO) "
                       "VALUES (500, 'Rolamento 6205', 'Rolamento 6205', 'PC', 1, 1)",
                       "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, "
                       "CODIGO_UNIDADE_MEDIDA, CODIGO_FAMILIA, CODIGO_GRUPO, "
                       "PERMITE_ESTOQUE_NEGATIVO) "
                       "VALUES (501, 'Graxa EP2', 'Graxa EP2', 'KG', 1, 1, 1)",
                       "INSERT INTO KORVA_MAT.UNIDADE_EQUIVALENTE (CODIGO_MATERIAL, "
                       "CODIGO_UNIDADE_MEDIDA, FATOR_CONVERSAO) VALUES (500, 'CX', 12)",
                       "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, "
                       "CODIGO_EMPRESA, CENTRAL) VALUES (10, 'Central', 1, 1)",
                       "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, "
                       "CODIGO_EMPRESA, ATIVO) VALUES (11, 'Antigo', 1, 0)",
                       "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, "
                       "CODIGO_EMPRESA, CENTRAL) VALUES (20, 'Central Vale', 2, 1)",
                   });
    }

    // Inserts one stock ledger line of material 500 with the id from ++ledgerLines_, so the first
    // line is 1. Species defaults to NF and the cost object to NULL. The quota figures skip the
    // AJU line, while the weekly consumption counts it.
    void ledger(TestConnection &c, int stockroom, const QDateTime &day, const char *operation,
                double quantity, double value, const char *species = "NF",
                const QVariant &costObject = {})
    {
        insert(c, QStringLiteral("KORVA_MAT.CONTA_CORRENTE_ESTOQUE"),
               {{QStringLiteral("ID_CONTA_CORRENTE_ESTOQUE"), ++ledgerLines_},
                {QStringLiteral("CODIGO_MATERIAL"), 500},
                {QStringLiteral("CODIGO_ALMOXARIFADO"), stockroom},
                {QStringLiteral("DATA_SALDO"), day},
                {QStringLiteral("OPERACAO"), QString::fromLatin1(operation)},
                {QStringLiteral("ESPECIE"), QString::fromLatin1(species)},
                {QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject},
                {QStringLiteral("QUANTIDADE"), quantity},
                {QStringLiteral("VALOR_TOTAL"), value}});
    }

    // Material 500's movements: entries at 10, 10, 16 per piece in stockroom 10 and one at 50
    // in company 2's; requisition issues to cost objects 101 and 102 through the year, one of
    // them in company 2, and an adjustment that is no requisition issue.
    void movements(TestConnection &c)
    {
        // Stockroom 10 gets 10 in, minus the 1, 2 and 3 issued before November, so 4 on 1
        // November. Then +100 gives 104 and +50 gives 154; the issue of 30 brings it to 124, the
        // adjustment of 8 to 116, and the 24 for cost object 102 leaves 92.
        ledger(c, 10, at(1, 2, 8), "E", 10, 100);
        ledger(c, 10, at(1, 10, 9), "S", 1, 0, "REQ", 101);
        ledger(c, 10, at(7, 15, 9), "S", 2, 0, "REQ", 101);
        ledger(c, 10, at(9, 30, 9), "S", 3, 0, "REQ", 101);
        ledger(c, 10, at(11, 2, 9), "E", 100, 1000);
        // Company 2's stockroom 20 gets 10 at 50 each and issues 4, ending at 6. The entry sets
        // company 2's average cost, and the issue counts in the weekly consumption but not in
        // company 1's quota.
        ledger(c, 20, at(11, 5, 9), "E", 10, 500);
        ledger(c, 10, at(11, 10, 14), "E", 50, 800);
        ledger(c, 10, at(11, 12, 10), "S", 30, 0, "REQ", 101);
        ledger(c, 20, at(11, 15, 10), "S", 4, 0, "REQ", 101);
        ledger(c, 10, at(11, 16, 10), "S", 8, 0, "AJU", 101);
        ledger(c, 10, at(11, 20, 8), "S", 24, 0, "REQ", 102);
    }

    // Inserts a header of movement type 21, requested by DEMO, with its year taken from the day.
    // item always writes year 2026, so the requisitions that get items are dated in 2026.
    void requisition(TestConnection &c, int number, const QDateTime &day, int company = 1)
    {
        insert(c, QStringLiteral("KORVA_MAT.REQUISICAO"),
               {{QStringLiteral("ANO_REQUISICAO"), day.date().year()},
                {QStringLiteral("NUMERO_REQUISICAO"), number},
                {QStringLiteral("DATA"), day},
                {QStringLiteral("SOLICITANTE"), QStringLiteral("DEMO")},
                {QStringLiteral("CODIGO_EMPRESA"), company},
                {QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), 21}});
    }

    // Inserts one line of material 500 typed in pieces, with requested equal to typed and approved
    // 0; withdrawn defaults to NULL and stockroom to 10. The reservation kept for it is requested
    // less withdrawn, e.g. 20 requested and 5 withdrawn hold 15.
    void item(TestConnection &c, int number, int costObject, double requested,
              const QVariant &withdrawn = {}, const QVariant &stockroom = 10)
    {
        insert(c, QStringLiteral("KORVA_MAT.ITEM_REQUISICAO"),
               {{QStringLiteral("ANO_REQUISICAO"), 2026},
                {QStringLiteral("NUMERO_REQUISICAO"), number},
                {QStringLiteral("CODIGO_MATERIAL"), 500},
                {QStringLiteral("CODIGO_ALMOXARIFADO"), stockroom},
                {QStringLiteral("CODIGO_OBJETO_CUSTO"), costObject},
                {QStringLiteral("QUANTIDADE_DIGITADA"), requested},
                {QStringLiteral("CODIGO_UNIDADE_DIGITADA"), QStringLiteral("PC")},
                {QStringLiteral("QUANTIDADE_REQUISITADA"), requested},
                {QStringLiteral("QUANTIDADE_APROVADA"), 0},
                {QStringLiteral("QUANTIDADE_RETIRADA"), withdrawn}});
    }

    // Open requisitions of material 500 in stockroom 10: 15 of 20 still to issue for 101 in
    // November, 7 for 101 in November, 5 for 101 in August, 9 for 102 in November.
    void openRequisitions(TestConnection &c)
    {
        requisition(c, 1, at(11, 25));
        item(c, 1, 101, 20, 5);
        requisition(c, 2, at(11, 26));
        item(c, 2, 101, 7);
        // Requisition 3 is dated August, so only the quota kinds whose period reaches August count
        // its 5.
        requisition(c, 3, at(8, 3));
        item(c, 3, 101, 5);
        requisition(c, 4, at(11, 27));
        item(c, 4, 102, 9);
    }

    // Reads one value of a query; NULL becomes NaN, so expectNumber can match it against null.
    double number(TestConnection &c, const char *sql, const QVariantMap &params = {})
    {
        const QVariant value = c.value(QString::fromUtf8(sql), params);
        return value.isNull() ? qQNaN() : value.toDouble();
    }

    // One row per reservation, columns joined by |, e.g. 1|500|10|20 for 20 pieces of material 500
    // held in stockroom 10 by requisition 1.
    QStringList reservations(TestConnection &c)
    {
        return c.rows(QStringLiteral(
            "SELECT NUMERO_REQUISICAO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE "
            "FROM KORVA_MAT.REQUISICAO_RESERVADO ORDER BY NUMERO_REQUISICAO"));
    }

    // gtest builds a fresh fixture for each test, so each test's ledger lines start again at 1.
    int ledgerLines_ = 0;
};

// Runs every MaterialObjects test once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, MaterialObjects, ::testing::ValuesIn(korva::test::allBackends()),
                         korva::test::BackendName());

// NaN stands for NULL.
void expectNumber(double got, double expected, const std::string &what)
{
    // The 1e-9 tolerance absorbs rounding in results such as 1900 / 160; NaN is never near
    // anything, hence the separate check.
    if (qIsNaN(expected))
        EXPECT_TRUE(qIsNaN(got)) << what << ": " << got;
    else
        EXPECT_NEAR(got, expected, 1e-9) << what;
}

// Lets the case tables write an expected NULL result as null.
const double null = qQNaN();

} // namespace

// The stock through a day (at midnight or at any time of it), the stock less what the open
// requisitions reserve (but the one being edited), the average cost of the company's entries
// and the weekly consumption of the last twelve weeks.
TEST_P(MaterialObjects, StockCostAndConsumptionOfAMaterial)
{
    installSchema();
    const auto c = connect();
    plant(*c);
    movements(*c);
    // The open requisitions hold 15 + 7 + 5 for cost object 101 and 9 for 102, all in stockroom
    // 10.
    openRequisitions(*c);

    // At midnight of 2 November the 08:00 entry already counts (104), so the day is taken whole.
    // Before any movement the stock is 0, closed stockroom 11 has none, and a NULL day gives NULL.
    const struct
    {
        int stockroom;
        QVariant day;
        double stock;
    } stock[] = {
        {10, at(12, 31, 0, 0, 2025), 0},
        {10, at(11, 1), 4}, // 10 in, 6 issued before November
        {10, at(11, 2), 104},
        {10, at(11, 12), 124}, // the issue at 10:00 counts at midnight of its day
        {10, at(11, 12, 23, 59), 124},
        {10, at(11, 30), 92},
        {20, at(11, 30), 6},
        {11, at(11, 30), 0},
        {10, QVariant(), null},
    };
    for (const auto &[stockroom, day, expected] : stock)
        expectNumber(number(*c,
                            "SELECT KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(500, :almox, :dia) E "
                            "FROM DUAL",
                            {{QStringLiteral("almox"), stockroom}, {QStringLiteral("dia"), day}}),
                     expected,
                     QStringLiteral("estoque %1 %2")
                         .arg(stockroom)
                         .arg(day.toDateTime().toString(Qt::ISODate))
                         .toStdString());

    // Reserved in stockroom 10: 15 + 7 + 5 + 9.
    const QVariantMap day{{QStringLiteral("dia"), at(11, 30)}};
    // Stock 92 less all 36 reserved in stockroom 10 leaves 56.
    expectNumber(number(*c,
                        "SELECT KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL(500, 10, "
                        ":dia) D FROM DUAL",
                        day),
                 92 - 36, "disponível");
    // Passing year 2026 and number 1 leaves out that requisition's own 15, so 92 - 21 = 71 stays
    // available to it while it is edited.
    expectNumber(number(*c,
                        "SELECT KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL(500, 10, "
                        ":dia, 2026, 1) D FROM DUAL",
                        day),
                 92 - 21, "disponível para a requisição 1");
    // A number with no requisition leaves nothing out, so the full 36 stays reserved.
    expectNumber(number(*c,
                        "SELECT KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL(500, 10, "
                        ":dia, 2026, 99) D FROM DUAL",
                        day),
                 92 - 36, "disponível para outra requisição");
    // Stockroom 20 has no open requisitions, so its whole stock of 6 is available.
    expectNumber(number(*c,
                        "SELECT KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL(500, 20, "
                        ":dia) D FROM DUAL",
                        day),
                 6, "disponível noutro almoxarifado");

    // The cost is total value over total quantity of the company's entries up to the day, with
    // issues ignored. That gives 100/10 = 10 on 1 November, 1100/110 = 10 after the entry of 100
    // at 1000, and 1900/160 = 11.875 after the one of 50 at 800. Company 2 has 500/10 = 50, no
    // entry yet gives 0, and a NULL day gives NULL.
    const struct
    {
        QVariant day;
        int company;
        double cost;
    } costs[] = {
        {at(12, 31, 0, 0, 2025), 1, 0}, {at(11, 1), 1, 10},  {at(11, 2), 1, 1100.0 / 110},
        {at(11, 30), 1, 1900.0 / 160},  {at(11, 30), 2, 50}, {QVariant(), 1, null},
    };
    for (const auto &[when, company, expected] : costs)
        expectNumber(number(*c, "SELECT KORVA_MAT.CUSTO_MEDIO(500, :dia, :empresa) C FROM DUAL",
                            {{QStringLiteral("dia"), when}, {QStringLiteral("empresa"), company}}),
                     expected,
                     QStringLiteral("custo %1 %2")
                         .arg(when.toDateTime().toString(Qt::ISODate))
                         .arg(company)
                         .toStdString());

    // Sums every outgoing line of the twelve weeks up to the day, adjustment and other company
    // included, and divides by 12. At 30 November the July issue of 2 has fallen out, and at 19
    // November 18:00 the 24 of the 20th is not in yet. In March 2027 no issue lies inside the
    // window.
    const struct
    {
        QDateTime day;
        double weekly;
    } consumption[] = {
        {at(11, 30), (3 + 30 + 4 + 8 + 24) / 12.0}, // every issue since 8 September
        {at(11, 19, 18), (3 + 30 + 4 + 8) / 12.0},
        {at(3, 31, 0, 0, 2027), 0},
    };
    for (const auto &[when, expected] : consumption)
        expectNumber(number(*c, "SELECT KORVA_MAT.CONSUMO_MEDIO(500, :dia) C FROM DUAL",
                            {{QStringLiteral("dia"), when}}),
                     expected, when.toString(Qt::ISODate).toStdString());

    // Material 501 was planted with PERMITE_ESTOQUE_NEGATIVO 1; 500 keeps the default, and the
    // unknown code 999 is expected to give 0.
    for (const auto &[material, allowed] : {std::pair{500, 0}, {501, 1}, {999, 0}})
        EXPECT_EQ(c->value(QStringLiteral("SELECT KORVA_MAT.PERMITE_ESTOQUE_NEGATIVO(:m) P "
                                          "FROM DUAL"),
                           {{QStringLiteral("m"), material}})
                      .toInt(),
                  allowed)
            << material;
}

// Each kind of quota counts the reservations and requisition issues of its period only, of
// the company and the cost object; a material without a quota row counts its month.
TEST_P(MaterialObjects, ConsumptionQuotaOfEachPeriod)
{
    installSchema();
    const auto c = connect();
    plant(*c);
    movements(*c);
    openRequisitions(*c);
    // One quota of 40 for company 1, cost object 101 and material 500 in 2026; its TIPO_COTA is
    // rewritten before each case.
    insert(*c, QStringLiteral("KORVA_MAT.COTA_CONSUMO"),
           {{QStringLiteral("CODIGO_EMPRESA"), 1},
            {QStringLiteral("ANO"), 2026},
            {QStringLiteral("CODIGO_OBJETO_CUSTO"), 101},
            {QStringLiteral("CODIGO_MATERIAL"), 500},
            {QStringLiteral("QUANTIDADE"), 40}});

    // Left is quota less reserved less issued. With M in November, 15 + 7 reserved and 30 issued
    // give 40 - 22 - 30 = -12, leaving out the AJU line of 8 and company 2's 4. With month 8, B
    // adds July's 2, T adds July's 2 and September's 3, S runs from July on with November's
    // reservations, and A takes the whole year; A with the text 05 gives the same.
    const struct
    {
        const char *kind;
        int costObject;
        QVariant month;
        const char *expected; // quota|reserved|issued|left
    } cases[] = {
        {"M", 101, 11, "40|22|30|-12"}, {"M", 101, 8, "40|5|0|35"},
        {"B", 101, 8, "40|5|2|33"},     {"T", 101, 8, "40|5|5|30"},
        {"S", 101, 8, "40|27|35|-22"},  {"A", 101, 8, "40|27|36|-23"},
        {"B", 101, 1, "40|0|1|39"},     {"A", 101, QStringLiteral("05"), "40|27|36|-23"},
        {"M", 102, 11, "0|9|24|-33"}, // no quota row for cost object 102
    };
    for (const auto &[kind, costObject, month, expected] : cases) {
        // No WHERE clause: the table holds only the quota row inserted above.
        c->database().execute(QStringLiteral("UPDATE KORVA_MAT.COTA_CONSUMO SET TIPO_COTA = :t"),
                              {{QStringLiteral("t"), QString::fromLatin1(kind)}});
        QStringList got;
        // QString::number prints whole values without decimals, so the figures compare as text
        // such as 40|22|30|-12.
        for (const char *figure : {"COTA", "REQUISITADO", "CONSUMIDO", "SALDO_DISPONIVEL"})
            got << QString::number(
                c->value(QStringLiteral("SELECT KORVA_MAT.PKG_COTA_CONSUMO.%1(1, :objeto, 500, "
                                        "2026, :mes) V FROM DUAL")
                             .arg(QLatin1String(figure)),
                         {{QStringLiteral("objeto"), costObject}, {QStringLiteral("mes"), month}})
                    .toDouble());
        EXPECT_EQ(got.join(u'|').toStdString(), expected)
            << kind << ' ' << costObject << ' ' << month.toString().toStdString();
    }

    // A cancelled requisition reserves nothing: its 7 no longer count.
    c->database().execute(QStringLiteral("UPDATE KORVA_MAT.COTA_CONSUMO SET TIPO_COTA = 'M'"));
    c->database().execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET DATA_CANCELAMENTO = "
                                         "SYSDATE WHERE NUMERO_REQUISICAO = 2"));
    // With requisition 2 cancelled, November leaves 40 - 15 - 30 = -5.
    expectNumber(number(*c, "SELECT KORVA_MAT.PKG_COTA_CONSUMO.SALDO_DISPONIVEL(1, 101, 500, 2026, "
                            "11) S FROM DUAL"),
                 40 - 15 - 30, "saldo sem a cancelada");
    // With kind M and a NULL month, the quota itself is NULL.
    EXPECT_TRUE(c->value(QStringLiteral("SELECT KORVA_MAT.PKG_COTA_CONSUMO.COTA(1, 101, 500, "
                                        "2026, NULL) C FROM DUAL"))
                    .isNull());
}

// What the database fills in a new header, and the reservations that follow the items and
// the header's state.
TEST_P(MaterialObjects, RequisitionTriggers)
{
    installSchema();
    const auto c = connect();
    plant(*c);
    requisition(*c, 1, at(11, 25));
    requisition(*c, 2, at(11, 26));
    // Requisition 3 sets its own ID 900, creator OUTRO and attended 1, and the rows below expect
    // them kept; only its creation date is filled in, as for 1 and 2.
    insert(*c, QStringLiteral("KORVA_MAT.REQUISICAO"),
           {{QStringLiteral("ANO_REQUISICAO"), 2026},
            {QStringLiteral("NUMERO_REQUISICAO"), 3},
            {QStringLiteral("DATA"), at(11, 27)},
            {QStringLiteral("ID_REQUISICAO"), 900},
            {QStringLiteral("USUARIO_CRIACAO"), QStringLiteral("OUTRO")},
            {QStringLiteral("ATENDIDA"), 1}});
    // Requisitions 1 and 2 get IDs 1 and 2 in insertion order, creator DEMO and attended 0; the
    // CASE yields hoje only when DATA_CRIACAO falls on today's date.
    EXPECT_EQ(c->rows(QStringLiteral(
                  "SELECT NUMERO_REQUISICAO, ID_REQUISICAO, USUARIO_CRIACAO, ATENDIDA, "
                  "CASE WHEN TRUNC(DATA_CRIACAO) = TRUNC(SYSDATE) THEN 'hoje' END "
                  "FROM KORVA_MAT.REQUISICAO ORDER BY NUMERO_REQUISICAO")),
              (QStringList{QStringLiteral("1|1|DEMO|0|hoje"), QStringLiteral("2|2|DEMO|0|hoje"),
                           QStringLiteral("3|900|OUTRO|1|hoje")}));

    // Insert, partial and full issue, a change of stockroom, an item without a stockroom.
    item(*c, 1, 101, 20);
    // 20 requested with nothing withdrawn reserves 20; 7 requested with 2 withdrawn reserves 5.
    item(*c, 2, 101, 7, 2);
    EXPECT_EQ(reservations(*c),
              (QStringList{QStringLiteral("1|500|10|20"), QStringLiteral("2|500|10|5")}));
    // Withdrawing all 20 removes requisition 1's reservation, and moving requisition 2's item to
    // stockroom 20 moves its 5 with it.
    c->database().execute(QStringLiteral(
        "UPDATE KORVA_MAT.ITEM_REQUISICAO SET QUANTIDADE_RETIRADA = 20, QUANTIDADE_APROVADA = 20 "
        "WHERE NUMERO_REQUISICAO = 1"));
    c->database().execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_REQUISICAO SET "
                                         "CODIGO_ALMOXARIFADO = 20 WHERE NUMERO_REQUISICAO = 2"));
    EXPECT_EQ(reservations(*c), (QStringList{QStringLiteral("2|500|20|5")}));
    // An item without a stockroom holds no reservation.
    c->database().execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_REQUISICAO SET "
                                         "CODIGO_ALMOXARIFADO = NULL WHERE NUMERO_REQUISICAO = 2"));
    EXPECT_EQ(reservations(*c), QStringList());
    // Back in stockroom 10 with nothing withdrawn, both items reserve their full quantity again.
    c->database().execute(QStringLiteral(
        "UPDATE KORVA_MAT.ITEM_REQUISICAO SET CODIGO_ALMOXARIFADO = 10, QUANTIDADE_RETIRADA = 0 "
        "WHERE NUMERO_REQUISICAO IN (1, 2)"));
    // No row for requisition 3 appears in the list below, as its header was inserted with ATENDIDA
    // 1.
    item(*c, 3, 101, 4); // of an attended requisition
    EXPECT_EQ(reservations(*c),
              (QStringList{QStringLiteral("1|500|10|20"), QStringLiteral("2|500|10|7")}));

    // Attending or cancelling releases the reservation; undoing it reserves again.
    for (const char *state : {"ATENDIDA = 1", "DATA_CANCELAMENTO = SYSDATE"}) {
        // Each pass releases requisition 2 through one state, then clears both ATENDIDA and
        // DATA_CANCELAMENTO and checks that its 7 are reserved again.
        c->database().execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET %1 "
                                             "WHERE NUMERO_REQUISICAO = 2")
                                  .arg(QLatin1String(state)));
        EXPECT_EQ(reservations(*c), (QStringList{QStringLiteral("1|500|10|20")})) << state;
        c->database().execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET ATENDIDA = 0, "
                                             "DATA_CANCELAMENTO = NULL "
                                             "WHERE NUMERO_REQUISICAO = 2"));
        EXPECT_EQ(reservations(*c),
                  (QStringList{QStringLiteral("1|500|10|20"), QStringLiteral("2|500|10|7")}))
            << state;
    }

    // The database's own triggers are no approval workflow: the approval buttons show.
    const QString workflow =
        QStringLiteral("select /*PRG# 2054*/ count(*) contador from all_triggers "
                       "where table_owner = 'KORVA_MAT' and table_name = 'REQUISICAO' %1");
    // With an empty suffix the query counts every trigger on REQUISICAO, which must be more than
    // zero; with the suffix, only enabled triggers named with the WF$ prefix count, and there must
    // be none.
    EXPECT_GT(c->value(workflow.arg(QString())).toInt(), 0);
    EXPECT_EQ(c->value(workflow.arg(QStringLiteral("and trigger_name like 'WF$%' "
                                                   "and status = 'ENABLED'")))
                  .toInt(),
              0);

    // Deleting an item removes its reservation with it, then the header goes.
    c->database().execute(
        QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO WHERE NUMERO_REQUISICAO = 1"));
    c->database().execute(
        QStringLiteral("DELETE FROM KORVA_MAT.REQUISICAO WHERE NUMERO_REQUISICAO = 1"));
    EXPECT_EQ(reservations(*c), (QStringList{QStringLiteral("2|500|10|7")}));
}

// Requisition numbers are never reused: a number stored by another program puts the sequence
// past it when the schema is installed again.
TEST_P(MaterialObjects, RequisitionNumbersStayPastTheStoredOnes)
{
    installSchema();
    {
        // The braces close this first connection before the schema is installed a second time.
        const auto c = connect();
        plant(*c);
        requisition(*c, 4711, at(11, 25));
    }
    // Installing again over the stored number 4711 must set the sequence so that its next value is
    // 4712.
    installSchema();
    const auto c = connect();
    EXPECT_EQ(c->value(QStringLiteral("SELECT KORVA_MAT.SQ_NUMERO_REQUISICAO.NEXTVAL N "
                                      "FROM DUAL"))
                  .toLongLong(),
              4712);
}

// A typed quantity in the material's unit; leaf accounts; fleet equipment descriptions; the
// stockrooms in use.
TEST_P(MaterialObjects, UnitsAccountsFleetAndStockrooms)
{
    installSchema();
    const auto c = connect();
    plant(*c);
    // Pieces stay as typed. The unit text cx with a trailing space matches CX, so 2 boxes give 2 x
    // 12 = 24 pieces and 1.5 boxes give 18. A unit with no equivalence row, an unknown material or
    // a NULL quantity gives NULL.
    const struct
    {
        int material;
        QVariant quantity;
        const char *unit;
        double expected;
    } conversions[] = {
        {500, 3, "PC", 3},    {500, 2, "cx ", 24},  {500, 1.5, "CX", 18},
        {500, 2, "KG", null}, {999, 1, "PC", null}, {500, QVariant(), "PC", null},
    };
    for (const auto &[material, quantity, unit, expected] : conversions)
        expectNumber(number(*c,
                            "SELECT KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA("
                            ":m, :q, :u) Q FROM DUAL",
                            {{QStringLiteral("m"), material},
                             {QStringLiteral("q"), quantity},
                             {QStringLiteral("u"), QString::fromLatin1(unit)}}),
                     expected,
                     QStringLiteral("%1 %2 %3")
                         .arg(material)
                         .arg(quantity.toString(), QLatin1String(unit))
                         .toStdString());

    // Account 3 is the parent of 301, and equipment 7 is the only equipment inserted.
    execute(*c, {
                    "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, "
                    "CONTA, DESCRICAO) VALUES (1, 1, 3, 'Custos')",
                    "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, "
                    "CONTA, DESCRICAO, CODIGO_CONTA_PAI) VALUES (2, 1, 301, 'Manutenção', 1)",
                    "INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) "
                    "VALUES (7, 'Caminhão basculante')",
                });
    // Columns are joined by |, and the NULL given for a NULL account prints as nothing after it.
    // So 3 has children, 301 has none, and the NULL row reads 0|.
    EXPECT_EQ(c->rows(QStringLiteral(
                  "SELECT CONTA, KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) "
                  "F FROM KORVA_FIS.CONTA_CONTABIL UNION ALL "
                  "SELECT 0, KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(NULL) FROM DUAL "
                  "ORDER BY 1")),
              (QStringList{QStringLiteral("0|"), QStringLiteral("3|1"), QStringLiteral("301|0")}));
    EXPECT_EQ(c->value(QStringLiteral("SELECT KORVA_FRO.DESCRICAO_EQUIPAMENTO(7) D FROM DUAL"))
                  .toString(),
              QStringLiteral("Caminhão basculante"));
    // Equipment 8 does not exist, so its description is NULL.
    EXPECT_TRUE(
        c->value(QStringLiteral("SELECT KORVA_FRO.DESCRICAO_EQUIPAMENTO(8) D FROM DUAL")).isNull());

    // Stockroom 11 was planted with ATIVO 0 and is the one missing from the view.
    EXPECT_EQ(c->rows(QStringLiteral("SELECT CODIGO_ALMOXARIFADO, NOME FROM "
                                     "KORVA_MAT.V_ALMOXARIFADO ORDER BY 1")),
              (QStringList{QStringLiteral("10|Central"), QStringLiteral("20|Central Vale")}));
}

// A database of the previous version keeps its materials and requisitions: they get a family,
// a group, a unit row and their name, the requisitions surrogate keys, and new requisitions
// numbers past the stored ones (the old numbering restarted each year).
TEST_P(MaterialObjects, PreviousVersionMigratesWithItsMaterialsAndRequisitions)
{
    {
        // As the owner and in one transaction, builds a schema at version 3 with rows in the old
        // shape. The materials have no family, group or name, and the requisitions have no
        // surrogate keys and are numbered per year.
        const auto owner = connectAsOwner();
        korva::db::Database &database = owner->database();
        // Only on PostgreSQL is the schema prepared before the scripts run.
        if (onPostgres())
            korva::suite::preparePostgresSchema(database);
        korva::db::TransactionGuard transaction(database);
        korva::test::runSchemaScriptsUpTo(database, 3);
        execute(*owner, {
                            "UPDATE KORVA.SCHEMA_VERSION SET VERSION = 3",
                            "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, "
                            "CODIGO_UNIDADE_MEDIDA) VALUES (500, 'Rolamento 6205', 'PC')",
                            "INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, "
                            "DATA, SOLICITANTE) VALUES (2025, 7, SYSDATE, 'DEMO')",
                            "INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, "
                            "DATA, SOLICITANTE) VALUES (2026, 3, SYSDATE, 'DEMO')",
                            "INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, "
                            "NUMERO_REQUISICAO, CODIGO_MATERIAL, QUANTIDADE_REQUISITADA) "
                            "VALUES (2025, 7, 500, 2)",
                        });
        transaction.commit();
    }
    // Migrates from version 3 up to latestSchemaVersion.
    installSchema();
    const auto c = connect();
    EXPECT_EQ(c->value(QStringLiteral("SELECT VERSION FROM KORVA.SCHEMA_VERSION")).toInt(),
              korva::suite::latestSchemaVersion());
    // The old material gets its description as NOME, plus family and group rows both described as
    // Materiais gerais.
    EXPECT_EQ(
        c->rows(QStringLiteral(
            "SELECT M.NOME, U.CODIGO_UNIDADE_MEDIDA, F.DESCRICAO, G.DESCRICAO "
            "FROM KORVA_MAT.MATERIAL M "
            "JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA "
            "JOIN KORVA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
            "JOIN KORVA_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
            "AND G.CODIGO_GRUPO = M.CODIGO_GRUPO")),
        QStringList{QStringLiteral("Rolamento 6205|PC|Materiais gerais|Materiais gerais")});
    // Both old requisitions get distinct IDs 1 and 2 and attended flag 0.
    EXPECT_EQ(
        c->rows(QStringLiteral("SELECT COUNT(DISTINCT ID_REQUISICAO), MIN(ID_REQUISICAO), "
                               "MAX(ID_REQUISICAO), MAX(ATENDIDA) FROM KORVA_MAT.REQUISICAO")),
        QStringList{QStringLiteral("2|1|2|0")});
    // The next number is 8, past 7, the highest of either year, even though 2026's own highest is
    // 3.
    EXPECT_EQ(c->value(QStringLiteral("SELECT KORVA_MAT.SQ_NUMERO_REQUISICAO.NEXTVAL N "
                                      "FROM DUAL"))
                  .toLongLong(),
              8);
    execute(*c, {"INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, DATA) "
                 "VALUES (2026, 8, SYSDATE)"});
    // The new requisition's ID 3 follows the two IDs the migration assigned.
    EXPECT_EQ(c->value(QStringLiteral("SELECT ID_REQUISICAO FROM KORVA_MAT.REQUISICAO "
                                      "WHERE NUMERO_REQUISICAO = 8"))
                  .toInt(),
              3);
}
