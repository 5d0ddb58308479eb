// The purchase-request tables, their view and the functions of a material's position on both
// backends, called as the purchase-request record calls them.
#include "database/PostgresSuite.h"
#include "database/SqlScript.h"
#include "database/SuiteDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "SuiteBackends.h"

#include <QDateTime>

#include <gtest/gtest.h>

using korva::test::TestConnection;

namespace {

QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

class PurchaseObjects : public korva::test::SuiteTest
{
protected:
    // Companies 1 and 2; stockrooms 10 and 11 of the first, 20 of the second; material 500;
    // a purchase (1), an adjustment (5) and a requisition (20) movement type.
    void plant(TestConnection &c)
    {
        execute(c, {
                       "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                       "VALUES (1, 'Fundição Serra Ltda.')",
                       "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                       "VALUES (2, 'Laminação Vale S.A.')",
                       "INSERT INTO KORVA_MAT.ESPECIE (CODIGO_ESPECIE, SIGLA, DESCRICAO) "
                       "VALUES (1, 'NFE', 'Nota fiscal de entrada')",
                       "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, "
                       "DESCRICAO, OPERACAO, CLASSIFICACAO, CODIGO_ESPECIE) "
                       "VALUES (1, 'Entrada por nota', 'E', 'C', 1)",
                       "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, "
                       "DESCRICAO, OPERACAO, CLASSIFICACAO, CODIGO_ESPECIE) "
                       "VALUES (5, 'Ajuste de inventário', 'E', 'A', 1)",
                       "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, "
                       "DESCRICAO, OPERACAO, CLASSIFICACAO, CODIGO_ESPECIE) "
                       "VALUES (20, 'Requisição', 'S', 'R', 1)",
                       "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) "
                       "VALUES ('PC', 'Peça')",
                       "INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO) "
                       "VALUES (1, 'Rolamentos')",
                       "INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO) "
                       "VALUES (1, 1, 'Esferas')",
                       "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, "
                       "CODIGO_UNIDADE_MEDIDA, CODIGO_FAMILIA, CODIGO_GRUPO) "
                       "VALUES (500, 'Rolamento 6205', 'Rolamento 6205', 'PC', 1, 1)",
                       "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, "
                       "CODIGO_EMPRESA) VALUES (10, 'Central', 1)",
                       "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, "
                       "CODIGO_EMPRESA) VALUES (11, 'Manutenção', 1)",
                       "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, "
                       "CODIGO_EMPRESA) VALUES (20, 'Central Vale', 2)",
                   });
    }

    void ledger(TestConnection &c, int key, int stockroom, const QDateTime &day, char operation,
                double quantity, double value, int movement)
    {
        insert(c, QStringLiteral("KORVA_MAT.CONTA_CORRENTE_ESTOQUE"),
               {{QStringLiteral("ID_CONTA_CORRENTE_ESTOQUE"), key},
                {QStringLiteral("CODIGO_MATERIAL"), 500},
                {QStringLiteral("CODIGO_ALMOXARIFADO"), stockroom},
                {QStringLiteral("DATA_SALDO"), day},
                {QStringLiteral("OPERACAO"), QString(QChar(operation))},
                {QStringLiteral("ESPECIE"), QStringLiteral("NFE")},
                {QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), movement},
                {QStringLiteral("QUANTIDADE"), quantity},
                {QStringLiteral("VALOR_TOTAL"), value}});
    }

    void order(TestConnection &c, int number, int company, double ordered, double received,
               const QVariant &cancelled = {})
    {
        insert(c, QStringLiteral("KORVA_MAT.ORDEM_COMPRA"),
               {{QStringLiteral("ANO_ORDEM_COMPRA"), 2026},
                {QStringLiteral("NUMERO_ORDEM_COMPRA"), number},
                {QStringLiteral("CODIGO_EMPRESA"), company},
                {QStringLiteral("DATA"), at(4, 1)},
                {QStringLiteral("DATA_CANCELAMENTO"), cancelled}});
        insert(c, QStringLiteral("KORVA_MAT.ITEM_ORDEM_COMPRA"),
               {{QStringLiteral("ANO_ORDEM_COMPRA"), 2026},
                {QStringLiteral("NUMERO_ORDEM_COMPRA"), number},
                {QStringLiteral("CODIGO_MATERIAL"), 500},
                {QStringLiteral("QUANTIDADE"), ordered},
                {QStringLiteral("QUANTIDADE_RECEBIDA"), received}});
    }

    struct Request
    {
        int numero;
        int empresa;
        int almoxarifado;
        QDateTime data;
        double quantidade;
        const char *aprovado;
        QVariant processo = {};
        QVariant baixa = {};
        QVariant itemCompra = {};
    };

