#include "ErrorMessages.h"

#include "DbError.h"
#include "ErrorMessageCases.h"
#include "SuiteConnection.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using korva::suite::userMessage;

TEST(ErrorMessages, RawBackendMessagesBecomeUserTexts)
{
    for (const auto &c : korva::test::errorMessageCases())
        EXPECT_EQ(userMessage(QString::fromUtf8(c.raw)), QString::fromUtf8(c.expected)) << c.raw;
}

// The errors the database itself raises, turned into texts by the SQL function.
TEST(ErrorMessages, MensagemErroTranslatesRealErrors)
{
    korva::test::TempDir dir;
    korva::test::installFreshSchema(dir.file(QStringLiteral("korva.db")));
    korva::test::SuiteConnection c(dir.file(QStringLiteral("korva.db")));
    c.db().execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                  "VALUES (1, 'Metalúrgica Teste Ltda.')"));
    c.db().execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO "
                                  "(CODIGO_FUNCIONARIO, NOME, CODIGO_EMPRESA) "
                                  "VALUES (1, 'Fulano', 1)"));
    struct Case
    {
        const char *failing;
        const char *expected;
    };
    const Case cases[] = {
        {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Outra')",
         "Já existe um registro com este valor em EMPRESA (CODIGO_EMPRESA)."},
        {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, '')",
         "O campo RAZAO_SOCIAL de EMPRESA deve ser preenchido."},
        {"DELETE KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1",
         "Operação não permitida: o registro tem outros registros ligados a ele ou faz "
         "referência a um registro que não existe."},
        {"UPDATE KORVA_RH.FUNCIONARIO SET SITUACAO = '3'",
         "O valor informado não é permitido pela regra CK_FUNCIONARIO_SITUACAO."},
    };
    for (const Case &failing : cases) {
        QString raw;
        try {
            c.db().execute(QString::fromUtf8(failing.failing));
        } catch (const korva::db::DbError &error) {
            raw = error.message();
        }
        ASSERT_FALSE(raw.isEmpty()) << failing.failing;
        EXPECT_EQ(c.value(QStringLiteral("SELECT korva.pkg_erro.mensagem_erro(:msg) MSG FROM DUAL"),
                          {{QStringLiteral("msg"), raw}}),
                  QVariant(QString::fromUtf8(failing.expected)))
            << raw.toStdString();
    }
    EXPECT_TRUE(
        c.value(QStringLiteral("SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO(NULL) FROM DUAL")).isNull());
}
