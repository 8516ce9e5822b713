// How long the machine has been up, as the after-boot tasks and the boot-time
// notice count it.
#pragma once

#include <cstdint>
#include <optional>

namespace zorvik {

// The moments the user's session was logged on and the session's now, as
// Windows gives them: file times, in 100 ns steps.
struct SessionTimes {
  std::int64_t logon = 0, now = 0;
};

// Milliseconds since the machine was started, given the 64-bit tick count and
// the session's times when they are known. "Shut down" with Fast Startup
// hibernates the kernel instead of ending it, so the tick count goes on
// across power-offs; every start of the machine is a new logon, though. The
// later of the two moments is the start the user knows. A logon time that is
// missing, or lies ahead of now because the clock was put back, leaves the
// tick count to tell.
std::uint64_t UptimeMs(std::uint64_t tickCountMs, const std::optional<SessionTimes>& session);

// Whole minutes of an uptime, as the after-boot schedules compare them.
std::uint32_t UptimeMinutes(std::uint64_t uptimeMs);

}  // namespace zorvik
