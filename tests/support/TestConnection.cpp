/*
 * Base for test connections. Each instance gets a unique Qt connection name, then a subclass opens
 * a Qt SQL connection under it and calls attach. value and rows query through the Database
 * attached to that connection. The destructor tears down the Database first, then the Qt
 * connection.
 */
#include "TestConnection.h"

#include "platform/db/Query.h"

#include <QSqlDatabase>

#include <atomic>

namespace korva::test {

namespace {
// Atomic, so names stay unique across threads; pre-increment makes the first name "test-host-1".
std::atomic<int> nextConnection = 0;
}

TestConnection::TestConnection()
    : qtName_(QStringLiteral("test-host-%1").arg(++nextConnection))
{}

TestConnection::~TestConnection()
{
    // The Database is dropped first because it is attached to the Qt connection that is closed and
    // removed next.
    database_.reset();
    QSqlDatabase::database(qtName_, false).close();
    QSqlDatabase::removeDatabase(qtName_);
}

void TestConnection::attach(const QString &databaseName)
{
    database_ = std::make_unique<db::Database>(databaseName);
    database_->attach(qtName_);
}

QVariant TestConnection::value(const QString &sql, const QVariantMap &params)
{
    // Queries find their connection through the Database's name; each map entry is set as a
    // parameter of that name.
    db::Query query(database_->name());
    query.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.paramByName(it.key()).setValue(it.value());
    query.Open();
    // A query with no row gives an invalid QVariant.
    return query.isEmpty() ? QVariant() : query.field(0).value();
}

QStringList TestConnection::rows(const QString &sql)
{
    db::Query query(database_->name());
    query.setSql(sql);
    query.Open();
    QStringList result;
    // Columns are joined by '|', with blobs written as lowercase hex, so a row of 7 and the bytes
    // 01 FF becomes "7|01ff".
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
