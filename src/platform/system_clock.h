// The clock, the tick counts and the user's date format.
#pragma once

#include "date_format.h"
#include "schedule.h"
#include "scheduler_ports.h"
#include "uptime.h"

namespace zorvik {

ClockReading ReadClock();

// The tick count, asleep included (GetTickCount64): held against the wall
// clock, a sleep must look like time passing, not like a jump of the clock,
// which the unbiased interrupt time would make it.
std::uint64_t ReadTickMs();

// The time zone's standard offset from UTC, in minutes.
std::int32_t ReadZoneBiasMinutes();

class SystemClock final : public Clock {
 public:
  ClockReading Now() override { return ReadClock(); }
  ShortDateFormat DateFormat() override;
  std::uint64_t TickMs() override { return ReadTickMs(); }
  std::int32_t ZoneBiasMinutes() override { return ReadZoneBiasMinutes(); }
};

// Milliseconds since the machine was started, as the user knows it (see
// UptimeMs): the 64-bit tick count, or the time since the session's logon
// when that is shorter.
std::uint64_t ReadUptimeMs();

// Idle minutes from the last keyboard or mouse input of the session, uptime
// minutes from ReadUptimeMs.
class SystemCounters final : public MinuteCounters {
 public:
  std::uint32_t ReadIdleMinutes() override;
  std::uint32_t ReadUptimeMinutes() override;
};

// The user's short-date format, from the user locale.
ShortDateFormat UserShortDateFormat();

}  // namespace zorvik
