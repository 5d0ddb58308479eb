#include "SqliteConnection.h"

#include "Query.h"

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

QVariant SqliteConnection::value(const QString &sql, const QVariantMap &params)
{
    db::Query query(database_->name());
    query.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.paramByName(it.key()).setValue(it.value());
    query.Open();
    return query.isEmpty() ? QVariant() : query.field(0).value();
}

QStringList SqliteConnection::rows(const QString &sql)
{
    db::Query query(database_->name());
    query.setSql(sql);
    query.Open();
    QStringList result;
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (int c = 0; c < query.fieldCount(); ++c) {
            const db::Field field = query.field(c);
            values << (field.dataType() == db::FieldType::Blob
                           ? QString::fromLatin1(field.asBlob().toHex())
                           : field.asString());
        }
        result << values.join(u'|');
    }
    return result;
}

} // namespace korva::test
