#include "DayCount.h"

#include <cmath>

namespace korva::db {

namespace {
constexpr qint64 msecsPerDay = 24LL * 60 * 60 * 1000;
}

double toDayCount(const QDateTime &value)
{
    const qint64 days = dayCountEpoch().daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / msecsPerDay;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromDayCount(double dayCount)
{
    // Round to the millisecond first, so that 0.99999999 becomes the next midnight.
    const qint64 totalMsecs = std::llround(std::fabs(dayCount) * msecsPerDay);
    const qint64 days = totalMsecs / msecsPerDay;
    const qint64 msecs = totalMsecs % msecsPerDay;
    const QDate date = dayCountEpoch().addDays(dayCount < 0 ? -days : days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

} // namespace korva::db
