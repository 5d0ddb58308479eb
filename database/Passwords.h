#pragma once

#include <QByteArray>
#include <QString>

namespace korva::db {
class Database;
}

namespace korva::suite {

// Iterations for new passwords; each stored hash keeps its own count, so raising this only
// affects passwords set from then on.
inline constexpr int passwordIterations = 100000;

// PBKDF2 (RFC 8018) with HMAC-SHA256.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int length = 32);

// Creates the database user of a file database or replaces its password. The user name is
// stored upper case; only a salted hash of the password is kept. On a server the user is a
// login role of the server (setPostgresPassword).
void setPassword(db::Database &database, const QString &user, const QString &password);

// Checks a login against KORVA.USUARIO_BANCO on an open QSQLITE connection; throws DbError
// "Usuário ou senha inválidos." without telling which of the two was wrong.
void verifySqliteLogin(const QString &qtConnectionName, const QString &user,
                       const QString &password);

} // namespace korva::suite
