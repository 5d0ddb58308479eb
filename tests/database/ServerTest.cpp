// The suite database on a PostgreSQL server next to the embedded one: the two schemas agree,
// users are the server's roles, the demo data are the same, and two sessions share the rows.
#include "database/DemoData.h"
#include "database/Passwords.h"
#include "database/PostgresSuite.h"
#include "database/SchemaCheck.h"
#include "database/SuiteDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/PostgresBackend.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "SqliteConnection.h"
#include "SuiteBackends.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QUuid>

#include <gtest/gtest.h>

using korva::db::DbError;
using korva::db::Query;
using korva::test::BackendKind;
using korva::test::ScratchDatabase;
using korva::test::TestConnection;

namespace {

// Tests make their passwords up as they run.
QString randomPassword()
{
    return QUuid::createUuid().toString(QUuid::Id128) +
           QString::number(QRandomGenerator::system()->generate64(), 36);
}

// A role name of this run, so that tests running at once never share one.
QString uniqueUser(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
}

QString loginError(const QString &url, const QString &user, const QString &password)
{
    korva::db::Database own(QStringLiteral("login-") + QUuid::createUuid().toString());
    own.setParams({QStringLiteral("SERVER NAME=") + url, QStringLiteral("USER NAME=") + user,
                   QStringLiteral("PASSWORD=") + password});
    try {
        own.open();
    } catch (const DbError &error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(Server, SchemaCheckFindsBothBackendsAlikeAndACopyMissingAColumn)
{
    ScratchDatabase sqlite(BackendKind::Sqlite);
    ScratchDatabase postgres(BackendKind::Postgres);
    korva::suite::registerSqliteSuite();
    korva::suite::registerPostgresSuite();
    const auto file = sqlite.connect({}, QStringLiteral("arquivo"));
    const auto server = postgres.connect({}, QStringLiteral("servidor"));
    korva::suite::installSchema(file->database());
    korva::suite::installSchema(server->database());

    const QStringList columns = korva::suite::schemaColumns(server->database());
    EXPECT_TRUE(columns.contains(QStringLiteral("KORVA_FIS.EMPRESA.CNPJ VARCHAR(14) NULL")));
    EXPECT_TRUE(columns.contains(QStringLiteral("KORVA.CLAUSULA_IN.DATA DATE NULL")));
    EXPECT_TRUE(
        columns.contains(QStringLiteral("KORVA_FIS.EMPRESA.CODIGO_EMPRESA NUMBER(4) NOT NULL")));
    EXPECT_EQ(korva::suite::schemaDifferences(file->database(), QStringLiteral("SQLite"),
                                              server->database(), QStringLiteral("PostgreSQL")),
              QStringList());

    // A copy of the file with one column fewer.
    const QString copy = sqlite.name() + QStringLiteral(".copia");
    ASSERT_TRUE(QFile::copy(sqlite.name(), copy));
    korva::test::SqliteConnection changed(copy, QStringLiteral("DEMO"), QStringLiteral("copia"));
    changed.database().execute(QStringLiteral("ALTER TABLE KORVA_FIS.EMPRESA DROP COLUMN CIDADE"));
    EXPECT_EQ(korva::suite::schemaDifferences(changed.database(), QStringLiteral("SQLite"),
                                              server->database(), QStringLiteral("PostgreSQL")),
              QStringList{
                  QStringLiteral("only on PostgreSQL: KORVA_FIS.EMPRESA.CIDADE VARCHAR(40) NULL")});
}

TEST(Server, UsersAreLoginRolesWithPasswordsTheServerChecks)
{
    ScratchDatabase postgres(BackendKind::Postgres);
    korva::suite::registerPostgresSuite();
    const QString user = uniqueUser(QStringLiteral("MANUT"));
    const QString secret = randomPassword();
    {
        const auto owner = postgres.connect({}, QStringLiteral("dono"));
        korva::suite::installSchema(owner->database());
        korva::suite::setPassword(owner->database(), user, randomPassword());
        korva::suite::setPassword(owner->database(), user, secret); // replaces it
        owner->database().execute(QStringLiteral("INSERT INTO KORVA.DIREITO_USUARIO "
                                                 "(USERNAME, NO_DELETE) VALUES (:u, 1)"),
                                  {{QStringLiteral("u"), user}});
        // Only a verifier reaches the server; the file-database table stays empty.
        EXPECT_EQ(owner->value(QStringLiteral("SELECT COUNT(*) FROM KORVA.USUARIO_BANCO")).toInt(),
                  0);
        const QString stored =
            owner
                ->value(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = :r"),
                        {{QStringLiteral("r"), user.toLower()}})
                .toString();
        EXPECT_TRUE(stored.startsWith(QStringLiteral("SCRAM-SHA-256$"))) << stored.toStdString();
        EXPECT_FALSE(stored.contains(secret));
    }

    const QString url = korva::test::PostgresServer::get().urlOf(postgres.name());
    EXPECT_EQ(loginError(url, user, secret), QString());
    EXPECT_TRUE(loginError(url, user, QStringLiteral("errada"))
                    .contains(QStringLiteral("password authentication failed")));
    EXPECT_FALSE(loginError(url, QStringLiteral("ninguem"), secret).isEmpty());

    // The host's connection: USER is the login, the rights are the user's.
    const QString qtName = QStringLiteral("host-") + QUuid::createUuid().toString(QUuid::Id128);
    korva::suite::openPostgres(korva::test::PostgresServer::get().urlOf(postgres.name(), user),
                               secret, qtName);
    {
        korva::db::Database module(QStringLiteral("modulo"));
        module.attach(qtName);
        Query q(module.name());
        q.setSql(QStringLiteral("SELECT USER U, korva.pkg_korva.get_NO_DELETE D, "
                                "korva.pkg_korva.get_NO_INSERT I FROM DUAL"));
        q.Open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("U")).asString(), user);
        EXPECT_EQ(q.fieldByName(QStringLiteral("D")).asInteger(), 1);
        EXPECT_EQ(q.fieldByName(QStringLiteral("I")).asInteger(), 0);
        // A user of the suite is not its administrator.
        EXPECT_THROW(module.execute(QStringLiteral("SELECT * FROM KORVA.USUARIO_BANCO")), DbError);
        EXPECT_THROW(module.execute(QStringLiteral("DROP TABLE KORVA_FIS.EMPRESA")), DbError);
    }
    EXPECT_TRUE(QSqlDatabase::database(qtName, false).isOpen()) << "attach never closes it";
    QSqlDatabase::database(qtName, false).close();
    QSqlDatabase::removeDatabase(qtName);

    EXPECT_THROW(korva::suite::openPostgres(QStringLiteral("postgresql://servidor"), secret,
                                            QStringLiteral("invalida")),
                 DbError);
    EXPECT_THROW(korva::suite::openPostgres(QStringLiteral("postgresql://u:senha@servidor/korva"),
                                            secret, QStringLiteral("invalida")),
                 DbError)
        << "a password in the address would end up in settings and command lines";
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("invalida")));
}

