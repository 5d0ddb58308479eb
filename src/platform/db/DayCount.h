#pragma once

#include <QDateTime>

namespace korva::db {

// The module's date value: days since 30/12/1899 with the time of day as the fraction
// (-1.25 is 29/12/1899 06:00: the fraction counts forward from the day, whatever the sign).
// Every conversion between dates and day counts goes through these functions.
double toDayCount(const QDateTime &value);
// The workstation's local time at that date and time of day.
QDateTime fromDayCount(double dayCount);

// The date and the time of day of a day count as they are written, without any time zone.
QDate dayCountDate(double dayCount);
QTime dayCountTime(double dayCount);

// fromDayCount keeps the workstation's offset from UTC per day for a second at a time; call
// this when the time zone changes (TZ set and tzset called) to have it asked again at once.
void localTimeZoneChanged();

inline QDate dayCountEpoch()
{
    return QDate(1899, 12, 30);
}

} // namespace korva::db
