#pragma once

#include "Database.h"

#include <QString>
#include <QVariantMap>

#include <memory>

namespace korva::test {

// A host-opened QSQLITE connection to a test file, attached to a Database of a unique name.
// The suite is registered first, so the connection gets the session tables and functions.
class SuiteConnection
{
public:
    explicit SuiteConnection(const QString &file, const QString &user = QStringLiteral("DEMO"));
    ~SuiteConnection();
    SuiteConnection(const SuiteConnection &) = delete;
    SuiteConnection &operator=(const SuiteConnection &) = delete;

    db::Database &db() { return *database_; }
    const QString &qtName() const { return qtName_; }

    // The first column of the first row of an Oracle-dialect query (null when no row).
    QVariant value(const QString &sql, const QVariantMap &params = {});
    // Every row as "v1|v2|...", for comparing whole tables.
    QStringList rows(const QString &sql);

private:
    QString qtName_;
    std::unique_ptr<db::Database> database_;
};

// A file with the newest schema installed.
void installFreshSchema(const QString &file);

} // namespace korva::test
