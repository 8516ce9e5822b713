#include "schedule.h"

#include <string>

#include "error.h"

namespace zorvik {

std::uint32_t IdleMinutesFromTicks(std::uint32_t nowTicks, std::uint32_t lastInputTicks) {
  // Unsigned subtraction keeps the right distance when the tick count has
  // wrapped around between the last input and now.
  return (nowTicks - lastInputTicks) / 1000 / 60;
}

std::uint32_t UptimeMinutesFromTicks(std::uint32_t nowTicks) { return nowTicks / 1000 / 60; }

std::string WeeklyDayField(std::string_view w) {
  // Only the editor's own "7" means Sunday; "07" stays a day that never comes.
  return w == "7" ? std::string("0") : std::string(w);
}

namespace {

// Minutes are worked out in 64 bits: a field may hold any 32-bit number, and
// a total that overflowed 32 bits would match some unrelated minute.
std::int64_t MinutesOf(const std::string& hour, const std::string& minute) {
  const std::int64_t h = StrToInt(hour);
  return h * 60 + StrToInt(minute);
}

// Hour, then minute: the minute is only looked at during the right hour.
bool TimeMatches(const ScheduleFields& f, const ClockReading& clock) {
  return StrToInt(f.hour) == clock.hour && StrToInt(f.minute) == clock.minute;
}

}  // namespace

bool MatchSchedule(ScheduleKind kind, std::string_view scheduleText, const ClockReading& clock,
                   MinuteCounters& counters, const ShortDateFormat& dateFormat) {
  const ScheduleFields f = SplitScheduleText(kind, scheduleText);
  switch (kind) {
    case ScheduleKind::Idle: {
      const std::int64_t n = StrToInt(f.n);
      return n == std::int64_t{counters.ReadIdleMinutes()};
    }
    case ScheduleKind::Once: {
      const CalendarDate date = StrToDate(f.date, dateFormat, clock.year);
      return date.year == clock.year && date.month == clock.month && date.day == clock.day &&
             TimeMatches(f, clock);
    }
    case ScheduleKind::Daily:
      return TimeMatches(f, clock);
    case ScheduleKind::Weekly:
      return StrToInt(WeeklyDayField(f.week)) == clock.dayOfWeek && TimeMatches(f, clock);
    case ScheduleKind::Monthly:
      return StrToInt(f.day) == clock.day && TimeMatches(f, clock);
    case ScheduleKind::Yearly:
      return StrToInt(f.month) == clock.month && StrToInt(f.day) == clock.day &&
             TimeMatches(f, clock);
    case ScheduleKind::AfterBoot: {
      const std::int64_t total = MinutesOf(f.hour, f.minute);
      return total >= 0 && total == std::int64_t{counters.ReadUptimeMinutes()};
    }
    case ScheduleKind::Interval: {
      const std::int64_t start = MinutesOf(f.hour, f.minute);
      const std::int64_t now = std::int64_t{clock.hour} * 60 + clock.minute;
      const std::int64_t n = StrToInt(f.n);
      if (n == 0) throw Error("Division by zero");
      // The remainder keeps the dividend's sign, so minutes before the start
      // that are a whole number of steps away are due as well.
      return (now - start) % n == 0;
    }
  }
  return false;
}

}  // namespace zorvik
