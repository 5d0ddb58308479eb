/*
 * Tests of the demo database generator: each test builds fresh SQLite files in a temporary
 * directory with createDemoDatabase, then queries them through SuiteConnection in the suite's
 * Oracle-style SQL. The two helpers open their own connection per call, one dumping the generated
 * rows of a file, the other reading one number. The tests require that equal sizes give equal
 * data, that a larger size gives more, that non-empty files which are not a fresh target are
 * refused and left as they were, and that the data holds what the screens need: orders in every
 * situation, an equipment tree, sequences ahead of the keys, materials for requisitions and
 * purchase requests in every category.
 */
#include "database/DemoData.h"

#include "database/Passwords.h"
#include "database/SuiteDatabase.h"
#include "platform/db/DbError.h"
#include "SuiteConnection.h"
#include "TempDir.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using korva::db::DbError;
using korva::test::SuiteConnection;

namespace {

// The password a host would take from its settings for the demo database.
const QString demoPassword = QStringLiteral("demo-senha");

// Every generated row; of the users only what does not depend on the random salt.
QStringList dump(const QString &file)
{
    // A connection per call lets dumps of two different files be compared without sharing state.
    SuiteConnection c(file);
    QStringList all;
    // Each table is read in key order, so the comparison does not depend on the order rows were
    // inserted in.
    for (const char *sql : {
             "SELECT * FROM KORVA.CONFIG_KORVA",
             "SELECT * FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA",
             "SELECT * FROM KORVA_RH.FUNCIONARIO ORDER BY CODIGO_FUNCIONARIO",
             "SELECT * FROM KORVA.DIREITO_USUARIO ORDER BY USERNAME",
             "SELECT USERNAME, ITERACOES FROM KORVA.USUARIO_BANCO ORDER BY USERNAME",
             "SELECT * FROM KORVA_MAN.OBJETO_INDUSTRIA ORDER BY SEQUENCIAL_OBJETO_INDUSTRIA",
             "SELECT * FROM KORVA_MAN.ORDEM_SERVICO ORDER BY SEQUENCIAL_ORDEM_SERVICO",
             "SELECT * FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA ORDER BY ID_ORDEM_SERV_MAO_OBRA",
             "SELECT * FROM KORVA_MAN.ITEM_BOLETIM_SERVICO "
             "ORDER BY SEQUENCIAL_ITEM_BOLETIM_SERVIC",
             "SELECT * FROM KORVA_MAT.ITEM_REQUISICAO "
             "ORDER BY ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_MATERIAL",
         })
        all << c.rows(QString::fromLatin1(sql));
    // The rows of all tables are concatenated in the listed order, so equality compares table by
    // table, row by row.
    return all;
}

int count(const QString &file, const QString &sql)
{
    SuiteConnection c(file);
    // Reads the first column of the first row; a null result converts to 0.
    return c.value(sql).toInt();
}

} // namespace

TEST(DemoData, SameSizeGivesSameRowsAndTheDemoLogin)
{
    korva::test::TempDir dir;
    const QString first = dir.file(QStringLiteral("demo1.db"));
    const QString second = dir.file(QStringLiteral("demo2.db"));
    const QString bigger = dir.file(QStringLiteral("demo3.db"));
    // Two files of size 1 must match each other, and the size-3 file must be larger.
    korva::suite::createDemoDatabase(first, 1, demoPassword);
    korva::suite::createDemoDatabase(second, 1, demoPassword);
    korva::suite::createDemoDatabase(bigger, 3, demoPassword);

    // Identical dumps show that generation is deterministic for a given size, apart from the
    // salted columns the dump leaves out.
    EXPECT_EQ(dump(first), dump(second));
    const QString employees = QStringLiteral("SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO");
    // The size argument scales the workforce: size 3 must give more employees than size 1.
    EXPECT_GT(count(bigger, employees), count(first, employees));
    // Even the smallest size creates at least three companies.
    EXPECT_GE(count(first, QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")), 3);

    SuiteConnection c(first);
    // A generated database is already at the latest schema version, so no upgrade runs on first
    // open.
    EXPECT_EQ(korva::suite::schemaVersion(c.db()), korva::suite::latestSchemaVersion());
    EXPECT_EQ(c.value(QStringLiteral("SELECT SITUACAO FROM KORVA_RH.FUNCIONARIO "
                                     "WHERE USERNAME = 'DEMO'")),
              QVariant(QStringLiteral("1")));
    // Every company has employees, and some have user names besides DEMO.
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA E WHERE NOT EXISTS "
                                     "(SELECT 1 FROM KORVA_RH.FUNCIONARIO F "
                                     "WHERE F.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"))
                  .toInt(),
              0);
    // COUNT(USERNAME) skips nulls, so a result above 1 means at least one user name besides DEMO.
    EXPECT_GT(c.value(QStringLiteral("SELECT COUNT(USERNAME) FROM KORVA_RH.FUNCIONARIO")).toInt(),
              1);

    // The login with the given password must pass without throwing, while using the user name as
    // password must throw DbError.
    korva::suite::verifySqliteLogin(c.qtConnectionName(), QStringLiteral("DEMO"), demoPassword);
    EXPECT_THROW(korva::suite::verifySqliteLogin(c.qtConnectionName(), QStringLiteral("DEMO"),
                                                 QStringLiteral("DEMO")),
                 DbError);
}

