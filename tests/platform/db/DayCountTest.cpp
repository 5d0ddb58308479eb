#include "DayCount.h"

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
