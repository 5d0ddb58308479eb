/*
 * Param holds one named statement parameter: its type, its value and whether it was ever bound.
 * The typed setters go through assign, which sets all three at once, while setValue and clear
 * change only the value. Params keeps these in a vector that setNames rebuilds and that find
 * searches case-insensitively, and a statement's execution calls bindValue once for each
 * placeholder.
 */
#include "platform/db/Params.h"

#include "platform/db/DbError.h"

namespace korva::db {

void Param::assign(FieldType type, const QVariant &value)
{
    type_ = type;
    value_ = value;
    bound_ = true;
}

void Param::setAsString(const QString &value)
{
    // An empty string is stored as a null variant, but the type still becomes String, so the
    // parameter binds as a null text value.
    assign(FieldType::String, value.isEmpty() ? QVariant() : QVariant(value));
}

void Param::setAsInteger(qint64 value)
{
    assign(FieldType::Integer, QVariant(value));
}

void Param::setAsFloat(double value)
{
    assign(FieldType::Float, QVariant(value));
}

void Param::setAsDateTime(const QDateTime &value)
{
    // An invalid date-time also becomes null, and the DateTime type stays.
    assign(FieldType::DateTime, value.isValid() ? QVariant(value) : QVariant());
}

void Param::setValue(const QVariant &value)
{
    // A variant keeps the type it carries; a declared type stays when the value is null.
    value_ = value;
    bound_ = true;
}

void Param::clear()
{
    value_ = QVariant();
    // Clearing counts as binding, so a cleared parameter binds as null instead of raising the
    // missing-value error in bindValue.
    bound_ = true;
}

void Params::setNames(const QStringList &names)
{
    std::vector<Param> kept;
    kept.reserve(size_t(names.size()));
    for (const QString &name : names) {
        // The lookup runs against the old list before it is replaced, so each name that survives,
        // in any case, keeps its value and type; a new name starts unbound and Unknown.
        const Param *old = find(name);
        kept.push_back(old ? *old : Param(name));
    }
    list_ = std::move(kept);
}

Param *Params::find(const QString &name)
{
    return const_cast<Param *>(std::as_const(*this).find(name));
}

const Param *Params::find(const QString &name) const
{
    for (const Param &param : list_) {
        if (param.name().compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    }
    return nullptr;
}

Param &Params::byName(const QString &name)
{
    if (Param *param = find(name))
        return *param;
    throw DbError(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

QVariant Params::bindValue(const QString &upperName) const
{
    const Param *param = find(upperName);
    if (!param)
        throw DbError(QStringLiteral("Parâmetro '%1' não encontrado.").arg(upperName));
    // The error is raised only for a parameter that was never set and has no type; one given a
    // type through setDataType binds as a null value.
    if (!param->isBound() && param->dataType() == FieldType::Unknown)
        throw DbError(QStringLiteral("Parâmetro '%1' sem valor.").arg(param->name()));
    return param->value();
}

} // namespace korva::db