TEST(DemoData, ExistingFilesAreNeverOverwritten)
{
    korva::test::TempDir dir;

    // Not an SQLite database at all.
    const QString text = dir.file(QStringLiteral("notas.txt"));
    {
        QFile f(text);
        // A text file that the generator must refuse and leave byte for byte unchanged.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anotações importantes\n");
    }
    // The refusal is a DbError, and the contents read back below must be exactly what was written.
    EXPECT_THROW(korva::suite::createDemoDatabase(text, 1, demoPassword), DbError);
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("anotações importantes\n"));
    }

    // An SQLite database of something else.
    const QString other = dir.file(QStringLiteral("outro.db"));
    {
        // A separate connection name is used, and the connection is closed and removed before the
        // generator runs, so nothing holds the file open.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        // One table only, so a sqlite_master count of 1 afterwards shows the refused generator
        // added nothing.
        QSqlQuery(QStringLiteral("CREATE TABLE CLIENTES (NOME TEXT)"), db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    EXPECT_THROW(korva::suite::createDemoDatabase(other, 1, demoPassword), DbError);
    EXPECT_EQ(count(other, QStringLiteral("SELECT COUNT(*) FROM sqlite_master")), 1);

    // An empty file is as good as none.
    const QString empty = dir.file(QStringLiteral("vazio.db"));
    // Creates a zero-length file; the generator must treat it as absent and fill it without
    // throwing.
    QFile(empty).open(QIODevice::WriteOnly);
    korva::suite::createDemoDatabase(empty, 1, demoPassword);
    EXPECT_GE(count(empty, QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")), 3);

    // A suite database keeps its data; the generator refuses to add to it.
    {
        SuiteConnection c(empty);
        // Company 1's edited name marks the data, so any regeneration would be visible.
        c.db().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET NOME_FANTASIA = 'Alterada' "
                                      "WHERE CODIGO_EMPRESA = 1"));
        // generateDemoData on a database that already holds suite data throws DbError.
        EXPECT_THROW(korva::suite::generateDemoData(c.db(), 1, demoPassword), DbError);
    }
    // createDemoDatabase on a file that already holds a suite database must return without
    // throwing, even with another size, and the edit survives.
    korva::suite::createDemoDatabase(empty, 2, demoPassword);
    EXPECT_EQ(count(empty, QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA "
                                          "WHERE NOME_FANTASIA = 'Alterada'")),
              1);
}

