/*
 * Tests two helpers from start_up.h. BootTimeNotice turns an uptime in milliseconds and a show
 * flag into an optional notice. HotkeyCaptionsFor builds the five hotkey menu captions from a
 * modifier setting, a user name and a flag per key.
 */
#include "start_up.h"

#include <gtest/gtest.h>

namespace zorvik {
namespace {

TEST(BootTimeNoticeTest, ShownOnlyWhenAskedForInTheFirstFiveMinutes) {
  struct Case {
    std::uint64_t uptimeMs;
    std::int32_t showBootTime;
    std::optional<std::string> notice;
  };
  const Case cases[] = {
      {75'999, 1, "本次开机时间：1分15秒。"},
      {42'000, 1, "本次开机时间：42秒。"},
      {60'000, 1, "本次开机时间：1分0秒。"},
      {299'999, 1, "本次开机时间：4分59秒。"},
      {300'000, 1, std::nullopt},
      {4'000'000'000u, 1, std::nullopt},
      {0x1'0000'0000 + 75'000, 1, std::nullopt},  // 49.7 days on: a 32-bit count would say 1分15秒
      {75'000, 0, std::nullopt},
      {75'000, 2, std::nullopt},
  };
  // Seconds are truncated: 75,999 ms gives 75 s, shown as 1分15秒. From 300,000 ms (five minutes) on
  // there is no notice. Only a flag of 1 shows one, so 0 and 2 both give nothing.
  for (const Case& c : cases) EXPECT_EQ(BootTimeNotice(c.uptimeMs, c.showBootTime), c.notice) << c.uptimeMs << " " << c.showBootTime;
}

TEST(HotkeyCaptionsTest, CtrlAppearsInEveryHotkeyCaptionWithRejian) {
  const HeldHotkeys all = {true, true, true, true, true};
  // With a setting of 0, each key name follows two spaces with no modifier. With 1, it follows one
  // space and "Ctrl+".
  EXPECT_EQ(HotkeyCaptionsFor(0, "admin", all), (HotkeyCaptions{"锁屏(&K)  F7", "注销(&L)  F8  admin", "待机(&W)  F9",
                                                                "快速重启(&I)  F10", "快速关机(&Q)  F11"}));
  EXPECT_EQ(HotkeyCaptionsFor(1, "admin", all),
            (HotkeyCaptions{"锁屏(&K) Ctrl+F7", "注销(&L) Ctrl+F8  admin", "待机(&W) Ctrl+F9",
                            "快速重启(&I) Ctrl+F10", "快速关机(&Q) Ctrl+F11"}));
  // Any nonzero setting, here 7, adds Ctrl the same way 1 does.
  EXPECT_EQ(HotkeyCaptionsFor(7, "a", all).logOff, "注销(&L) Ctrl+F8  a");
  // A name with "&" keeps its letters instead of underlining one.
  EXPECT_EQ(HotkeyCaptionsFor(0, "R&D", all).logOff, "注销(&L)  F8  R&&D");
}

TEST(HotkeyCaptionsTest, AKeyAnotherProgramHoldsIsNotNamed) {
  // A false flag drops that key's name and its spacing. The log-off caption still ends with the
  // user name after two spaces.
  EXPECT_EQ(HotkeyCaptionsFor(1, "admin", {true, false, true, true, false}),
            (HotkeyCaptions{"锁屏(&K) Ctrl+F7", "注销(&L)  admin", "待机(&W) Ctrl+F9", "快速重启(&I) Ctrl+F10",
                            "快速关机(&Q)"}));
  EXPECT_EQ(HotkeyCaptionsFor(0, "admin", {false, true, false, false, true}),
            (HotkeyCaptions{"锁屏(&K)", "注销(&L)  F8  admin", "待机(&W)", "快速重启(&I)", "快速关机(&Q)  F11"}));
}

}  // namespace
}  // namespace zorvik
