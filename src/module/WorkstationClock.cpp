/*
 * Holds one replaceable clock for the workstation and compares a workstation time with the
 * server's.
 */
#include "module/WorkstationClock.h"

#include "platform/db/DayCount.h"

namespace korva::module {

namespace {

std::function<QDateTime()> &clock()
{
    // A function-local static, created on first use, so every caller shares one slot; an empty
    // function means the real clock.
    static std::function<QDateTime()> installed;
    return installed;
}

} // namespace

QDateTime workstationNow()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setWorkstationClock(std::function<QDateTime()> newClock)
{
    clock() = std::move(newClock);
}

bool clocksTooFarApart(const QDateTime &server, const QDateTime &workstation)
{
    // Compared as the module's day counts, as the server stores dates.
    const double serverDays = db::toDayCount(server);
    const double workstationDays = db::toDayCount(workstation);
    constexpr double tolerance = 0.125;
    // The comparisons are strict, so a gap of exactly 0.125 day still counts as close enough.
    return serverDays - tolerance > workstationDays || workstationDays > serverDays + tolerance;
}

} // namespace korva::module
