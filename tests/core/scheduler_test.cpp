#include "scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "recorded_actions.h"
#include "grammar.h"

namespace zorvik {
namespace {

class FakeCounters : public MinuteCounters {
 public:
  std::uint32_t ReadIdleMinutes() override { return 0; }
  std::uint32_t ReadUptimeMinutes() override { return 0; }
};

class FakeView : public SchedulerView {
 public:
  void SetCountdownTexts(const CountdownTexts& t) override { texts = t; }
  void SetRemaining(std::string_view text) override { remaining = text; }
  void SetProgress(int p, int m) override { position = p, maximum = m; }
  void ShowCountdown() override { shown = true; }
  void HideCountdown() override { shown = false; }
  void ShowMonitoring(bool on) override { monitoringShown = on; }
  void ReportError(std::string_view message) override { errors.emplace_back(message); }

  CountdownTexts texts;
  std::string remaining;
  int position = 0, maximum = 0;
  bool shown = false;
  std::optional<bool> monitoringShown;
  Lines errors;
};

class FakeSound : public WarningSound {
 public:
  void PlayLooping(std::string_view path) override { played.push_back("loop " + std::string(path)); }
  void PlayOnce(std::string_view path) override { played.push_back("once " + std::string(path)); }
  Lines played;
};

// The scan every six seconds, the countdown's tick each second, the pause
// after an immediate task for a minute; by TimerId.
constexpr long kIntervalSeconds[] = {6, 1, 60};

// Simulated time: one clock for the program's reading and its timers, so a
// test can let minutes pass and see which timer fired when.
class SimulatedTime : public Clock, public Timers {
 public:
  // Wednesday 2024-05-15, seconds counted from 14:00:00.
  ClockReading Now() override {
    return {2024, 5, 3, 15, 14 + static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60)};
  }
  ShortDateFormat DateFormat() override { return kFallbackDateFormat; }
  void Switch(TimerId timer, bool on) override {
    const int i = static_cast<int>(timer);
    dueAt[i] = on ? std::optional<long>(seconds + kIntervalSeconds[i]) : std::nullopt;
  }
  bool IsOn(TimerId timer) const { return dueAt[static_cast<int>(timer)].has_value(); }

  long seconds = 0;
  std::optional<long> dueAt[3];
};

// Everything a scheduler needs, faked; one per test or per case of a table.
struct Rig {
  void AddTask(const std::string& schedule, const std::string& type, const std::string& argument = "",
               const std::string& flag = "启用") {
    const int slot = ++settings.taskCount;
    key.values[TaskValueName('A', slot)] = schedule;
    key.values[TaskValueName('B', slot)] = type;
    key.values[TaskValueName('C', slot)] = argument;
    key.values[TaskValueName('D', slot)] = flag;
  }

  // Lets `duration` seconds pass,
  // firing each timer that is on when its interval is up.
  void Run(long duration) {
    for (long end = time.seconds + duration; time.seconds < end;) {
      ++time.seconds;
      for (int i = 0; i < 3; ++i) {
        if (!time.dueAt[i] || *time.dueAt[i] > time.seconds) continue;
        time.dueAt[i] = time.seconds + kIntervalSeconds[i];
        if (i == 0) scheduler.OnScanTimer();
        if (i == 1) scheduler.OnCountdownTimer();
        if (i == 2) scheduler.OnPauseTimer();
      }
    }
  }

  int Count(const std::string& line) const {
    return static_cast<int>(std::count(actions.lines.begin(), actions.lines.end(), line));
  }

  MemoryStore key;
  Settings settings;
  RecordedActions actions;
  SimulatedTime time;
  FakeCounters counters;
  FakeView view;
  FakeSound sound;
  TaskStore store{key, settings};
  Scheduler scheduler{{store, actions, time, time, counters, view, sound}};

