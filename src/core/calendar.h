// Days and minutes on the proleptic Gregorian calendar, so that dates roll
// over month and year ends without a table.
#pragma once

#include <cstdint>

#include "schedule.h"

namespace zorvik {

// Days since 1970-01-01, and back.
long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long days, int& year, int& month, int& day);

// Whole minutes from one clock reading to another (negative when `to` is earlier).
std::int64_t MinutesBetween(const ClockReading& from, const ClockReading& to);
// The reading `minutes` whole minutes after `from`, its day of the week included.
ClockReading MinutesAfter(const ClockReading& from, std::int64_t minutes);

}  // namespace zorvik
