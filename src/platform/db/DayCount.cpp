#include "platform/db/DayCount.h"

#include <QAtomicInt>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>

namespace korva::db {

namespace {

constexpr qint64 msecsPerDay = 24LL * 60 * 60 * 1000;

// The workstation's offset from UTC per local day, for the days on which it does not change.
// The C library's local-time conversion looks at the zone file on every call, which made
// every date read cost more than the rest of its row; a day's offset is asked once instead.
// Each thread keeps its own table; all of them are forgotten when the zone is said to change,
// and every second anyway (the zone file may be replaced while the program runs).
QAtomicInt zoneGeneration;

struct DayOffset
{
    qint64 julianDay = std::numeric_limits<qint64>::min();
    int offsetSeconds = 0;
    bool uniform = false; // no transition within the day
};

struct OffsetCache
{
    std::array<DayOffset, 1024> days;
    int generation = -1;
    std::chrono::steady_clock::time_point filledAt;
};

thread_local OffsetCache offsetCache;

DayOffset measure(QDate date)
{
    // The real conversion at the day's start, noon and end: the same offset at all three and
    // exactly 24 hours between start and end is a day without a transition.
    const QDateTime start(date, QTime(0, 0));
    const QDateTime noon(date, QTime(12, 0));
    const QDateTime end(date.addDays(1), QTime(0, 0));
    const int offset = start.offsetFromUtc();
    const bool uniform = start.isValid() && end.isValid() && noon.offsetFromUtc() == offset &&
                         end.offsetFromUtc() == offset && start.secsTo(end) == 24 * 60 * 60;
    return {date.toJulianDay(), offset, uniform};
}

const DayOffset &dayOffset(QDate date)
{
    OffsetCache &cache = offsetCache;
    const auto now = std::chrono::steady_clock::now();
    const int generation = zoneGeneration.loadRelaxed();
    if (cache.generation != generation || now - cache.filledAt > std::chrono::seconds(1)) {
        cache.days.fill(DayOffset());
        cache.generation = generation;
        cache.filledAt = now;
    }
    const qint64 julianDay = date.toJulianDay();
    DayOffset &entry = cache.days[size_t(julianDay) % cache.days.size()];
    if (entry.julianDay != julianDay)
        entry = measure(date);
    return entry;
}

} // namespace

double toDayCount(const QDateTime &value)
{
    const qint64 days = dayCountEpoch().daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / msecsPerDay;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromDayCount(double dayCount)
{
    const QDate date = dayCountDate(dayCount);
    const QTime time = dayCountTime(dayCount);
    const DayOffset &offset = dayOffset(date);
    // A local time on a day without a transition is that day's offset from UTC; on a day with
    // one, the conversion decides (a time in a skipped hour moves as QDateTime moves it).
    if (offset.uniform)
        return QDateTime(date, time, Qt::OffsetFromUTC, offset.offsetSeconds);
    return QDateTime(date, time);
}

// Beyond this many days the count in milliseconds overflows 64 bits (about 290 million
// years): such a value, or NaN, is no date at all.
static bool hasDate(double dayCount)
{
    return std::fabs(dayCount) < 1e11;
}

QDate dayCountDate(double dayCount)
{
    if (!hasDate(dayCount))
        return {};
    // Rounded to the millisecond first, so that 0.99999999 is the next midnight.
    const qint64 days = std::llround(std::fabs(dayCount) * msecsPerDay) / msecsPerDay;
    return dayCountEpoch().addDays(dayCount < 0 ? -days : days);
}

QTime dayCountTime(double dayCount)
{
    if (!hasDate(dayCount))
        return {};
    const qint64 msecs = std::llround(std::fabs(dayCount) * msecsPerDay) % msecsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(msecs));
}

void localTimeZoneChanged()
{
    zoneGeneration.fetchAndAddRelaxed(1);
}

} // namespace korva::db