    void request(TestConnection &c, const Request &r)
    {
        insert(c, QStringLiteral("KORVA_MAT.SOLICITACAO_COMPRA"),
               {{QStringLiteral("ANO_SOLICITACAO"), 2026},
                {QStringLiteral("NUMERO_SOLICITACAO"), r.numero},
                {QStringLiteral("DATA"), r.data},
                {QStringLiteral("TIPO"), 1},
                {QStringLiteral("CODIGO_EMPRESA"), r.empresa},
                {QStringLiteral("CODIGO_MATERIAL"), 500},
                {QStringLiteral("QUANTIDADE"), r.quantidade},
                {QStringLiteral("CODIGO_ALMOXARIFADO"), r.almoxarifado},
                {QStringLiteral("APROVADO"), QString::fromLatin1(r.aprovado)},
                {QStringLiteral("ANO_PROCESSO"), r.processo.isNull() ? QVariant() : 2026},
                {QStringLiteral("NUMERO_PROCESSO"), r.processo},
                {QStringLiteral("DATA_BAIXA"), r.baixa},
                {QStringLiteral("ID_ITEM_COMPRA"), r.itemCompra}});
    }

    // The material's year so far: purchases, issues in both companies, purchase orders and
    // requests in every state.
    void history(TestConnection &c)
    {
        plant(c);
        ledger(c, 1, 10, at(1, 20), 'E', 100, 500, 1);  // 5.00 each
        ledger(c, 2, 10, at(1, 31, 15), 'S', 1, 0, 20); // before the quarter
        ledger(c, 3, 10, at(2, 10), 'S', 6, 0, 20);
        ledger(c, 4, 11, at(3, 5), 'S', 9, 0, 20);
        ledger(c, 5, 20, at(4, 12), 'S', 5, 0, 20);         // the other company
        ledger(c, 6, 11, at(4, 20, 9), 'E', 10, 62.5, 1);   // 6.25
        ledger(c, 7, 10, at(4, 20, 9), 'E', 4, 26, 1);      // 6.50, same moment, later key
        ledger(c, 8, 10, at(4, 30, 23, 30), 'S', 3, 0, 20); // last evening of April
        ledger(c, 9, 20, at(5, 1), 'E', 2, 18, 1);          // 9.00 in the other company
        ledger(c, 10, 10, at(5, 2), 'S', 4, 0, 20);
        ledger(c, 11, 10, at(5, 10), 'E', 1, 99, 5);     // an adjustment is no purchase
        ledger(c, 12, 10, at(5, 15, 18), 'S', 2, 0, 20); // later on the base day
        ledger(c, 13, 10, at(5, 16), 'S', 7, 0, 20);     // after the base day
        ledger(c, 14, 10, at(5, 20), 'E', 1, 11, 1);     // a purchase after it

        order(c, 70, 1, 10, 4);           // 6 still expected
        order(c, 71, 1, 5, 7);            // more received than ordered
        order(c, 72, 1, 50, 0, at(4, 2)); // cancelled
        order(c, 80, 2, 8, 0);            // the other company's

        const Request requests[] = {
            {1, 1, 10, at(5, 2, 10), 10, "S"},
            {2, 1, 11, at(5, 3), 5, "P"},
            {3, 1, 10, at(5, 4), 7, "N"},                    // not approved
            {4, 1, 10, at(5, 5), 3, "S", {}, {}, 99},        // has a purchase item
            {5, 1, 10, at(5, 20), 11, "S"},                  // after the base day
            {6, 1, 10, at(5, 6), 8, "S", 70, at(5, 10, 14)}, // bought, written off
            {7, 1, 10, at(5, 7), 4, "S", {}, at(5, 16)},     // written off later
            {8, 2, 20, at(5, 8), 6, "S"},                    // the other company's
            {9, 1, 10, at(5, 15, 16, 40), 2, "P"},           // the one being entered
        };
        for (const Request &r : requests)
            request(c, r);
    }

    void setWriteOff(TestConnection &c, int value)
    {
        c.database().execute(
            QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = :v"),
            {{QStringLiteral("v"), value}});
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, PurchaseObjects, ::testing::ValuesIn(korva::test::allBackends()),
                         korva::test::BackendName());

} // namespace

