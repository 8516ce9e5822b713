// Deciding whether a task is due in the current scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "date_format.h"
#include "grammar.h"

namespace zorvik {

// The local wall clock, read once per scan. dayOfWeek: 0 = Sunday.
struct ClockReading {
  int year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0;
};

// Whole minutes from the 32-bit millisecond tick counts (modulo 2^32).
std::uint32_t IdleMinutesFromTicks(std::uint32_t nowTicks, std::uint32_t lastInputTicks);

// Reads the idle and uptime minutes only when a matcher needs them.
class MinuteCounters {
 public:
  virtual ~MinuteCounters() = default;
  virtual std::uint32_t ReadIdleMinutes() = 0;
  virtual std::uint32_t ReadUptimeMinutes() = 0;
};

// A number field of a schedule, converted when the text is parsed. A field
// that does not convert keeps its failure, raised only when a match reaches
// it: a broken minute is harmless in every other hour, as it always was.
class ScheduleNumber {
 public:
  ScheduleNumber() = default;
  explicit ScheduleNumber(std::string_view text);
  // Throws Error ("'x' is not a valid integer value") for a field that did not convert.
  std::int32_t value() const;
  // The value, or none for a field that did not convert.
  const std::optional<std::int32_t>& converted() const { return value_; }

 private:
  std::optional<std::int32_t> value_;
  std::string text_;  // kept for the message when it did not convert
};

// A schedule text turned into its kind and fields, once per text.
struct Schedule {
  ScheduleKind kind = ScheduleKind::Daily;
  ScheduleNumber n, week, day, month, hour, minute;
  // Once: read in the date format in force when it is matched.
  std::string date;
};

// None for a text whose first two characters name no kind.
std::optional<Schedule> ParseSchedule(std::string_view scheduleText);
Schedule ParseSchedule(ScheduleKind kind, std::string_view scheduleText);

// Why a schedule can never be due (a week day, month, day, hour or minute
// outside the calendar, a negative idle or after-boot time), or empty. A
// field that does not convert is left to ScheduleIsDue to report.
std::string WhyNeverDue(const Schedule& schedule);

// Whether the schedule is due at this reading of the clock. Throws Error for
// a field that does not convert ("... is not a valid integer value", "... is
// not a valid date") and for an Interval of 0 minutes ("Division by zero");
// later fields are only looked at once the earlier comparisons hold.
bool ScheduleIsDue(const Schedule& schedule, const ClockReading& clock, MinuteCounters& counters,
                   const ShortDateFormat& dateFormat);

// The first minute at or after `from` at which ScheduleIsDue holds for a
// schedule of the wall clock (every kind but Idle and AfterBoot), or none
// when no such minute comes: a one-off whose time has passed, an interval
// whose step meets no minute of the day, a field outside the calendar.
// ScheduleIsDue confirms every minute it gives, so the two never disagree;
// it throws as ScheduleIsDue does for a field that does not convert.
std::optional<ClockReading> NextDueMinute(const Schedule& schedule, const ClockReading& from,
                                          const ShortDateFormat& dateFormat);

// The Weekly day field as it is compared and shown: "7" reads as "0".
std::string WeeklyDayField(std::string_view w);

}  // namespace zorvik
