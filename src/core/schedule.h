// Deciding whether a task is due in the current scan.
#pragma once

#include <cstdint>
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
std::uint32_t UptimeMinutesFromTicks(std::uint32_t nowTicks);

// Reads the idle and uptime minutes only when a matcher needs them.
class MinuteCounters {
 public:
  virtual ~MinuteCounters() = default;
  virtual std::uint32_t ReadIdleMinutes() = 0;
  virtual std::uint32_t ReadUptimeMinutes() = 0;
};

// Throws Error for a field that does not convert ("... is not a valid
// integer value", "... is not a valid date") and for an Interval of 0
// minutes ("Division by zero"); later fields are only converted once the
// earlier comparisons hold.
bool MatchSchedule(ScheduleKind kind, std::string_view scheduleText, const ClockReading& clock,
                   MinuteCounters& counters, const ShortDateFormat& dateFormat);

// The Weekly day field as it is compared and shown: "7" reads as "0".
std::string WeeklyDayField(std::string_view w);

}  // namespace zorvik
