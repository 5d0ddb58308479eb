#include "platform/db/DayCount.h"

#include <QStringList>

#include <cmath>
#include <ctime>
#include <gtest/gtest.h>

using korva::db::fromDayCount;
using korva::db::toDayCount;

TEST(DayCount, ConvertsBothWaysAroundTheEpoch)
{
    struct Case
    {
        double days;
        QDateTime dateTime;
    };
    const Case cases[] = {
        {0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))}, // the fraction counts forward
        {46372.75, QDateTime(QDate(2026, 12, 16), QTime(18, 0))},
        {2, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fromDayCount(c.days), c.dateTime) << c.days;
        EXPECT_DOUBLE_EQ(toDayCount(c.dateTime), c.days) << c.days;
    }
}

TEST(DayCount, RoundsToTheMillisecond)
{
    // A value a hair below midnight is midnight of the next day, not 23:59:59.999.
    EXPECT_EQ(fromDayCount(46372.999999999), QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
    const QDateTime withSeconds(QDate(2026, 12, 16), QTime(9, 41, 27));
    EXPECT_EQ(fromDayCount(toDayCount(withSeconds)), withSeconds);
}

// A count too large for milliseconds in 64 bits, or NaN, once wrapped round to a date some
// 290 million years away (with the wrong sign) or to none at all; it is no date.
TEST(DayCount, CountsBeyondAnyCalendarHaveNoDate)
{
    for (const double count : {1e12, -1e12, 1e300, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(count);
        EXPECT_FALSE(korva::db::dayCountDate(count).isValid());
        EXPECT_FALSE(korva::db::dayCountTime(count).isValid());
        EXPECT_FALSE(fromDayCount(count).isValid());
    }
    EXPECT_EQ(korva::db::dayCountDate(-693593), QDate(1, 1, 1));
}

// The local time of a day count follows the workstation's zone through its daylight-saving
// transitions: the same date, time of day and offset from UTC as the C library's conversion
// gives, on every day of the years Sao Paulo moved its clocks (at midnight: some midnights do
// not exist there), and at once when the zone changes.
TEST(DayCount, LocalTimeAgreesWithTheSystemConversionAcrossTransitions)
{
    const QByteArray previousZone = qgetenv("TZ");
    const auto useZone = [](const QByteArray &zone) {
        if (zone.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
        korva::db::localTimeZoneChanged();
    };
    useZone("UTC");
    EXPECT_EQ(fromDayCount(46372.75).offsetFromUtc(), 0);
    useZone("America/Sao_Paulo");
    EXPECT_EQ(fromDayCount(46372.75).offsetFromUtc(), -3 * 3600);

    const QTime times[] = {QTime(0, 0),  QTime(0, 30), QTime(1, 0),   QTime(6, 15),
                           QTime(12, 0), QTime(23, 0), QTime(23, 30), QTime(23, 59, 59)};
    int transitionDays = 0;
    QStringList wrong;
    for (QDate day(1985, 1, 1); day <= QDate(2020, 12, 31); day = day.addDays(1)) {
        if (QDateTime(day, QTime(0, 0)).offsetFromUtc() !=
            QDateTime(day.addDays(1), QTime(0, 0)).offsetFromUtc())
            ++transitionDays;
        for (const QTime &time : times) {
            const QDateTime expected(day, time); // the C library's conversion
            const QDateTime actual = fromDayCount(toDayCount(QDateTime(day, time, Qt::UTC)));
            if (actual != expected || actual.date() != expected.date() ||
                actual.time() != expected.time() ||
                actual.offsetFromUtc() != expected.offsetFromUtc())
                wrong << expected.toString(Qt::ISODate) + u'/' + actual.toString(Qt::ISODate);
        }
    }
    useZone(previousZone);
    EXPECT_GT(transitionDays, 60); // two a year for most of those years
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << ": "
                                 << wrong.mid(0, 10).join(u' ').toStdString();
}
