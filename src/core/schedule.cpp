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

ScheduleNumber::ScheduleNumber(std::string_view text) : value_(ReadInt(text)) {
  if (!value_) text_ = text;
}

std::int32_t ScheduleNumber::value() const {
  if (!value_) throw NotAnIntegerError(text_);
  return *value_;
}

Schedule ParseSchedule(ScheduleKind kind, std::string_view scheduleText) {
  const ScheduleFields f = SplitScheduleText(kind, scheduleText);
  Schedule schedule;
  schedule.kind = kind;
  schedule.n = ScheduleNumber(f.n);
  schedule.week = ScheduleNumber(WeeklyDayField(f.week));
  schedule.day = ScheduleNumber(f.day);
  schedule.month = ScheduleNumber(f.month);
  schedule.hour = ScheduleNumber(f.hour);
  schedule.minute = ScheduleNumber(f.minute);
  schedule.date = f.date;
  return schedule;
}

std::optional<Schedule> ParseSchedule(std::string_view scheduleText) {
  const std::optional<ScheduleKind> kind = ScheduleKindOf(scheduleText);
  if (!kind) return std::nullopt;
  return ParseSchedule(*kind, scheduleText);
}

namespace {

// Minutes are worked out in 64 bits: a field may hold any 32-bit number, and
// a total that overflowed 32 bits would match some unrelated minute.
std::int64_t MinutesOf(const Schedule& s) { return std::int64_t{s.hour.value()} * 60 + s.minute.value(); }

// Hour, then minute: the minute is only looked at during the right hour.
bool TimeMatches(const Schedule& s, const ClockReading& clock) {
  return s.hour.value() == clock.hour && s.minute.value() == clock.minute;
}

}  // namespace

bool ScheduleIsDue(const Schedule& s, const ClockReading& clock, MinuteCounters& counters,
                   const ShortDateFormat& dateFormat) {
  switch (s.kind) {
    case ScheduleKind::Idle:
      return std::int64_t{s.n.value()} == std::int64_t{counters.ReadIdleMinutes()};
    case ScheduleKind::Once: {
      const CalendarDate date = StrToDate(s.date, dateFormat, clock.year);
      return date.year == clock.year && date.month == clock.month && date.day == clock.day &&
             TimeMatches(s, clock);
    }
    case ScheduleKind::Daily:
      return TimeMatches(s, clock);
    case ScheduleKind::Weekly:
      return s.week.value() == clock.dayOfWeek && TimeMatches(s, clock);
    case ScheduleKind::Monthly:
      return s.day.value() == clock.day && TimeMatches(s, clock);
    case ScheduleKind::Yearly:
      return s.month.value() == clock.month && s.day.value() == clock.day && TimeMatches(s, clock);
    case ScheduleKind::AfterBoot: {
      const std::int64_t total = MinutesOf(s);
      return total >= 0 && total == std::int64_t{counters.ReadUptimeMinutes()};
    }
    case ScheduleKind::Interval: {
      const std::int64_t start = MinutesOf(s);
      const std::int64_t now = std::int64_t{clock.hour} * 60 + clock.minute;
      const std::int64_t n = s.n.value();
      if (n == 0) throw Error("Division by zero");
      // The remainder keeps the dividend's sign, so minutes before the start
      // that are a whole number of steps away are due as well.
      return (now - start) % n == 0;
    }
  }
  return false;
}

}  // namespace zorvik
