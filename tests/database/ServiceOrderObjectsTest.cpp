// The suite's service-order functions on both backends, called as the list statement calls
// them.
#include "database/PostgresSuite.h"
#include "database/SqlScript.h"
#include "database/SuiteDatabase.h"
#include "platform/db/Database.h"
#include "SuiteBackends.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>
#include <initializer_list>

using korva::test::TestConnection;

namespace {

// Fixture run once per backend. Its helpers write through the connection's Database, so a test
// calls installSchema() and connect() before using them. order() and bulletinItem() rely on the
// rows plant() inserts.
class ServiceOrderObjects : public korva::test::SuiteTest
{
protected:
    // One company with what an order must refer to: cost object, requester, procedure, a
    // service type for bulletins, and a material for requisitions.
    void plant(TestConnection &c)
    {
        // The rows go in reference order: companies first, then the cost object and employee 7 of
        // company 1, then bulletin 1, which names employee 7. bulletinItem() later points at
        // bulletin 1 and service 1. Company 2 has no cost object and is only used as a second
        // company in CompaniesAUserMaySee.
        for (const char *sql : {
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                 "VALUES (1, 'Fundição Serra Ltda.')",
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                 "VALUES (2, 'Laminação Vale S.A.')",
                 "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, "
                 "CODIGO_EMPRESA) VALUES (101, 'Manutenção Mecânica', 1)",
                 "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                 "CODIGO_EMPRESA) VALUES (7, 'Ana Costa', 'DEMO', 1)",
                 "INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO (SEQUENCIAL_PROCEDIMENTO_PADRAO, "
                 "CODIGO_PROCEDIMENTO_PADRAO, DESCRICAO) VALUES (1, '0', 'Geral')",
                 "INSERT INTO KORVA_MAN.SERVICO (SEQUENCIAL_SERVICO, CODIGO_SERVICO, DESCRICAO) "
                 "VALUES (1, 1, 'Mecânica')",
                 "INSERT INTO KORVA_MAN.BOLETIM_SERVICO (SEQUENCIAL_BOLETIM_SERVICO, "
                 "NUMERO_BOLETIM_SERVICO, DATA_MOVIMENTO, CODIGO_FUNCIONARIO) "
                 "VALUES (1, 500, SYSDATE, 7)",
             })
            c.database().execute(QString::fromUtf8(sql));
    }

    // Builds a named-parameter insert from the default columns plus the caller's columns. The key
    // is both sequence and number, so ordering by number follows key order. For example, order(c,
    // 6, {{closed, day}}) adds DATA_ENCERRAMENTO to the seven default columns.
    void order(TestConnection &c, int key, const QVariantMap &columns = {})
    {
        // Cost object 101, procedure 1 and company 1 exist only after plant(), so plant() must run
        // first.
        QVariantMap values{
            {QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), key},
            {QStringLiteral("NUMERO_ORDEM_SERVICO"), key},
            {QStringLiteral("DESCRICAO_ORDEM_SERVICO"), QStringLiteral("Ruído")},
            {QStringLiteral("CODIGO_OBJETO_CUSTO"), 101},
            {QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"), 1},
            {QStringLiteral("DATA_ABERTURA"), QDateTime(QDate(2026, 11, 20), QTime(8, 0))},
            {QStringLiteral("CODIGO_EMPRESA"), 1}};
        // QVariantMap::insert replaces an existing key, so a caller's value overrides the default
        // of the same name.
        for (auto it = columns.begin(); it != columns.end(); ++it)
            values.insert(it.key(), it.value());
        // keys() and the placeholders come from the same list, so columns and parameters line up
        // one for one. Columns "A,B" get ":A,:B".
        QStringList names = values.keys();
        QStringList params;
        for (const QString &name : names)
            params << u':' + name;
        // Each ":NAME" placeholder is bound by name from values.
        c.database().execute(QStringLiteral("INSERT INTO KORVA_MAN.ORDEM_SERVICO (%1) VALUES (%2)")
                                 .arg(names.join(u','), params.join(u',')),
                             values);
    }

