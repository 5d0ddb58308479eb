#include "SuiteConnection.h"

#include "Query.h"
#include "SuiteDatabase.h"

#include <QSqlDatabase>
#include <QUuid>

#include <stdexcept>

namespace korva::test {

SuiteConnection::SuiteConnection(const QString &file, const QString &user)
    : qtName_(QUuid::createUuid().toString(QUuid::Id128))
{
    suite::registerSqliteSuite();
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName_);
        connection.setDatabaseName(file);
        connection.setUserName(user);
        if (!connection.open())
            throw std::runtime_error("cannot open the test database");
    }
    database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base_") + qtName_);
    database_->attach(qtName_);
}

SuiteConnection::~SuiteConnection()
{
    database_.reset();
    QSqlDatabase::database(qtName_, false).close();
    QSqlDatabase::removeDatabase(qtName_);
}

QVariant SuiteConnection::value(const QString &sql, const QVariantMap &params)
{
    db::Query query(database_->name());
    query.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.paramByName(it.key()).setValue(it.value());
    query.Open();
    return query.isEmpty() ? QVariant() : query.field(0).value();
}

QStringList SuiteConnection::rows(const QString &sql)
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

void installFreshSchema(const QString &file)
{
    SuiteConnection connection(file);
    suite::installSchema(connection.db());
}

} // namespace korva::test
