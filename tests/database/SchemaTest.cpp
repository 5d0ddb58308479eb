#include "DbError.h"
#include "Query.h"
#include "SqlScript.h"
#include "SuiteConnection.h"
#include "SuiteDatabase.h"
#include "TempDir.h"

#include <QDateTime>

#include <gtest/gtest.h>

using korva::db::DbError;
using korva::test::SuiteConnection;

namespace {

void insertCompany(SuiteConnection &c, int code)
{
    c.db().execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                  "VALUES (:codigo, :razao)"),
                   {{QStringLiteral("codigo"), code},
                    {QStringLiteral("razao"), QStringLiteral("Empresa %1 Ltda.").arg(code)}});
}

void insertEmployee(SuiteConnection &c, int code, int company)
{
    c.db().execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO "
                                  "(CODIGO_FUNCIONARIO, NOME, CODIGO_EMPRESA) "
                                  "VALUES (:codigo, 'Fulano de Tal', :empresa)"),
                   {{QStringLiteral("codigo"), code}, {QStringLiteral("empresa"), company}});
}

} // namespace

TEST(Schema, InstallingTwiceLeavesTheNewestVersionAndTheData)
{
    korva::test::TempDir dir;
    SuiteConnection c(dir.file(QStringLiteral("korva.db")));
    EXPECT_EQ(korva::suite::schemaVersion(c.db()), 0);
    ASSERT_GE(korva::suite::latestSchemaVersion(), 1);

    korva::suite::installSchema(c.db());
    EXPECT_EQ(korva::suite::schemaVersion(c.db()), korva::suite::latestSchemaVersion());
    insertCompany(c, 1);

    korva::suite::installSchema(c.db());
    EXPECT_EQ(korva::suite::schemaVersion(c.db()), korva::suite::latestSchemaVersion());
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 1);
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt(), 1);
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM KORVA.SCHEMA_VERSION")).toInt(), 1);
    EXPECT_FALSE(c.db().inTransaction());

    // Another connection to the file sees the installed version.
    SuiteConnection other(dir.file(QStringLiteral("korva.db")));
    EXPECT_EQ(korva::suite::schemaVersion(other.db()), korva::suite::latestSchemaVersion());
}

TEST(Schema, RefusesADatabaseNewerThanTheProgram)
{
    korva::test::TempDir dir;
    SuiteConnection c(dir.file(QStringLiteral("korva.db")));
    korva::suite::installSchema(c.db());
    c.db().execute(QStringLiteral("UPDATE KORVA.SCHEMA_VERSION SET VERSION = VERSION + 1"));
    EXPECT_THROW(korva::suite::installSchema(c.db()), DbError);
}

TEST(Schema, ConfigKorvaKeepsExactlyOneRow)
{
    korva::test::TempDir dir;
    SuiteConnection c(dir.file(QStringLiteral("korva.db")));
    korva::suite::installSchema(c.db());

    const QString secondRows[] = {
        QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (LAYOUT_OS) VALUES ('2')"), // default key
        QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ID) VALUES (2)"),
        QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ID) VALUES (NULL)"),
        QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET ID = 2"),
    };
    for (const QString &sql : secondRows)
        EXPECT_THROW(c.db().execute(sql), DbError) << sql.toStdString();

    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt(), 1);
    EXPECT_EQ(c.db().execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET LAYOUT_OS = '2'")), 1);
}

TEST(Schema, ForeignKeysKeepEmployeesTiedToExistingCompanies)
{
    korva::test::TempDir dir;
    SuiteConnection c(dir.file(QStringLiteral("korva.db")));
    korva::suite::installSchema(c.db());
    insertCompany(c, 1);
    insertCompany(c, 2);
    insertEmployee(c, 10, 1);

    EXPECT_THROW(
        c.db().execute(QStringLiteral("DELETE KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")),
        DbError);
    EXPECT_THROW(insertEmployee(c, 11, 99), DbError);
    EXPECT_EQ(c.db().execute(QStringLiteral("DELETE KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2")),
              1);
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 1);
}

TEST(Schema, ColumnsReadBackWithTheirDeclaredTypes)
{
    korva::test::TempDir dir;
    SuiteConnection c(dir.file(QStringLiteral("korva.db")));
    korva::suite::installSchema(c.db());
    const QByteArray logo("\x89PNG\0\x01\x02", 7);
    const QDateTime hired(QDate(2015, 3, 2), QTime(0, 0));
    c.db().execute(
        QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA "
                       "(CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (7, 'X', :logo)"),
        {{QStringLiteral("logo"), logo}});
    c.db().execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, "
                                  "CODIGO_EMPRESA, DATA_ADMISSAO) VALUES (1, 'Y', 7, :data)"),
                   {{QStringLiteral("data"), hired}});

    korva::db::Query q(c.db().name());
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
