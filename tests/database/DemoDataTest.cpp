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
    SuiteConnection c(file);
    QStringList all;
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
    return all;
}

int count(const QString &file, const QString &sql)
{
    SuiteConnection c(file);
    return c.value(sql).toInt();
}

} // namespace

TEST(DemoData, SameSizeGivesSameRowsAndTheDemoLogin)
{
    korva::test::TempDir dir;
    const QString first = dir.file(QStringLiteral("demo1.db"));
    const QString second = dir.file(QStringLiteral("demo2.db"));
    const QString bigger = dir.file(QStringLiteral("demo3.db"));
    korva::suite::createDemoDatabase(first, 1, demoPassword);
    korva::suite::createDemoDatabase(second, 1, demoPassword);
    korva::suite::createDemoDatabase(bigger, 3, demoPassword);

    EXPECT_EQ(dump(first), dump(second));
    const QString employees = QStringLiteral("SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO");
    EXPECT_GT(count(bigger, employees), count(first, employees));
    EXPECT_GE(count(first, QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")), 3);

    SuiteConnection c(first);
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
    EXPECT_GT(c.value(QStringLiteral("SELECT COUNT(USERNAME) FROM KORVA_RH.FUNCIONARIO")).toInt(),
              1);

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
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anotações importantes\n");
    }
    EXPECT_THROW(korva::suite::createDemoDatabase(text, 1, demoPassword), DbError);
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("anotações importantes\n"));
    }

    // An SQLite database of something else.
    const QString other = dir.file(QStringLiteral("outro.db"));
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery(QStringLiteral("CREATE TABLE CLIENTES (NOME TEXT)"), db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    EXPECT_THROW(korva::suite::createDemoDatabase(other, 1, demoPassword), DbError);
    EXPECT_EQ(count(other, QStringLiteral("SELECT COUNT(*) FROM sqlite_master")), 1);

    // An empty file is as good as none.
    const QString empty = dir.file(QStringLiteral("vazio.db"));
    QFile(empty).open(QIODevice::WriteOnly);
    korva::suite::createDemoDatabase(empty, 1, demoPassword);
    EXPECT_GE(count(empty, QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")), 3);

    // A suite database keeps its data; the generator refuses to add to it.
    {
        SuiteConnection c(empty);
        c.db().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET NOME_FANTASIA = 'Alterada' "
                                      "WHERE CODIGO_EMPRESA = 1"));
        EXPECT_THROW(korva::suite::generateDemoData(c.db(), 1, demoPassword), DbError);
    }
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
    korva::suite::createDemoDatabase(file, 1, demoPassword);
    SuiteConnection c(file);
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
    EXPECT_GE(number("SELECT COUNT(*) FROM KORVA_MAN.ORDEM_SERVICO"), 200);
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_MAN.ORDEM_SERVICO WHERE DATA_ABERTURA > SYSDATE "
                     "OR DATA_PRE_ENCERRAMENTO > SYSDATE OR DATA_ENCERRAMENTO > SYSDATE "
                     "OR DATA_PRE_ENCERRAMENTO < DATA_ABERTURA "
                     "OR DATA_ENCERRAMENTO < DATA_PRE_ENCERRAMENTO"),
              0);

    // Exactly one preventive order, with its checklist answered.
    EXPECT_EQ(number("SELECT COUNT(*) FROM KORVA_MAN.PREVENTIVA_OS"), 1);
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
    EXPECT_GE(number("SELECT COUNT(*) FROM KORVA_MAN.PROCEDIMENTO_PADRAO P "
                     "JOIN KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM I "
                     "ON I.SEQUENCIAL_PROCEDIMENTO_PADRAO = P.SEQUENCIAL_PROCEDIMENTO_PADRAO "
                     "WHERE P.CODIGO_PROCEDIMENTO_PADRAO = '0'"),
              3);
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
    EXPECT_GT(number("SELECT COUNT(*) FROM KORVA_MAN.OBJETO_INDUSTRIA WHERE ESTADO = 'D'"), 0);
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
    };
    for (const auto &[sequence, table, key] : sequences) {
        const qint64 next =
            c.value(QStringLiteral("SELECT %1.NEXTVAL N FROM DUAL").arg(QLatin1String(sequence)))
                .toLongLong();
        const qint64 highest = c.value(QStringLiteral("SELECT MAX(%1) FROM %2")
                                           .arg(QLatin1String(key), QLatin1String(table)))
                                   .toLongLong();
        EXPECT_GT(next, highest) << sequence;
    }
}