// What the main window shows on a fresh demo database, and what a first new order needs.
TEST(DemoData, APlantWithOrdersInEverySituation)
{
    korva::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("demo.db"));
    // Size 1 is the smallest database; every expectation below must already hold there.
    korva::suite::createDemoDatabase(file, 1, demoPassword);
    SuiteConnection c(file);
    // Runs a query written as UTF-8 and returns its single value as an int.
    auto number = [&](const char *sql) {
        return c.value(QString::fromUtf8(sql)).toInt();
    };

    // The list's default window, the last 30 days, has orders in every situation.
    EXPECT_EQ(c.rows(QStringLiteral(
                  "SELECT DISTINCT KORVA_MAN.SITUACAO_OS(SEQUENCIAL_ORDEM_SERVICO) S "
                  "FROM KORVA_MAN.ORDEM_SERVICO "
                  "WHERE TRUNC(DATA_ABERTURA) BETWEEN TRUNC(SYSDATE) - 30 AND TRUNC(SYSDATE) "
                  "ORDER BY 1")),
              (QStringList{QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("F"),
                           QStringLiteral("N"), QStringLiteral("P")}));
    // At least 200 orders are generated, enough to fill the list.
    EXPECT_GE(number("SELECT COUNT(*) FROM KORVA_MAN.ORDEM_SERVICO"), 200);
    // No date lies in the future and the three dates never go backwards; comparisons with a null
    // date are not true, so open orders without closing dates pass.
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_MAN.ORDEM_SERVICO WHERE DATA_ABERTURA > SYSDATE "
                     "OR DATA_PRE_ENCERRAMENTO > SYSDATE OR DATA_ENCERRAMENTO > SYSDATE "
                     "OR DATA_PRE_ENCERRAMENTO < DATA_ABERTURA "
                     "OR DATA_ENCERRAMENTO < DATA_PRE_ENCERRAMENTO"),
              0);

    // Exactly one preventive order, with its checklist answered.
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_MAN.PREVENTIVA_OS"), 1);
    // The preventive order has at least one service item whose checklist entry is answered 'S'.
    EXPECT_GE(number("SELECT COUNT(*) FROM KORVA_MAN.PREVENTIVA_OS P "
                     "JOIN KORVA_MAN.ITEM_BOLETIM_SERVICO I "
                     "ON I.SEQUENCIAL_ORDEM_SERVICO = P.SEQUENCIAL_ORDEM_SERVICO "
                     "JOIN KORVA_MAN.VERIFICACAO_BIS V "
                     "ON V.SEQUENCIAL_ITEM_BOLETIM_SERVIC = I.SEQUENCIAL_ITEM_BOLETIM_SERVIC "
                     "WHERE V.VERIFICADO = 'S'"),
              1);

    // The list joins every company's materials parameters; a new order takes procedure "0".
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA E WHERE NOT EXISTS (SELECT 1 FROM "
                     "KORVA_MAT.PARAMETRO_MATERIAIS P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"),
              0);
    // Procedure "0" must exist with at least three items for a new order to take.
    EXPECT_GE(number("SELECT COUNT(*) FROM KORVA_MAN.PROCEDIMENTO_PADRAO P "
                     "JOIN KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM I "
                     "ON I.SEQUENCIAL_PROCEDIMENTO_PADRAO = P.SEQUENCIAL_PROCEDIMENTO_PADRAO "
                     "WHERE P.CODIGO_PROCEDIMENTO_PADRAO = '0'"),
              3);
    // The maintenance-type table uses exactly four distinct types.
    EXPECT_EQ(number("SELECT COUNT(DISTINCT TIPO_MANUTENCAO) FROM KORVA_MAN.TIPO_MANUTENCAO_OS"),
              4);

    // Plants > lines > machines > components, some deactivated; orders still being worked on
    // name active equipment only (the record form refuses to save one that is not).
    EXPECT_GT(number("SELECT COUNT(*) FROM KORVA_MAN.OBJETO_INDUSTRIA C "
                     "JOIN KORVA_MAN.OBJETO_INDUSTRIA M "
                     "ON M.SEQUENCIAL_OBJETO_INDUSTRIA = C.SEQUENCIAL_OBJETO_PAI "
                     "JOIN KORVA_MAN.OBJETO_INDUSTRIA L "
                     "ON L.SEQUENCIAL_OBJETO_INDUSTRIA = M.SEQUENCIAL_OBJETO_PAI "
                     "JOIN KORVA_MAN.OBJETO_INDUSTRIA P "
                     "ON P.SEQUENCIAL_OBJETO_INDUSTRIA = L.SEQUENCIAL_OBJETO_PAI "
                     "WHERE P.SEQUENCIAL_OBJETO_PAI IS NULL"),
              0);
    // At least one equipment is deactivated ('D').
    EXPECT_GT(number("SELECT COUNT(*) FROM KORVA_MAN.OBJETO_INDUSTRIA WHERE ESTADO = 'D'"), 0);
    // No order still open (no closing date) names a deactivated equipment.
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_MAN.ORDEM_SERVICO O "
                     "JOIN KORVA_MAN.OBJETO_INDUSTRIA E "
                     "ON E.SEQUENCIAL_OBJETO_INDUSTRIA = O.SEQUENCIAL_OBJETO_INDUSTRIA "
                     "WHERE E.ESTADO = 'D' AND O.DATA_ENCERRAMENTO IS NULL"),
              0);

    // What other modules booked: outsourced services with their service types, requisitions,
    // returns and direct purchases.
    for (const char *table : {"KORVA_MAN.ITEM_SERVICO_TERCEIRO", "KORVA_MAT.ITEM_REQUISICAO",
                              "KORVA_MAT.ITEM_DEVOLUCAO", "KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"})
        EXPECT_GT(
            c.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0)
            << table;

    // The closing's failure codes, in use and retired, and a closed order with what its closing
    // recorded.
    for (const char *table :
         {"KORVA_MAN.FALHAS", "KORVA_MAN.LOCAL_FALHAS", "KORVA_MAN.CAUSA_FALHAS"})
        EXPECT_EQ(c.rows(QStringLiteral("SELECT DISTINCT ATIVO FROM %1 ORDER BY 1")
                             .arg(QLatin1String(table))),
                  (QStringList{QStringLiteral("0"), QStringLiteral("1")}))
            << table;
    // Exactly one closed order carries both a failure analysis and an asset transfer.
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_MAN.ORDEM_SERVICO O "
                     "WHERE O.DATA_ENCERRAMENTO IS NOT NULL "
                     "AND EXISTS (SELECT 1 FROM KORVA_MAN.ANALISE_FALHA A "
                     "WHERE A.SEQUENCIAL_ORDEM_SERVICO = O.SEQUENCIAL_ORDEM_SERVICO) "
                     "AND EXISTS (SELECT 1 FROM KORVA_MAN.TRANSFERENCIA_ATIVO T "
                     "WHERE T.SEQUENCIAL_ORDEM_SERVICO = O.SEQUENCIAL_ORDEM_SERVICO)"),
              1);

    // The screens draw new keys from the sequences: each is past the demo's keys.
    const struct
    {
        // The three names are pasted into the SQL as they stand, schema included.
        const char *sequence;
        const char *table;
        const char *key;
    } sequences[] = {
        {"KORVA_MAN.SQ_ORDEM_SERVICO", "KORVA_MAN.ORDEM_SERVICO", "NUMERO_ORDEM_SERVICO"},
        {"KORVA_MAN.SQ_ORDEM_SERV_MAO_OBRA", "KORVA_MAN.ORDEM_SERV_MAO_OBRA",
         "ID_ORDEM_SERV_MAO_OBRA"},
        {"KORVA_MAN.SQ_SERVICO_TERCEIROS", "KORVA_MAN.SERVICO_TERCEIROS",
         "SEQUENCIAL_SERVICO_TERCEIROS"},
        {"KORVA_MAN.SQ_RISCO_SERVICO_OS", "KORVA_MAN.RISCO_SERVICO_OS", "CODIGO_RISCO"},
        {"KORVA_MAN.SQ_PROCEDIMENTO_PADRAO_ITEM", "KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM",
         "SEQUENCIAL_PROC_PADRAO_ITEM"},
        {"KORVA_MAN.SQ_ANALISE_FALHA", "KORVA_MAN.ANALISE_FALHA", "ID_ANALISE_FALHA"},
        {"KORVA_MAN.SQ_TRANSFERENCIA_ATIVO", "KORVA_MAN.TRANSFERENCIA_ATIVO",
         "ID_TRANSFERENCIA_ATIVO"},
        {"KORVA_MAT.SQ_ID_REQUISICAO", "KORVA_MAT.REQUISICAO", "ID_REQUISICAO"},
        {"KORVA_MAT.SQ_NUMERO_REQUISICAO", "KORVA_MAT.REQUISICAO", "NUMERO_REQUISICAO"},
        {"KORVA_MAT.SQ_CONTA_CORRENTE_ESTOQUE", "KORVA_MAT.CONTA_CORRENTE_ESTOQUE",
         "ID_CONTA_CORRENTE_ESTOQUE"},
        {"KORVA_MAT.SQ_HISTORICO_BLOQUEIO_MATERIAL", "KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL",
         "ID_HISTORICO_BLOQUEIO_MATERIAL"},
    };
    // NEXTVAL consumes a value from each sequence; for every sequence it must exceed the highest
    // key already in its table, or the next insert from a screen would collide.
    for (const auto &[sequence, table, key] : sequences) {
        const qint64 next =
            c.value(QStringLiteral("SELECT %1.NEXTVAL N FROM DUAL").arg(QLatin1String(sequence)))
                .toLongLong();
        const qint64 highest = c.value(QStringLiteral("SELECT MAX(%1) FROM %2")
                                           .arg(QLatin1String(key), QLatin1String(table)))
                                   .toLongLong();
        // On an empty table MAX is null and converts to 0, so any positive next value passes.
        EXPECT_GT(next, highest) << sequence;
    }
}