// The figures of the purchase-request record's material position: the same on both backends.
TEST_P(PurchaseObjects, MaterialPositionFunctions)
{
    installSchema();
    const auto c = connect();
    history(*c);

    struct Case
    {
        const char *call;
        QVariantMap params;
        QVariant expected; // null: NULL
    };
    const QDateTime base = at(5, 15);
    const QString d = QStringLiteral("d");
    const QString e = QStringLiteral("e");
    const Case cases[] = {
        // Issues of the current month through the base day, of the previous month (its last
        // evening included), of the other company; entries never count.
        {"KORVA_MAT.SAIDAS(500, :d, :e, 1)", {{d, at(5, 1)}, {e, base}}, 6.0},
        {"KORVA_MAT.SAIDAS(500, :d, :e, 1)", {{d, at(4, 1)}, {e, at(4, 30)}}, 3.0},
        {"KORVA_MAT.SAIDAS(500, :d, :e, 2)", {{d, at(4, 1)}, {e, at(4, 30)}}, 5.0},
        {"KORVA_MAT.SAIDAS(500, :d, :e, 1)", {{d, at(5, 17)}, {e, at(5, 31)}}, 0.0},
        {"KORVA_MAT.SAIDAS(500, :d, :e, NULL)", {{d, at(5, 1)}, {e, base}}, {}},
        // February, March and April: (6 + 9 + 3) / 3; May's and January's issues do not count.
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.CONSUMO_MEDIO_TRIMESTRE(500, :d, 1)", {{d, base}}, 6.0},
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.CONSUMO_MEDIO_TRIMESTRE(500, :d, 2)",
         {{d, base}},
         5.0 / 3},
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.CONSUMO_MEDIO_TRIMESTRE(500, :d, 1)",
         {{d, at(2, 28)}},
         1.0 / 3},
        // The latest purchase (the greater key of one moment), not the adjustment nor the later
        // purchase; each company its own; nothing before the first.
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.VALOR_ULTIMA_COMPRA(500, :d, 1)", {{d, base}}, 6.5},
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.VALOR_ULTIMA_COMPRA(500, :d, 1)", {{d, at(4, 19)}}, 5.0},
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.VALOR_ULTIMA_COMPRA(500, :d, 2)", {{d, base}}, 9.0},
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.VALOR_ULTIMA_COMPRA(500, :d, 1)", {{d, at(1, 19)}}, 0.0},
        // Ordered and not received, of open orders of the company.
        {"KORVA_MAT.PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE(500, 1)", {}, 6.0},
        {"KORVA_MAT.PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE(500, 2)", {}, 8.0},
        {"KORVA_MAT.PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE(501, 1)", {}, 0.0},
        // Without write-offs: requests 1, 2 and 7 of the company (6 was bought, 9 is the one
        // being entered); in stockroom 10 only; of every company; the entered one included.
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO(500, 0, 1, :d, 2026, 9)",
         {{d, base}},
         19.0},
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO(500, 10, 1, :d, 2026, 9)",
         {{d, base}},
         14.0},
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO(500, 0, 0, :d, 2026, 9)",
         {{d, base}},
         25.0},
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO(500, 0, 1, :d, 0, 0)",
         {{d, base}},
         21.0},
        {"KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO(501, 0, 1, :d, 0, 0)",
         {{d, base}},
         0.0},
    };
    for (const Case &k : cases) {
        const QString sql = QStringLiteral("SELECT %1 V FROM DUAL").arg(QLatin1String(k.call));
        const QVariant got = c->value(sql, k.params);
        if (k.expected.isNull()) {
            EXPECT_TRUE(got.isNull()) << k.call << " gave " << got.toString().toStdString();
        } else {
            EXPECT_FALSE(got.isNull()) << k.call;
            EXPECT_NEAR(got.toDouble(), k.expected.toDouble(), 1e-9)
                << k.call << " with " << k.params.value(d).toString().toStdString();
        }
    }

    // With write-offs: every pending request of the company, the one being entered too, less
    // those written off through the base day (6 on the 10th, 7 only on the 16th).
    setWriteOff(*c, 1);
    const QString written =
        QStringLiteral("SELECT KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO("
                       "500, 0, 1, :d, 2026, 9) V FROM DUAL");
    EXPECT_DOUBLE_EQ(c->value(written, {{d, base}}).toDouble(), 21.0);
    EXPECT_DOUBLE_EQ(c->value(written, {{d, at(5, 16)}}).toDouble(), 17.0);
}