    // Books 90 normal hours for the order under bulletin 1 and service 1. In SituationOfEachOrder,
    // any order with such a line counts as having hours booked.
    void bulletinItem(TestConnection &c, int item, int orderKey)
    {
        c.database().execute(
            QStringLiteral("INSERT INTO KORVA_MAN.ITEM_BOLETIM_SERVICO "
                           "(SEQUENCIAL_ITEM_BOLETIM_SERVIC, SEQUENCIAL_BOLETIM_SERVICO, "
                           "SEQUENCIAL_ORDEM_SERVICO, SEQUENCIAL_SERVICO, HS_NORMAIS) "
                           "VALUES (:item, 1, :ordem, 1, 90)"),
            {{QStringLiteral("item"), item}, {QStringLiteral("ordem"), orderKey}});
    }

    // The estimated time is stored as a date-time on a fixed day, with the duration as its time of
    // day. TRANSFORMA_HORA_MINUTO reads it back as minutes: 14:30 gives 870.
    void labour(TestConnection &c, int id, int orderKey, const QString &text, QTime duration)
    {
        c.database().execute(
            QStringLiteral("INSERT INTO KORVA_MAN.ORDEM_SERV_MAO_OBRA (ID_ORDEM_SERV_MAO_OBRA, "
                           "SEQUENCIAL_ORDEM_SERVICO, MAO_DE_OBRA, TEMPO_ESTIMADO) "
                           "VALUES (:id, :ordem, :texto, :tempo)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("ordem"), orderKey},
             {QStringLiteral("texto"), text},
             {QStringLiteral("tempo"), QDateTime(QDate(2026, 11, 20), duration)}});
    }
};

// Instantiates every test in the fixture for each entry of allBackends(), naming the instances
// with BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, ServiceOrderObjects,
                         ::testing::ValuesIn(korva::test::allBackends()),
                         korva::test::BackendName());

// Converts UTF-8 literals into the form rows() returns. Expected rows join columns with '|' and
// show NULL as an empty field, as in "3||".
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Column names used as override keys in order().
const QString closed = QStringLiteral("DATA_ENCERRAMENTO");
const QString preClosed = QStringLiteral("PRE_ENCERRADO");
const QString standing = QStringLiteral("NORMAL_FIXA");

} // namespace

// Each code, the precedence between them, and the list's use of the function in its select
// and in its condition on the situations stored under key 1 of the temporary key table.
TEST_P(ServiceOrderObjects, SituationOfEachOrder)
{
    installSchema();
    const auto c = connect();
    plant(*c);
    const QDateTime day(QDate(2026, 11, 25), QTime(16, 30));
    order(*c, 1); // nothing booked: N
    order(*c, 2); // hours booked: A
    // Order 3 is closed, pre-closed and standing, and is expected as E, so closing outranks both
    // of the other flags.
    order(*c, 3,
          {{closed, day}, {preClosed, QStringLiteral("1")}, {standing, QStringLiteral("F")}});
    // Order 4 is pre-closed and standing, with hours booked through item 2. It is expected as P,
    // so pre-closing outranks F and A.
    order(*c, 4, {{preClosed, QStringLiteral("1")}, {standing, QStringLiteral("F")}});
    order(*c, 5, {{standing, QStringLiteral("F")}}); // standing, hours booked: F
    order(*c, 6, {{closed, day}});                   // closed without pre-closing: E
    order(*c, 7);                                    // only a requisition: N
    // Items link bulletin rows to orders 2, 4 and 5 only. Orders 1, 3, 6 and 7 have no hours
    // booked.
    bulletinItem(*c, 1, 2);
    bulletinItem(*c, 2, 4);
    bulletinItem(*c, 3, 5);
    // Order 7 gets a requisition and nothing else, and is still expected as N.
    c->database().execute(
        QStringLiteral("INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, DATA, "
                       "SEQUENCIAL_ORDEM_SERVICO) VALUES (2026, 1, SYSDATE, 7)"));

    // SUBSTR keeps only the first character, so the check holds whatever follows the code in the
    // function's result.
    EXPECT_EQ(c->rows(QStringLiteral(
                  "SELECT NUMERO_ORDEM_SERVICO, SUBSTR(KORVA_MAN.SITUACAO_OS("
                  "SEQUENCIAL_ORDEM_SERVICO), 1, 1) SITUACAO FROM KORVA_MAN.ORDEM_SERVICO "
                  "ORDER BY NUMERO_ORDEM_SERVICO")),
              texts({"1|N", "2|A", "3|E", "4|P", "5|F", "6|E", "7|N"}));
    // A key with no order yields NULL rather than a code.
    EXPECT_TRUE(c->value(QStringLiteral("SELECT KORVA_MAN.SITUACAO_OS(:k) S FROM DUAL"),
                         {{QStringLiteral("k"), 999}})
                    .isNull());

    // Closing an order changes its situation at once: the function reads the row.
    c->database().execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET "
                                         "DATA_ENCERRAMENTO = SYSDATE WHERE "
                                         "SEQUENCIAL_ORDEM_SERVICO = 2"));
    // Clears key 1 and stores N and E, the way the list stores its situation filter. Orders 4 (P)
    // and 5 (F) are excluded. Order 2 now qualifies only because the update above made it E.
    c->database().execute(QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = 1"));
    for (const char *situation : {"N", "E"})
        c->database().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, CARACTER) "
                                             "VALUES (1, :s)"),
                              {{QStringLiteral("s"), QString::fromLatin1(situation)}});
    // Orders 1 and 7 are N; orders 2, 3 and 6 are E.
    EXPECT_EQ(c->rows(QStringLiteral("SELECT O.NUMERO_ORDEM_SERVICO FROM KORVA_MAN.ORDEM_SERVICO O "
                                     "WHERE KORVA_MAN.SITUACAO_OS(O.SEQUENCIAL_ORDEM_SERVICO) IN "
                                     "(SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1) "
                                     "ORDER BY O.NUMERO_ORDEM_SERVICO")),
              texts({"1", "2", "3", "6", "7"}));
}

