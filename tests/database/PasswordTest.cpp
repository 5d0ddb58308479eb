#include "database/Passwords.h"
#include "database/SuiteDatabase.h"
#include "platform/db/DbError.h"
#include "SuiteConnection.h"
#include "TempDir.h"

#include <QFile>
#include <QSqlDatabase>

#include <gtest/gtest.h>

using korva::db::DbError;

namespace {

// The message of a refused login; empty when the login succeeds.
QString loginMessage(const QString &file, const QString &user, const QString &password)
{
    korva::db::Database database(QStringLiteral("Data_Base_Login"));
    database.setParams({QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=") + user,
                        QStringLiteral("PASSWORD=") + password});
    try {
        database.open();
    } catch (const DbError &error) {
        return error.message();
    }
    return database.isConnected() ? QString() : QStringLiteral("não conectou");
}

} // namespace

TEST(Passwords, Pbkdf2MatchesTheReferenceVector)
{
    // RFC 7914, section 11: PBKDF2-HMAC-SHA256 ("passwd", "salt", 1 iteration, 64 bytes).
    const QByteArray expected =
        QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(korva::suite::pbkdf2Sha256("passwd", "salt", 1, 64), expected);
}

TEST(Passwords, SetVerifyAndRefuse)
{
    korva::suite::registerSqliteSuite();
    korva::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("korva.db"));
    const QString secret = QStringLiteral("Segredo-Forte#2024");
    {
        korva::test::SuiteConnection c(file);
        korva::suite::installSchema(c.db());
        korva::suite::setPassword(c.db(), QStringLiteral("manutencao"), QStringLiteral("primeira"));
        korva::suite::setPassword(c.db(), QStringLiteral("MANUTENCAO"), secret); // replaces it
        EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM KORVA.USUARIO_BANCO")).toInt(), 1);
        EXPECT_EQ(c.value(QStringLiteral("SELECT USERNAME FROM KORVA.USUARIO_BANCO")),
                  QVariant(QStringLiteral("MANUTENCAO")));
        EXPECT_THROW(korva::suite::setPassword(c.db(), QStringLiteral("X"), QString()), DbError);

        korva::suite::verifySqliteLogin(c.qtConnectionName(), QStringLiteral("Manutencao"), secret);
        EXPECT_THROW(korva::suite::verifySqliteLogin(c.qtConnectionName(),
                                                     QStringLiteral("MANUTENCAO"),
                                                     QStringLiteral("primeira")),
                     DbError);
    }

    // The module's own logins go through the verifier; a refusal never says which was wrong.
    const QString refused = QStringLiteral("Usuário ou senha inválidos.");
    EXPECT_EQ(loginMessage(file, QStringLiteral("manutencao"), secret), QString());
    EXPECT_EQ(loginMessage(file, QStringLiteral("MANUTENCAO"), QStringLiteral("errada")), refused);
    EXPECT_EQ(loginMessage(file, QStringLiteral("NINGUEM"), secret), refused);
    EXPECT_EQ(loginMessage(file, QStringLiteral("MANUTENCAO"), QString()), refused);
    EXPECT_EQ(loginMessage(file, QString(), QString()), refused);

    // A file without the suite's users lets nobody in.
    const QString bare = dir.file(QStringLiteral("vazio.db"));
    QFile(bare).open(QIODevice::WriteOnly);
    EXPECT_EQ(loginMessage(bare, QStringLiteral("DEMO"), QStringLiteral("demo")),
              QStringLiteral("O arquivo não contém um banco de dados KORVA."));

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_FALSE(bytes.contains(secret.toUtf8()));
    EXPECT_FALSE(bytes.contains("primeira"));
    EXPECT_TRUE(bytes.contains("MANUTENCAO")); // the file was read, the user is in it
}
