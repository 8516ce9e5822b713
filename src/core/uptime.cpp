/*
 * Computes uptime as the smaller of the tick count and the time since logon.
 */
#include "uptime.h"

#include <algorithm>

namespace zorvik {

std::uint64_t UptimeMs(std::uint64_t tickCountMs, const std::optional<SessionTimes>& session) {
  if (!session || session->logon <= 0 || session->now < session->logon) return tickCountMs;
  constexpr std::int64_t kFileTimeStepsPerMs = 10'000;
  // File times run in 100 ns steps: logon 0x10 apart by 600,000,000 steps gives 60,000 ms, one
  // minute.
  const auto sinceLogonMs = static_cast<std::uint64_t>((session->now - session->logon) / kFileTimeStepsPerMs);
  return std::min(tickCountMs, sinceLogonMs);
}

std::uint32_t UptimeMinutes(std::uint64_t uptimeMs) {
  // Past 8,000 years the minutes stop growing instead of starting again.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(uptimeMs / 60'000, UINT32_MAX));
}

}  // namespace zorvik
