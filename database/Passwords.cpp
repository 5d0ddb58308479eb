#include "database/Passwords.h"

#include "database/PostgresSuite.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteBackend.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QtEndian>

#include <optional>
#include <sqlite3.h>

namespace korva::suite {

namespace {

constexpr int saltBytes = 16;
constexpr int maxUserNameLength = 30;

QString invalidLogin()
{
    return QStringLiteral("Usuário ou senha inválidos.");
}

QString normalizedUser(const QString &user)
{
    return user.trimmed().toUpper();
}

QByteArray randomSalt()
{
    QByteArray salt(saltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return salt;
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Looks at every byte whatever the first difference, so timing tells nothing.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct StoredPassword
{
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;
};

std::optional<StoredPassword> storedPassword(sqlite3 *db, const QString &user)
{
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "SELECT SENHA_SALT, SENHA_HASH, ITERACOES FROM KORVA__USUARIO_BANCO "
                      "WHERE USERNAME = ?1";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        if (error.startsWith(QLatin1String("no such table")))
            throw db::DbError(QStringLiteral("O arquivo não contém um banco de dados KORVA."));
        throw db::DbError(error); // busy, not a database...
    }
    const QByteArray name = user.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    std::optional<StoredPassword> found;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        auto text = [&](int column) {
            return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)));
        };
        found = StoredPassword{QByteArray::fromHex(text(0)), QByteArray::fromHex(text(1)),
                               sqlite3_column_int(stmt, 2)};
    }
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw db::DbError(error);
    return found;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int length)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    for (quint32 block = 1; key.size() < length; ++block) {
        const quint32 index = qToBigEndian(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(reinterpret_cast<const char *>(&index), sizeof index);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype b = 0; b < t.size(); ++b)
                t[b] = char(t[b] ^ u[b]);
        }
        key += t;
    }
    return key.left(length);
}

void setPassword(db::Database &database, const QString &user, const QString &password)
{
    const QString name = normalizedUser(user);
    if (name.isEmpty() || name.size() > maxUserNameLength)
        throw db::DbError(QStringLiteral("Nome de usuário inválido: '%1'.").arg(user));
    if (password.isEmpty())
        throw db::DbError(QStringLiteral("A senha não pode ficar em branco."));

    // A server keeps its own users: a login role with the password.
    if (&database.backend().dialect() == &db::postgresDialect()) {
        setPostgresPassword(database, name, password);
        return;
    }
    const QByteArray salt = randomSalt();
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, passwordIterations);
    const QVariantMap values{
        {QStringLiteral("username"), name},
        {QStringLiteral("salt"), QString::fromLatin1(salt.toHex())},
        {QStringLiteral("hash"), QString::fromLatin1(hash.toHex())},
        {QStringLiteral("iteracoes"), passwordIterations},
    };
    const qint64 updated = database.execute(
        QStringLiteral("UPDATE KORVA.USUARIO_BANCO SET SENHA_SALT = :salt, SENHA_HASH = :hash, "
                       "ITERACOES = :iteracoes WHERE USERNAME = :username"),
        values);
    if (updated == 0) {
        database.execute(QStringLiteral("INSERT INTO KORVA.USUARIO_BANCO "
                                        "(USERNAME, SENHA_SALT, SENHA_HASH, ITERACOES) "
                                        "VALUES (:username, :salt, :hash, :iteracoes)"),
                         values);
    }
}

void verifySqliteLogin(const QString &qtConnectionName, const QString &user,
                       const QString &password)
{
    const QSqlDatabase connection = QSqlDatabase::database(qtConnectionName, false);
    sqlite3 *db = db::SqliteBackend::handleOf(connection);
    const QString name = normalizedUser(user);
    const std::optional<StoredPassword> stored =
        name.isEmpty() ? std::nullopt : storedPassword(db, name);

    // An unknown user costs the same work as a wrong password.
    const QByteArray salt = stored ? stored->salt : QByteArray(saltBytes, '\0');
    const int iterations =
        stored && stored->iterations > 0 ? stored->iterations : passwordIterations;
    const QByteArray expected = stored ? stored->hash : QByteArray(32, '\0');
    const QByteArray given =
        pbkdf2Sha256(password.toUtf8(), salt, iterations, int(qMax<qsizetype>(expected.size(), 1)));
    const bool matches = sameBytes(given, expected);
    if (!stored || !matches || password.isEmpty())
        throw db::DbError(invalidLogin());
}

} // namespace korva::suite
