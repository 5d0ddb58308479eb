#pragma once

#include "OracleTranslator.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace korva::db {

enum class FieldType { Unknown, String, Integer, Float, DateTime, Blob };

struct ColumnInfo
{
    QString name;
    FieldType type = FieldType::Unknown;
};

// Values as the backend stores them: null, qint64, double, QString or QByteArray. A date is
// a double day count; the field's type says how to read it.
using RowValues = std::vector<QVariant>;

struct ResultSet
{
    std::vector<ColumnInfo> columns;
    std::vector<RowValues> rows;
};

// Gives the value bound to a parameter, by its upper-cased name. Dates come as QDateTime,
// empty text as an empty QString (the backend binds it as NULL, as Oracle does).
using ParameterSource = std::function<QVariant(const QString &upperName)>;

// The hooks every backend implements; screens and datasets only see Database and Query.
class Backend
{
public:
    virtual ~Backend() = default;

    virtual const Dialect &dialect() const = 0;
    std::shared_ptr<const Translation> translate(const QString &oracleSql)
    {
        return translator().translate(oracleSql);
    }

    // Runs every statement of the translation (a block as one unit). The rows of the last
    // statement go to `rows` when given. Returns the number of rows the statements changed.
    virtual qint64 execute(const Translation &translation, const ParameterSource &parameters,
                           ResultSet *rows) = 0;
    // As execute, for statements that may only read: the database refuses any write they
    // would make, one made by a function they call included. Inside a transaction, the
    // transaction stays as it was, usable and writable afterwards.
    virtual qint64 executeReadOnly(const Translation &translation,
                                   const ParameterSource &parameters, ResultSet *rows) = 0;

    virtual bool inTransaction() const = 0;
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

protected:
    virtual OracleTranslator &translator() = 0;
};

} // namespace korva::db