// CONVERTE_NUMERO_EM_HORAS turns a fraction of a day into signed "HH:MM" text. No rows are needed,
// so plant() is not called.
TEST_P(ServiceOrderObjects, StopTimesAsHoursAndMinutes)
{
    installSchema();
    const auto c = connect();
    const QString sql = QStringLiteral("SELECT KORVA.CONVERTE_NUMERO_EM_HORAS(:n) H FROM DUAL");
    auto hours = [&](const QVariant &n) {
        return c->value(sql, {{QStringLiteral("n"), n}});
    };
    // A NULL argument gives NULL.
    EXPECT_TRUE(hours(QVariant()).isNull());
    // Hours are days times 24. 0.0625 × 24 = 1.5 h gives "01:30"; 27.5/24 gives 27.5 h, shown as
    // "27:30" with no wrap at 24. In the last case, 0.02083333 × 1440 ≈ 29.9999 minutes, which
    // rounds to "00:30".
    const struct
    {
        double days;
        const char *text;
    } cases[] = {
        {0, "00:00"},
        {0.0625, "01:30"},
        {23.0 / 24 + 59.0 / 1440, "23:59"},
        {27.5 / 24, "27:30"}, // a stop longer than a day keeps its hours
        {100.0 / 24, "100:00"},
        {-0.0625, "-01:30"},
        {0.02083333, "00:30"}, // a stored fraction a little short of the minute rounds to it
    };
    for (const auto &[days, text] : cases)
        EXPECT_EQ(hours(days).toString().toStdString(), text) << days;

    // Every "HH:MM" the closing converts with hours/24 + minutes/1440 reads back the same.
    QStringList wrong;
    // Stepping by 7 tests 206 values, from 0 to 1435 minutes, and reaches every hour of the day.
    for (int minutes = 0; minutes < 24 * 60; minutes += 7) {
        const QString expected = QStringLiteral("%1:%2")
                                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
        // Uses the same split the closing applies. For 427 minutes, 7/24 + 7/1440 must read back
        // as "07:07".
        const QString got = hours((minutes / 60) / 24.0 + (minutes % 60) / 1440.0).toString();
        // Mismatches are collected as "expected>got", so one failure reports them all.
        if (got != expected)
            wrong << expected + u'>' + got;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u' ').toStdString();
}