// The generator writes the same rows on both backends.
TEST(Server, DemoDataAreTheSameOnBothBackends)
{
    korva::suite::registerSqliteSuite();
    korva::suite::registerPostgresSuite();
    ScratchDatabase sqlite(BackendKind::Sqlite);
    ScratchDatabase postgres(BackendKind::Postgres);
    const QString password = randomPassword();
    QStringList dumps[2];
    int n = 0;
    for (ScratchDatabase *scratch : {&sqlite, &postgres}) {
        const auto c = scratch->connect({}, QStringLiteral("demo-%1").arg(n));
        korva::suite::installSchema(c->database());
        korva::suite::generateDemoData(c->database(), 2, password);
        for (const char *sql : {
                 "SELECT * FROM KORVA.CONFIG_KORVA",
                 "SELECT * FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA",
                 "SELECT * FROM KORVA_RH.FUNCIONARIO ORDER BY CODIGO_FUNCIONARIO",
                 "SELECT * FROM KORVA.DIREITO_USUARIO ORDER BY USERNAME",
                 "SELECT * FROM KORVA_MAN.OBJETO_INDUSTRIA ORDER BY SEQUENCIAL_OBJETO_INDUSTRIA",
                 "SELECT * FROM KORVA_MAN.ORDEM_SERVICO ORDER BY SEQUENCIAL_ORDEM_SERVICO",
                 "SELECT * FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA ORDER BY ID_ORDEM_SERV_MAO_OBRA",
                 "SELECT * FROM KORVA_MAN.SERVICO_TERCEIROS ORDER BY SEQUENCIAL_SERVICO_TERCEIROS",
                 "SELECT * FROM KORVA_MAT.ITEM_REQUISICAO "
                 "ORDER BY ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_MATERIAL",
                 // the situations as the list reads them
                 "SELECT SEQUENCIAL_ORDEM_SERVICO, "
                 "KORVA_MAN.SITUACAO_OS(SEQUENCIAL_ORDEM_SERVICO), "
                 "KORVA_MAN.PKG_ORDEM_SERVICO.CONCATENA_MAO_OBRA(SEQUENCIAL_ORDEM_SERVICO), "
                 "KORVA.CONVERTE_NUMERO_EM_HORAS(HORARIO_PARADA_TOTAL) "
                 "FROM KORVA_MAN.ORDEM_SERVICO ORDER BY SEQUENCIAL_ORDEM_SERVICO",
                 "SELECT * FROM KORVA_MAT.REQUISICAO ORDER BY ANO_REQUISICAO, NUMERO_REQUISICAO",
                 "SELECT * FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE "
                 "ORDER BY ID_CONTA_CORRENTE_ESTOQUE",
                 "SELECT * FROM KORVA_MAT.REQUISICAO_RESERVADO "
                 "ORDER BY ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_MATERIAL",
                 // the stock figures as the item form and the stock query read them
                 "SELECT E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, "
                 "KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, "
                 "TRUNC(SYSDATE)), KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL("
                 "E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, TRUNC(SYSDATE)), "
                 "ROUND(KORVA_MAT.CUSTO_MEDIO(E.CODIGO_MATERIAL, SYSDATE, A.CODIGO_EMPRESA), 4), "
                 "ROUND(KORVA_MAT.CONSUMO_MEDIO(E.CODIGO_MATERIAL, SYSDATE), 4) "
                 "FROM KORVA_MAT.ESTOQUE E JOIN KORVA_MAT.ALMOXARIFADO A "
                 "ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
                 "ORDER BY E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO",
                 "SELECT Q.*, KORVA_MAT.PKG_COTA_CONSUMO.SALDO_DISPONIVEL(Q.CODIGO_EMPRESA, "
                 "Q.CODIGO_OBJETO_CUSTO, Q.CODIGO_MATERIAL, Q.ANO, 11) "
                 "FROM KORVA_MAT.COTA_CONSUMO Q "
                 "ORDER BY Q.CODIGO_EMPRESA, Q.CODIGO_OBJETO_CUSTO, Q.CODIGO_MATERIAL",
             })
            dumps[n] << c->rows(QString::fromLatin1(sql));
        ++n;
    }
    EXPECT_GT(dumps[0].size(), 20);
    EXPECT_EQ(dumps[0], dumps[1]);

    // On the server DEMO is a login role with the caller's password.
    const QString url = korva::test::PostgresServer::get().urlOf(postgres.name());
    EXPECT_EQ(loginError(url, QString::fromLatin1(korva::suite::demoUser), password), QString());
}

