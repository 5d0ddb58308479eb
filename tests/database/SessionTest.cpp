/*
 * Tests per-connection session state on every backend: the current company, the user's insert,
 * update and delete restrictions, session and key-table rows, and pending accounting
 * inconsistencies. Each test installs the schema and opens connections with connect(), sometimes
 * naming the user. rights() and setRights() read and write the restrictions through
 * KORVA.PKG_KORVA. The tests check that state stays with one connection, starts from the
 * connection's user, survives a commit or rollback where stated, and cannot be changed by a
 * read-only Query.
 */
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "SuiteBackends.h"

#include <gtest/gtest.h>

using korva::test::TestConnection;

namespace {

// setEmpresa runs as an anonymous block and binds :empresa by name.
const QString getEmpresa = QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA EMPRESA FROM DUAL");
const QString setEmpresa = QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");

// "insert|update|delete" as the screens read them.
QString rights(TestConnection &c)
{
    korva::db::Query q(c.database().name());
    q.setSql(QStringLiteral("SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
                            "NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
                            "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE FROM DUAL"));
    q.Open();
    return QStringLiteral("%1|%2|%3")
        .arg(q.fieldByName(QStringLiteral("NO_INSERT")).asInteger())
        .arg(q.fieldByName(QStringLiteral("NO_UPDATE")).asInteger())
        .arg(q.fieldByName(QStringLiteral("NO_DELETE")).asInteger());
}

// The three values are passed in the order insert, update, delete.
void setRights(TestConnection &c, int noInsert, int noUpdate, int noDelete)
{
    c.database().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_DIREITOS(:i, :u, :d); END;"),
                         {{QStringLiteral("i"), noInsert},
                          {QStringLiteral("u"), noUpdate},
                          {QStringLiteral("d"), noDelete}});
}

// Has no members and exists only so the tests can be instantiated per backend.
class Session : public korva::test::SuiteTest
{
};

INSTANTIATE_TEST_SUITE_P(Backends, Session, ::testing::ValuesIn(korva::test::allBackends()),
                         korva::test::BackendName());

} // namespace

