/*
 * Opens a SQLite file through Qt's QSQLITE driver under the base class's generated connection
 * name, with the given user name, and hands it to a Database.
 */
#include "SqliteConnection.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <stdexcept>

namespace korva::test {

SqliteConnection::SqliteConnection(const QString &file, const QString &user,
                                   const QString &databaseName)
{
    QSqlDatabase connection =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtConnectionName());
    connection.setDatabaseName(file);
    connection.setUserName(user);
    // A failed open throws with the driver's error text, and attach runs only once the file is
    // open.
    if (!connection.open())
        throw std::runtime_error(connection.lastError().text().toStdString());
    attach(databaseName);
}

} // namespace korva::test