// Labour lines as the list reads them: the descriptions joined, and the estimated minutes
// summed per order by the analytic sum of TRANSFORMA_HORA_MINUTO.
TEST_P(ServiceOrderObjects, LabourLinesOfAnOrder)
{
    installSchema();
    const auto c = connect();
    plant(*c);
    order(*c, 1);
    order(*c, 2);
    order(*c, 3);
    // Ids 12 and 10 are inserted in that order, yet the expected text lists MECÂNICO first.
    labour(*c, 12, 1, QStringLiteral("SOLDADOR"), QTime(14, 30));
    labour(*c, 10, 1, QStringLiteral("MECÂNICO"), QTime(13, 0));
    // 0:45:59 is expected as 45, so the seconds are dropped rather than rounded.
    labour(*c, 11, 2, QStringLiteral("ELETRICISTA"), QTime(0, 45, 59));

    // The left join keeps order 3 with no lines, so its text and sum are NULL ("3||"). Order 1
    // joins two rows carrying the same analytic sum, 780 + 870 = 1650, and DISTINCT collapses them
    // into one.
    EXPECT_EQ(c->rows(QStringLiteral(
                  "SELECT DISTINCT O.NUMERO_ORDEM_SERVICO, "
                  "KORVA_MAN.PKG_ORDEM_SERVICO.CONCATENA_MAO_OBRA(O.SEQUENCIAL_ORDEM_SERVICO) "
                  "MAO_OBRA, SUM(KORVA.TRANSFORMA_HORA_MINUTO(M.TEMPO_ESTIMADO)) OVER "
                  "(PARTITION BY O.SEQUENCIAL_ORDEM_SERVICO) TEMPO_ESTIMADO "
                  "FROM KORVA_MAN.ORDEM_SERVICO O LEFT OUTER JOIN KORVA_MAN.ORDEM_SERV_MAO_OBRA M "
                  "ON M.SEQUENCIAL_ORDEM_SERVICO = O.SEQUENCIAL_ORDEM_SERVICO "
                  "ORDER BY O.NUMERO_ORDEM_SERVICO")),
              texts({"1|MECÂNICO, SOLDADOR|1650", "2|ELETRICISTA|45", "3||"}));

    const QString minutes = QStringLiteral("SELECT KORVA.TRANSFORMA_HORA_MINUTO(:d) M FROM DUAL");
    const struct
    {
        QDateTime date;
        int minutes;
    } cases[] = {
        {QDateTime(QDate(2026, 11, 20), QTime(0, 0)), 0},
        {QDateTime(QDate(2026, 11, 20), QTime(23, 59, 59)), 1439},
        {QDateTime(QDate(1899, 12, 30), QTime(2, 15)), 135}, // a bare time of day
    };
    for (const auto &[date, expected] : cases)
        EXPECT_EQ(c->value(minutes, {{QStringLiteral("d"), date}}).toInt(), expected)
            << date.toString(Qt::ISODate).toStdString();
    // A NULL date gives NULL.
    EXPECT_TRUE(c->value(minutes, {{QStringLiteral("d"), QVariant()}}).isNull());
}

// The functions keep their statements prepared while the module's statement runs; none may
// outlive it: the host closes the connection it owns, with the module still attached, and the
// close succeeds (SQLite refuses to close a connection with a statement left unfinalized). A
// statement of the host's own calls the functions too.
TEST_P(ServiceOrderObjects, HostClosesItsConnectionAfterTheListFunctionsRan)
{
    installSchema();
    const auto c = connect();
    plant(*c);
    // Orders 1 to 3 each get one 1:30 labour line, with ids 11 to 13.
    for (int key = 1; key <= 3; ++key) {
        order(*c, key);
        labour(*c, 10 + key, key, QStringLiteral("MECÂNICO"), QTime(1, 30));
    }
    // Only order 2 gets hours, so it reads A and the others read N.
    bulletinItem(*c, 1, 2);
    EXPECT_EQ(c->rows(QStringLiteral(
                  "SELECT NUMERO_ORDEM_SERVICO, KORVA_MAN.SITUACAO_OS(SEQUENCIAL_ORDEM_SERVICO) S, "
                  "KORVA_MAN.PKG_ORDEM_SERVICO.CONCATENA_MAO_OBRA(SEQUENCIAL_ORDEM_SERVICO) M, "
                  "KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) P FROM KORVA_MAN.ORDEM_SERVICO "
                  "ORDER BY NUMERO_ORDEM_SERVICO")),
              texts({"1|N|MECÂNICO|1", "2|A|MECÂNICO|1", "3|N|MECÂNICO|1"}));

    // Passing false fetches the Qt connection behind the test connection without opening it again.
    QSqlDatabase connection = QSqlDatabase::database(c->qtConnectionName(), false);
    {
        // The host's own query lives in a block, so it is finished and destroyed before close().
        // Any statement still open at close() then belongs to the functions.
        QSqlQuery own(connection);
        // On Postgres the function is called through its schema. On the other backend it is called
        // under a single flat name joined with a double underscore.
        ASSERT_TRUE(own.exec(onPostgres() ? QStringLiteral("SELECT korva_man.situacao_os(2)")
                                          : QStringLiteral("SELECT KORVA_MAN__SITUACAO_OS(2)")))
            << own.lastError().text().toStdString();
        ASSERT_TRUE(own.next());
        EXPECT_EQ(own.value(0).toString(), QStringLiteral("A"));
    }
    // The close must leave no error and the connection closed.
    connection.close();
    EXPECT_FALSE(connection.lastError().isValid()) << connection.lastError().text().toStdString();
    EXPECT_FALSE(connection.isOpen());
}

