#pragma once

#include "platform/db/Backend.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace korva::db {

// A named statement parameter. The setters fix its data type as well as its value.
class Param
{
public:
    explicit Param(const QString &name)
        : name_(name)
    {}

    const QString &name() const { return name_; }
    FieldType dataType() const { return type_; }
    void setDataType(FieldType type) { type_ = type; }

    void setAsString(const QString &value);
    void setAsInteger(qint64 value);
    void setAsFloat(double value);
    void setAsDateTime(const QDateTime &value);
    void setValue(const QVariant &value);
    void clear();

    const QVariant &value() const { return value_; }
    bool isNull() const { return value_.isNull(); }
    // False until a value was set: a parameter of unknown type without a value is an error.
    bool isBound() const { return bound_; }

private:
    void assign(FieldType type, const QVariant &value);

    QString name_;
    FieldType type_ = FieldType::Unknown;
    QVariant value_;
    bool bound_ = false;
};

// The parameters of one statement, in order of first appearance. Names compare
// case-insensitively; replacing the statement keeps the values of the names it still uses.
class Params
{
public:
    void setNames(const QStringList &names);

    Param &byName(const QString &name); // throws DbError naming an unknown parameter
    Param *find(const QString &name);
    const Param *find(const QString &name) const;
    int count() const { return int(list_.size()); }
    Param &at(int index) { return list_.at(size_t(index)); }

    // The value to bind for a placeholder; throws when the parameter has none.
    QVariant bindValue(const QString &upperName) const;

private:
    std::vector<Param> list_;
};

} // namespace korva::db
