#pragma once

#include <QDateTime>

namespace korva::db {

// The module's date value: days since 30/12/1899 with the time of day as the fraction
// (-1.25 is 29/12/1899 06:00: the fraction counts forward from the day, whatever the sign).
// Every conversion between dates and day counts goes through these two functions.
double toDayCount(const QDateTime &value);
QDateTime fromDayCount(double dayCount);

inline QDate dayCountEpoch()
{
    return QDate(1899, 12, 30);
}

} // namespace korva::db
