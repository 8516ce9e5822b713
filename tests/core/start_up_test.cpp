#include "start_up.h"

#include <gtest/gtest.h>

namespace zorvik {
namespace {

TEST(BootTimeNoticeTest, ShownOnlyWhenAskedForInTheFirstFiveMinutes) {
  struct Case {
    std::uint32_t tickMs;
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
      {75'000, 0, std::nullopt},
      {75'000, 2, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BootTimeNotice(c.tickMs, c.showBootTime), c.notice) << c.tickMs << " " << c.showBootTime;
}

TEST(HotkeyCaptionsTest, CtrlAppearsInEveryHotkeyCaptionWithRejian) {
  EXPECT_EQ(HotkeyCaptionsFor(0, "admin"), (HotkeyCaptions{"锁屏(&K)  F7", "注销(&L)  F8  admin", "待机(&W)  F9",
                                                           "快速重启(&I)  F10", "快速关机(&Q)  F11"}));
  EXPECT_EQ(HotkeyCaptionsFor(1, "admin"),
            (HotkeyCaptions{"锁屏(&K) Ctrl+F7", "注销(&L) Ctrl+F8  admin", "待机(&W) Ctrl+F9",
                            "快速重启(&I) Ctrl+F10", "快速关机(&Q) Ctrl+F11"}));
  EXPECT_EQ(HotkeyCaptionsFor(7, "a").logOff, "注销(&L) Ctrl+F8  a");
  // A name with "&" keeps its letters instead of underlining one.
  EXPECT_EQ(HotkeyCaptionsFor(0, "R&D").logOff, "注销(&L)  F8  R&&D");
}

}  // namespace
}  // namespace zorvik