  // The task due in the scan at 14:01:06, found by hand.
  void ScanAt1401() {
    scheduler.Start();
    time.seconds = 61;
    scheduler.OnScanTimer();
  }
};

// 14:01, the minute most tests make their tasks due in.
constexpr char kAt1401[] = "每天14时1分";

TEST(CountdownTextsTest, EveryActionWordComposesTheWindowTexts) {
  struct Case {
    std::string_view action;
    CountdownTexts texts;
  };
  const Case cases[] = {
      {"注销", {"Windows 正在准备注销...", "要想取消注销，请按下<取消注销>按钮:剩余", "立即注销", "取消注销"}},
      {"待机", {"Windows 正在准备待机...", "要想取消待机，请按下<取消待机>按钮:剩余", "立即待机", "取消待机"}},
      {"休眠", {"Windows 正在准备休眠...", "要想取消休眠，请按下<取消休眠>按钮:剩余", "立即休眠", "取消休眠"}},
      {"重启", {"Windows 正在准备重启...", "要想取消重启，请按下<取消重启>按钮:剩余", "立即重启", "取消重启"}},
      {"关机", {"Windows 正在准备关机...", "要想取消关机，请按下<取消关机>按钮:剩余", "立即关机", "取消关机"}},
      {"断开拨号", {"Windows 正在准备断开拨号...", "要想取消断开拨号，请按下<取消断开拨号>按钮:剩余", "立即断开拨号", "取消断开拨号"}},
      {"快速重启", {"Windows 正在准备快速重启...", "要想取消快速重启，请按下<取消快速重启>按钮:剩余", "立即快速重启", "取消快速重启"}},
      {"快速关机", {"Windows 正在准备快速关机...", "要想取消快速关机，请按下<取消快速关机>按钮:剩余", "立即快速关机", "取消快速关机"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CountdownTextsFor(c.action), c.texts) << c.action;
}

TEST(SchedulerTest, EachTaskTypeRunsItsActionOrItsCountdown) {
  struct Case {
    std::string type, argument;
    std::string countdownAction;  // empty for an immediate type
    Lines lines;                  // everything recorded by the time the countdown ran out
  };
  const std::vector<Case> cases = {
      {"提醒", "该休息了", "", {"ShowReminder 该休息了"}},
      {"打开文件", "C:\\文档\\a.txt", "", {"OpenPath C:\\文档\\a.txt"}},
      {"打开文件夹", "C:\\文档", "", {"OpenPath C:\\文档"}},
      {"关闭程序", "C:\\tools\\App.exe", "", {"CloseProgramByName App.exe"}},
      {"关闭程序", "D:game.exe", "", {"CloseProgramByName game.exe"}},
      {"拨号连接", "ignored", "", {"DialUp"}},
      {"禁用网卡", "本地连接", "", {"DisableAdapter 本地连接"}},
      {"启用网卡", "本地连接", "", {"EnableAdapter 本地连接"}},
      {"备份文件", "C:\\a.txt*D:\\b*1", "", {"StartBackup 备份文件 C:\\a.txt*D:\\b*1"}},
      {"备份文件夹", "C:\\a*D:\\b*0", "", {"StartBackup 备份文件夹 C:\\a*D:\\b*0"}},
      {"清理系统垃圾", "", "", {"CleanJunk"}},
      {"注销计算机", "", "注销", {"CloseOtherWindows", "LogOff"}},
      {"待机计算机", "", "待机", {"Standby"}},
      {"休眠计算机", "不唤醒", "休眠", {"HibernateWithWake none"}},
      {"重启计算机", "", "重启", {"CloseOtherWindows", "Restart"}},
      {"关闭计算机", "", "关机", {"CloseOtherWindows", "ShutDown"}},
      {"快速重启", "", "快速重启", {"CloseOtherWindows", "FastRestart"}},
      {"快速关机", "", "快速关机", {"CloseOtherWindows", "FastShutdown"}},
      {"断开拨号", "", "断开拨号", {"HangUpDialup", "ShowReminder 没有可用的拨号连接"}},
      {"关机", "", "", {}},  // the short name is not a task type
      {"", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Rig r;
    r.settings.countdownSeconds = 3;
    r.AddTask(kAt1401, c.type, c.argument);
    r.ScanAt1401();

    EXPECT_EQ(r.view.shown, !c.countdownAction.empty());
    EXPECT_EQ(r.time.IsOn(TimerId::Pause), !c.lines.empty() && c.countdownAction.empty())
        << "an immediate task starts the pause";
    if (!c.countdownAction.empty()) {
      EXPECT_EQ(r.view.texts, CountdownTextsFor(c.countdownAction));
      for (int tick = 0; tick < 3; ++tick) r.scheduler.OnCountdownTimer();
      EXPECT_FALSE(r.view.shown);
    }
    EXPECT_EQ(r.actions.lines, c.lines);
  }
}

TEST(SchedulerTest, OnlyAnEnabledTaskWithAKnownPrefixIsMatched) {
  Rig r;
  r.AddTask(kAt1401, "提醒", "enabled");
  r.AddTask(kAt1401, "提醒", "disabled", "禁用");
  r.AddTask(kAt1401, "提醒", "spaced flag", "启用 ");
  r.AddTask(kAt1401, "提醒", "no flag", "");
  r.AddTask("每日14时1分", "提醒", "unknown prefix");
  r.AddTask("", "提醒", "no schedule");
  r.ScanAt1401();
  EXPECT_EQ(r.actions.lines, Lines{"ShowReminder enabled"});
}

TEST(SchedulerTest, StandbyAndHibernateCloseWindowsAtTheStartOnlyWithShutapp) {
  for (int closeProgramsBeforeStandby : {0, 1}) {
    for (const char* type : {"待机计算机", "休眠计算机"}) {
      Rig r;
      r.settings.closeProgramsBeforeStandby = closeProgramsBeforeStandby;
      r.AddTask(kAt1401, type, "不唤醒");
      r.ScanAt1401();
      EXPECT_EQ(r.actions.lines, closeProgramsBeforeStandby ? Lines{"CloseOtherWindows"} : Lines{}) << type << closeProgramsBeforeStandby;
    }
  }
}

TEST(SchedulerTest, AnImmediateTaskRunsOnceInItsMinuteAndTheScanResumesAfterThePause) {
  Rig r;
  r.AddTask(kAt1401, "提醒", "once");
  r.scheduler.Start();
  r.Run(66);
  EXPECT_EQ(r.actions.lines, Lines{"ShowReminder once"});
  EXPECT_FALSE(r.time.IsOn(TimerId::Scan));
  r.Run(60);
  EXPECT_TRUE(r.time.IsOn(TimerId::Scan)) << "the pause ends 60 s after the dispatch";
  r.Run(60 * 3);
  EXPECT_EQ(r.actions.lines, Lines{"ShowReminder once"});
}

TEST(SchedulerTest, APowerTaskWithAShortCountdownIsNotDispatchedAgainInItsMinute) {
  for (const char* type : {"待机计算机", "休眠计算机", "断开拨号"}) {
    Rig r;
    r.settings.countdownSeconds = 5;
    r.AddTask(kAt1401, type, "不唤醒");
    r.scheduler.Start();
    r.Run(60 * 3);
    EXPECT_EQ(r.actions.lines.size(), std::string(type) == "断开拨号" ? 2u : 1u) << type;
  }
}

TEST(SchedulerTest, AnIntervalTaskRunsAtMostOnceInEachMinute) {
  Rig r;
  r.AddTask("每隔1分开始14时0分", "提醒", "tick");
  r.scheduler.Start();
  r.Run(60 * 10);
  // Each run holds the scan for 66 s, so some minutes are missed, none run twice.
  EXPECT_GE(r.Count("ShowReminder tick"), 8);
  EXPECT_LE(r.Count("ShowReminder tick"), 10);
}

TEST(SchedulerTest, TwoImmediateTasksInOneScanBothRunUnderOnePause) {
  Rig r;
  r.AddTask(kAt1401, "提醒", "first");
  r.AddTask(kAt1401, "清理系统垃圾");
  r.ScanAt1401();
  EXPECT_EQ(r.actions.lines, (Lines{"ShowReminder first", "CleanJunk"}));
  EXPECT_FALSE(r.time.IsOn(TimerId::Scan));
  EXPECT_EQ(r.time.dueAt[2], 61 + 60) << "the second task must not restart the pause";
}

TEST(SchedulerTest, ACountdownCarriesOutItsActionWhenAnImmediateTaskFollowsInTheSameScan) {
  Rig r;
  r.settings.countdownSeconds = 90;
  r.AddTask(kAt1401, "关闭计算机");
  r.AddTask(kAt1401, "提醒", "later slot");
  r.scheduler.Start();
  r.Run(66);
  ASSERT_TRUE(r.view.shown);
  EXPECT_EQ(r.actions.lines, (Lines{"CloseOtherWindows", "ShowReminder later slot"}));

  // The pause ends at 14:02:06 while the countdown still runs: the scan stays held.
  r.Run(70);
  EXPECT_TRUE(r.view.shown);
  EXPECT_FALSE(r.time.IsOn(TimerId::Scan));
  r.Run(30);
  EXPECT_FALSE(r.view.shown);
  EXPECT_EQ(r.actions.lines.back(), "ShutDown");
  EXPECT_TRUE(r.time.IsOn(TimerId::Scan));
}

TEST(SchedulerTest, ATaskOfUnknownTypeDoesNotRepeatAnEarlierCountdown) {
  Rig r;
  r.settings.countdownSeconds = 2;
  r.AddTask(kAt1401, "关闭计算机");
  r.AddTask("每天14时3分", "关闭计算机 ");  // a broken record, off by a trailing space
  r.scheduler.Start();
  r.Run(60 * 5);
  EXPECT_EQ(r.actions.lines, (Lines{"CloseOtherWindows", "ShutDown"}));
}

TEST(SchedulerTest, ABrokenRecordIsReportedOnceUntilItsTextChanges) {
  Rig r;
  r.AddTask("每天14时x分", "提醒", "broken");
  r.AddTask("每隔0分开始14时0分", "提醒", "division");
  r.AddTask(kAt1401, "提醒", "healthy");
  r.scheduler.Start();
  r.Run(60 * 3);
  EXPECT_EQ(r.view.errors,
            (Lines{"第1个任务“每天14时x分”有误，在改正之前不会执行：'x' is not a valid integer value",
                   "第2个任务“每隔0分开始14时0分”有误，在改正之前不会执行：Division by zero"}));
  EXPECT_EQ(r.actions.lines, Lines{"ShowReminder healthy"});

  r.key.values["A1"] = std::string("每天14时y分");
  r.Run(12);
  ASSERT_EQ(r.view.errors.size(), 3u);
  EXPECT_NE(r.view.errors[2].find("'y' is not a valid integer value"), std::string::npos);
}

TEST(SchedulerTest, ResumesRespectMonitoringSwitchedOff) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> holdThenSwitchOffThenRelease;
  };
  const std::vector<Case> cases = {
      {"end of the pause",
       [](Rig& r) {
         r.AddTask(kAt1401, "提醒");
         r.Run(70);
         r.scheduler.ToggleMonitoring();
         r.Run(120);
       }},
      {"end of a countdown",
       [](Rig& r) {
         r.AddTask(kAt1401, "待机计算机");
         r.Run(67);
         r.scheduler.ToggleMonitoring();
         r.Run(10);
       }},
      {"run-now button",
       [](Rig& r) {
         r.AddTask(kAt1401, "待机计算机");
         r.Run(67);
         r.scheduler.ToggleMonitoring();
         r.scheduler.RunPendingNow();
       }},
      {"settings dialog closed",
       [](Rig& r) {
         r.scheduler.SettingsDialogOpened();
         r.scheduler.ToggleMonitoring();
         r.scheduler.SettingsDialogClosed();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.settings.countdownSeconds = 5;
    r.scheduler.Start();
    c.holdThenSwitchOffThenRelease(r);
    EXPECT_FALSE(r.time.IsOn(TimerId::Scan));
    EXPECT_EQ(r.view.monitoringShown, false);
    r.scheduler.ToggleMonitoring();
    EXPECT_TRUE(r.time.IsOn(TimerId::Scan));
    EXPECT_EQ(r.view.monitoringShown, true);
  }
}

TEST(SchedulerTest, CountdownOfSixtySecondsCountsDownOnTheLabelAndRunsAtTheLastTick) {
  Rig r;
  r.AddTask(kAt1401, "关闭计算机");
  r.ScanAt1401();
  EXPECT_EQ(r.view.remaining, "60 秒");
  EXPECT_EQ(r.view.maximum, 60);
  EXPECT_FALSE(r.time.IsOn(TimerId::Scan));
  EXPECT_TRUE(r.time.IsOn(TimerId::Countdown));

  r.scheduler.OnCountdownTimer();
  EXPECT_EQ(r.view.remaining, "59 秒");
  EXPECT_EQ(r.view.position, 1);
  for (int tick = 2; tick < 60; ++tick) r.scheduler.OnCountdownTimer();
  EXPECT_EQ(r.actions.lines, Lines{"CloseOtherWindows"});
  r.scheduler.OnCountdownTimer();
  EXPECT_EQ(r.view.remaining, "0 秒");
  EXPECT_EQ(r.actions.lines, (Lines{"CloseOtherWindows", "ShutDown"}));
  EXPECT_FALSE(r.view.shown);
  EXPECT_EQ(r.view.position, 0);
  EXPECT_TRUE(r.time.IsOn(TimerId::Scan));
  EXPECT_FALSE(r.time.IsOn(TimerId::Countdown));

  r.scheduler.OnCountdownTimer();  // a tick already queued when the countdown ended
  r.scheduler.RunPendingNow();
  EXPECT_EQ(r.Count("ShutDown"), 1);
}

TEST(SchedulerTest, CountdownOfZeroSecondsRunsAtTheFirstTick) {
  Rig r;
  r.settings.countdownSeconds = 0;
  r.AddTask(kAt1401, "重启计算机");
  r.ScanAt1401();
  EXPECT_TRUE(r.view.shown);
  r.scheduler.OnCountdownTimer();
  EXPECT_EQ(r.actions.lines, (Lines{"CloseOtherWindows", "Restart"}));
  EXPECT_EQ(r.view.remaining, "0 秒");
}

TEST(SchedulerTest, RunNowAndCancelHandleTheSoundAndTheScan) {
  struct Case {
    const char* warningSoundPath;
    bool cancel;
    Lines played, recorded;
  };
  const std::vector<Case> cases = {
      {"C:\\warn.wav", false, {"loop C:\\warn.wav", "once C:\\warn.wav"}, {"Standby"}},
      {"", false, {}, {"Standby"}},
      {"C:\\warn.wav", true, {"loop C:\\warn.wav", "once C:\\warn.wav"}, {}},
      {"", true, {}, {}},  // nothing to hear, not even the system's default sound
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.warningSoundPath) + (c.cancel ? " cancel" : " run now"));
    Rig r;
    r.settings.warningSoundPath = c.warningSoundPath;
    r.AddTask(kAt1401, "待机计算机");
    r.scheduler.Start();
    r.Run(70);
    ASSERT_TRUE(r.view.shown);
    c.cancel ? r.scheduler.CancelCountdown() : r.scheduler.RunPendingNow();
    EXPECT_FALSE(r.view.shown);
    EXPECT_EQ(r.view.position, 0);
    EXPECT_EQ(r.sound.played, c.played);
    EXPECT_EQ(r.actions.lines, c.recorded);
    EXPECT_EQ(r.scheduler.monitoring(), !c.cancel);
    EXPECT_EQ(r.view.monitoringShown, c.cancel ? std::optional<bool>(false) : std::nullopt);
    EXPECT_EQ(r.time.IsOn(TimerId::Scan), !c.cancel);
    EXPECT_FALSE(r.time.IsOn(TimerId::Countdown));
    if (c.cancel) {
      r.Run(60 * 60 * 24);
      EXPECT_EQ(r.actions.lines, Lines{}) << "no task runs until monitoring is switched on";
      r.scheduler.RunPendingNow();  // a click that arrives after the window hid
      EXPECT_EQ(r.actions.lines, Lines{}) << "a cancelled countdown has nothing left to run";
    }
  }
}

TEST(SchedulerTest, AWakeSettingThatDoesNotConvertIsReportedAfterTheWindowHides) {
  Rig r;
  r.settings.countdownSeconds = 1;
  r.AddTask(kAt1401, "休眠计算机", "第x天7时30分唤醒");
  r.ScanAt1401();
  r.scheduler.OnCountdownTimer();
  EXPECT_FALSE(r.view.shown);
  EXPECT_EQ(r.actions.lines, Lines{});
  EXPECT_EQ(r.view.errors.size(), 1u);
  EXPECT_TRUE(r.time.IsOn(TimerId::Scan));
}

}  // namespace
}  // namespace zorvik
