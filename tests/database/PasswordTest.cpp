#include "database/Passwords.h"
#include "database/SqlScript.h"
#include "database/SuiteDatabase.h"
#include "platform/db/DbError.h"
#include "StatementLog.h"
#include "SuiteBackends.h"
#include "SuiteConnection.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSqlDatabase>

#include <algorithm>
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

// Hashes at libsodium's least cost (one pass over 8 KiB) while a test runs, so that users come
// and go quickly.
class CheapHashes
{
public:
    CheapHashes()
        : before_(korva::suite::setPasswordHashCostForTests({1, 8192}))
    {}
    ~CheapHashes() { korva::suite::setPasswordHashCostForTests(before_); }
    CheapHashes(const CheapHashes &) = delete;
    CheapHashes &operator=(const CheapHashes &) = delete;

private:
    korva::suite::PasswordHashCost before_;
};

// Every message Qt's logging receives while it lives.
class MessageLog
{
public:
    MessageLog() { previous_ = qInstallMessageHandler(&MessageLog::record); }
    ~MessageLog() { qInstallMessageHandler(previous_); }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    static QStringList messages()
    {
        QMutexLocker lock(&mutex);
        return recorded;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&mutex);
        recorded << message;
    }
    static inline QMutex mutex;
    static inline QStringList recorded;
    QtMessageHandler previous_ = nullptr;
};

// The bytes of the database file and of any journal beside it.
QByteArray fileBytes(const QString &file)
{
    QByteArray bytes;
    for (const QString &name :
         {file, file + QStringLiteral("-wal"), file + QStringLiteral("-journal")}) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    return bytes;
}

// SENHA_HASH, SENHA_SALT and ITERACOES, "-" and "-1" for the empty ones.
struct StoredRow
{
    QString hash;
    QString salt;
    QString iterations;
};

StoredRow storedRow(korva::test::SuiteConnection &c, const QString &user)
{
    const QStringList row =
        c.rows(QStringLiteral("SELECT SENHA_HASH, NVL(SENHA_SALT, '-'), NVL(ITERACOES, -1) "
                              "FROM KORVA.USUARIO_BANCO WHERE USERNAME = '%1'")
                   .arg(user));
    if (row.size() != 1)
        return {};
    const QStringList values = row.front().split(u'|');
    return {values.value(0), values.value(1), values.value(2)};
}