TEST_P(Session, CompanyAndRightsThroughOracleStatements)
{
    installSchema();
    const auto c = connect();

    // A fresh connection has no company.
    EXPECT_TRUE(c->value(getEmpresa).isNull());
    c->database().execute(setEmpresa, {{QStringLiteral("empresa"), 3}});
    // The company reads back as a 64-bit integer.
    EXPECT_EQ(c->value(getEmpresa), QVariant(qint64(3)));
    // Binding NULL clears the company again.
    c->database().execute(setEmpresa, {{QStringLiteral("empresa"), QVariant()}});
    EXPECT_TRUE(c->value(getEmpresa).isNull());
    // Text that is not a number makes execute throw DbError.
    EXPECT_THROW(
        c->database().execute(setEmpresa, {{QStringLiteral("empresa"), QStringLiteral("abc")}}),
        korva::db::DbError);

    EXPECT_EQ(rights(*c), QStringLiteral("0|0|0")); // a user without a row may do everything
    // Restricts update and delete; insert stays 0.
    setRights(*c, 0, 1, 1);
    EXPECT_EQ(rights(*c), QStringLiteral("0|1|1"));

    // Procedures without parameters, in and out of a block.
    c->database().execute(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    // Called as a function in a select, the procedure yields NULL.
    EXPECT_TRUE(c->value(QStringLiteral("SELECT KORVA.SET_NLS_PARAMETERS() X FROM DUAL")).isNull());
}

TEST_P(Session, RightsStartFromTheConnectionsUser)
{
    installSchema();
    {
        const auto admin = connect();
        admin->database().execute(QStringLiteral("INSERT INTO KORVA.DIREITO_USUARIO "
                                                 "(USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) "
                                                 "VALUES ('CONSULTA', 1, 1, 1)"));
        admin->database().execute(QStringLiteral("INSERT INTO KORVA.DIREITO_USUARIO "
                                                 "(USERNAME, NO_DELETE) VALUES ('MECANICO', 1)"));
    }
    // The lower-case login still picks up the row stored as 'CONSULTA'.
    const auto consulta = connect(QStringLiteral("consulta"));
    const auto mecanico = connect(QStringLiteral("MECANICO"));
    const auto demo = connect(QStringLiteral("DEMO"));
    EXPECT_EQ(rights(*consulta), QStringLiteral("1|1|1"));
    // MECANICO's row sets only delete, and its other columns read as 0.
    EXPECT_EQ(rights(*mecanico), QStringLiteral("0|0|1"));
    EXPECT_EQ(rights(*demo), QStringLiteral("0|0|0"));
}

TEST_P(Session, TwoConnectionsKeepSeparateState)
{
    installSchema();
    const auto a = connect();
    const auto b = connect();

    // The two connections set different companies, and only a gets restrictions.
    a->database().execute(setEmpresa, {{QStringLiteral("empresa"), 1}});
    b->database().execute(setEmpresa, {{QStringLiteral("empresa"), 2}});
    setRights(*a, 1, 1, 1);

    const QString sessionRow = QStringLiteral(
        "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES (:n, :c, :v)");
    const QString clauseRow =
        QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:chave, :numero)");
    {
        // Rows survive the commit of the transaction that wrote them.
        korva::db::TransactionGuard transaction(a->database());
        a->database().execute(sessionRow, {{QStringLiteral("n"), QStringLiteral("FILTRO")},
                                           {QStringLiteral("c"), QStringLiteral("A")},
                                           {QStringLiteral("v"), 1.5}});
        a->database().execute(clauseRow,
                              {{QStringLiteral("chave"), 7}, {QStringLiteral("numero"), 10}});
        a->database().execute(clauseRow,
                              {{QStringLiteral("chave"), 7}, {QStringLiteral("numero"), 11}});
        transaction.commit();
    }
    // b writes under the same key 7, yet each connection later sees only its own numbers.
    b->database().execute(clauseRow,
                          {{QStringLiteral("chave"), 7}, {QStringLiteral("numero"), 99}});
    // The inconsistency table is also per connection: a counts 1 and b counts 0.
    a->database().execute(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                         "(CODIGO_EMPRESA, DATA, DESCRICAO_ERRO) "
                                         "VALUES (1, SYSDATE, 'Conta sem plano')"));

    EXPECT_EQ(a->value(getEmpresa), QVariant(qint64(1)));
    EXPECT_EQ(b->value(getEmpresa), QVariant(qint64(2)));
    EXPECT_EQ(rights(*a), QStringLiteral("1|1|1"));
    EXPECT_EQ(rights(*b), QStringLiteral("0|0|0"));

    EXPECT_EQ(a->rows(QStringLiteral("SELECT NAME, C_VALUE, N_VALUE FROM KORVA.KORVA_SESSION")),
              QStringList{QStringLiteral("FILTRO|A|1.5")});
    EXPECT_TRUE(b->rows(QStringLiteral("SELECT NAME FROM KORVA.KORVA_SESSION")).isEmpty());
    const QString numbers =
        QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY NUMERO");
    EXPECT_EQ(a->rows(numbers), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    EXPECT_EQ(b->rows(numbers), QStringList{QStringLiteral("99")});
    const QString inconsistencies =
        QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
    EXPECT_EQ(a->value(inconsistencies).toInt(), 1);
    EXPECT_EQ(b->value(inconsistencies).toInt(), 0);
    // Nor may one session delete the other's rows.
    EXPECT_EQ(b->database().execute(QStringLiteral("DELETE KORVA.CLAUSULA_IN")), 1);
    EXPECT_EQ(a->rows(numbers).size(), 2);

    // A connection that ends takes its state along; a new one starts clean.
    const auto c = connect();
    // A new connection has neither a company nor key-table rows.
    EXPECT_TRUE(c->value(getEmpresa).isNull());
    EXPECT_TRUE(c->rows(numbers).isEmpty());
}

// KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL keeps what the accounting integration records
// outside the transaction that failed, until it is written or forgotten.
TEST_P(Session, PendingInconsistenciesSurviveARollbackUntilWritten)
{
    installSchema();
    const auto a = connect();
    const auto b = connect();
    const QString registra = QStringLiteral(
        "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA(:empresa, :data, :chave, "
        ":especie, :documento, :erro); END;");
    // REGISTRA with a fixed company, date, key and species. Only the document and error text vary.
    auto record = [&](TestConnection &c, const QString &documento, const QString &erro) {
        c.database().execute(registra,
                             {{QStringLiteral("empresa"), 1},
                              {QStringLiteral("data"), QDateTime(QDate(2026, 3, 15), QTime())},
                              {QStringLiteral("chave"), QStringLiteral("NF-1")},
                              {QStringLiteral("especie"), QStringLiteral("NF")},
                              {QStringLiteral("documento"), documento},
                              {QStringLiteral("erro"), erro}});
    };
    const QString grava =
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
    const QString stored = QStringLiteral(
        "SELECT CODIGO_EMPRESA, TO_CHAR(DATA, 'DD/MM/YYYY') DATA, CHAVE, ESPECIE, DOCUMENTO, "
        "DESCRICAO_ERRO FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY DOCUMENTO");

    // a records two entries inside a transaction and rolls back, and the entries stay pending. b
    // records one of its own.
    a->database().startTransaction();
    record(*a, QStringLiteral("100"), QStringLiteral("Conta contábil inexistente"));
    record(*a, QStringLiteral("101"), QString()); // empty text is NULL
    a->database().rollback();
    record(*b, QStringLiteral("900"), QStringLiteral("Outra sessão"));

    // GRAVA writes only a's pending entries. Entry 101 has NULL text and shows as an empty field.
    a->database().execute(grava);
    EXPECT_EQ(a->rows(stored),
              (QStringList{QStringLiteral("1|15/03/2026|NF-1|NF|100|Conta contábil inexistente"),
                           QStringLiteral("1|15/03/2026|NF-1|NF|101|")}));
    // A second GRAVA adds nothing.
    a->database().execute(grava); // the pending list was emptied
    EXPECT_EQ(a->rows(stored).size(), 2);

    // ZERA discards entry 102, so the GRAVA after it writes nothing.
    record(*a, QStringLiteral("102"), QStringLiteral("Centro de custo inativo"));
    a->database().execute(
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;"));
    a->database().execute(grava);
    EXPECT_EQ(a->rows(stored).size(), 2);

    // b sees none of a's rows, and its GRAVA writes only entry 900.
    EXPECT_TRUE(b->rows(stored).isEmpty());
    b->database().execute(grava);
    EXPECT_EQ(b->rows(stored),
              QStringList{QStringLiteral("1|15/03/2026|NF-1|NF|900|Outra sessão")});
}

// A read made read-only (Query::setReadOnly, as the filters read a typed condition) may call
// the suite's getters but nothing that changes the session or draws a sequence value, whether
// it runs alone or inside the caller's transaction.
TEST_P(Session, AReadOnlyReadCannotChangeTheSessionNorDrawASequenceValue)
{
    installSchema();
    const auto c = connect();
    korva::db::Database &db = c->database();
    db.execute(setEmpresa, {{QStringLiteral("empresa"), 1}});
    const QString nextval = QStringLiteral("SELECT KORVA_MAN.SQ_ORDEM_SERVICO.NEXTVAL N FROM DUAL");
    // Draws one value so that the end of the test can show no refused read advanced the sequence
    // (drawn + 1).
    const qint64 drawn = c->value(nextval).toLongLong();
    // Leaves the entry PENDENTE pending. Reading only PENDENTE after the final GRAVA shows the
    // refused REGISTRA, GRAVA and ZERA calls had no effect.
    db.execute(QStringLiteral(
        "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA(1, SYSDATE, 'NF-1', 'NF', "
        "'PENDENTE', 'Conta contábil inexistente'); END;"));

    // Each condition calls a setter, the sequence or the inconsistency package, wrapped in a
    // comparison so it fits in a WHERE clause.
    const char *const conditions[] = {
        "KORVA.PKG_KORVA.SET_EMPRESA(2) IS NULL",
        "KORVA.PKG_KORVA.SET_DIREITOS(1, 1, 1) IS NULL",
        "KORVA_MAN.SQ_ORDEM_SERVICO.NEXTVAL > 0",
        "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA(1, SYSDATE, 'NF-2', 'NF', 'LEITURA', "
        "'x') IS NULL",
        "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA IS NULL",
        "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA IS NULL",
    };
    // Runs the conditions first on their own, then each inside a transaction that is started
    // before the read and committed after it.
    for (const bool inTransaction : {false, true}) {
        for (const char *condition : conditions) {
            SCOPED_TRACE(std::string(condition) + (inTransaction ? " (in a transaction)" : ""));
            if (inTransaction)
                db.startTransaction();
            korva::db::Query read(db.name());
            read.setReadOnly(true);
            read.setSql(QStringLiteral("SELECT 1 N FROM DUAL WHERE ") +
                        QString::fromUtf8(condition));
            // refusal stays empty if Open() succeeds, which fails the expectation. Either refusal
            // text is accepted.
            QString refusal;
            try {
                read.Open();
            } catch (const korva::db::DbError &error) {
                refusal = error.message();
            }
            EXPECT_TRUE(refusal.contains(QStringLiteral("leitura somente de consulta")) ||
                        refusal.contains(QStringLiteral("read-only transaction")))
                << refusal.toStdString();
            if (inTransaction)
                db.commit(); // the caller's transaction is still usable
            // After each refused read, the company is still 1 and the restrictions are still
            // unset.
            EXPECT_EQ(c->value(getEmpresa).toLongLong(), 1);
            EXPECT_EQ(rights(*c).toStdString(), "0|0|0");
        }
    }

    // Outside the read everything works again, from the values it left.
    EXPECT_EQ(c->value(nextval).toLongLong(), drawn + 1);
    db.execute(
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
    EXPECT_EQ(
        c->rows(QStringLiteral("SELECT DOCUMENTO FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")),
        QStringList{QStringLiteral("PENDENTE")});
    // Setting the company works again outside the read.
    db.execute(setEmpresa, {{QStringLiteral("empresa"), 2}});
    EXPECT_EQ(c->value(getEmpresa), QVariant(qint64(2)));
}
