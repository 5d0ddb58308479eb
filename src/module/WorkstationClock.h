#pragma once

#include <QDateTime>

#include <functional>

namespace korva::module {

// The workstation's clock, compared with the server's before a modal list opens. Tests set
// their own; an empty function restores the real clock.
QDateTime workstationNow();
void setWorkstationClock(std::function<QDateTime()> clock);

// More than three hours (0.125 day) apart, either way.
bool clocksTooFarApart(const QDateTime &server, const QDateTime &workstation);

} // namespace korva::module
