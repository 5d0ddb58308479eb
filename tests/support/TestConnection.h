#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace korva::test {

// A Qt SQL connection opened the way the host opens it, handed to a Database of its own name.
// The subclasses open it; this class reads through it and closes it at the end.
class TestConnection
{
public:
    virtual ~TestConnection();
    TestConnection(const TestConnection &) = delete;
    TestConnection &operator=(const TestConnection &) = delete;

    db::Database &database() { return *database_; }

    // The first column of the first row of an Oracle-dialect query (null when no row).
    QVariant value(const QString &sql, const QVariantMap &params = {});
    // Every row as "v1|v2|..." (blobs in hex), for comparing whole tables.
    QStringList rows(const QString &sql);
    const QString &qtConnectionName() const { return qtName_; }

protected:
    TestConnection();
    // Attaches the open Qt connection qtConnectionName() to a Database named `databaseName`.
    void attach(const QString &databaseName);

private:
    QString qtName_;
    std::unique_ptr<db::Database> database_;
};

} // namespace korva::test
