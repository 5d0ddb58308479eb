#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::db {

// Text forms of values as the module shows and reads them: dates in the short format
// dd/mm/yyyy (with the time when it is not midnight), numbers with the workstation's decimal
// separator and without a trailing ".0".
QString dateText(const QDateTime &value);
QString numberText(const QVariant &number);
QString displayText(const QVariant &value); // empty for null

// Conversions for a field's typed access; a value that does not convert raises DbError
// naming the field.
double toNumber(const QVariant &value, const QString &fieldName);
QDateTime toDateTime(const QVariant &value, const QString &fieldName);

// Why a text cannot go into a statement, as a literal or a bound value; empty when it can.
// A NUL character: the databases end a text there (a search would match something else) or
// refuse the statement holding it. The one refusal of such text, wherever it was typed.
QString unusableTextProblem(const QString &text);

} // namespace korva::db
