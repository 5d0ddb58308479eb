#include "DemoData.h"

#include "DbError.h"
#include "Passwords.h"
#include "SuiteConnection.h"
#include "SuiteDatabase.h"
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