// What a requisition for a demo order finds: each company's movement type for industrial
// orders, stock in the stockrooms but for one material, a quota nearly used, a blocked
// material, and the open requisitions' reservations.
TEST(DemoData, MaterialsForRequisitions)
{
    korva::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("demo.db"));
    // A fresh size-1 database, like the test before.
    korva::suite::createDemoDatabase(file, 1, demoPassword);
    SuiteConnection c(file);
    auto number = [&](const char *sql) {
        // Runs a query written as UTF-8 and returns its single value as an int.
        return c.value(QString::fromUtf8(sql)).toInt();
    };

    // The service-order list's requisition button accepts each company's movement type, and
    // a new requisition's default is an issue of class requisition.
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA E WHERE NOT EXISTS (SELECT 1 FROM "
                     "KORVA_MAT.PARAMETRO_MATERIAIS P, KORVA_MAT.TIPO_MOVIMENTACAO T, "
                     "KORVA_MAT.TIPO_MOVIMENTACAO D "
                     "WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
                     "AND T.CODIGO_TIPO_MOVIMENTACAO = P.TP_MOV_OS_MANUT_INDUSTRIAL "
                     "AND T.INFORMAR_ORDEM_SERVICO = 1 AND T.ORDEM_SERVICO = 'I' "
                     "AND T.OPERACAO = 'S' AND D.CODIGO_TIPO_MOVIMENTACAO = P.REQUISICAO_SAIDA "
                     "AND D.OPERACAO = 'S' AND D.CLASSIFICACAO IN ('R', 'T'))"),
              0);

    // The movement-type searches of the requisition list (every type, with its species) and
    // of the record (issues of class requisition or transfer).
    EXPECT_EQ(
        c.rows(QStringLiteral(
                   " Select tm.codigo_tipo_movimentacao \"Código\", tm.Descricao \"Descrição\", "
                   "tm.especie_relacionada \"Espécie\" from korva_mat.tipo_movimentacao tm, "
                   "korva_mat.especie es   Where es.codigo_especie = tm.codigo_especie "
                   "order by tm.codigo_tipo_movimentacao "))
            .size(),
        number("SELECT COUNT(*) FROM KORVA_MAT.TIPO_MOVIMENTACAO"));
    // The record's search must return exactly these seven codes; like '%' matches any non-null
    // description, so it filters nothing else.
    EXPECT_EQ(c.rows(QStringLiteral(
                  "SELECT codigo_tipo_movimentacao FROM korva_mat.tipo_movimentacao "
                  " WHERE ((classificacao = 'R')or(classificacao = 'T')) and operacao = 'S' "
                  "and Descricao like '%' order by codigo_tipo_movimentacao")),
              (QStringList{QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("22"),
                           QStringLiteral("23"), QStringLiteral("24"), QStringLiteral("30"),
                           QStringLiteral("40")}));

    // In every company's central stockroom each material is available but the mechanical
    // seal, which is kept there with nothing left and may not go negative.
    EXPECT_EQ(
        c.rows(QStringLiteral(
            "SELECT DISTINCT M.NOME, KORVA_MAT.PERMITE_ESTOQUE_NEGATIVO(M.CODIGO_MATERIAL) "
            "FROM KORVA_MAT.ESTOQUE E "
            "JOIN KORVA_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
            "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = E.CODIGO_MATERIAL "
            "WHERE A.CENTRAL = 1 AND E.ATIVO = 1 AND KORVA_MAT.PKG_REQUISICAO_RESERVADO."
            "SALDO_DISPONIVEL(E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, TRUNC(SYSDATE)) <= 0")),
        QStringList{QStringLiteral("Selo mecânico 35 mm|0")});
    // The number of companies with a central stockroom equals the number of companies, so each
    // company has one.
    EXPECT_EQ(number("SELECT COUNT(DISTINCT CODIGO_EMPRESA) FROM KORVA_MAT.V_ALMOXARIFADO "
                     "WHERE CENTRAL = 1"),
              number("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA"));

    // One quota of this year is nearly used: something consumed, at most a tenth left.
    EXPECT_EQ(c.rows(QStringLiteral(
                  "SELECT M.NOME, Q.TIPO_COTA FROM KORVA_MAT.COTA_CONSUMO Q "
                  "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = Q.CODIGO_MATERIAL "
                  "WHERE Q.ANO = TO_CHAR(SYSDATE, 'YYYY') "
                  "AND KORVA_MAT.PKG_COTA_CONSUMO.CONSUMIDO(Q.CODIGO_EMPRESA, "
                  "Q.CODIGO_OBJETO_CUSTO, Q.CODIGO_MATERIAL, Q.ANO, TO_CHAR(SYSDATE, 'MM')) > 0 "
                  "AND KORVA_MAT.PKG_COTA_CONSUMO.SALDO_DISPONIVEL(Q.CODIGO_EMPRESA, "
                  "Q.CODIGO_OBJETO_CUSTO, Q.CODIGO_MATERIAL, Q.ANO, TO_CHAR(SYSDATE, 'MM')) "
                  "BETWEEN 0.001 AND Q.QUANTIDADE / 10")),
              QStringList{QStringLiteral("Óleo lubrificante ISO VG 220|A")});

    // The material search leaves out exactly the material whose latest block entry is 'B'.
    EXPECT_EQ(c.rows(QStringLiteral(
                  "SELECT M.NOME, M.SITUACAO FROM KORVA_MAT.MATERIAL M "
                  "WHERE NVL((SELECT H.TIPO FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H "
                  "WHERE H.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND H.DATA = (SELECT MAX(X.DATA) "
                  "FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL X "
                  "WHERE X.CODIGO_MATERIAL = M.CODIGO_MATERIAL)), 'D') = 'B'")),
              QStringList{QStringLiteral("Fusível NH 100 A|B")});
    // Two materials have block history; with the previous query showing only one of them whose
    // latest entry is 'B', the other's latest entry is not 'B'.
    EXPECT_EQ(number("SELECT COUNT(DISTINCT CODIGO_MATERIAL) "
                     "FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL"),
              2);

    // The item query of the requisition record finds every demo item once, with its unit,
    // family, stockroom and account; the list's cost total has a value for every requisition.
    const QString items = QStringLiteral(
        "SELECT /*PRG# 2055*/ X.*, X.CUSTO_MEDIO * X.QUANTIDADE_REQUISITADA VALOR_SAIDA FROM ("
        "SELECT I.CODIGO_MATERIAL, I.ANO_REQUISICAO, I.NUMERO_REQUISICAO, I.CODIGO_OBJETO_CUSTO, "
        "I.CODIGO_ALMOXARIFADO, I.QUANTIDADE_REQUISITADA, I.QUANTIDADE_RETIRADA, "
        "I.QUANTIDADE_APROVADA, I.ID_BEM, I.QUANTIDADE_DIGITADA, I.CODIGO_UNIDADE_DIGITADA, "
        "I.CODIGO_EMPENHO, M.NOME \"Nome Material\", M.CODIGO_UNIDADE_MEDIDA, M.CODIGO_FAMILIA, "
        "M.CODIGO_GRUPO, M.FORMA_COMPRA, OC.DESCRICAO \"Descrição Objeto Custo\", "
        "A.NOME \"Descricao Almoxarifado\", U.DESCRICAO UNIDADE_MEDIDA, "
        "B.DESCRICAO DESCRICAO_BEM, B.CODIGO_BEM, EM.DESCRICAO DESCRICAO_EMPENHO, "
        "R.CODIGO_TIPO_MOVIMENTACAO, R.USUARIO_CRIACAO, F.CONTROLA_COTA_CONSUMO, "
        "I.QUANTIDADE_DIGITADA_RET - I.QUANTIDADE_TRANSFERIDA RETORNO, "
        "I.QUANTIDADE_TRANSFERIDA RECEBIDA, (SELECT MAX(EA.DESCRICAO) "
        "FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.ENDERECO_ALMOXARIFADO EA "
        "WHERE EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO "
        "AND E.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO "
        "AND E.CODIGO_MATERIAL = I.CODIGO_MATERIAL) ENDERECO_ALMOXARIFADO, "
        "CC.DESCRICAO, CC.CODIGO_CONTA_CONTABIL, "
        "KORVA_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, R.DATA, R.CODIGO_EMPRESA) CUSTO_MEDIO "
        "FROM KORVA_MAT.ITEM_REQUISICAO I "
        "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
        "JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO "
        "JOIN KORVA_MAT.REQUISICAO R ON R.ANO_REQUISICAO = I.ANO_REQUISICAO "
        "AND R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO "
        "JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA "
        "JOIN KORVA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
        "LEFT OUTER JOIN KORVA_GER.OBJETO_CUSTO OC "
        "ON OC.CODIGO_OBJETO_CUSTO = I.CODIGO_OBJETO_CUSTO "
        "LEFT OUTER JOIN KORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = I.CODIGO_EMPENHO "
        "LEFT OUTER JOIN KORVA_FIS.BEM B ON B.ID_BEM = I.ID_BEM "
        "LEFT OUTER JOIN KORVA_FIS.CONTA_CONTABIL CC "
        "ON CC.CODIGO_CONTA_CONTABIL = EM.CODIGO_CONTA_CONTABIL) X");
    // The record's item query is wrapped as a subquery; the count of items with an address, an
    // account and a positive value must equal the count of all items.
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM (%1) Y WHERE Y.ENDERECO_ALMOXARIFADO "
                                     "IS NOT NULL AND Y.CODIGO_CONTA_CONTABIL IS NOT NULL "
                                     "AND Y.VALOR_SAIDA > 0")
                          .arg(items))
                  .toInt(),
              number("SELECT COUNT(*) FROM KORVA_MAT.ITEM_REQUISICAO"));
    // Counts requisitions whose items' total at average cost is not above zero; none may exist.
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO R WHERE NOT (SELECT "
                     "SUM(I.QUANTIDADE_REQUISITADA * KORVA_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, "
                     "R.DATA, R.CODIGO_EMPRESA)) FROM KORVA_MAT.ITEM_REQUISICAO I "
                     "WHERE I.ANO_REQUISICAO = R.ANO_REQUISICAO "
                     "AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO) > 0"),
              0);

    // Open requisitions reserve their items; attended ones have their issues in the ledger.
    EXPECT_GT(number("SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO_RESERVADO"), 0);
    // No attended requisition (ATENDIDA = 1) keeps a reservation.
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO_RESERVADO RR "
                     "JOIN KORVA_MAT.REQUISICAO R ON R.ANO_REQUISICAO = RR.ANO_REQUISICAO "
                     "AND R.NUMERO_REQUISICAO = RR.NUMERO_REQUISICAO WHERE R.ATENDIDA = 1"),
              0);
    // Each item of an attended requisition has a 'REQ' ledger entry with its requisition number
    // and material.
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_MAT.ITEM_REQUISICAO I "
                     "JOIN KORVA_MAT.REQUISICAO R ON R.ANO_REQUISICAO = I.ANO_REQUISICAO "
                     "AND R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO "
                     "WHERE R.ATENDIDA = 1 AND NOT EXISTS (SELECT 1 FROM "
                     "KORVA_MAT.CONTA_CORRENTE_ESTOQUE L WHERE L.ESPECIE = 'REQ' "
                     "AND L.DOCUMENTO = I.NUMERO_REQUISICAO "
                     "AND L.CODIGO_MATERIAL = I.CODIGO_MATERIAL)"),
              0);
}

