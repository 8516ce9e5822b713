#include "schedule.h"

#include <string>

#include "error.h"

namespace zorvik {

std::uint32_t IdleMinutesFromTicks(std::uint32_t nowTicks, std::uint32_t lastInputTicks) {
  // Unsigned subtraction keeps the right distance when the tick count has
  // wrapped around between the last input and now.
  return (nowTicks - lastInputTicks) / 1000 / 60;
}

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

// Whether a converted field lies outside [low, high]; a field that did not
// convert is not judged here.
bool Outside(const ScheduleNumber& field, int low, int high) {
  const std::optional<std::int32_t>& v = field.converted();
  return v && (*v < low || *v > high);
}

bool Negative(const ScheduleNumber& field) {
  const std::optional<std::int32_t>& v = field.converted();
  return v && *v < 0;
}

int DaysInMonth(int month) {
  constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};  // a leap year's
  return kDays[month - 1];
}

}  // namespace

std::string WhyNeverDue(const Schedule& s) {
  const bool clockTime = s.kind != ScheduleKind::Idle && s.kind != ScheduleKind::AfterBoot &&
                         s.kind != ScheduleKind::Interval;
  switch (s.kind) {
    case ScheduleKind::Idle:
      if (Negative(s.n)) return "空闲分钟数不能为负数";
      break;
    case ScheduleKind::Weekly:
      if (Outside(s.week, 0, 6)) return "星期应为0到7";
      break;
    case ScheduleKind::Monthly:
      if (Outside(s.day, 1, 31)) return "日应为1到31";
      break;
    case ScheduleKind::Yearly:
      if (Outside(s.month, 1, 12)) return "月应为1到12";
      if (Outside(s.day, 1, 31)) return "日应为1到31";
      if (s.month.converted() && s.day.converted() && *s.day.converted() > DaysInMonth(*s.month.converted()))
        return IntToStr(*s.month.converted()) + "月没有" + IntToStr(*s.day.converted()) + "日";
      break;
    case ScheduleKind::AfterBoot:
      if (s.hour.converted() && s.minute.converted() &&
          std::int64_t{*s.hour.converted()} * 60 + *s.minute.converted() < 0)
        return "开机时间不能为负数";
      break;
    case ScheduleKind::Once:
    case ScheduleKind::Daily:
    case ScheduleKind::Interval:
      break;
  }
  if (clockTime && Outside(s.hour, 0, 23)) return "时应为0到23";
  if (clockTime && Outside(s.minute, 0, 59)) return "分应为0到59";
  return {};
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
