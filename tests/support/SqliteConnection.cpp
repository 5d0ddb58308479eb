#include "SqliteConnection.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <stdexcept>

namespace korva::test {

namespace {
int nextConnection = 0;
}

SqliteConnection::SqliteConnection(const QString &file, const QString &user,
                                   const QString &databaseName)
    : qtName_(QStringLiteral("test-host-%1").arg(++nextConnection))
{
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName_);
    connection.setDatabaseName(file);
    connection.setUserName(user);
    if (!connection.open())
        throw std::runtime_error(connection.lastError().text().toStdString());
    database_ = std::make_unique<db::Database>(databaseName);
    database_->attach(qtName_);
}

SqliteConnection::~SqliteConnection()
{
    database_.reset();
    QSqlDatabase::database(qtName_, false).close();
    QSqlDatabase::removeDatabase(qtName_);
}

} // namespace korva::test