// Two sessions of the module on the same rows of a server.
TEST(Server, TwoUsersAtOnce)
{
    korva::suite::registerPostgresSuite();
    ScratchDatabase postgres(BackendKind::Postgres);
    {
        const auto owner = postgres.connect({}, QStringLiteral("dono"));
        korva::suite::installSchema(owner->database());
        owner->database().execute(QStringLiteral(
            "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz')"));
        owner->database().execute(QStringLiteral(
            "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial')"));
        owner->database().execute(QStringLiteral("INSERT INTO KORVA.DIREITO_USUARIO "
                                                 "(USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) "
                                                 "VALUES ('CONSULTA', 1, 1, 1)"));
    }
    const auto planner = postgres.connect(QStringLiteral("DEMO"), QStringLiteral("planejador"));
    const auto viewer = postgres.connect(QStringLiteral("CONSULTA"), QStringLiteral("consulta"));

    // Company and rights belong to each session.
    planner->database().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
    viewer->database().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;"));
    const QString session = QStringLiteral(
        "SELECT KORVA.PKG_KORVA.GET_EMPRESA || '/' || KORVA.PKG_KORVA.GET_NO_UPDATE S FROM DUAL");
    EXPECT_EQ(planner->value(session).toString(), QStringLiteral("1/0"));
    EXPECT_EQ(viewer->value(session).toString(), QStringLiteral("2/1"));

    // Both read the same rows into datasets that write through an update object.
    korva::db::UpdateSql update;
    update.modifySql = {QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = "
                                       ":RAZAO_SOCIAL, CIDADE = :CIDADE WHERE CODIGO_EMPRESA = "
                                       ":OLD_CODIGO_EMPRESA AND RAZAO_SOCIAL = :OLD_RAZAO_SOCIAL")};
    update.insertSql = {QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, "
                                       "RAZAO_SOCIAL, CNPJ) VALUES (:CODIGO_EMPRESA, "
                                       ":RAZAO_SOCIAL, :CNPJ)")};
    const QString list = QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, CNPJ "
                                        "FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
    Query mine(planner->database().name());
    Query theirs(viewer->database().name());
    for (Query *q : {&mine, &theirs}) {
        q->setSql(list);
        q->setUpdateObject(&update);
        q->Open();
    }
    mine.edit();
    mine.fieldByName(QStringLiteral("CIDADE")).setAsString(QStringLiteral("Joinville"));
    mine.post();
    {
        korva::db::TransactionGuard transaction(planner->database());
        mine.applyUpdates();
        transaction.commit();
    }
    mine.commitUpdates();

    EXPECT_TRUE(theirs.fieldByName(QStringLiteral("CIDADE")).isNull()) << "not re-read yet";
    theirs.close();
    theirs.Open();
    EXPECT_EQ(theirs.fieldByName(QStringLiteral("CIDADE")).asString(), QStringLiteral("Joinville"));

    // A save the server refuses halfway leaves nothing: the first new company is valid, the
    // second repeats its CNPJ (a unique index).
    mine.append();
    mine.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(3);
    mine.fieldByName(QStringLiteral("RAZAO_SOCIAL")).setAsString(QStringLiteral("Nova A"));
    mine.fieldByName(QStringLiteral("CNPJ")).setAsString(QStringLiteral("11222333000181"));
    mine.post();
    mine.append();
    mine.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(4);
    mine.fieldByName(QStringLiteral("RAZAO_SOCIAL")).setAsString(QStringLiteral("Nova B"));
    mine.fieldByName(QStringLiteral("CNPJ")).setAsString(QStringLiteral("11222333000181"));
    mine.post();
    try {
        korva::db::TransactionGuard transaction(planner->database());
        mine.applyUpdates();
        transaction.commit();
        ADD_FAILURE() << "the repeated CNPJ must be refused";
    } catch (const DbError &error) {
        EXPECT_EQ(planner
                      ->value(QStringLiteral("SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO(:m) M FROM DUAL"),
                              {{QStringLiteral("m"), error.message()}})
                      .toString(),
                  QStringLiteral("Já existe um registro com este valor (CNPJ)."));
    }
    EXPECT_FALSE(planner->database().inTransaction());
    EXPECT_TRUE(mine.updatesPending());
    const QString count = QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA");
    EXPECT_EQ(viewer->value(count).toInt(), 2);
    EXPECT_EQ(planner->value(count).toInt(), 2);

    // The connection is lost in the middle of a save: the server rolls the transaction back.
    const qint64 pid =
        planner->value(QStringLiteral("SELECT pg_backend_pid() P FROM DUAL")).toLongLong();
    try {
        korva::db::TransactionGuard transaction(planner->database());
        planner->database().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CIDADE = "
                                                   "'Perdida' WHERE CODIGO_EMPRESA = 2"));
        postgres.connect({}, QStringLiteral("administrador"))
            ->value(QStringLiteral("SELECT pg_terminate_backend(:p) T FROM DUAL"),
                    {{QStringLiteral("p"), pid}});
        planner->database().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CIDADE = "
                                                   "'Perdida' WHERE CODIGO_EMPRESA = 1"));
        transaction.commit();
        ADD_FAILURE() << "a lost connection must fail the save";
    } catch (const DbError &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_EQ(viewer
                  ->value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA "
                                         "WHERE CIDADE = 'Perdida'"))
                  .toInt(),
              0);
    EXPECT_THROW(planner->value(count), DbError) << "the lost session reports, never hangs";
}

