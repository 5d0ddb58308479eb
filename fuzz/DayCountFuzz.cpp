// Day counts as rows hold them, any double (line 1 as strtod reads it: "nan", "-inf", 1e308
// come too): the conversions never fail, and within the years a date can have, the date and
// time of a day count give the day count back to the millisecond.

#include "FuzzInput.h"

#include "platform/db/DayCount.h"

#include <cmath>
#include <cstdlib>

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const double count = std::strtod(fuzz::Fields(data, size, 1).bytes(0).constData(), nullptr);
    const QDate date = db::dayCountDate(count);
    const QTime time = db::dayCountTime(count);
    const QDateTime local = db::fromDayCount(count);
    db::toDayCount(local);

    // 1 to 9999 AD; between -1 and 0 the count is the epoch's day, the fraction forward.
    constexpr double lastDay = 2958465; // 31/12/9999
    constexpr double firstDay = -693593; // 01/01/0001
    if (std::isfinite(count) && count >= firstDay && count < lastDay + 1 &&
        !(count > -1 && count < 0)) {
        FUZZ_CHECK(date.isValid() && time.isValid());
        const double back = db::toDayCount(QDateTime(date, time, Qt::UTC));
        FUZZ_CHECK(std::fabs(back - count) <= 0.5 / (24.0 * 60 * 60 * 1000) + 1e-9);
    }
    return 0;
}
