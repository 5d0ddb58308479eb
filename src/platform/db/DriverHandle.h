#pragma once

#include "platform/db/DbError.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <initializer_list>

namespace korva::db {

// The client library's handle under an open Qt connection of the given driver. `typeNames`
// are the names Qt registers the handle's type under; `backend` names the database in the
// messages. Throws DbError for another driver, a closed connection or an unknown handle.
template<typename Handle>
Handle *driverHandle(const QSqlDatabase &connection, const char *driver,
                     std::initializer_list<const char *> typeNames, const char *backend)
{
    if (!connection.isOpen() || connection.driverName() != QLatin1String(driver))
        throw DbError(QStringLiteral("A conexão '%1' não é uma conexão %2 aberta.")
                          .arg(connection.connectionName(), QLatin1String(backend)));
    const QVariant handle = connection.driver()->handle();
    bool known = false;
    for (const char *typeName : typeNames)
        known = known || qstrcmp(handle.typeName(), typeName) == 0;
    if (!known)
        throw DbError(QStringLiteral("A conexão '%1' não oferece o handle do %2.")
                          .arg(connection.connectionName(), QLatin1String(backend)));
    Handle *raw = *static_cast<Handle *const *>(handle.data());
    if (!raw)
        throw DbError(
            QStringLiteral("A conexão '%1' está fechada.").arg(connection.connectionName()));
    return raw;
}

} // namespace korva::db
