#include "DbError.h"
#include "Query.h"
#include "SuiteConnection.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using korva::test::SuiteConnection;

namespace {

const QString getEmpresa = QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA EMPRESA FROM DUAL");
const QString setEmpresa = QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");

// "insert|update|delete" as the screens read them.
QString rights(SuiteConnection &c)
{
    korva::db::Query q(c.db().name());
    q.setSql(QStringLiteral("SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
                            "NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
                            "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE FROM DUAL"));
    q.Open();
    return QStringLiteral("%1|%2|%3")
        .arg(q.fieldByName(QStringLiteral("NO_INSERT")).asInteger())
        .arg(q.fieldByName(QStringLiteral("NO_UPDATE")).asInteger())
        .arg(q.fieldByName(QStringLiteral("NO_DELETE")).asInteger());
}

void setRights(SuiteConnection &c, int noInsert, int noUpdate, int noDelete)
{
    c.db().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_DIREITOS(:i, :u, :d); END;"),
                   {{QStringLiteral("i"), noInsert},
                    {QStringLiteral("u"), noUpdate},
                    {QStringLiteral("d"), noDelete}});
}

} // namespace

TEST(Session, CompanyAndRightsThroughOracleStatements)
{
    korva::test::TempDir dir;
    korva::test::installFreshSchema(dir.file(QStringLiteral("korva.db")));
    SuiteConnection c(dir.file(QStringLiteral("korva.db")));

    EXPECT_TRUE(c.value(getEmpresa).isNull());
    c.db().execute(setEmpresa, {{QStringLiteral("empresa"), 3}});
    EXPECT_EQ(c.value(getEmpresa), QVariant(qint64(3)));
    c.db().execute(setEmpresa, {{QStringLiteral("empresa"), QVariant()}});
    EXPECT_TRUE(c.value(getEmpresa).isNull());
    EXPECT_THROW(c.db().execute(setEmpresa, {{QStringLiteral("empresa"), QStringLiteral("abc")}}),
                 korva::db::DbError);

    EXPECT_EQ(rights(c), QStringLiteral("0|0|0")); // a user without a row may do everything
    setRights(c, 0, 1, 1);
    EXPECT_EQ(rights(c), QStringLiteral("0|1|1"));

    // Procedures without parameters, in and out of a block.
    c.db().execute(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    EXPECT_TRUE(c.value(QStringLiteral("SELECT KORVA.SET_NLS_PARAMETERS() X FROM DUAL")).isNull());
}

TEST(Session, RightsStartFromTheConnectionsUser)
{
    korva::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("korva.db"));
    korva::test::installFreshSchema(file);
    {
        SuiteConnection admin(file);
        admin.db().execute(QStringLiteral("INSERT INTO KORVA.DIREITO_USUARIO "
                                          "(USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) "
                                          "VALUES ('CONSULTA', 1, 1, 1)"));
        admin.db().execute(QStringLiteral("INSERT INTO KORVA.DIREITO_USUARIO "
                                          "(USERNAME, NO_DELETE) VALUES ('MECANICO', 1)"));
    }
    SuiteConnection consulta(file, QStringLiteral("consulta"));
    SuiteConnection mecanico(file, QStringLiteral("MECANICO"));
    SuiteConnection demo(file, QStringLiteral("DEMO"));
    EXPECT_EQ(rights(consulta), QStringLiteral("1|1|1"));
    EXPECT_EQ(rights(mecanico), QStringLiteral("0|0|1"));
    EXPECT_EQ(rights(demo), QStringLiteral("0|0|0"));
}

TEST(Session, TwoConnectionsToOneFileKeepSeparateState)
{
    korva::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("korva.db"));
    korva::test::installFreshSchema(file);
    SuiteConnection a(file);
    SuiteConnection b(file);

    a.db().execute(setEmpresa, {{QStringLiteral("empresa"), 1}});
    b.db().execute(setEmpresa, {{QStringLiteral("empresa"), 2}});
    setRights(a, 1, 1, 1);

    const QString sessionRow = QStringLiteral(
        "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES (:n, :c, :v)");
    const QString clauseRow =
        QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:chave, :numero)");
    {
        // Rows survive the commit of the transaction that wrote them.
        korva::db::TransactionGuard transaction(a.db());
        a.db().execute(sessionRow, {{QStringLiteral("n"), QStringLiteral("FILTRO")},
                                    {QStringLiteral("c"), QStringLiteral("A")},
                                    {QStringLiteral("v"), 1.5}});
        a.db().execute(clauseRow, {{QStringLiteral("chave"), 7}, {QStringLiteral("numero"), 10}});
        a.db().execute(clauseRow, {{QStringLiteral("chave"), 7}, {QStringLiteral("numero"), 11}});
        transaction.commit();
    }
    b.db().execute(clauseRow, {{QStringLiteral("chave"), 7}, {QStringLiteral("numero"), 99}});
    a.db().execute(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                  "(CODIGO_EMPRESA, DATA, DESCRICAO_ERRO) "
                                  "VALUES (1, SYSDATE, 'Conta sem plano')"));

    EXPECT_EQ(a.value(getEmpresa), QVariant(qint64(1)));
    EXPECT_EQ(b.value(getEmpresa), QVariant(qint64(2)));
    EXPECT_EQ(rights(a), QStringLiteral("1|1|1"));
    EXPECT_EQ(rights(b), QStringLiteral("0|0|0"));

    EXPECT_EQ(a.rows(QStringLiteral("SELECT NAME, C_VALUE, N_VALUE FROM KORVA.KORVA_SESSION")),
              QStringList{QStringLiteral("FILTRO|A|1.5")});
    EXPECT_TRUE(b.rows(QStringLiteral("SELECT NAME FROM KORVA.KORVA_SESSION")).isEmpty());
    const QString numbers =
        QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY NUMERO");
    EXPECT_EQ(a.rows(numbers), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    EXPECT_EQ(b.rows(numbers), QStringList{QStringLiteral("99")});
    EXPECT_EQ(
        a.value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"))
            .toInt(),
        1);
    EXPECT_EQ(
        b.value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"))
            .toInt(),
        0);

    // A connection that ends takes its state along; a new one starts clean.
    SuiteConnection c(file);
    EXPECT_TRUE(c.value(getEmpresa).isNull());
    EXPECT_TRUE(c.rows(numbers).isEmpty());
}