TEST(DemoData, PurchaseRequestsInEverySituation)
{
    korva::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("demo.db"));
    // A fresh size-1 database, like the tests before.
    korva::suite::createDemoDatabase(file, 1, demoPassword);
    SuiteConnection c(file);

    // The list's categories, with write-offs in use (a written-off request is only that).
    EXPECT_EQ(c.value(QStringLiteral("SELECT UTILIZA_BAIXA_SOLICIT_COMPRA FROM KORVA.CONFIG_KORVA"))
                  .toInt(),
              1);
    // The CASE is checked in order, so a written-off request counts only as BAIXADA even if it was
    // bought; EM_COMPRA needs a non-zero process number and a request not rejected; all six
    // categories must appear.
    EXPECT_EQ(c.rows(QStringLiteral(
                  "SELECT DISTINCT CASE WHEN S.DATA_BAIXA IS NOT NULL THEN 'BAIXADA' "
                  "WHEN S.ORDEM_COMPRA > 0 THEN 'COMPRADA' "
                  "WHEN NVL(S.NUMERO_PROCESSO, 0) <> 0 AND S.APROVADO <> 'N' THEN 'EM_COMPRA' "
                  "WHEN S.APROVADO = 'P' THEN 'AGUARDANDO' WHEN S.APROVADO = 'N' THEN "
                  "'NAO_APROVADA' ELSE 'APROVADA' END FROM "
                  "KORVA_MAT.V_SOLICITACAO_COMPRA_USUARIO S ORDER BY 1")),
              (QStringList{QStringLiteral("AGUARDANDO"), QStringLiteral("APROVADA"),
                           QStringLiteral("BAIXADA"), QStringLiteral("COMPRADA"),
                           QStringLiteral("EM_COMPRA"), QStringLiteral("NAO_APROVADA")}));

    // The attached request's material is one the requisitions use, DEMO may request its
    // purchase, and its position in the record shows every figure: the two pending requests
    // (the written-off and the bought ones no longer), what the order still expects, the
    // issues of the previous month (and of this one, but on its first day), the quarter's
    // average and the last price.
    const QVariant material = c.value(QStringLiteral(
        "SELECT S.CODIGO_MATERIAL FROM KORVA_MAT.SOLICITACAO_COMPRA S "
        "JOIN KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS A ON A.ANO_SOLICITACAO = S.ANO_SOLICITACAO "
        "AND A.NUMERO_SOLICITACAO = S.NUMERO_SOLICITACAO"));
    // Without an attached request the remaining checks cannot run, so the test stops here.
    ASSERT_FALSE(material.isNull());
    // The material is bound as :m in every query below.
    const QVariantMap m{{QStringLiteral("m"), material}};
    // Wraps an expression in SELECT ... FROM DUAL, binds :m, and reads the result as a double.
    auto figure = [&](const char *expression) {
        return c.value(QStringLiteral("SELECT %1 V FROM DUAL").arg(QString::fromUtf8(expression)),
                       m)
            .toDouble();
    };
    // The requested material appears on at least one requisition item.
    EXPECT_GT(c.value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_REQUISICAO "
                                     "WHERE CODIGO_MATERIAL = :m"),
                      m)
                  .toInt(),
              0);
    // Exactly one group of DEMO's grants both covers the material's family and group and allows
    // purchase requests.
    EXPECT_EQ(c.value(QStringLiteral(
                          "SELECT COUNT(*) FROM KORVA_MAT.MATERIAL M JOIN KORVA_MAT.GRUPO_USUARIO G "
                          "ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = "
                          "M.CODIGO_GRUPO WHERE M.CODIGO_MATERIAL = :m AND G.USUARIO = 'DEMO' "
                          "AND G.SOLICITA_COMPRA = 1"),
                      m)
                  .toInt(),
              1);
    // The pending requested quantity is 40, the sum of the two pending requests.
    EXPECT_EQ(figure("KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO(:m, 0, 1, SYSDATE, "
                     "0, 0)"),
              40);
    // The order still expects 20 units.
    EXPECT_EQ(figure("KORVA_MAT.PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE(:m, 1)"), 20);
    // TRUNC(SYSDATE, 'MM') - 1 is the last day of the previous month, and truncating it again
    // gives that month's first day, so the range covers the whole previous month.
    EXPECT_GT(figure("KORVA_MAT.SAIDAS(:m, TRUNC(TRUNC(SYSDATE, 'MM') - 1, 'MM'), "
                     "TRUNC(SYSDATE, 'MM') - 1, 1)"),
              0);
    // On a month's first day the range would hold only today, which may have no issues, so the
    // check is skipped.
    if (QDate::currentDate().day() > 1) {
        EXPECT_GT(figure("KORVA_MAT.SAIDAS(:m, TRUNC(SYSDATE, 'MM'), SYSDATE, 1)"), 0);
    }
    // The quarter's average consumption is positive.
    EXPECT_GT(figure("KORVA_MAT.PKG_SOLICITACAO_COMPRA.CONSUMO_MEDIO_TRIMESTRE(:m, SYSDATE, 1)"),
              0);
    // The last purchase price is positive.
    EXPECT_GT(figure("KORVA_MAT.PKG_SOLICITACAO_COMPRA.VALOR_ULTIMA_COMPRA(:m, SYSDATE, 1)"), 0);

    // Every material has its default purchase unit.
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.MATERIAL M WHERE NOT EXISTS "
                                     "(SELECT 1 FROM KORVA_MAT.CONVERSAO_UNIDADE U WHERE "
                                     "U.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                                     "AND U.UNIDADE_DEFAULT = 1)"))
                  .toInt(),
              0);
}
