#include "wake_time.h"

#include <string>

#include "error.h"
#include "grammar.h"

namespace zorvik {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back; they let the
// wake-up day roll over month and year ends without a calendar table.
long DaysFromCivil(int year, int month, int day) {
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

}  // namespace

std::optional<LocalDateTime> WakeDueTime(std::string_view wakeSetting, const LocalDateTime& today) {
  const WakeSetting wake = SplitWakeSetting(wakeSetting);
  if (wake.dayText == kNoWake) return std::nullopt;
  const int day = StrToInt(wake.n);
  const int hour = StrToInt(wake.hour);
  const int minute = StrToInt(wake.minute);
  // The editor never writes these; an imported file can. Out of range, the
  // time conversion would arm the timer for some undefined moment, so the
  // machine would sleep with no sure way back: refuse before anything runs.
  if (day < 1 || day > 9 || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    throw Error("唤醒时间无效：" + std::string(wakeSetting) + "。天数应为1到9，时为0到23，分为0到59。");
  }
  LocalDateTime due{0, 0, 0, hour, minute};
  CivilFromDays(DaysFromCivil(today.year, today.month, today.day) + day - 1, due.year, due.month, due.day);
  return due;
}

}  // namespace zorvik