// A stale row is never overwritten by a session that read it before another one changed it.
TEST(Server, AStaleUpdateFindsNoRowToChange)
{
    korva::suite::registerPostgresSuite();
    ScratchDatabase postgres(BackendKind::Postgres);
    {
        const auto owner = postgres.connect({}, QStringLiteral("dono"));
        korva::suite::installSchema(owner->database());
        owner->database().execute(
            QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) "
                           "VALUES (1, 'Matriz', 'Joinville')"));
    }
    const auto planner = postgres.connect(QStringLiteral("DEMO"), QStringLiteral("planejador"));
    const auto viewer = postgres.connect(QStringLiteral("DEMO"), QStringLiteral("outro"));
    korva::db::UpdateSql update;
    update.modifySql = {QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CIDADE = :CIDADE "
                                       "WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA "
                                       "AND RAZAO_SOCIAL = :OLD_RAZAO_SOCIAL")};
    Query mine(planner->database().name());
    mine.setSql(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE "
                               "FROM KORVA_FIS.EMPRESA"));
    mine.setUpdateObject(&update);
    mine.Open();

    viewer->database().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = "
                                              "'Matriz Sul' WHERE CODIGO_EMPRESA = 1"));
    mine.edit();
    mine.fieldByName(QStringLiteral("CIDADE")).setAsString(QStringLiteral("Blumenau"));
    mine.post();
    EXPECT_THROW(mine.commitUpdates(), DbError);
    EXPECT_EQ(viewer
                  ->value(QStringLiteral("SELECT CIDADE FROM KORVA_FIS.EMPRESA "
                                         "WHERE CODIGO_EMPRESA = 1"))
                  .toString(),
              QStringLiteral("Joinville"));
}
