/*
 * Stores and checks the passwords of suite database users. On a SQLite file the password is kept
 * as a libsodium Argon2id string in KORVA.USUARIO_BANCO, and on PostgreSQL it is a server login
 * role. verifySqliteLogin reads the row through the raw sqlite3 handle of an open Qt connection.
 * It accepts either an Argon2id string or an earlier PBKDF2-SHA256 hex hash with salt and
 * iteration count. After a match it stores the password again at the cost in force when
 * needsRehash asks for it. The cost in force is shared state behind costMutex, read by every new
 * hash and changed only by the test hook.
 */
#include "database/Passwords.h"

#include "database/PostgresSuite.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteBackend.h"

#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QtEndian>

#include <optional>
#include <sodium.h>
#include <sqlite3.h>

namespace korva::suite {

namespace {

// Checked after trimming and upper-casing, so "  ana " is stored as "ANA".
constexpr int maxUserNameLength = 30;
// The schema version from which KORVA.USUARIO_BANCO takes the Argon2id string without the
// earlier kind's salt and count; an older file keeps the earlier kind until it is migrated.
constexpr int argon2SchemaVersion = 6;

QString invalidLogin()
{
    return QStringLiteral("Usuário ou senha inválidos.");
}

QString normalizedUser(const QString &user)
{
    return user.trimmed().toUpper();
}

void initializeSodium()
{
    // sodium_init returns a negative value only on failure; calling it again after success returns
    // 1, so each hashing path calls it.
    if (sodium_init() < 0)
        throw db::DbError(QStringLiteral("A biblioteca de criptografia não pôde ser iniciada."));
}

QMutex costMutex;
PasswordHashCost currentCost = defaultPasswordHashCost();

// libsodium's self-describing string: "$argon2id$v=19$m=65536,t=2,p=1$salt$hash".
QByteArray argon2Hash(const QByteArray &password, const PasswordHashCost &cost)
{
    initializeSodium();
    char hash[crypto_pwhash_STRBYTES];
    // The Argon2id string, with its salt and parameters, fits in crypto_pwhash_STRBYTES and ends
    // with a NUL, which the QByteArray constructor relies on.
    if (crypto_pwhash_str_alg(hash, password.constData(), quint64(password.size()), cost.passes,
                              cost.memoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw db::DbError(QStringLiteral("Memória insuficiente para calcular o hash da senha."));
    return QByteArray(hash);
}

bool isArgon2(const QByteArray &stored)
{
    // An Argon2 string starts with '$', while the earlier kind is a hex hash, which never does.
    return stored.startsWith('$');
}

bool matchesArgon2(const QByteArray &stored, const QByteArray &password)
{
    initializeSodium();
    return crypto_pwhash_str_verify(stored.constData(), password.constData(),
                                    quint64(password.size())) == 0;
}

// What an unknown user is checked against, so that it costs the work of a wrong password: a
// hash of a random password at the cost in force, made once per cost.
QByteArray dummyHash(const PasswordHashCost &cost)
{
    // The hash is cached with the cost it was made at. It is computed again when the cost in force
    // changes, for example after setPasswordHashCostForTests.
    static QMutex mutex;
    static PasswordHashCost madeAt;
    static QByteArray hash;
    QMutexLocker lock(&mutex);
    if (hash.isEmpty() || !(madeAt == cost)) {
        QByteArray random(32, Qt::Uninitialized);
        QRandomGenerator::system()->generate(random.begin(), random.end());
        // The random bytes are hex-encoded first, so the hashed password is printable text like a
        // real one.
        hash = argon2Hash(random.toHex(), cost);
        madeAt = cost;
    }
    return hash;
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

// A row of KORVA.USUARIO_BANCO: the Argon2id string, or the earlier kind's hex hash with its
// hex salt and iteration count.
struct StoredPassword
{
    QByteArray hash;
    QByteArray salt;
    int iterations = 0;
};

QByteArray columnText(sqlite3_stmt *stmt, int column)
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                      sqlite3_column_bytes(stmt, column));
}

std::optional<StoredPassword> storedPassword(sqlite3 *db, const QString &user)
{
    sqlite3_stmt *stmt = nullptr;
    // KORVA__USUARIO_BANCO is the SQLite name of KORVA.USUARIO_BANCO: the schema and the table are
    // joined by "__".
    const char *sql = "SELECT SENHA_HASH, SENHA_SALT, ITERACOES FROM KORVA__USUARIO_BANCO "
                      "WHERE USERNAME = ?1";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        // The message is read before finalize releases the statement, so it describes the failed
        // prepare.
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        if (error.startsWith(QLatin1String("no such table")))
            throw db::DbError(QStringLiteral("O arquivo não contém um banco de dados KORVA."));
        throw db::DbError(error); // busy, not a database...
    }
    const QByteArray name = user.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the local QByteArray may go away before the
    // step.
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    std::optional<StoredPassword> found;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        // A NULL salt turns into an empty array, and a NULL ITERACOES column reads as 0; both make
        // matchesPbkdf2 refuse the row.
        found = StoredPassword{columnText(stmt, 0), QByteArray::fromHex(columnText(stmt, 1)),
                               sqlite3_column_int(stmt, 2)};
    }
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    // SQLITE_DONE without a row means the user does not exist and gives an empty optional; any
    // other code is an error.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw db::DbError(error);
    return found;
}

bool matchesPbkdf2(const StoredPassword &stored, const QByteArray &password)
{
    const QByteArray expected = QByteArray::fromHex(stored.hash);
    // A row of the Argon2 kind, or one with a missing field, never matches this way.
    if (stored.iterations <= 0 || stored.salt.isEmpty() || expected.isEmpty())
        return false;
    // The derived length is that of the stored hash, so a 32-byte stored hash is compared with 32
    // derived bytes.
    return sameBytes(pbkdf2Sha256(password, stored.salt, stored.iterations, int(expected.size())),
                     expected);
}

bool needsRehash(const QByteArray &stored, const PasswordHashCost &cost)
{
    // libsodium returns nonzero when the string's parameters differ from the cost in force, or
    // when the string cannot be parsed.
    return !stored.startsWith(QByteArrayLiteral("$argon2id$")) ||
           crypto_pwhash_str_needs_rehash(stored.constData(), cost.passes, cost.memoryBytes) != 0;
}

int storedSchemaVersion(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    int version = 0;
    // Gives 0 when the table is missing, the statement fails or the table is empty, because MAX
    // over no rows is NULL. Such a file counts as older than argon2SchemaVersion.
    if (sqlite3_prepare_v2(db, "SELECT MAX(VERSION) FROM KORVA__SCHEMA_VERSION", -1, &stmt,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

// Stores the matched password again as a new hash, unless someone changed the row meanwhile.
// The login stands whatever happens: a file opened read-only or still on an older schema keeps
// the hash it has until a later login.
void replaceStoredHash(sqlite3 *db, const QString &user, const QByteArray &old,
                       const QByteArray &password)
{
    if (storedSchemaVersion(db) < argon2SchemaVersion || sqlite3_db_readonly(db, "main") == 1)
        return;
    const QByteArray hash = argon2Hash(password, passwordHashCost());
    const QByteArray name = user.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "UPDATE KORVA__USUARIO_BANCO SET SENHA_HASH = ?1, SENHA_SALT = NULL, "
                      "ITERACOES = NULL WHERE USERNAME = ?2 AND SENHA_HASH = ?3";
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, old.constData(), int(old.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
    }
    if (rc != SQLITE_DONE)
        qWarning("The password hash of %s stays of its earlier kind: %s", name.constData(),
                 sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
}

} // namespace

PasswordHashCost defaultPasswordHashCost()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost passwordHashCost()
{
    QMutexLocker lock(&costMutex);
    return currentCost;
}

PasswordHashCost setPasswordHashCostForTests(PasswordHashCost cost)
{
    QMutexLocker lock(&costMutex);
    const PasswordHashCost before = currentCost;
    currentCost = cost;
    return before;
}

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int length)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    // Each 32-byte SHA-256 block i is HMAC(password, salt || big-endian i), XORed with its
    // iterations. Length 32 takes one block; length 40 takes two blocks (64 bytes) and keeps the
    // first 40.
    for (quint32 block = 1; key.size() < length; ++block) {
        const quint32 index = qToBigEndian(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(reinterpret_cast<const char *>(&index), sizeof index);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Iteration 1 is the block's own first HMAC, so iterations = 1 gives u1 unchanged and
        // values below 1 behave the same.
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
    const QVariantMap values{
        {QStringLiteral("username"), name},
        {QStringLiteral("hash"),
         QString::fromLatin1(argon2Hash(password.toUtf8(), passwordHashCost()))},
    };
    // The update clears the salt and count of an earlier-kind row. When no row has this name, the
    // insert creates the user instead.
    const qint64 updated = database.execute(
        QStringLiteral("UPDATE KORVA.USUARIO_BANCO SET SENHA_HASH = :hash, SENHA_SALT = NULL, "
                       "ITERACOES = NULL WHERE USERNAME = :username"),
        values);
    if (updated == 0) {
        database.execute(QStringLiteral("INSERT INTO KORVA.USUARIO_BANCO (USERNAME, SENHA_HASH) "
                                        "VALUES (:username, :hash)"),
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
    const QByteArray given = password.toUtf8();
    const PasswordHashCost cost = passwordHashCost();

    bool matches = false;
    if (!stored) {
        // An unknown user costs the same work as a wrong password.
        matchesArgon2(dummyHash(cost), given);
    } else if (isArgon2(stored->hash)) {
        matches = matchesArgon2(stored->hash, given);
    } else {
        matches = matchesPbkdf2(*stored, given);
    }
    // An empty password is refused only after the hashing work, so it takes as long as any other
    // wrong password. Reaching the line after this one implies stored holds a row.
    if (!matches || password.isEmpty())
        throw db::DbError(invalidLogin());
    if (needsRehash(stored->hash, cost))
        replaceStoredHash(db, name, stored->hash, given);
}

} // namespace korva::suite
