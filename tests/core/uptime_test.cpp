/*
 * Checks that UptimeMs reports the shorter of the tick count and the time since logon, and falls
 * back to the tick count when the logon time is missing, zero or ahead of now. It also checks that
 * UptimeMinutes floors to whole minutes without a 32-bit wrap.
 */
#include "uptime.h"

#include <gtest/gtest.h>

namespace zorvik {
namespace {

// 60 s at 10,000,000 steps of 100 ns each.
constexpr std::int64_t kMinute = 600'000'000;  // in file-time steps
constexpr std::uint64_t kMinuteMs = 60'000;
constexpr std::int64_t kNow = 133'000'000'000'000'000;  // a moment in 2022

TEST(UptimeTest, CountsFromTheLaterOfBootAndLogon) {
  struct Case {
    const char* what;
    std::uint64_t tickCountMs;
    std::optional<SessionTimes> session;
    std::uint64_t uptimeMs;
  };
  // Each expected uptime is the smaller of the tick count and now minus logon: a boot 5 minutes
  // back and a logon 4 minutes back give 4.
  const Case cases[] = {
      {"a real boot, then the logon", 5 * kMinuteMs, SessionTimes{kNow - 4 * kMinute, kNow}, 4 * kMinuteMs},
      {"the tick count went on across a Fast Startup power-off", 9 * 24 * 60 * kMinuteMs,
       SessionTimes{kNow - 3 * kMinute, kNow}, 3 * kMinuteMs},
      {"logged on before the last boot (clock moved on)", 2 * kMinuteMs, SessionTimes{kNow - 60 * kMinute, kNow},
       2 * kMinuteMs},
      {"past 49.7 days, where 32 bits wrap", 60 * 24 * 60 * kMinuteMs, std::nullopt, 60 * 24 * 60 * kMinuteMs},
      {"no session times", 7 * kMinuteMs, std::nullopt, 7 * kMinuteMs},
      {"no logon time", 7 * kMinuteMs, SessionTimes{0, kNow}, 7 * kMinuteMs},
      {"the clock was put back behind the logon", 7 * kMinuteMs, SessionTimes{kNow + kMinute, kNow}, 7 * kMinuteMs},
      {"logged on this very moment", 7 * kMinuteMs, SessionTimes{kNow, kNow}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(UptimeMs(c.tickCountMs, c.session), c.uptimeMs) << c.what;
}

TEST(UptimeTest, MinutesAreWholeAndDoNotWrap) {
  EXPECT_EQ(UptimeMinutes(59'999), 0u);
  EXPECT_EQ(UptimeMinutes(60'000), 1u);
  EXPECT_EQ(UptimeMinutes(5'400'000), 90u);
  // 4,295,027,296 ms / 60,000 = 71,583.8, floored to 71,583; a count cut to 32 bits would give 1.
  EXPECT_EQ(UptimeMinutes(0x1'0000'0000 + 60'000), 71'583u) << "2^32 ms and a minute";
}

}  // namespace
}  // namespace zorvik
