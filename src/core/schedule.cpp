#include "schedule.h"

#include <string>

#include "calendar.h"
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

int DaysInLeapYearMonth(int month) {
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
      if (s.month.converted() && s.day.converted() && *s.day.converted() > DaysInLeapYearMonth(*s.month.converted()))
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

namespace {

// Clock-kind schedules never ask for the counters.
class NoCounters final : public MinuteCounters {
 public:
  std::uint32_t ReadIdleMinutes() override { return 0; }
  std::uint32_t ReadUptimeMinutes() override { return 0; }
};

bool IsDate(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// How many years the yearly walk looks ahead: far enough for 29 February,
// eight years apart around 2100.
constexpr int kYearsAhead = 9;

}  // namespace

std::optional<ClockReading> NextDueMinute(const Schedule& s, const ClockReading& from,
                                          const ShortDateFormat& dateFormat) {
  NoCounters counters;
  const std::int64_t fromMinute = std::int64_t{from.hour} * 60 + from.minute;
  // The reading at `minuteOfDay` on a date, with its day of the week.
  const auto at = [](int year, int month, int day, std::int64_t minuteOfDay) {
    return MinutesAfter(ClockReading{year, month, 0, day, 0, 0}, minuteOfDay);
  };
  // A candidate counts only when it has not passed and the matcher agrees.
  const auto due = [&](const ClockReading& candidate) {
    return MinutesBetween(from, candidate) >= 0 && ScheduleIsDue(s, candidate, counters, dateFormat);
  };

  if (s.kind == ScheduleKind::Interval) {
    // Due where the minute of the day lies a whole number of steps from the
    // start, so the steps start afresh from the same place each day: today
    // from now on, else tomorrow's first such minute, else never.
    const std::int64_t start = MinutesOf(s);  // the fields in the order the matcher reads them
    const std::int64_t n = s.n.value();
    if (n == 0) {
      ScheduleIsDue(s, from, counters, dateFormat);  // fails as it does for the scan
      return std::nullopt;
    }
    const std::int64_t step = n < 0 ? -n : n;
    for (int dayAhead = 0; dayAhead < 2; ++dayAhead) {
      const std::int64_t first = dayAhead == 0 ? fromMinute : 0;
      const std::int64_t minute = first + (((start - first) % step) + step) % step;
      if (minute >= 24 * 60) continue;
      const ClockReading candidate = MinutesAfter(from, dayAhead * 24 * 60 + minute - fromMinute);
      if (due(candidate)) return candidate;
    }
    return std::nullopt;
  }

  // Every other clock kind is due at one minute of the days it names.
  const std::int64_t minuteOfDay = MinutesOf(s);
  if (minuteOfDay < 0 || minuteOfDay >= 24 * 60) return std::nullopt;
  const auto onDate = [&](int year, int month, int day) -> std::optional<ClockReading> {
    if (!IsDate(year, month, day)) return std::nullopt;
    const ClockReading candidate = at(year, month, day, minuteOfDay);
    if (due(candidate)) return candidate;
    return std::nullopt;
  };
  switch (s.kind) {
    case ScheduleKind::Daily:
    case ScheduleKind::Weekly:
      for (int dayAhead = 0; dayAhead <= 7; ++dayAhead) {
        const ClockReading day = MinutesAfter(from, dayAhead * 24 * 60 - fromMinute);
        if (auto found = onDate(day.year, day.month, day.day)) return found;
      }
      return std::nullopt;
    case ScheduleKind::Monthly:
      for (int monthAhead = 0; monthAhead <= 12; ++monthAhead) {
        const int months = from.month - 1 + monthAhead;
        if (auto found = onDate(from.year + months / 12, months % 12 + 1, s.day.value())) return found;
      }
      return std::nullopt;
    case ScheduleKind::Yearly:
      for (int yearAhead = 0; yearAhead <= kYearsAhead; ++yearAhead) {
        if (auto found = onDate(from.year + yearAhead, s.month.value(), s.day.value())) return found;
      }
      return std::nullopt;
    case ScheduleKind::Once:
      // A date without its year is read into the year of the reading, so
      // it may come again next year.
      for (int yearAhead = 0; yearAhead <= 1; ++yearAhead) {
        const CalendarDate date = StrToDate(s.date, dateFormat, from.year + yearAhead);
        if (auto found = onDate(date.year, date.month, date.day)) return found;
      }
      return std::nullopt;
    case ScheduleKind::Idle:
    case ScheduleKind::AfterBoot:
    case ScheduleKind::Interval:
      break;
  }
  return std::nullopt;
}

}  // namespace zorvik