// PERMISSAO_EMPRESA returns 1 for a company the session's user may see and 0 for a NULL company.
TEST_P(ServiceOrderObjects, CompaniesAUserMaySee)
{
    installSchema();
    {
        const auto admin = connect();
        plant(*admin);
        admin->database().execute(
            QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) "
                           "VALUES ('MECANICO', 2)"));
    }
    const QString visible =
        QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA "
                       "WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1 ORDER BY CODIGO_EMPRESA");
    const QString ofNull = QStringLiteral("SELECT KORVA.PERMISSAO_EMPRESA(NULL) P FROM DUAL");
    const auto mecanico = connect(QStringLiteral("MECANICO"));
    const auto demo = connect(QStringLiteral("DEMO"));
    // MECANICO, with one permission row for company 2, sees only company 2. DEMO, with no row
    // inserted here, sees both companies.
    EXPECT_EQ(mecanico->rows(visible), QStringList{QStringLiteral("2")});
    EXPECT_EQ(demo->rows(visible), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(demo->value(ofNull).toInt(), 0);
}

// The database user who opened an order fills USUARIO when the insert leaves it empty; a later
// write-back of the empty value read before keeps it, and a value given stays.
TEST_P(ServiceOrderObjects, OpeningUserOfAnOrder)
{
    installSchema();
    {
        const auto admin = connect();
        plant(*admin);
    }
    const auto demo = connect(QStringLiteral("DEMO"));
    // Order 1 is inserted by DEMO without USUARIO; order 2 gives IMPORTADO explicitly.
    order(*demo, 1);
    order(*demo, 2, {{QStringLiteral("USUARIO"), QStringLiteral("IMPORTADO")}});
    // Writing NULL back to USUARIO keeps DEMO, while OBRA still takes the new value. Order 2 is
    // untouched, so its OBRA stays empty.
    demo->database().execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET USUARIO = NULL, "
                                            "OBRA = 'A1' WHERE SEQUENCIAL_ORDEM_SERVICO = 1"));
    EXPECT_EQ(demo->rows(QStringLiteral("SELECT NUMERO_ORDEM_SERVICO, USUARIO, OBRA "
                                        "FROM KORVA_MAN.ORDEM_SERVICO "
                                        "ORDER BY NUMERO_ORDEM_SERVICO")),
              texts({"1|DEMO|A1", "2|IMPORTADO|"}));
}

// An order's row version: an order stored before the column existed gets 0, and every update
// sets it one higher whoever writes it and whatever it writes there; an order inserted with
// its user starts at 0.
TEST_P(ServiceOrderObjects, RowVersionCountsEveryUpdateOfAnOrder)
{
    {
        // As owner, in one transaction, runs the schema scripts up to 6, records version 6 and
        // stores order 1 before the row-version column exists. installSchema() then upgrades from
        // 6 and adds the column.
        const auto owner = connectAsOwner();
        korva::db::Database &database = owner->database();
        if (onPostgres())
            korva::suite::preparePostgresSchema(database);
        korva::db::TransactionGuard transaction(database);
        korva::test::runSchemaScriptsUpTo(database, 6);
        database.execute(QStringLiteral("UPDATE KORVA.SCHEMA_VERSION SET VERSION = 6"));
        plant(*owner);
        order(*owner, 1, {{QStringLiteral("USUARIO"), QStringLiteral("DEMO")}});
        transaction.commit();
    }
    installSchema();
    const auto demo = connect(QStringLiteral("DEMO"));
    order(*demo, 2, {{QStringLiteral("USUARIO"), QStringLiteral("DEMO")}});
    const QString versions = QStringLiteral(
        "SELECT NUMERO_ORDEM_SERVICO, VERSAO_REGISTRO FROM KORVA_MAN.ORDEM_SERVICO "
        "ORDER BY NUMERO_ORDEM_SERVICO");
    EXPECT_EQ(demo->rows(versions), texts({"1|0", "2|0"}));

    const char *updates[] = {
        "UPDATE KORVA_MAN.ORDEM_SERVICO SET OBRA = 'A1' WHERE SEQUENCIAL_ORDEM_SERVICO = 1",
        // a writer that knows the column cannot set it back
        "UPDATE KORVA_MAN.ORDEM_SERVICO SET OBRA = 'A2', VERSAO_REGISTRO = 0 "
        "WHERE SEQUENCIAL_ORDEM_SERVICO = 1",
        // nothing changed is still an update; a row the update misses keeps its version
        "UPDATE KORVA_MAN.ORDEM_SERVICO SET OBRA = OBRA",
    };
    for (const char *update : updates)
        demo->database().execute(QString::fromLatin1(update));
    // Order 1 takes all three updates, so it reads 3, even though one update wrote 0. Order 2 is
    // hit only by the last update and reads 1.
    EXPECT_EQ(demo->rows(versions), texts({"1|3", "2|1"}));
}