// The list's view: every request once, with its material's names, its unit's description and
// the number of the purchase order that bought it (0 without one); attachments go with their
// request.
TEST_P(PurchaseObjects, ViewAndAttachments)
{
    installSchema();
    const auto c = connect();
    history(*c);
    c->database().execute(
        QStringLiteral("UPDATE KORVA_MAT.SOLICITACAO_COMPRA SET CODIGO_UNIDADE_MEDIDA = 'PC' "
                       "WHERE NUMERO_SOLICITACAO = 1"));
    EXPECT_EQ(c->rows(QStringLiteral(
                  "SELECT NUMERO_SOLICITACAO, MATERIAL, FAMILIA, GRUPO, UNIDADE_MEDIDA, "
                  "ORDEM_COMPRA, NUMERO_PROCESSO FROM KORVA_MAT.V_SOLICITACAO_COMPRA_USUARIO "
                  "WHERE NUMERO_SOLICITACAO IN (1, 6, 7) ORDER BY 1")),
              (QStringList{QStringLiteral("1|Rolamento 6205|Rolamentos|Esferas|Peça|0|"),
                           QStringLiteral("6|Rolamento 6205|Rolamentos|Esferas|Peça|70|70"),
                           QStringLiteral("7|Rolamento 6205|Rolamentos|Esferas|Peça|0|")}));
    EXPECT_EQ(
        c->value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.V_SOLICITACAO_COMPRA_USUARIO"))
            .toInt(),
        9);

    const QByteArray contents("%PDF-1.4\n\0\xff", 11);
    for (int key : {1, 2}) {
        insert(*c, QStringLiteral("KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS"),
               {{QStringLiteral("ID_SOLICITACAO_COMPRA_ANEXOS"), key},
                {QStringLiteral("ANO_SOLICITACAO"), 2026},
                {QStringLiteral("NUMERO_SOLICITACAO"), key},
                {QStringLiteral("NOME_ARQUIVO"), QStringLiteral("desenho.pdf")},
                {QStringLiteral("ANEXO"), contents},
                {QStringLiteral("USUARIO"), QStringLiteral("DEMO")},
                {QStringLiteral("DATA"), at(5, 2)}});
    }
    EXPECT_EQ(c->value(QStringLiteral("SELECT ANEXO FROM KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS "
                                      "WHERE ID_SOLICITACAO_COMPRA_ANEXOS = 1"))
                  .toByteArray(),
              contents);
    EXPECT_EQ(c->value(QStringLiteral("SELECT ENVIAR_FORNECEDOR FROM "
                                      "KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS "
                                      "WHERE ID_SOLICITACAO_COMPRA_ANEXOS = 1"))
                  .toInt(),
              1);
    // An attachment of no request is refused.
    EXPECT_THROW(insert(*c, QStringLiteral("KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS"),
                        {{QStringLiteral("ID_SOLICITACAO_COMPRA_ANEXOS"), 3},
                         {QStringLiteral("ANO_SOLICITACAO"), 2026},
                         {QStringLiteral("NUMERO_SOLICITACAO"), 404},
                         {QStringLiteral("NOME_ARQUIVO"), QStringLiteral("x.txt")}}),
                 korva::db::DbError);
    c->database().execute(
        QStringLiteral("DELETE FROM KORVA_MAT.SOLICITACAO_COMPRA WHERE ANO_SOLICITACAO = 2026 "
                       "AND NUMERO_SOLICITACAO = 1"));
    EXPECT_EQ(c->rows(QStringLiteral("SELECT NUMERO_SOLICITACAO FROM "
                                     "KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(c->value(QStringLiteral("SELECT KORVA_MAT.SQ_SOLICITACAO_COMPRA.NEXTVAL N FROM DUAL"))
                  .toInt(),
              1);
}

// A database of schema 6 reaches the newest one with its data: its configuration kept and the
// new settings off, its materials bought in their own unit, purchase requests storable.
TEST_P(PurchaseObjects, SchemaSixMigratesWithItsMaterials)
{
    {
        const auto owner = connectAsOwner();
        korva::db::Database &database = owner->database();
        if (onPostgres())
            korva::suite::preparePostgresSchema(database);
        korva::db::TransactionGuard transaction(database);
        korva::test::runSchemaScriptsUpTo(database, 6);
        execute(*owner, {
                            "UPDATE KORVA.SCHEMA_VERSION SET VERSION = 6",
                            "UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = 1, "
                            "PLANO_CONTAS_UNIFICADO = 1",
                        });
        plant(*owner);
        transaction.commit();
    }
    installSchema();
    const auto c = connect();
    EXPECT_EQ(korva::suite::schemaVersion(c->database()), korva::suite::latestSchemaVersion());
    EXPECT_EQ(
        c->rows(QStringLiteral("SELECT UTILIZA_BAIXA_SOLICIT_COMPRA, PLANO_CONTAS_UNIFICADO, "
                               "UTILIZA_GRUPO_CONTAS, DATA_SOLICITACAO_COMPRA, UTILIZA_LEAD_TIME "
                               "FROM KORVA.CONFIG_KORVA")),
        QStringList{QStringLiteral("1|1|0|0|0")});
    EXPECT_EQ(c->rows(QStringLiteral("SELECT CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, "
                                     "FATOR_CONVERSAO, UNIDADE_DEFAULT "
                                     "FROM KORVA_MAT.CONVERSAO_UNIDADE")),
              QStringList{QStringLiteral("500|PC|1|1")});
    request(*c, {1, 1, 10, at(5, 2), 3, "S"});
    EXPECT_EQ(c->rows(QStringLiteral("SELECT NUMERO_SOLICITACAO, MATERIAL, ORDEM_COMPRA "
                                     "FROM KORVA_MAT.V_SOLICITACAO_COMPRA_USUARIO")),
              QStringList{QStringLiteral("1|Rolamento 6205|0")});
}
