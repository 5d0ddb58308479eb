#pragma once

#include <QStringList>

namespace korva::db {
class Database;
}

namespace korva::suite {

// The suite's tables and views as the module sees them, one line per column:
// "KORVA_FIS.EMPRESA.CNPJ VARCHAR(14) NULL", sorted. Types are named as in the schema scripts
// (VARCHAR(n), CHAR(n), NUMBER[(p[,s])], DATE, BLOB) whatever the backend made of them; the
// session tables count as the tables they stand for, not as their storage. A view's computed
// column has no declared type on SQLite: its type reads ANY.
QStringList schemaColumns(db::Database &database);

// What sets two databases' schemas apart: each column line found on one side only, prefixed
// by the side's name ("only on SQLite: ..."). Empty when they agree; an ANY column agrees with
// the column of the same name and nullability whatever its type.
QStringList schemaDifferences(db::Database &first, const QString &firstName, db::Database &second,
                              const QString &secondName);

} // namespace korva::suite
