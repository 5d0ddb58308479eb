#pragma once

#include "Database.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace korva::test {

// A real SQLite file opened the way the host opens it (a Qt SQL connection with a user name),
// handed to a Database of the given name ("Data_Base" unless said otherwise).
class SqliteConnection
{
public:
    explicit SqliteConnection(const QString &file, const QString &user = QStringLiteral("DEMO"),
                              const QString &databaseName = QStringLiteral("Data_Base"));
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    db::Database &database() { return *database_; }

    // The first column of the first row of an Oracle-dialect query (null when no row).
    QVariant value(const QString &sql, const QVariantMap &params = {});
    // Every row as "v1|v2|..." (blobs in hex), for comparing whole tables.
    QStringList rows(const QString &sql);
    const QString &qtConnectionName() const { return qtName_; }

private:
    QString qtName_;
    std::unique_ptr<db::Database> database_;
};

} // namespace korva::test
