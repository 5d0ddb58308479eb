/*
 * Checks that raw backend errors read the same to the user whether userMessage translates them in
 * C++ or korva.pkg_erro.mensagem_erro translates them in the database, once per backend from
 * allBackends. The first test feeds the shared case table through both paths. The second provokes
 * real constraint errors, catches the DbError and sends its message through the SQL function only.
 * Both tests install the schema before connecting.
 */
#include "database/ErrorMessages.h"

#include "ErrorMessageCases.h"
#include "platform/db/DbError.h"
#include "SuiteBackends.h"

#include <gtest/gtest.h>

using korva::suite::userMessage;

namespace {

// Adds nothing to SuiteTest; it gives the parameterised tests below a fixture name of their own.
class ErrorMessages : public korva::test::SuiteTest
{
};

// Each TEST_P below runs once per backend, with BackendName as the name generator for the
// instances.
INSTANTIATE_TEST_SUITE_P(Backends, ErrorMessages, ::testing::ValuesIn(korva::test::allBackends()),
                         korva::test::BackendName());

// Binds the raw text as :msg and reads one value back; both tests use it, so the database path is
// always the same query.
const QString mensagemErro =
    QStringLiteral("SELECT korva.pkg_erro.mensagem_erro(:msg) MSG FROM DUAL");

} // namespace

// On SQLite the database function is userMessage itself; on PostgreSQL it is its PL/pgSQL twin,
// which must give the same texts.
TEST_P(ErrorMessages, RawBackendMessagesBecomeUserTexts)
{
    installSchema();
    const auto c = connect();
    for (const auto &e : korva::test::errorMessageCases()) {
        const QString raw = QString::fromUtf8(e.raw);
        EXPECT_EQ(userMessage(raw), QString::fromUtf8(e.expected)) << e.raw;
        const QVariant inDatabase = c->value(mensagemErro, {{QStringLiteral("msg"), raw}});
        // Oracle's empty text is NULL on the way in and out.
        EXPECT_EQ(inDatabase.toString(), QString::fromUtf8(e.expected)) << e.raw;
    }
    // A NULL argument must give NULL back, unlike the empty-text case of the table, where an empty
    // text is compared.
    EXPECT_TRUE(
        c->value(QStringLiteral("SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO(NULL) FROM DUAL")).isNull());
}

// The errors the database itself raises, turned into texts by the SQL function.
TEST_P(ErrorMessages, MensagemErroTranslatesRealErrors)
{
    installSchema();
    const auto c = connect();
    // Company 1, and employee 1 which refers to it, give the failing statements below a row to
    // collide with, to be blocked by or to change.
    c->database().execute(
        QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                       "VALUES (1, 'Metalúrgica Teste Ltda.')"));
    c->database().execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO "
                                         "(CODIGO_FUNCIONARIO, NOME, CODIGO_EMPRESA) "
                                         "VALUES (1, 'Fulano', 1)"));
    struct Case
    {
        const char *failing;
        const char *sqlite;
        const char *postgres; // the server names more: the constraint and the other table
    };
    // The empty RAZAO_SOCIAL is expected to fail with the not-null text on both backends, so an
    // empty string counts as NULL there.
    const Case cases[] = {
        {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Outra')",
         "Já existe um registro com este valor em EMPRESA (CODIGO_EMPRESA).",
         "Já existe um registro com este valor (CODIGO_EMPRESA)."},
        {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, '')",
         "O campo RAZAO_SOCIAL de EMPRESA deve ser preenchido.",
         "O campo RAZAO_SOCIAL de EMPRESA deve ser preenchido."},
        {"DELETE KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1",
         "Operação não permitida: o registro tem outros registros ligados a ele ou faz "
         "referência a um registro que não existe.",
         "O registro de EMPRESA não pode ser excluído ou alterado: existem registros de "
         "FUNCIONARIO ligados a ele."},
        {"UPDATE KORVA_RH.FUNCIONARIO SET SITUACAO = '3'",
         "O valor informado não é permitido pela regra CK_FUNCIONARIO_SITUACAO.",
         "O valor informado não é permitido pela regra CK_FUNCIONARIO_SITUACAO de FUNCIONARIO."},
    };
    for (const Case &failing : cases) {
        // Stays empty when the statement does not throw; the ASSERT then stops the test instead of
        // translating an empty text.
        QString raw;
        try {
            c->database().execute(QString::fromUtf8(failing.failing));
        } catch (const korva::db::DbError &error) {
            raw = error.message();
        }
        ASSERT_FALSE(raw.isEmpty()) << failing.failing;
        // onPostgres picks the expected text the running backend must produce.
        EXPECT_EQ(c->value(mensagemErro, {{QStringLiteral("msg"), raw}}),
                  QVariant(QString::fromUtf8(onPostgres() ? failing.postgres : failing.sqlite)))
            << raw.toStdString();
    }
}
