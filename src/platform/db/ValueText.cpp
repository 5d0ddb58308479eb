/*
 * Converts values to and from the module's text forms. displayText picks dateText or numberText
 * from the variant's type and sends every other type to QVariant::toString. toNumber and
 * toDateTime take typed values directly: a number can stand for a date through the day count, and
 * a date-time can stand for a number. Any other value is trimmed and parsed as text, and a DbError
 * naming the field is thrown when nothing parses. unusableTextProblem checks only for a NUL
 * character.
 */
#include "platform/db/ValueText.h"

#include "platform/db/DayCount.h"
#include "platform/db/DbError.h"

#include <QLocale>

#include <cmath>

namespace korva::db {

QString dateText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    // Exactly midnight, to the millisecond, shows the date alone. Any other time, even one second
    // past, adds HH:mm:ss.
    if (value.time().msecsSinceStartOfDay() == 0)
        return value.toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString numberText(const QVariant &number)
{
    if (number.isNull())
        return {};
    // Integer types skip the floating-point path and print every digit.
    if (number.typeId() == QMetaType::LongLong || number.typeId() == QMetaType::Int)
        return QString::number(number.toLongLong());
    // Types that are neither integer nor floating point fall back to QVariant's own text.
    if (number.typeId() != QMetaType::Double && number.typeId() != QMetaType::Float)
        return number.toString();
    const double value = number.toDouble();
    // A whole value under 1e15 in magnitude prints as an integer, so 12.0 gives "12". Fractions
    // and larger magnitudes take the 'g' form below.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    // QString::number always writes '.', so it is replaced with the locale's separator: 2.5
    // becomes "2,5" where the comma is the decimal point. Fifteen significant digits; 'g' may
    // switch to exponent form.
    QString text = QString::number(value, 'g', 15);
    return text.replace(u'.', QLocale().decimalPoint());
}

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateText(value.toDateTime());
    case QMetaType::QDate:
        // A plain date is taken as midnight, so it shows without a time.
        return dateText(value.toDate().startOfDay());
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return numberText(value);
    default:
        return value.toString();
    }
}

double toNumber(const QVariant &value, const QString &fieldName)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        // A Bool gives 0 or 1.
        return value.toDouble();
    case QMetaType::QDateTime:
        // A date-time becomes its day count, the same scale fromDayCount reads back in toDateTime.
        return toDayCount(value.toDateTime());
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    bool ok = false;
    // The workstation's locale is tried first and the C locale second, so "2.5" still parses where
    // the comma is the separator. Empty text fails both and throws, unlike toDateTime.
    double number = QLocale().toDouble(text, &ok);
    if (!ok)
        number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' não é um valor numérico válido para o campo '%2'.")
                          .arg(text, fieldName));
    return number;
}

QDateTime toDateTime(const QVariant &value, const QString &fieldName)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return fromDayCount(value.toDouble());
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    // Empty text is a null date, not an error.
    if (text.isEmpty())
        return {};
    // The first format that gives a valid date-time wins. Day-first forms are tried before
    // year-first, and full times before shorter ones.
    for (const QString &format :
         {QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm"),
          QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
          QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime parsed = QDateTime::fromString(text, format);
        if (parsed.isValid())
            return parsed;
    }
    throw DbError(
        QStringLiteral("'%1' não é uma data válida para o campo '%2'.").arg(text, fieldName));
}

QString unusableTextProblem(const QString &text)
{
    // A NUL anywhere in the text gives the message; otherwise the result is empty.
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("O texto informado contém um caractere nulo (código 0), que o "
                              "banco de dados não aceita. Apague-o e digite o texto novamente.");
    return {};
}

} // namespace korva::db