// A file as the schema before Argon2id left it: version 5, whose user table requires the
// PBKDF2 salt and count, holding USER with PASSWORD hashed that way.
void makeFileOfTheEarlierKind(const QString &file, const QString &user, const QString &password)
{
    korva::test::SuiteConnection c(file);
    // The schema as version 5 left it, whose user table knows only the earlier kind.
    korva::test::runSchemaScriptsUpTo(c.db(), 5);
    c.db().execute(QStringLiteral("UPDATE KORVA.SCHEMA_VERSION SET VERSION = 5"));
    const QByteArray salt = QByteArrayLiteral("0123456789abcdef");
    const int iterations = 1000; // each row keeps its own count
    c.db().execute(QStringLiteral("INSERT INTO KORVA.USUARIO_BANCO "
                                  "(USERNAME, SENHA_SALT, SENHA_HASH, ITERACOES) "
                                  "VALUES (:u, :s, :h, :i)"),
                   {{QStringLiteral("u"), user},
                    {QStringLiteral("s"), QString::fromLatin1(salt.toHex())},
                    {QStringLiteral("h"),
                     QString::fromLatin1(
                         korva::suite::pbkdf2Sha256(password.toUtf8(), salt, iterations).toHex())},
                    {QStringLiteral("i"), iterations}});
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
    const CheapHashes cheap;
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
        const StoredRow row = storedRow(c, QStringLiteral("MANUTENCAO"));
        EXPECT_TRUE(row.hash.startsWith(QStringLiteral("$argon2id$"))) << row.hash.toStdString();
        EXPECT_EQ(row.salt, QStringLiteral("-"));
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

TEST(Passwords, EarlierKindVerifiesOnceAndIsStoredTheNewWayWithoutTheClearPassword)
{
    const CheapHashes cheap;
    korva::suite::registerSqliteSuite();
    korva::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("antigo.db"));
    const QString secret = QStringLiteral("Senha-Antiga#1987");
    const QString refused = QStringLiteral("Usuário ou senha inválidos.");
    makeFileOfTheEarlierKind(file, QStringLiteral("PLANEJADOR"), secret);

    // Before the migration the login works and the row stays as it is: the old table has no
    // room for the new kind.
    EXPECT_EQ(loginMessage(file, QStringLiteral("planejador"), secret), QString());
    {
        korva::test::SuiteConnection c(file);
        EXPECT_EQ(storedRow(c, QStringLiteral("PLANEJADOR")).iterations, QStringLiteral("1000"));
        korva::suite::installSchema(c.db()); // the rows are kept
        EXPECT_EQ(storedRow(c, QStringLiteral("PLANEJADOR")).iterations, QStringLiteral("1000"));
    }

    MessageLog messages;
    // A wrong password changes nothing.
    EXPECT_EQ(loginMessage(file, QStringLiteral("PLANEJADOR"), QStringLiteral("errada")), refused);
    {
        korva::test::SuiteConnection c(file);
        EXPECT_EQ(storedRow(c, QStringLiteral("PLANEJADOR")).iterations, QStringLiteral("1000"));
    }

    // The host's check of a login on its own connection: the right password replaces the hash.
    QStringList statements;
    {
        korva::test::SuiteConnection c(file, QStringLiteral("PLANEJADOR"));
        const korva::test::StatementLog log(c.qtConnectionName());
        korva::suite::verifySqliteLogin(c.qtConnectionName(), QStringLiteral("Planejador"), secret);
        statements = log.statements();
        const StoredRow row = storedRow(c, QStringLiteral("PLANEJADOR"));
        EXPECT_TRUE(row.hash.startsWith(QStringLiteral("$argon2id$"))) << row.hash.toStdString();
        EXPECT_EQ(row.salt, QStringLiteral("-"));
        EXPECT_EQ(row.iterations, QStringLiteral("-1"));
    }
    EXPECT_TRUE(std::any_of(statements.begin(), statements.end(), [](const QString &s) {
        return s.contains(QStringLiteral("$argon2id$"));
    })) << "the statement log saw the new hash stored";

    // The new kind now answers the module's own login, and still refuses a wrong password.
    EXPECT_EQ(loginMessage(file, QStringLiteral("PLANEJADOR"), secret), QString());
    EXPECT_EQ(loginMessage(file, QStringLiteral("PLANEJADOR"), QStringLiteral("errada")), refused);

    const QByteArray clear = secret.toUtf8();
    EXPECT_FALSE(fileBytes(file).contains(clear));
    for (const QString &statement : statements)
        EXPECT_FALSE(statement.contains(secret)) << statement.toStdString();
    for (const QString &message : MessageLog::messages())
        EXPECT_FALSE(message.contains(secret)) << message.toStdString();
}

TEST(Passwords, NewHashesTakeTheInteractiveCostAndOtherCostsAreStoredAgainAtLogin)
{
    korva::suite::registerSqliteSuite();
    // libsodium's interactive limits: two passes over 64 MiB.
    const korva::suite::PasswordHashCost interactive{2, 64u << 20};
    EXPECT_EQ(korva::suite::defaultPasswordHashCost(), interactive);
    EXPECT_EQ(korva::suite::passwordHashCost(), interactive) << "no test left its cost behind";

    korva::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("custo.db"));
    const QString secret = QStringLiteral("Outra-Senha#2");
    korva::test::SuiteConnection c(file);
    korva::suite::installSchema(c.db());
    {
        const CheapHashes cheap;
        korva::suite::setPassword(c.db(), QStringLiteral("TECNICO"), secret);
    }
    EXPECT_TRUE(storedRow(c, QStringLiteral("TECNICO")).hash.contains(QStringLiteral("m=8,t=1,")))
        << storedRow(c, QStringLiteral("TECNICO")).hash.toStdString();
    korva::suite::verifySqliteLogin(c.qtConnectionName(), QStringLiteral("TECNICO"), secret);
    EXPECT_TRUE(storedRow(c, QStringLiteral("TECNICO"))
                    .hash.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")))
        << storedRow(c, QStringLiteral("TECNICO")).hash.toStdString();
    korva::suite::verifySqliteLogin(c.qtConnectionName(), QStringLiteral("TECNICO"), secret);
}
