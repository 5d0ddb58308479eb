#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace korva::db {
class Database;
}

namespace korva::suite {

// The work of one Argon2id hash: passes over the memory, and the memory in bytes.
struct PasswordHashCost
{
    unsigned long long passes = 0;
    std::size_t memoryBytes = 0;

    friend bool operator==(const PasswordHashCost &, const PasswordHashCost &) = default;
};

// The cost of new hashes: libsodium's interactive limits (2 passes over 64 MiB), well under a
// second on a workstation. Each stored hash names its own cost; a login with a hash of another
// cost stores it again at this one.
PasswordHashCost defaultPasswordHashCost();
// The cost in force: the default unless a test changed it.
PasswordHashCost passwordHashCost();
// Test hook only: makes hashing cheaper so that tests which create users stay fast. Returns the
// cost in force before.
PasswordHashCost setPasswordHashCostForTests(PasswordHashCost cost);

// PBKDF2 (RFC 8018) with HMAC-SHA256: the earlier kind of stored hash, still checked at login
// until the user's next login replaces it.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int length = 32);

// Creates the database user of a file database or replaces its password. The user name is
// stored upper case; only libsodium's Argon2id string of the password is kept. On a server the
// user is a login role of the server (setPostgresPassword).
void setPassword(db::Database &database, const QString &user, const QString &password);

// Checks a login against KORVA.USUARIO_BANCO on an open QSQLITE connection; throws DbError
// "Usuário ou senha inválidos." without telling which of the two was wrong. A password stored
// the earlier way, or at another cost, is stored again as a new hash once it has matched.
void verifySqliteLogin(const QString &qtConnectionName, const QString &user,
                       const QString &password);

} // namespace korva::suite
