/*
 * Converts between civil dates and a count of days from 1970-01-01 by whole 400-year eras of
 * 146097 days, then builds minute arithmetic on that count. MinuteOfEpoch flattens a clock reading
 * to minutes since the epoch; MinutesBetween subtracts two such values, and MinutesAfter adds to
 * one and converts back, working out the day of the week again.
 */
#include "calendar.h"

namespace zorvik {

long DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at a year's end: for 1970-01-01 year becomes 1969, dayOfYear 306 and the result 0.
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(long days, int& year, int& month, int& day) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long dayOfEra = days - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

namespace {

std::int64_t MinuteOfEpoch(const ClockReading& r) {
  return std::int64_t{DaysFromCivil(r.year, r.month, r.day)} * 1440 + r.hour * 60 + r.minute;
}

}  // namespace

std::int64_t MinutesBetween(const ClockReading& from, const ClockReading& to) {
  return MinuteOfEpoch(to) - MinuteOfEpoch(from);
}

ClockReading MinutesAfter(const ClockReading& from, std::int64_t minutes) {
  const std::int64_t total = MinuteOfEpoch(from) + minutes;
  // Division rounded down, not toward zero: a total of -1 gives days -1 and minuteOfDay 1439, so
  // 23:59 on 1969-12-31.
  const std::int64_t days = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
  const std::int64_t minuteOfDay = total - days * 1440;
  ClockReading r;
  CivilFromDays(static_cast<long>(days), r.year, r.month, r.day);
  // 1970-01-01 was a Thursday.
  r.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);
  r.hour = static_cast<int>(minuteOfDay / 60);
  r.minute = static_cast<int>(minuteOfDay % 60);
  return r;
}

}  // namespace zorvik
