#include "database/SqlScript.h"
#include "database/SuiteDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "SuiteBackends.h"

#include <QDateTime>

#include <gtest/gtest.h>

using korva::db::DbError;
using korva::test::TestConnection;

namespace {

void insertCompany(TestConnection &c, int code)
{
    c.database().execute(
        QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                       "VALUES (:codigo, :razao)"),
        {{QStringLiteral("codigo"), code},
         {QStringLiteral("razao"), QStringLiteral("Empresa %1 Ltda.").arg(code)}});
}

void insertEmployee(TestConnection &c, int code, int company)
{
    c.database().execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO "
                                        "(CODIGO_FUNCIONARIO, NOME, CODIGO_EMPRESA) "
                                        "VALUES (:codigo, 'Fulano de Tal', :empresa)"),
                         {{QStringLiteral("codigo"), code}, {QStringLiteral("empresa"), company}});
}

class Schema : public korva::test::SuiteTest
{
};

INSTANTIATE_TEST_SUITE_P(Backends, Schema, ::testing::ValuesIn(korva::test::allBackends()),
                         korva::test::BackendName());

} // namespace

TEST_P(Schema, InstallingTwiceLeavesTheNewestVersionAndTheData)
{
    const auto c = connectAsOwner();
    EXPECT_EQ(korva::suite::schemaVersion(c->database()), 0);
    ASSERT_GE(korva::suite::latestSchemaVersion(), 1);

    korva::suite::installSchema(c->database());
    EXPECT_EQ(korva::suite::schemaVersion(c->database()), korva::suite::latestSchemaVersion());
    insertCompany(*c, 1);

    korva::suite::installSchema(c->database());
    EXPECT_EQ(korva::suite::schemaVersion(c->database()), korva::suite::latestSchemaVersion());
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 1);
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt(), 1);
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM KORVA.SCHEMA_VERSION")).toInt(), 1);
    EXPECT_FALSE(c->database().inTransaction());

    // Another session, a user's, sees the installed version.
    const auto other = connect();
    EXPECT_EQ(korva::suite::schemaVersion(other->database()), korva::suite::latestSchemaVersion());
}

TEST_P(Schema, RefusesADatabaseNewerThanTheProgram)
{
    const auto c = connectAsOwner();
    korva::suite::installSchema(c->database());
    c->database().execute(QStringLiteral("UPDATE KORVA.SCHEMA_VERSION SET VERSION = VERSION + 1"));
    EXPECT_THROW(korva::suite::installSchema(c->database()), DbError);
}

TEST_P(Schema, ConfigKorvaKeepsExactlyOneRow)
{
    installSchema();
    const auto c = connect();

    const QString secondRows[] = {
        QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (LAYOUT_OS) VALUES ('2')"), // default key
        QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ID) VALUES (2)"),
        QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ID) VALUES (NULL)"),
        QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET ID = 2"),
    };
    for (const QString &sql : secondRows)
        EXPECT_THROW(c->database().execute(sql), DbError) << sql.toStdString();

    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt(), 1);
    EXPECT_EQ(
        c->database().execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET LAYOUT_OS = '2'")), 1);
}

TEST_P(Schema, ForeignKeysKeepEmployeesTiedToExistingCompanies)
{
    installSchema();
    const auto c = connect();
    insertCompany(*c, 1);
    insertCompany(*c, 2);
    insertEmployee(*c, 10, 1);

    EXPECT_THROW(
        c->database().execute(QStringLiteral("DELETE KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")),
        DbError);
    EXPECT_THROW(insertEmployee(*c, 11, 99), DbError);
    EXPECT_EQ(
        c->database().execute(QStringLiteral("DELETE KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2")),
        1);
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 1);
}

TEST_P(Schema, ColumnsReadBackWithTheirDeclaredTypes)
{
    installSchema();
    const auto c = connect();
    const QByteArray logo("\x89PNG\0\x01\x02", 7);
    const QDateTime hired(QDate(2015, 3, 2), QTime(0, 0));
    c->database().execute(
        QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA "
                       "(CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (7, 'X', :logo)"),
        {{QStringLiteral("logo"), logo}});
    c->database().execute(
        QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, "
                       "CODIGO_EMPRESA, DATA_ADMISSAO) VALUES (1, 'Y', 7, :data)"),
        {{QStringLiteral("data"), hired}});

    korva::db::Query q(c->database().name());
    q.setSql(QStringLiteral("SELECT E.CODIGO_EMPRESA, E.LOGOTIPO, F.NOME, F.SITUACAO, "
                            "F.DATA_ADMISSAO, F.PERMITE_CLIENTE_DEV_ROMANEIO "
                            "FROM KORVA_FIS.EMPRESA E, KORVA_RH.FUNCIONARIO F "
                            "WHERE F.CODIGO_EMPRESA = E.CODIGO_EMPRESA"));
    q.Open();
    using korva::db::FieldType;
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).dataType(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("LOGOTIPO")).asBlob(), logo);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).dataType(), FieldType::String);
    EXPECT_EQ(q.fieldByName(QStringLiteral("SITUACAO")).value(), QVariant(QStringLiteral("1")));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_ADMISSAO")).asDateTime(), hired);
    EXPECT_EQ(q.fieldByName(QStringLiteral("PERMITE_CLIENTE_DEV_ROMANEIO")).value(),
              QVariant(qint64(0)));
}

TEST(SqlScript, SplitsOnlyOnSlashLines)
{
    struct Case
    {
        const char *script;
        QStringList statements;
    };
    const Case cases[] = {
        {"CREATE TABLE A (X NUMBER)\n/\nINSERT INTO A VALUES (1)\n/\n",
         {"CREATE TABLE A (X NUMBER)", "INSERT INTO A VALUES (1)"}},
        {"INSERT INTO A VALUES ('x\n/\ny')\n/\n", {"INSERT INTO A VALUES ('x\n/\ny')"}},
        {"/* a\n/\n*/ SELECT 1 FROM DUAL\n/", {"/* a\n/\n*/ SELECT 1 FROM DUAL"}},
        {"SELECT 4\n/ 2 FROM DUAL\n/\n", {"SELECT 4\n/ 2 FROM DUAL"}},
        {"-- header only\n/\nSELECT 1 FROM DUAL", {"SELECT 1 FROM DUAL"}},
        {"SELECT 1 FROM DUAL\r\n  /  \r\nSELECT 2 FROM DUAL\r\n",
         {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
        {"\n\n/\n/\n", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(korva::suite::splitScript(QString::fromUtf8(c.script)), c.statements) << c.script;
    }
}