// An equipment's four default keys and its recommendations row stay in step whichever of the
// two is written, and the equipment goes with its row.
TEST_P(ServiceOrderObjects, EquipmentDefaultsAndRecommendationsInStep)
{
    installSchema();
    const auto c = connect();
    plant(*c);
    // Creates the lookup rows, then equipment 1 with all four keys set to 1. The first check shows
    // that this insert alone creates its RECOMENDACOES row.
    for (const char *sql : {
             "INSERT INTO KORVA_MAN.RISCO_SERVICO_OS VALUES (1, 1, 'Baixo')",
             "INSERT INTO KORVA_MAN.RISCO_SERVICO_OS VALUES (2, 2, 'Alto')",
             "INSERT INTO KORVA_MAN.SEGURANCA_OS VALUES (1, 1, 'Luvas')",
             "INSERT INTO KORVA_MAN.PROVIDENCIA_OS VALUES (1, 1, 'Bloqueio')",
             "INSERT INTO KORVA_MAN.PRIORIDADE_SERVICO_OS VALUES (1, 1, 'Normal')",
             "INSERT INTO KORVA_MAN.PRIORIDADE_SERVICO_OS VALUES (2, 2, 'Urgente')",
             "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, "
             "NUMERO_TAG, DESCRICAO, SEQUENCIAL_RISCO, SEQUENCIAL_SEGURANCA, "
             "SEQUENCIAL_PROVIDENCIA, SEQUENCIAL_PRIORIDADE) "
             "VALUES (1, '10', 'BMB-1', 'Bomba', 1, 1, 1, 1)",
         })
        c->database().execute(QString::fromUtf8(sql));
    const QString both = QStringLiteral(
        "SELECT O.SEQUENCIAL_RISCO, O.SEQUENCIAL_SEGURANCA, O.SEQUENCIAL_PROVIDENCIA, "
        "O.SEQUENCIAL_PRIORIDADE, R.SEQUENCIAL_RISCO, R.SEQUENCIAL_SEGURANCA, "
        "R.SEQUENCIAL_PROVIDENCIA, R.SEQUENCIAL_PRIORIDADE FROM KORVA_MAN.OBJETO_INDUSTRIA O "
        "JOIN KORVA_MAN.RECOMENDACOES R "
        "ON R.SEQUENCIAL_OBJETO_INDUSTRIA = O.SEQUENCIAL_OBJETO_INDUSTRIA");
    EXPECT_EQ(c->rows(both), texts({"1|1|1|1|1|1|1|1"}));

    // Changes on the equipment, a NULL included, are copied to its recommendations row.
    c->database().execute(QStringLiteral("UPDATE KORVA_MAN.OBJETO_INDUSTRIA "
                                         "SET SEQUENCIAL_RISCO = 2, SEQUENCIAL_SEGURANCA = NULL"));
    EXPECT_EQ(c->rows(both), texts({"2||1|1|2||1|1"}));
    // Writing the recommendations row carries the change back to the equipment.
    c->database().execute(
        QStringLiteral("UPDATE KORVA_MAN.RECOMENDACOES SET SEQUENCIAL_PRIORIDADE = 2"));
    EXPECT_EQ(c->rows(both), texts({"2||1|2|2||1|2"}));

    // Deleting the equipment removes its recommendations row too.
    c->database().execute(QStringLiteral("DELETE FROM KORVA_MAN.OBJETO_INDUSTRIA"));
    EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAN.RECOMENDACOES")).toInt(), 0);
}
