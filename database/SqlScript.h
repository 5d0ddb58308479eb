#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korva::suite {

// Splits an Oracle-dialect script on lines that hold only '/', as SQL*Plus does. A '/' inside
// a literal, a quoted name or a comment never splits. Parts without a statement (blank or
// comments only) are dropped.
QStringList splitScript(const QString &script);

// One numbered file of the schema: 001_base.sql is version 1.
struct SchemaScript
{
    int version = 0;
    QString fileName;
    QString text;
};

// The embedded scripts in version order; throws DbError when two share a number.
const std::vector<SchemaScript> &schemaScripts();

} // namespace korva::suite
