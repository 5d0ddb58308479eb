#pragma once

// The list benchmarks' data: a table of orders of a plausible shape in a new SQLite file, made
// by the database itself in one statement, handed to "Data_Base" as the host hands its
// connection over.

#include "platform/db/Database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>

namespace korva::bench {

inline const QString orderConnection = QStringLiteral("bench");

// `table` is the file's name of KORVA_MAN.<name>, e.g. KORVA_MAN__GRID_ORDEM. Descriptions
// come in no particular order, so that sorting by them does real work.
inline std::unique_ptr<db::Database> createOrderDatabase(const QString &file, const QString &table,
                                                         int rows)
{
    QSqlDatabase qt = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), orderConnection);
    qt.setDatabaseName(file);
    qt.open();
    QSqlQuery sql(qt);
    sql.exec(QStringLiteral("CREATE TABLE %1 (SEQUENCIAL INTEGER PRIMARY KEY, NUMERO INTEGER, "
                            "DESCRICAO TEXT, DATA_ABERTURA REAL, CUSTO REAL, SITUACAO TEXT)")
                 .arg(table));
    sql.exec(QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                 "INSERT INTO %1 SELECT i, 100000 + i, 'Troca do rolamento do motor ' || "
                 "(i * 7919 % 977) || ' da linha de envase', 46000 + i / 500.0, "
                 "(i % 10000) / 100.0, substr('NAEFP', 1 + i % 5, 1) FROM n")
                 .arg(table)
                 .arg(rows));
    auto database = std::make_unique<db::Database>(db::DataBaseName);
    database->attach(orderConnection);
    return database;
}

} // namespace korva::bench
