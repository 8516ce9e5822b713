/*
 * Drives the Scheduler through a Rig of fakes and checks what it did. Tasks are written as the A,
 * B, C and D values of a slot into a MemoryStore that TaskStore reads. SimulatedTime serves as
 * both Clock and Timers, and Rig::Run moves it one second at a time, calling the scheduler's
 * handler for each timer whose interval is up. Effects are read back from RecordedActions lines,
 * FakeView fields, FakeSound calls, the HistoryRing and the last-seen store. Most tests set a task
 * for 14:01, reach that scan, then click, tick, sleep or shift the clock; Fortnight runs a
 * separate two-week simulation.
 */
#include "scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calendar.h"
#include "recorded_actions.h"
#include "grammar.h"

namespace zorvik {
namespace {

// Idle is always 0 minutes; uptime is a field a test can set, as the warn-ahead test does.
class FakeCounters : public MinuteCounters {
 public:
  std::uint32_t ReadIdleMinutes() override { return 0; }
  std::uint32_t ReadUptimeMinutes() override { return uptime; }
  std::uint32_t uptime = 0;
};

// Keeps the last value given to each setter. The optional fields stay empty until their setter is
// called, so a test can tell a view that was never told apart from one told false, and resetting a
// field shows whether a later step tells the view again.
class FakeView : public SchedulerView {
 public:
  void SetCountdownTexts(const CountdownTexts& t) override { texts = t; }
  void SetRemaining(std::string_view text) override { remaining = text; }
  void SetProgress(int p, int m) override { position = p, maximum = m; }
  void ShowCountdown() override { shown = true; }
  void HideCountdown() override { shown = false; }
  void AllowCancel(bool allowed) override { cancelAllowed = allowed; }
  void AllowPostpone(bool allowed) override { postponeAllowed = allowed; }
  void ShowMonitoring(bool on) override { monitoringShown = on; }
  void SetTrayTip(std::string_view text) override { tip = text; }
  void OfferToResumeMonitoring(std::string_view notice) override { offers.emplace_back(notice); }
  void Announce(std::string_view notice) override { announced.emplace_back(notice); }
  void ReportError(std::string_view message) override { errors.emplace_back(message); }

  CountdownTexts texts;
  std::string remaining;
  int position = 0, maximum = 0;
  bool shown = false;
  std::optional<bool> cancelAllowed, postponeAllowed;
  std::optional<bool> monitoringShown;
  std::string tip;
  Lines offers;
  Lines announced;
  Lines errors;
};

// Logs each call in order, prefixed with loop or once, so a test sees which file played and
// whether a stop followed.
class FakeSound : public WarningSound {
 public:
  void PlayLooping(std::string_view path) override { played.push_back("loop " + std::string(path)); }
  void PlayOnce(std::string_view path) override { played.push_back("once " + std::string(path)); }
  void Stop() override { played.push_back("stop"); }
  Lines played;
};

// The scan every six seconds, the countdown's tick each second, the
// countdown delay's each minute and the catch-up after two, by TimerId.
constexpr long kIntervalSeconds[] = {6, 1, 60, 120};
// Indexed by static_cast<int>(TimerId): Run maps 0 to the scan, 1 to the countdown, 2 to the
// countdown delay and 3 to the catch-up.
constexpr int kTimers = 4;

// Simulated time: one clock for the program's reading and its timers, so a
// test can let minutes pass and see which timer fired when.
class SimulatedTime : public Clock, public Timers {
 public:
  // Wednesday 2024-05-15, seconds counted from 14:00:00; the wall clock
  // is `wallShift` seconds ahead of that once it has been set.
  ClockReading Now() override {
    // Divides down to minutes also below zero: a wall time of -30 s gives (-30 - 59) / 60 = -1,
    // that is 13:59, where plain truncation would give 0 and 14:00.
    const long wall = seconds + wallShift;
    // The base reading in ClockReading's order: 2024, May, day of week 3, the 15th, 14:00.
    return MinutesAfter({2024, 5, 3, 15, 14, 0}, (wall - (wall < 0 ? 59 : 0)) / 60);
  }
  ShortDateFormat DateFormat() override { return kFallbackDateFormat; }
  // Ignores wallShift, so moving the wall clock leaves the tick count running on as before.
  std::uint64_t TickMs() override { return static_cast<std::uint64_t>(seconds) * 1000; }
  std::int32_t ZoneBiasMinutes() override { return zoneBias; }
  // Switching on sets the first firing one interval from now, so a timer switched on again
  // restarts its interval; switching off clears it.
  void Switch(TimerId timer, bool on) override {
    const int i = static_cast<int>(timer);
    dueAt[i] = on ? std::optional<long>(seconds + kIntervalSeconds[i]) : std::nullopt;
  }
  bool IsOn(TimerId timer) const { return dueAt[static_cast<int>(timer)].has_value(); }

  long seconds = 0, wallShift = 0;
  std::int32_t zoneBias = -480;
  // The absolute second of each timer's next firing, empty while the timer is off.
  std::optional<long> dueAt[kTimers];
};

// Everything a scheduler needs, faked; one per test or per case of a table.
struct Rig {
  // Slots are numbered from 1 by raising taskCount; values A to D hold the schedule, type,
  // argument and enabled flag under TaskValueName.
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
    // Moves one second at a time; within a second the timers fire in index order, the scan first.
    for (long end = time.seconds + duration; time.seconds < end;) {
      ++time.seconds;
      for (int i = 0; i < kTimers; ++i) {
        if (!time.dueAt[i] || *time.dueAt[i] > time.seconds) continue;
        // The timer is re-armed before its handler runs, so a Switch made inside the handler, on
        // or off, overrides this.
        time.dueAt[i] = time.seconds + kIntervalSeconds[i];
        if (i == 0) scheduler.OnScanTimer();
        if (i == 1) scheduler.OnCountdownTimer();
        if (i == 2) scheduler.OnCountdownDelayTimer();
        if (i == 3) scheduler.OnCatchUpTimer();
      }
    }
  }

  // The machine sleeps for `duration` seconds: time passes, no timer fires
  // (the ones due fire once on waking, as Windows has them).
  void Sleep(long duration) {
    // dueAt is left alone, so a timer whose firing passed during the sleep fires once at the first
    // second of the next Run, unless the scheduler switched it meanwhile; Run then re-arms it from
    // that second.
    scheduler.OnSuspend();
    time.seconds += duration;
    scheduler.OnResume();
  }

  // What the scheduler recorded of sleeps, missed runs and clock changes,
  // oldest first: "错过 2 detail" (the outcome, the task's number, the detail).
  Lines History() {
    // Newest returns newest first; inserting each kept line at the front turns the result oldest
    // first.
    Lines lines;
    for (const HistoryEntry& e : history.Newest()) {
      if (e.outcome == RunOutcome::Missed || e.outcome == RunOutcome::ClockChanged ||
          e.detail == kCountdownEndedBySleep) {
        lines.insert(lines.begin(), std::string(RunOutcomeText(e.outcome)) + " " + std::to_string(e.slot) + " " +
                                        e.detail);
      }
    }
    return lines;
  }

  // Counts exact matches of the whole line among the recorded actions.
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
  // Members are built in declaration order, so every object the scheduler refers to exists before
  // the scheduler itself; time is passed twice, as Clock and as Timers.
  TaskStore store{key, settings};
  MemoryStore historyKey;
  HistoryRing history{historyKey};
  MemoryStore lastSeenKey;
  Scheduler scheduler{{store, actions, time, time, counters, view, sound, history, lastSeenKey}};

  // The task due in the scan at 14:01:06, found by hand.
  void ScanAt1401() {
    // Sets the clock to 14:01 and calls the scan by hand instead of through Run, so no other timer
    // fires first.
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
  // Each action word is set into the same four texts of the countdown window.
  for (const Case& c : cases) EXPECT_EQ(CountdownTextsFor(c.action), c.texts) << c.action;
}

// What the machine or the dial cannot do reaches the user, and a standby
// that cannot happen closes no program first.
TEST(SchedulerTest, APowerTaskTheMachineCannotDoIsToldInsteadOfClosingPrograms) {
  struct Case {
    const char* type;
    const char* argument;
    SleepSupport support;
    bool wakeArmed;
    Lines atTheEnd;
  };
  const char* noStandby = "ShowReminder 本机不支持待机（可能使用现代待机，或在电源设置中关闭了睡眠），未执行待机。";
  // Standby is unsupported in both standby cases, and hibernating without a wake suspends as
  // standby does, so each ends in this one reminder and closes no program even though closing
  // before standby is on. In the third case the wake setting resolves to 2024-5-16 7:30, the day
  // after the run; hibernation goes ahead, and a reminder follows because timed wake is not armed.
  const Case cases[] = {
      {"待机计算机", "", {false, true}, true, {noStandby}},
      {"休眠计算机", "不唤醒", {false, true}, true, {noStandby}},  // it suspends, as standby does
      {"休眠计算机", "第2天7时30分唤醒", {true, false}, false,
       {"CloseOtherWindows", "HibernateWithWake 2024-5-16 7:30",
        "ShowReminder 电源设置不允许定时唤醒，计算机未能在2024-5-16 7:30自动唤醒。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.argument);
    Rig r;
    // One second of countdown, so the single tick below ends it.
    r.settings.countdownSeconds = 1;
    r.settings.closeProgramsBeforeStandby = 1;
    r.actions.sleepSupport = c.support;
    r.actions.wakeArmed = c.wakeArmed;
    r.AddTask(kAt1401, c.type, c.argument);
    r.ScanAt1401();
    r.scheduler.OnCountdownTimer();
    EXPECT_EQ(r.actions.lines, c.atTheEnd);
  }
}

TEST(CountdownTextsTest, TheCancelNoticeNamesTheActionAsTheCancelButtonDoes) {
  EXPECT_EQ(CountdownCancelledNotice("关机"), "已取消关机，监控已暂停。点击此处恢复监控。");
  EXPECT_EQ(CountdownCancelledNotice("断开拨号"), "已取消断开拨号，监控已暂停。点击此处恢复监控。");
}

TEST(SchedulerTest, EachTaskTypeRunsItsActionOrItsCountdown) {
  struct Case {
    std::string type, argument;
    std::string countdownAction;  // empty for an immediate type
    Lines lines;                  // everything recorded by the time the countdown ran out
  };
  // An empty countdownAction marks a type that runs within the scan itself. For closing a program
  // only the file name, without folder or drive, reaches the action; dial-up ignores its argument;
  // disconnecting dial-up records the hang-up and then a reminder.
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
    EXPECT_EQ(r.time.IsOn(TimerId::Scan), c.countdownAction.empty()) << "only a countdown holds the scan";
    if (!c.countdownAction.empty()) {
      EXPECT_EQ(r.view.texts, CountdownTextsFor(c.countdownAction));
      // Three ticks at countdownSeconds 3 run the action and hide the window.
      for (int tick = 0; tick < 3; ++tick) r.scheduler.OnCountdownTimer();
      EXPECT_FALSE(r.view.shown);
    }
    EXPECT_EQ(r.actions.lines, c.lines);
  }
}

TEST(SchedulerTest, OnlyAnEnabledTaskWithAKnownPrefixIsMatched) {
  // Only the exact flag 启用 enables a task: 禁用, a trailing space and an empty flag do not, and
  // neither does an unknown prefix or an empty schedule.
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

// Other programs are asked to close only when the countdown ends, right
// before the action: never while the user can still cancel.
TEST(SchedulerTest, OtherProgramsCloseAtTheEndOfTheCountdownAndNotOnACancel) {
  struct Case {
    const char* type;
    int closeProgramsBeforeStandby;
    Lines atTheEnd;
  };
  const Case cases[] = {
      {"待机计算机", 0, {"Standby"}},
      {"待机计算机", 1, {"CloseOtherWindows", "Standby"}},
      {"休眠计算机", 0, {"HibernateWithWake none"}},
      {"休眠计算机", 1, {"CloseOtherWindows", "HibernateWithWake none"}},
      {"关闭计算机", 0, {"CloseOtherWindows", "ShutDown"}},
      {"断开拨号", 1, {"HangUpDialup", "ShowReminder 没有可用的拨号连接"}},
  };
  for (const Case& c : cases) {
    for (const bool cancel : {false, true}) {
      SCOPED_TRACE(std::string(c.type) + (cancel ? " cancelled" : " ran out"));
      Rig r;
      r.settings.countdownSeconds = 3;
      r.settings.closeProgramsBeforeStandby = c.closeProgramsBeforeStandby;
      // Every type gets 不唤醒 as its argument; for hibernation it means no wake time, as
      // HibernateWithWake none shows.
      r.AddTask(kAt1401, c.type, "不唤醒");
      r.ScanAt1401();
      r.scheduler.OnCountdownTimer();
      r.scheduler.OnCountdownTimer();
      EXPECT_EQ(r.actions.lines, Lines{}) << "nothing is closed while the countdown runs";
      if (cancel) r.scheduler.CancelCountdown(); else r.scheduler.OnCountdownTimer();
      EXPECT_EQ(r.actions.lines, cancel ? Lines{} : c.atTheEnd);
    }
  }
}

TEST(SchedulerTest, AnImmediateTaskRunsOnceInItsMinuteWhileTheScanGoesOn) {
  Rig r;
  r.AddTask(kAt1401, "提醒", "once");
  r.scheduler.Start();
  // Scans fire every six seconds, so 66 s reaches the 14:01:06 scan; the later scans within 14:01
  // must not run the task again.
  r.Run(66);
  EXPECT_EQ(r.actions.lines, Lines{"ShowReminder once"});
  EXPECT_TRUE(r.time.IsOn(TimerId::Scan));
  r.Run(60 * 3);
  EXPECT_EQ(r.actions.lines, Lines{"ShowReminder once"});
}

// A task that ran late in its minute used to hold the scan into the next
// minute, and whatever was due there never ran.
TEST(SchedulerTest, ATaskDueInTheMinuteAfterALateRunStillRuns) {
  Rig r;
  r.AddTask("开机0时0分", "提醒", "boot");  // due at once, whenever the scan comes
  r.AddTask("每天14时1分", "提醒", "next minute");
  r.scheduler.Start();
  r.time.seconds = 54;  // the scan resumes late in 14:00
  r.scheduler.OnScanTimer();
  // The next scan comes at 60 s, the first second of 14:01, right after the late run.
  r.time.dueAt[0] = 60;
  r.Run(60);
  EXPECT_EQ(r.actions.lines, (Lines{"ShowReminder boot", "ShowReminder next minute"}));
}

TEST(SchedulerTest, APowerTaskWithAShortCountdownIsNotDispatchedAgainInItsMinute) {
  // With a 5 s countdown the scan resumes while 14:01 is still under way, and the task must not
  // start a second countdown then. Disconnecting dial-up records two lines, the other types one.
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
  // 599 s ends at 14:09:59, after the scans of each minute from 14:00 to 14:09.
  r.Run(60 * 10 - 1);
  EXPECT_EQ(r.Count("ShowReminder tick"), 10) << "once in each of the ten minutes 14:00 to 14:09";
}

TEST(SchedulerTest, TwoImmediateTasksInOneScanBothRun) {
  Rig r;
  r.AddTask(kAt1401, "提醒", "first");
  r.AddTask(kAt1401, "清理系统垃圾");
  r.ScanAt1401();
  EXPECT_EQ(r.actions.lines, (Lines{"ShowReminder first", "CleanJunk"}));
}

TEST(SchedulerTest, ACountdownCarriesOutItsActionWhenAnImmediateTaskFollowsInTheSameScan) {
  Rig r;
  // A 90 s countdown from the 14:01:06 scan is still running at 136 s and over by 166 s, when the
  // scan timer is back on.
  r.settings.countdownSeconds = 90;
  r.AddTask(kAt1401, "关闭计算机");
  // The reminder in the later slot runs in the same scan that starts the countdown.
  r.AddTask(kAt1401, "提醒", "later slot");
  r.scheduler.Start();
  r.Run(66);
  ASSERT_TRUE(r.view.shown);
  EXPECT_EQ(r.actions.lines, (Lines{"ShowReminder later slot"}));

  // The countdown holds the scan until it ends.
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
  // A two-second countdown ends within 14:01. The later record's type is unknown, so at 14:03 it
  // must not run the earlier shutdown again.
  r.settings.countdownSeconds = 2;
  r.AddTask(kAt1401, "关闭计算机");
  r.AddTask("每天14时3分", "关闭计算机 ");  // a broken record, off by a trailing space
  r.scheduler.Start();
  r.Run(60 * 5);
  EXPECT_EQ(r.actions.lines, (Lines{"CloseOtherWindows", "ShutDown"}));
}

TEST(SchedulerTest, ABrokenRecordIsReportedOnceUntilItsTextChanges) {
  Rig r;
  // Both broken records are reported once across three minutes of scans, and the healthy task
  // still runs.
  r.AddTask("每天14时x分", "提醒", "broken");
  r.AddTask("每隔0分开始14时0分", "提醒", "division");
  r.AddTask(kAt1401, "提醒", "healthy");
  r.scheduler.Start();
  r.Run(60 * 3);
  EXPECT_EQ(r.view.errors,
            (Lines{"第1个任务“每天14时x分”有误，在改正之前不会执行：'x' is not a valid integer value",
                   "第2个任务“每隔0分开始14时0分”有误，在改正之前不会执行：Division by zero"}));
  EXPECT_EQ(r.actions.lines, Lines{"ShowReminder healthy"});

  // Changed text counts as a new record, so two more scans bring one new report carrying the new
  // error.
  r.key.values["A1"] = std::string("每天14时y分");
  r.Run(12);
  ASSERT_EQ(r.view.errors.size(), 3u);
  EXPECT_NE(r.view.errors[2].find("'y' is not a valid integer value"), std::string::npos);
}

TEST(SchedulerTest, ResumesRespectMonitoringSwitchedOff) {
  struct Case {
    const char* name;
    // Each case leaves monitoring switched off while something holds the scan and then lets the
    // hold go. With countdownSeconds 5, the countdown from the 14:01:06 scan ends at 14:01:11.
    std::function<void(Rig&)> holdThenSwitchOffThenRelease;
  };
  const std::vector<Case> cases = {
      {"after an immediate task",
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
    // Ending a hold must not turn the scan back on while monitoring is off; one toggle then
    // restores both.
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
  // Without a setting the countdown is 60 s.
  EXPECT_EQ(r.view.remaining, "60 秒");
  EXPECT_EQ(r.view.maximum, 60);
  EXPECT_FALSE(r.time.IsOn(TimerId::Scan));
  EXPECT_TRUE(r.time.IsOn(TimerId::Countdown));

  // Each tick lowers the label by one second and raises the progress by one. The 60th tick runs
  // the action, hides the window, resets the progress and swaps the countdown timer for the scan.
  r.scheduler.OnCountdownTimer();
  EXPECT_EQ(r.view.remaining, "59 秒");
  EXPECT_EQ(r.view.position, 1);
  for (int tick = 2; tick < 60; ++tick) r.scheduler.OnCountdownTimer();
  EXPECT_EQ(r.actions.lines, Lines{});
  r.scheduler.OnCountdownTimer();
  EXPECT_EQ(r.view.remaining, "0 秒");
  EXPECT_EQ(r.actions.lines, (Lines{"CloseOtherWindows", "ShutDown"}));
  EXPECT_FALSE(r.view.shown);
  EXPECT_EQ(r.view.position, 0);
  EXPECT_TRUE(r.time.IsOn(TimerId::Scan));
  EXPECT_FALSE(r.time.IsOn(TimerId::Countdown));

  r.scheduler.OnCountdownTimer();  // a tick already queued when the countdown ended
  // A run-now click after the end finds nothing pending, so ShutDown stays at one.
  r.scheduler.RunPendingNow();
  EXPECT_EQ(r.Count("ShutDown"), 1);
}

TEST(SchedulerTest, CountdownOfZeroSecondsRunsAtTheFirstTick) {
  Rig r;
  // A zero-second countdown still shows its window and waits for the first tick.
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
  // With a sound path the loop starts with the countdown, and on run now or cancel the file plays
  // once more; with no path nothing is played or stopped at all. Cancel stops monitoring and
  // offers to resume it, while run now leaves the view's monitoring state untouched.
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
    EXPECT_EQ(r.view.offers, c.cancel ? Lines{"已取消待机，监控已暂停。点击此处恢复监控。"} : Lines{});
    EXPECT_EQ(r.time.IsOn(TimerId::Scan), !c.cancel);
    EXPECT_FALSE(r.time.IsOn(TimerId::Countdown));
    if (c.cancel) {
      // A day of scans with monitoring off runs nothing, and a late run-now click finds no
      // countdown left.
      r.Run(60 * 60 * 24);
      EXPECT_EQ(r.actions.lines, Lines{}) << "no task runs until monitoring is switched on";
      r.scheduler.RunPendingNow();  // a click that arrives after the window hid
      EXPECT_EQ(r.actions.lines, Lines{}) << "a cancelled countdown has nothing left to run";
    }
  }
}

// The administrator's countdown, sound and closing of programs take the
// place of the user's; a forbidden cancel leaves the countdown running to
// its end, and a policy that comes or goes mid-countdown shows at once.
TEST(SchedulerTest, APolicySetsTheCountdownAndCanForbidItsCancel) {
  Rig r;
  r.settings.countdownSeconds = 60;
  r.settings.warningSoundPath = "C:\\mine.wav";
  r.settings.closeProgramsBeforeStandby = 0;
  // The policy values override the user's: 3 s instead of 60, the fleet sound instead of the
  // user's, and closing programs before standby although the user turned it off.
  r.settings.policy.countdownSeconds = 3;
  r.settings.policy.warningSoundPath = "C:\\fleet.wav";
  r.settings.policy.closeProgramsBeforeStandby = true;
  r.settings.policy.noCancel = true;
  r.settings.policy.noPostpone = true;
  r.AddTask(kAt1401, "待机计算机");
  r.ScanAt1401();
  ASSERT_TRUE(r.view.shown);
  EXPECT_EQ(r.view.cancelAllowed, false);
  EXPECT_EQ(r.view.postponeAllowed, false);
  EXPECT_EQ(r.view.remaining, "3 秒");
  EXPECT_EQ(r.view.maximum, 3);
  // The tip is Zorvik2024- followed by the seconds left and the action word.
  EXPECT_EQ(r.view.tip, "Zorvik2024-3秒后待机") << "the tip counts the administrator's countdown too";

  r.scheduler.CancelCountdown();  // Esc, Enter or a message from outside
  EXPECT_EQ(r.scheduler.CancelPowerAction(), Scheduler::CancelOutcome::Forbidden);  // /cancel
  // Postpone is refused too: the window stays, monitoring stays on and no resume offer appears.
  r.scheduler.PostponeCountdown(5);
  EXPECT_TRUE(r.view.shown);
  EXPECT_TRUE(r.scheduler.monitoring());
  EXPECT_EQ(r.view.offers, Lines{});
  r.scheduler.OnCountdownTimer();
  EXPECT_EQ(r.view.remaining, "2 秒") << "the count goes on";

  // PolicyChanged applies the cancel permission at once to the countdown on screen.
  r.settings.policy.noCancel = false;
  r.scheduler.PolicyChanged();
  EXPECT_EQ(r.view.cancelAllowed, true);
  r.settings.policy.noCancel = true;
  r.scheduler.PolicyChanged();
  EXPECT_EQ(r.view.cancelAllowed, false);
  // The last two of the three seconds: the action runs, closing programs first as the policy asks,
  // and the sound stops.
  r.scheduler.OnCountdownTimer();
  r.scheduler.OnCountdownTimer();
  EXPECT_FALSE(r.view.shown);
  EXPECT_EQ(r.sound.played, (Lines{"loop C:\\fleet.wav", "stop"}));
  EXPECT_EQ(r.actions.lines, (Lines{"CloseOtherWindows", "Standby"}));

  // Between countdowns nothing shows the cancel button.
  r.view.cancelAllowed.reset();
  r.scheduler.PolicyChanged();
  EXPECT_EQ(r.view.cancelAllowed, std::nullopt);
}

// The offer a cancel makes turns monitoring on only while it is still off:
// a late click must not undo what the user chose from the menu meanwhile.
TEST(SchedulerTest, TakingTheOfferAfterACancelResumesMonitoringOnlyWhileItIsOff) {
  struct Case {
    const char* name;
    int menuSwitchesBeforeTheClick;
  };
  // Zero, one or two menu toggles come before the click. After one, monitoring is on already and
  // the view must not be told again; after none or two it is off and the click turns it on.
  const Case cases[] = {
      {"still off", 0},
      {"switched on from the menu", 1},
      {"switched on and off again from the menu", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.settings.countdownSeconds = 30;
    r.AddTask(kAt1401, "关闭计算机");
    r.ScanAt1401();
    r.scheduler.CancelCountdown();
    ASSERT_EQ(r.view.offers, Lines{"已取消关机，监控已暂停。点击此处恢复监控。"});
    for (int i = 0; i < c.menuSwitchesBeforeTheClick; ++i) r.scheduler.ToggleMonitoring();
    const bool wasOn = r.scheduler.monitoring();
    // Reset so the check below sees whether ResumeMonitoring told the view anything.
    r.view.monitoringShown.reset();
    r.scheduler.ResumeMonitoring();
    EXPECT_TRUE(r.scheduler.monitoring());
    EXPECT_TRUE(r.time.IsOn(TimerId::Scan));
    EXPECT_EQ(r.view.monitoringShown, wasOn ? std::nullopt : std::optional<bool>(true));
    EXPECT_FALSE(r.view.shown) << "the countdown does not come back";
    EXPECT_EQ(r.actions.lines, Lines{}) << "the cancelled action stays cancelled";
  }
}

// A power action asked for on the command line counts down after its
// delay, even with monitoring off; a newer request takes the place of the
// older one, and of a countdown under way.
TEST(SchedulerTest, ARequestedPowerActionCountsDownAfterItsDelay) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> request;
    long countdownAfter;  // seconds
    const char* word;     // the action the countdown names
    const char* recorded;  // and the one it runs
  };
  // The delay is in minutes, so 2 gives 120 s before the countdown. In the last case the newer
  // request at 30 s counts its two minutes from then, and the older one never counts down.
  const Case cases[] = {
      {"at once", [](Rig& r) { r.scheduler.RequestPowerAction(PowerAction::ShutDown, 0); }, 0, "关机", "ShutDown"},
      {"after two minutes", [](Rig& r) { r.scheduler.RequestPowerAction(PowerAction::Restart, 2); }, 120, "重启", "Restart"},
      {"with monitoring off",
       [](Rig& r) {
         r.scheduler.ToggleMonitoring();
         r.scheduler.RequestPowerAction(PowerAction::LogOff, 1);
       },
       60, "注销", "LogOff"},
      {"a newer request replaces a waiting one",
       [](Rig& r) {
         r.scheduler.RequestPowerAction(PowerAction::ShutDown, 1);
         r.Run(30);
         r.scheduler.RequestPowerAction(PowerAction::LogOff, 2);
       },
       120, "注销", "LogOff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.settings.countdownSeconds = 10;
    r.scheduler.Start();
    c.request(r);
    if (c.countdownAfter > 0) {
      // While it waits, the tip shows the whole minutes until the countdown and the action word.
      EXPECT_EQ(r.view.tip, "Zorvik2024-" + std::to_string(c.countdownAfter / 60) + "分钟后开始" + c.word + "倒计时");
      // One second short of the delay nothing shows; the next second brings the countdown and
      // switches the delay timer off.
      r.Run(c.countdownAfter - 1);
      EXPECT_FALSE(r.view.shown);
      r.Run(1);
    }
    ASSERT_TRUE(r.view.shown);
    EXPECT_EQ(r.view.texts, CountdownTextsFor(c.word));
    EXPECT_FALSE(r.time.IsOn(TimerId::CountdownDelay));
    // countdownSeconds is 10, so ten more seconds run the action once; another hour adds nothing.
    r.Run(10);
    EXPECT_EQ(r.actions.lines, (Lines{"CloseOtherWindows", c.recorded}));
    r.Run(60 * 60);
    EXPECT_EQ(r.actions.lines.size(), 2u) << "a request runs once";
  }
}

TEST(SchedulerTest, ARequestTakesThePlaceOfACountdownUnderWay) {
  Rig r;
  r.settings.countdownSeconds = 30;
  r.settings.warningSoundPath = "C:\\warn.wav";
  r.AddTask(kAt1401, "关闭计算机");
  r.ScanAt1401();
  // Ten seconds into the task's countdown a restart is asked for at once. It takes over with its
  // full 30 s, and the sound is stopped and started again.
  r.Run(10);
  r.scheduler.RequestPowerAction(PowerAction::Restart, 0);
  EXPECT_EQ(r.view.texts, CountdownTextsFor("重启"));
  EXPECT_EQ(r.view.remaining, "30 秒") << "the new countdown runs its whole time";
  EXPECT_EQ(r.sound.played, (Lines{"loop C:\\warn.wav", "stop", "loop C:\\warn.wav"}));
  r.Run(30);
  // Only the restart runs; the shutdown it replaced never does.
  EXPECT_EQ(r.actions.lines, (Lines{"CloseOtherWindows", "Restart"}));
}

// /cancel: a waiting request is dropped, a countdown is cancelled. Monitoring
// pauses only for a task's countdown, as its cancel button does; a requested
// one has no task that would start it again.
TEST(SchedulerTest, CancellingARequestOrACountdownSaysWhetherThereWasOne) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> before;
    bool cancelled, monitoringPaused;
  };
  const Case cases[] = {
      {"nothing pending", [](Rig&) {}, false, false},
      {"a waiting request", [](Rig& r) { r.scheduler.RequestPowerAction(PowerAction::ShutDown, 5); }, true, false},
      {"a requested countdown", [](Rig& r) { r.scheduler.RequestPowerAction(PowerAction::ShutDown, 0); }, true, false},
      {"a requested countdown after its delay",
       [](Rig& r) {
         r.scheduler.RequestPowerAction(PowerAction::ShutDown, 1);
         r.Run(65);
       },
       true, false},
      {"a task's countdown",
       [](Rig& r) {
         r.AddTask(kAt1401, "关闭计算机");
         r.ScanAt1401();
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.settings.countdownSeconds = 30;
    r.scheduler.Start();
    c.before(r);
    // CancelPowerAction answers Cancelled exactly when there was something to cancel; monitoring
    // pauses and the offer appears only for a task's countdown.
    EXPECT_EQ(r.scheduler.CancelPowerAction() == Scheduler::CancelOutcome::Cancelled, c.cancelled);
    EXPECT_FALSE(r.view.shown);
    EXPECT_FALSE(r.time.IsOn(TimerId::CountdownDelay));
    EXPECT_FALSE(r.time.IsOn(TimerId::Countdown));
    EXPECT_EQ(r.scheduler.monitoring(), !c.monitoringPaused);
    EXPECT_EQ(r.view.offers.size(), c.monitoringPaused ? 1u : 0u);
    r.Run(60 * 60);
    EXPECT_EQ(r.actions.lines, Lines{});
    EXPECT_EQ(r.scheduler.CancelPowerAction(), Scheduler::CancelOutcome::NothingPending) << "nothing is left";
  }
}

// The history's line, written before the action (a shutdown may end the
// program before it returns), becomes the failure.
TEST(SchedulerTest, AWakeSettingThatDoesNotConvertIsReportedAfterTheWindowHidesAndRecorded) {
  Rig r;
  r.settings.countdownSeconds = 1;
  // The day field x in the wake setting cannot be converted; with a one-second countdown the
  // single tick ends the countdown.
  r.AddTask(kAt1401, "休眠计算机", "第x天7时30分唤醒");
  r.ScanAt1401();
  r.scheduler.OnCountdownTimer();
  EXPECT_FALSE(r.view.shown);
  // Nothing reaches the actions. The failure is reported after the window hides, the scan resumes,
  // and the single history entry reads Failed with the same text as the report.
  EXPECT_EQ(r.actions.lines, Lines{});
  ASSERT_EQ(r.view.errors.size(), 1u);
  EXPECT_TRUE(r.time.IsOn(TimerId::Scan));
  const std::vector<HistoryEntry> history = r.history.Newest();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].outcome, RunOutcome::Failed);
  EXPECT_EQ(history[0].detail, r.view.errors[0]);
}

TEST(SchedulerTest, StoppingACountdownStopsTheWarningItStarted) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> stop;
    Lines played;
  };
  // Each way of ending must stop a looping sound that was started, even when the path has been
  // cleared since; the expected calls end in stop, not in a once-play of the cleared path.
  const std::vector<Case> cases = {
      {"cancelled after the sound was cleared in the settings",
       [](Rig& r) {
         r.settings.warningSoundPath.clear();
         r.scheduler.CancelCountdown();
       },
       {"loop C:\\warn.wav", "stop"}},
      {"run now after the sound was cleared",
       [](Rig& r) {
         r.settings.warningSoundPath.clear();
         r.scheduler.RunPendingNow();
       },
       {"loop C:\\warn.wav", "stop"}},
      {"ran out", [](Rig& r) { r.Run(5); }, {"loop C:\\warn.wav", "stop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.settings.countdownSeconds = 5;
    r.settings.warningSoundPath = "C:\\warn.wav";
    r.AddTask(kAt1401, "待机计算机");
    r.ScanAt1401();
    c.stop(r);
    EXPECT_EQ(r.sound.played, c.played);
  }
}

// The scan runs exactly when monitoring is on and neither a countdown nor a
// settings dialog holds it, whatever order these come and go in.
TEST(SchedulerTest, TheScanRunsExactlyWhenNothingHoldsIt) {
  struct Step {
    const char* what;
    bool scanOn;
  };
  Rig r;
  r.settings.countdownSeconds = 100;
  r.AddTask(kAt1401, "关闭计算机");
  r.scheduler.Start();
  const auto expect = [&](const Step& step) { EXPECT_EQ(r.time.IsOn(TimerId::Scan), step.scanOn) << step.what; };

  // Dialogs are counted: two opens need two closes, and a close with none open is not saved up
  // against the next open.
  r.scheduler.SettingsDialogOpened();
  expect({"one dialog open", false});
  r.scheduler.SettingsDialogOpened();
  r.scheduler.SettingsDialogClosed();
  expect({"one of two dialogs closed", false});
  r.scheduler.SettingsDialogClosed();
  expect({"the last dialog closed", true});
  r.scheduler.SettingsDialogClosed();
  r.scheduler.SettingsDialogOpened();
  expect({"an unmatched close does not count ahead", false});
  r.scheduler.SettingsDialogClosed();

  // A countdown holds the scan even when monitoring is toggled off and on during it. Cancelling
  // switches monitoring off, and a dialog that is open while it is turned on keeps the scan off
  // until the dialog closes.
  r.ScanAt1401();
  expect({"countdown", false});
  r.scheduler.ToggleMonitoring();
  r.scheduler.ToggleMonitoring();
  expect({"monitoring back on during the countdown", false});
  r.scheduler.CancelCountdown();
  expect({"cancelled: monitoring off", false});
  r.scheduler.SettingsDialogOpened();
  r.scheduler.ToggleMonitoring();
  expect({"monitoring on while a dialog is open", false});
  r.scheduler.SettingsDialogClosed();
  expect({"dialog closed with monitoring on", true});
}

// A task due while the settings dialog held the scan used to be lost.
TEST(SchedulerTest, WhatFellDueWhileTheSettingsDialogWasOpenRunsOnceWhenItCloses) {
  Rig r;
  r.settings.countdownSeconds = 60;
  r.AddTask("每天14时0分", "提醒", "ran before the dialog");
  r.AddTask("每天14时2分", "提醒", "held");
  r.AddTask("每隔1分开始0时0分", "提醒", "every minute");
  r.AddTask("每天14时3分", "提醒", "disabled", "禁用");
  r.AddTask("空闲0分钟", "提醒", "idle");
  r.AddTask("每天14时4分", "关闭计算机");
  r.scheduler.Start();
  r.Run(30);  // 14:00:30
  r.actions.lines.clear();

  r.scheduler.SettingsDialogOpened();
  r.Run(290);  // 14:05:20
  EXPECT_EQ(r.actions.lines, Lines{});
  r.AddTask("每天14时1分", "提醒", "added in the dialog");  // starts tomorrow
  r.scheduler.SettingsDialogClosed();
  // The dialog was open from 14:00:30 to 14:05:20. On closing, the 14:02 reminder and the
  // every-minute reminder run once each for the whole stretch. The 14:00 one had already run, and
  // the disabled task, the idle task and the task added in the dialog are not made up. The 14:04
  // shutdown starts its countdown.
  EXPECT_EQ(r.actions.lines, (Lines{"ShowReminder held", "ShowReminder every minute"}));
  EXPECT_TRUE(r.view.shown) << "a power task made up goes through its countdown";
  r.scheduler.CancelCountdown();
  r.scheduler.ToggleMonitoring();
  r.Run(45);  // 14:06:05
  EXPECT_EQ(r.Count("ShowReminder every minute"), 3) << "then 14:05 and 14:06 at the scans";
  EXPECT_EQ(r.Count("ShowReminder held"), 1);
}

TEST(SchedulerTest, NothingIsMadeUpForMinutesTheScanWasNotRunningAnyway) {
  // Monitoring is off over the dialog, switched off before it opens or while it is open; either
  // way closing it makes nothing up.
  for (const bool monitoringOffBeforeOpening : {false, true}) {
    SCOPED_TRACE(monitoringOffBeforeOpening);
    Rig r;
    r.AddTask("每天14时2分", "提醒", "held");
    r.scheduler.Start();
    r.Run(30);
    if (monitoringOffBeforeOpening) r.scheduler.ToggleMonitoring();
    r.scheduler.SettingsDialogOpened();
    if (!monitoringOffBeforeOpening) r.scheduler.ToggleMonitoring();
    r.Run(290);
    r.scheduler.SettingsDialogClosed();
    EXPECT_EQ(r.actions.lines, Lines{}) << "monitoring was off";
  }
}

TEST(SchedulerTest, ATaskEditedAfterItRanRunsAgainInTheSameMinute) {
  Rig r;
  r.AddTask(kAt1401, "提醒", "first");
  r.ScanAt1401();
  // The same minute, written with a leading zero: the record's text changed, so the next scans in
  // 14:01 run it again, and only once more over two scans.
  r.key.values["A1"] = std::string("每天14时01分");
  r.time.seconds = 67;
  r.scheduler.OnScanTimer();
  r.time.seconds = 73;
  r.scheduler.OnScanTimer();
  EXPECT_EQ(r.Count("ShowReminder first"), 2);
}

TEST(SchedulerTest, ARecordThatCanNeverBeDueIsReportedOnce) {
  struct Case {
    std::string text, reason;
  };
  // Each impossible field is reported once, with its own reason, over three minutes of scans; 07
  // is an invalid weekday because only an exact 7 is rewritten to 0.
  const std::vector<Case> cases = {
      {"每周8日14时1分", "星期应为0到7"},      {"每周07日14时1分", "星期应为0到7"},
      {"每月32日14时1分", "日应为1到31"},      {"每月0日14时1分", "日应为1到31"},
      {"每年13月1日14时1分", "月应为1到12"},   {"每年2月30日14时1分", "2月没有30日"},
      {"每天24时0分", "时应为0到23"},          {"一次2024/5/15日14时60分", "分应为0到59"},
      {"空闲-5分钟", "空闲分钟数不能为负数"},  {"开机0时-1分", "开机时间不能为负数"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Rig r;
    r.AddTask(c.text, "提醒");
    r.scheduler.Start();
    r.Run(60 * 3);
    EXPECT_EQ(r.view.errors, Lines{"第1个任务“" + c.text + "”有误，在改正之前不会执行：" + c.reason});
  }
  Rig r;
  // 29 February every year and weekday 7 are real days, and a disabled task is not reported.
  r.AddTask("每年2月29日14时1分", "提醒");
  r.AddTask("每周7日14时1分", "提醒");
  r.AddTask("每周8日14时1分", "提醒", "", "禁用");
  r.scheduler.Start();
  r.Run(60 * 3);
  EXPECT_EQ(r.view.errors, Lines{}) << "real days, and a disabled task, are not reported";
}

TEST(SchedulerTest, AValueOfTheWrongTypeIsReportedWithTheTasksSchedule) {
  Rig r;
  r.AddTask(kAt1401, "提醒");
  r.AddTask(kAt1401, "提醒");
  // Integers are stored where text is expected, and each report names the value. The second report
  // shows an empty schedule because A2 is itself the unreadable value.
  r.key.values["D1"] = std::int32_t{1};
  r.key.values["A2"] = std::int32_t{2};
  r.scheduler.Start();
  r.Run(60 * 3);
  EXPECT_EQ(r.view.errors, (Lines{"第1个任务“" + std::string(kAt1401) + "”有误，在改正之前不会执行：Invalid data type for 'D1'",
                                  "第2个任务“”有误，在改正之前不会执行：Invalid data type for 'A2'"}));
}

TEST(SchedulerTest, AVeryLongRecordIsCutInItsReport) {
  Rig r;
  // 10000 characters of x: the report keeps the first 55, followed by …, and stays under 400
  // bytes.
  const std::string text = "每天14时" + std::string(10000, 'x') + "分";
  r.AddTask(text, "提醒");
  r.ScanAt1401();
  ASSERT_EQ(r.view.errors.size(), 1u);
  EXPECT_EQ(r.view.errors[0].rfind("第1个任务“每天14时" + std::string(55, 'x') + "…”有误", 0), 0u) << r.view.errors[0];
  EXPECT_LT(r.view.errors[0].size(), 400u);
}

TEST(PostponeTest, TheCountdownComesBackOnceInFullAfterTheChosenDelay) {
  // For each postpone choice in kPostponeMinutes, the countdown starts at 14:01:06 and is 20 s
  // along when it is postponed.
  for (const int minutes : kPostponeMinutes) {
    SCOPED_TRACE(minutes);
    Rig r;
    r.settings.warningSoundPath = "C:\\warn.wav";
    r.AddTask(kAt1401, "关闭计算机");
    r.scheduler.Start();
    r.Run(66 + 20);
    ASSERT_TRUE(r.view.shown);
    r.scheduler.PostponeCountdown(minutes);
    const std::string waiting = "Zorvik2024-已推迟关机，" + std::to_string(minutes) + "分钟后重新倒计时";
    EXPECT_FALSE(r.view.shown);
    EXPECT_EQ(r.view.tip, waiting);
    EXPECT_EQ(r.sound.played, (Lines{"loop C:\\warn.wav", "stop"})) << "quiet while it waits";
    EXPECT_TRUE(r.scheduler.monitoring());
    EXPECT_EQ(r.view.monitoringShown, std::nullopt);
    EXPECT_TRUE(r.time.IsOn(TimerId::Scan)) << "the scan goes on meanwhile";
    EXPECT_FALSE(r.time.IsOn(TimerId::Countdown));
    // Clicks that arrive after the window hid.
    r.scheduler.RunPendingNow();
    r.scheduler.CancelCountdown();
    r.scheduler.PostponeCountdown(60);
    // None of the late clicks changes anything: the tip still shows the wait and monitoring stays
    // on.
    EXPECT_EQ(r.view.tip, waiting);
    EXPECT_TRUE(r.scheduler.monitoring());

    // The delay timer fires every 60 s, so one second before the end its last firing has left one
    // minute on the tip. The next second brings back a full 60 s countdown, with the sound looping
    // again.
    r.Run(minutes * 60 - 1);
    EXPECT_FALSE(r.view.shown);
    EXPECT_EQ(r.view.tip, "Zorvik2024-已推迟关机，1分钟后重新倒计时");
    r.Run(1);
    ASSERT_TRUE(r.view.shown);
    EXPECT_EQ(r.view.texts, CountdownTextsFor("关机"));
    EXPECT_EQ(r.view.remaining, "60 秒");
    EXPECT_EQ(r.view.position, 0);
    EXPECT_EQ(r.view.tip, "Zorvik2024-60秒后关机");
    EXPECT_EQ(r.sound.played.back(), "loop C:\\warn.wav");
    EXPECT_FALSE(r.time.IsOn(TimerId::CountdownDelay));
    EXPECT_EQ(r.actions.lines, Lines{});
    r.Run(60);
    EXPECT_EQ(r.actions.lines, (Lines{"CloseOtherWindows", "ShutDown"}));
    r.Run(60 * 60 * 2);
    EXPECT_EQ(r.Count("ShutDown"), 1) << "it comes back once";
  }
}

// While a postponed countdown waits, the scan goes on: other tasks run, but
// a power task due meanwhile does not count down over the time the user
// asked for. The postponed task keeps its schedule.
TEST(PostponeTest, ThePostponedCountdownWinsOverAPowerTaskDueMeanwhileAndTheScheduleStays) {
  Rig r;
  // The shutdown is due every 20 minutes from 14:01, so at 14:01 and 14:21; the restart is due at
  // 14:05, inside the postponement.
  r.AddTask("每隔20分开始14时1分", "关闭计算机");
  r.AddTask("每天14时5分", "重启计算机");
  r.AddTask("每天14时3分", "提醒", "meanwhile");
  r.scheduler.Start();
  r.Run(70);  // 14:01:10, counting since 14:01:06
  // Postponed at 14:01:10 for 10 minutes, the countdown comes back at 14:11:10. The reminder at
  // 14:03 runs meanwhile, and the restart due at 14:05 never counts down.
  r.scheduler.PostponeCountdown(10);
  r.Run(60 * 10 - 1);  // 14:11:09
  EXPECT_FALSE(r.view.shown) << "the restart due at 14:05 counts down";
  EXPECT_EQ(r.actions.lines, Lines{"ShowReminder meanwhile"});
  r.Run(1);
  ASSERT_TRUE(r.view.shown);
  EXPECT_EQ(r.view.texts, CountdownTextsFor("关机"));
  r.Run(60);
  EXPECT_EQ(r.actions.lines, (Lines{"ShowReminder meanwhile", "CloseOtherWindows", "ShutDown"}));
  // After the shutdown at 14:12:10 the interval keeps its own times: nothing shows at 14:20:10,
  // and the next countdown starts at 14:21.
  r.Run(60 * 8);  // 14:20:10
  EXPECT_FALSE(r.view.shown);
  r.Run(60);
  EXPECT_TRUE(r.view.shown) << "the shutdown is due at 14:21 as before";
  EXPECT_EQ(r.Count("Restart"), 0);
}

// A task disabled, deleted or given another action while its countdown was
// postponed has taken it back: the countdown does not come back.
TEST(PostponeTest, ATaskTakenBackMeanwhileDoesNotComeBack) {
  struct Case {
    const char* name;
    const char* value;
    const char* text;
    bool comesBack;
  };
  // Deleting erases all four values of slot 1; the other cases overwrite one. Only the untouched
  // task brings the countdown back after five minutes; otherwise the tip shows the plain
  // monitoring-on text.
  const Case cases[] = {
      {"left as it was", "D1", "启用", true},
      {"disabled", "D1", "禁用", false},
      {"deleted", "A1", "", false},
      {"made a reminder", "B1", "提醒", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.AddTask(kAt1401, "关闭计算机");
    r.ScanAt1401();
    r.scheduler.PostponeCountdown(5);
    if (std::string(c.value) == "A1") {
      for (const char letter : {'A', 'B', 'C', 'D'}) r.key.values.erase(TaskValueName(letter, 1));
    } else {
      r.key.values[c.value] = c.text;
    }
    r.Run(5 * 60);
    EXPECT_EQ(r.view.shown, c.comesBack);
    EXPECT_EQ(r.view.tip, c.comesBack ? "Zorvik2024-60秒后关机" : "Zorvik2024-启用");
  }
}

// With monitoring off the program starts nothing on its own, and a
// postponed countdown is no exception.
TEST(PostponeTest, APostponedCountdownDoesNotComeBackOnceMonitoringIsOff) {
  struct Case {
    const char* name;
    bool offBeforePostponing;
  };
  // Whether monitoring goes off while the postponed countdown waits or before it is postponed, the
  // delay timer is off, and switching monitoring on again does not bring the countdown back within
  // an hour.
  const Case cases[] = {{"switched off while it waits", false}, {"switched off while it counted", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.AddTask(kAt1401, "关闭计算机");
    r.ScanAt1401();
    if (c.offBeforePostponing) r.scheduler.ToggleMonitoring();
    r.scheduler.PostponeCountdown(5);
    if (!c.offBeforePostponing) r.scheduler.ToggleMonitoring();
    EXPECT_EQ(r.view.tip, "Zorvik2024-禁用");
    EXPECT_FALSE(r.time.IsOn(TimerId::CountdownDelay));
    r.scheduler.ToggleMonitoring();
    r.Run(60 * 60);
    EXPECT_FALSE(r.view.shown);
    EXPECT_EQ(r.actions.lines, Lines{});
    EXPECT_EQ(r.view.tip, "Zorvik2024-启用");
  }
}

// The tray tip tells what a countdown will do in how many seconds, and the
// monitoring state again once it is over.
TEST(SchedulerTest, TheTrayTipCountsDownWithTheWindow) {
  struct Case {
    const char* name;
    const char* type;
    std::string word;
    std::function<void(Rig&)> end;
    std::string tipAfter;
  };
  // Ran out takes 1 + 59 ticks of the 60 s countdown. Afterwards the tip shows the monitoring
  // state again: on after the action ran, off after a cancel.
  const std::vector<Case> cases = {
      {"ran out", "关闭计算机", "关机", [](Rig& r) { r.Run(59); }, "Zorvik2024-启用"},
      {"run now", "断开拨号", "断开拨号", [](Rig& r) { r.scheduler.RunPendingNow(); }, "Zorvik2024-启用"},
      {"cancelled", "重启计算机", "重启", [](Rig& r) { r.scheduler.CancelCountdown(); }, "Zorvik2024-禁用"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.AddTask(kAt1401, c.type);
    r.ScanAt1401();
    EXPECT_EQ(r.view.tip, "Zorvik2024-60秒后" + c.word);
    r.Run(1);
    EXPECT_EQ(r.view.tip, "Zorvik2024-59秒后" + c.word);
    c.end(r);
    EXPECT_FALSE(r.view.shown);
    EXPECT_EQ(r.view.tip, c.tipAfter);
  }
}

// The wall clock jumps between two scans; the tick count goes on as before.
TEST(ClockJumpTest, ASmallJumpRunsTheSkippedMinutesOnceAndALargeOneIsRecorded) {
  struct Case {
    const char* what;
    long before, jump, after;  // seconds
    bool newZone;
    int at1405, at1430, every10, shutDowns;
    Lines history;
  };
  // before is the number of seconds after 14:00 at which the wall clock moves by jump; after is
  // how long the test then runs. A small jump runs each skipped minute's task once and never
  // repeats a minute: falling back at 14:59:30 to 13:59:30 and running on to 15:00:30 adds only
  // the 15:00 interval run to the six from 14:00 to 14:50, giving 7. Five hours either way, or one
  // hour with a change of zone, runs nothing skipped and records one clock-changed line.
  const Case cases[] = {
      {"spring forward", 30, 3600, 60, false, 1, 1, 2, 1, {}},
      {"fall back", 3570, -3600, 3660, false, 1, 1, 7, 1, {}},
      {"ten minutes forward", 30, 600, 60, false, 1, 0, 2, 0, {}},
      {"ten minutes back", 630, -600, 1200, false, 1, 0, 3, 0, {}},
      {"five hours forward", 30, 5 * 3600, 60, false, 0, 0, 2, 0,
       {"时钟已更改 0 时钟由2024-05-15 14:00调整为2024-05-15 19:00，其间的任务未补运行"}},
      {"five hours back", 30, -5 * 3600, 60, false, 0, 0, 2, 0,
       {"时钟已更改 0 时钟由2024-05-15 14:00调整为2024-05-15 09:00，其间的任务未补运行"}},
      {"a new time zone", 30, 3600, 60, true, 0, 0, 2, 0,
       {"时钟已更改 0 时钟由2024-05-15 14:00调整为2024-05-15 15:00（时区已更改），其间的任务未补运行"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    // A one-second countdown lets the 14:45 shutdown finish within the minute after it.
    r.settings.countdownSeconds = 1;
    r.AddTask("每天14时5分", "提醒", "14:05");
    r.AddTask("每天14时30分", "提醒", "14:30");
    r.AddTask("每隔10分开始0时0分", "提醒", "every 10");
    r.AddTask("每天14时45分", "关闭计算机");
    r.scheduler.Start();
    r.Run(c.before);
    r.time.wallShift += c.jump;
    // A different ZoneBiasMinutes marks the jump as a change of zone.
    if (c.newZone) r.time.zoneBias -= 60;
    r.Run(c.after);
    EXPECT_EQ(r.Count("ShowReminder 14:05"), c.at1405);
    EXPECT_EQ(r.Count("ShowReminder 14:30"), c.at1430);
    EXPECT_EQ(r.Count("ShowReminder every 10"), c.every10) << "an interval keeps its step and is not replayed";
    EXPECT_EQ(r.Count("ShutDown"), c.shutDowns) << "through its countdown";
    EXPECT_EQ(r.History(), c.history);
  }
}

// Three hours asleep, found by the wake or, with no word of it, by the scan.
TEST(MissedRunTest, RunsSleptThroughAreRecordedOnceEachAndCaughtUpOnlyIfWanted) {
  for (const bool catchUp : {false, true}) {
    for (const bool toldOfTheWake : {true, false}) {
      SCOPED_TRACE(testing::Message() << "catch up " << catchUp << ", told " << toldOfTheWake);
      Rig r;
      r.settings.catchUpMissedRuns = catchUp;
      r.AddTask("每天15时0分", "提醒", "15:00");
      r.AddTask("每隔1分开始0时0分", "提醒", "every minute");
      r.AddTask("每天16时0分", "关闭计算机");
      r.AddTask("每天16时30分", "禁用网卡", "本地连接");
      r.AddTask("每天15时0分", "提醒", "disabled", "禁用");
      r.scheduler.Start();
      r.Run(30);
      r.actions.lines.clear();
      if (toldOfTheWake) {
        r.Sleep(3 * 3600);  // wakes at 17:00:30
      } else {
        // Time passes with no suspend or resume call, so the overdue timers fire at the next
        // second.
        r.time.seconds += 3 * 3600;
      }
      // 85 s after waking reaches the scans of 17:00 and 17:01.
      r.Run(85);
      EXPECT_EQ(r.actions.lines, (Lines{"ShowReminder every minute", "ShowReminder every minute"}))
          << "17:00 and 17:01 at their scans, nothing of the night at once";
      // One missed line per enabled task, with how often it was due from 14:01 to 16:59: 179 times
      // for every minute, once for each daily task. The disabled task has no line.
      EXPECT_EQ(r.History(), (Lines{"错过 1 程序未运行期间（2024-05-15 14:01至2024-05-15 16:59）错过1次",
                                    "错过 2 程序未运行期间（2024-05-15 14:01至2024-05-15 16:59）错过179次",
                                    "错过 3 程序未运行期间（2024-05-15 14:01至2024-05-15 16:59）错过1次",
                                    "错过 4 程序未运行期间（2024-05-15 14:01至2024-05-15 16:59）错过1次"}));
      // The catch-up timer fires 120 s after the wake. With catching up on, the 15:00 reminder and
      // one every-minute run come back; the shutdown and the adapter never do.
      r.Run(120);  // two minutes after the wake
      EXPECT_EQ(r.Count("ShowReminder 15:00"), catchUp ? 1 : 0);
      EXPECT_EQ(r.Count("ShowReminder every minute"), catchUp ? 5 : 4) << "17:00 to 17:03, and one caught up";
      EXPECT_EQ(r.Count("ShutDown") + r.Count("DisableAdapter 本地连接"), 0) << "never caught up";
      EXPECT_FALSE(r.view.shown);
      r.Run(600);
      EXPECT_EQ(r.Count("ShowReminder 15:00"), catchUp ? 1 : 0) << "once";
    }
  }
}

// The program was off for two days: the start finds what it missed from
// the minute it last saw, and catches up only the last day's allowed runs.
TEST(MissedRunTest, AStartAfterTwoDaysOffCatchesUpOnlyTheLastDayOfTheAllowedTypes) {
  Rig r;
  r.settings.catchUpMissedRuns = true;
  // The previous run last saw 14:00 two days before this start at 2024-05-15 14:00, so missed runs
  // are counted from 13 May 14:01 to 15 May 13:59, which is two for the 9:00 task.
  r.lastSeenKey.values[kLastSeenValue] = std::string("2024-05-13 14:00");
  r.AddTask("每天9时0分", "提醒", "9:00");
  r.AddTask("一次2024/5/14日10时0分", "提醒", "yesterday at 10");  // 28 hours ago
  r.AddTask("每天12时0分", "打开文件夹", "C:\\文档");
  r.AddTask("每天12时0分", "备份文件夹", "C:\\a*D:\\b*0");
  r.AddTask("每天12时0分", "清理系统垃圾");
  r.AddTask("每天12时0分", "关闭程序", "C:\\tools\\App.exe");
  r.AddTask("每天12时0分", "拨号连接");
  r.AddTask("每天12时0分", "重启计算机");
  r.AddTask("空闲10分钟", "提醒", "idle");
  r.AddTask("开机1时0分", "提醒", "after boot");
  r.scheduler.Start();
  const Lines history = r.History();
  ASSERT_EQ(history.size(), 8u) << "idle and after-boot tasks follow their counters";
  EXPECT_EQ(history[0], "错过 1 程序未运行期间（2024-05-13 14:01至2024-05-15 13:59）错过2次");
  EXPECT_EQ(history[1], "错过 2 程序未运行期间（2024-05-13 14:01至2024-05-15 13:59）错过1次");
  // Nothing runs until the catch-up timer fires at 120 s. Then only the reminder, the folder, the
  // backup and the cleanup due on the last day are caught up, in slot order. The one-time task
  // from 28 hours before, closing a program, dialing and the restart are not.
  r.Run(119);
  EXPECT_EQ(r.actions.lines, Lines{});
  r.Run(2);
  EXPECT_EQ(r.actions.lines, (Lines{"ShowReminder 9:00", "OpenPath C:\\文档", "StartBackup 备份文件夹 C:\\a*D:\\b*0",
                                    "CleanJunk"}));
  EXPECT_FALSE(r.view.shown);
}

TEST(MissedRunTest, TheLastSeenMinuteIsKeptAsTheMinuteChangesAndAFirstStartMissesNothing) {
  Rig r;
  r.AddTask("每隔1分开始0时0分", "提醒", "every minute");
  r.scheduler.Start();
  EXPECT_EQ(r.History(), Lines{});
  // 130 s reaches 14:02; the last-seen value is written as the minute changes.
  r.Run(130);
  EXPECT_EQ(r.lastSeenKey.ReadText(kLastSeenValue), "2024-05-15 14:02");
  // Had the scans of 14:02 written again, 14:03 would find no write left.
  r.lastSeenKey.writesLeft = 1;
  r.Run(60);
  EXPECT_EQ(r.lastSeenKey.ReadText(kLastSeenValue), "2024-05-15 14:03");
  r.lastSeenKey.writesLeft.reset();

  // KeepLastSeen at 17:00:12 saves that minute, so a start at the same moment finds no gap.
  r.time.seconds = 3 * 3600 + 12;
  r.scheduler.KeepLastSeen();
  Rig next;
  next.lastSeenKey.values = r.lastSeenKey.values;
  next.time.seconds = 3 * 3600 + 12;
  next.scheduler.Start();
  EXPECT_EQ(next.History(), Lines{}) << "the program was running until 17:00";
}

// With monitoring off nothing was to run: a start after the program died in
// that state finds no minute to count from, however long it was gone.
TEST(MissedRunTest, NothingIsMissedWhileMonitoringWasOff) {
  Rig r;
  r.AddTask("每隔1分开始0时0分", "提醒", "every minute");
  r.scheduler.Start();
  r.Run(130);
  ASSERT_TRUE(r.lastSeenKey.HasValue(kLastSeenValue));
  // Switching monitoring off removes the last-seen value at once.
  r.scheduler.ToggleMonitoring();
  EXPECT_FALSE(r.lastSeenKey.HasValue(kLastSeenValue));
  r.Run(3600);
  r.scheduler.OnSuspend();
  r.scheduler.KeepLastSeen();
  EXPECT_FALSE(r.lastSeenKey.HasValue(kLastSeenValue)) << "neither sleep nor exit keeps a minute while off";

  Rig next;
  next.lastSeenKey.values = r.lastSeenKey.values;
  next.time.seconds = 2 * 86400;
  next.scheduler.Start();
  EXPECT_EQ(next.History(), Lines{});

  // Back on at 15:02:10; six seconds later the last-seen value reads 15:02.
  r.scheduler.ToggleMonitoring();
  r.Run(6);
  EXPECT_EQ(r.lastSeenKey.ReadText(kLastSeenValue), "2024-05-15 15:02") << "kept again once monitoring is back";
}

TEST(MissedRunTest, ACountdownUnderWayAtSleepEndsAsCancelledAndNothingRunsOnWaking) {
  for (const bool requested : {false, true}) {
    SCOPED_TRACE(requested);
    Rig r;
    r.settings.countdownSeconds = 60;
    r.settings.warningSoundPath = "ding.wav";
    r.AddTask(kAt1401, "关闭计算机");
    // Whether the countdown was requested or started by a task, it is 20 s along when the machine
    // sleeps for three hours.
    if (requested) {
      r.scheduler.Start();
      r.scheduler.RequestPowerAction(PowerAction::ShutDown, 0);
    } else {
      r.ScanAt1401();
    }
    r.Run(20);
    r.Sleep(3 * 3600);
    EXPECT_FALSE(r.view.shown);
    EXPECT_FALSE(r.time.IsOn(TimerId::Countdown));
    EXPECT_EQ(r.sound.played.back(), "stop");
    EXPECT_TRUE(r.scheduler.monitoring()) << "the user cancelled nothing";
    EXPECT_EQ(r.view.offers, Lines{});
    r.Run(600);
    EXPECT_EQ(r.Count("ShutDown"), 0);
    // back() is the oldest line, the cancel recorded at sleep. For a request its slot is 0 and its
    // type the bare action word; for the task its slot is 1 and its type the task's own.
    const std::vector<HistoryEntry> entries = r.history.Newest();
    ASSERT_FALSE(entries.empty());
    const HistoryEntry& cancel = entries.back();
    EXPECT_EQ(cancel.outcome, RunOutcome::Cancelled);
    EXPECT_EQ(cancel.detail, "电脑进入睡眠时倒计时尚未结束");
    EXPECT_EQ(cancel.slot, requested ? 0 : 1);
    EXPECT_EQ(cancel.taskTypeName, requested ? "关机" : "关闭计算机");
  }
}

// A delay counts the minutes the machine is awake, and its minute starts
// afresh on waking: no countdown meets the user who wakes the machine.
TEST(MissedRunTest, APostponedCountdownWaitsOutItsMinutesAwake) {
  Rig r;
  r.settings.countdownSeconds = 60;
  r.AddTask(kAt1401, "关闭计算机");
  r.ScanAt1401();
  // Postponed five minutes at 14:01:01, with four and a half minutes awake before the sleep.
  r.scheduler.PostponeCountdown(5);
  r.Run(4 * 60 + 30);
  r.Sleep(3 * 3600);
  // Sleep leaves the delay timer's old due time in the past, which would fire at the first second
  // awake; the countdown shows only after 61 s, so the delay starts a fresh minute on waking.
  r.Run(59);
  EXPECT_FALSE(r.view.shown);
  r.Run(2);
  EXPECT_TRUE(r.view.shown);
}

// Fourteen days of a dozen tasks of every kind, scanned every six seconds
// with the timer on time and with up to twenty seconds of delay: each task
// runs once in each minute it is due (an idle task once each time the
// machine has been idle long enough, an after-boot task once), and never
// twice in a minute.
class Fortnight : public Clock, public Timers, public MinuteCounters {
 public:
  // Saturday 2024-05-25 00:00 plus `seconds`; the machine booted an hour before.
  ClockReading Now() override { return ReadingAt(seconds); }
  // One object serves as clock, timers and counters; only the scan timer's state is kept, since
  // the simulation below calls the scan itself.
  ShortDateFormat DateFormat() override { return kFallbackDateFormat; }
  std::uint64_t TickMs() override { return static_cast<std::uint64_t>(seconds) * 1000; }
  std::int32_t ZoneBiasMinutes() override { return 0; }
  void Switch(TimerId timer, bool on) override {
    if (timer == TimerId::Scan) scanOn = on;
  }
  // Idle minutes are whole minutes since the last input second.
  std::uint32_t ReadIdleMinutes() override { return static_cast<std::uint32_t>((seconds - lastInput) / 60); }
  // Uptime runs one hour ahead of the simulated seconds, as for a machine booted an hour before
  // the start.
  std::uint32_t ReadUptimeMinutes() override { return static_cast<std::uint32_t>((seconds + 3600) / 60); }

  // The base reading is 2024, May, day of week 6, the 25th, 0:00, stepped by whole minutes.
  static ClockReading ReadingAt(long at) { return MinutesAfter({2024, 5, 6, 25, 0, 0}, at / 60); }

  long seconds = 0, lastInput = 0;
  bool scanOn = false;
};

TEST(SchedulerSimulationTest, EveryDueTaskRunsOnceInEachDueMinuteOverAFortnight) {
  const std::vector<std::string> schedules = {
      "每天8时30分",          "每天23时59分",         "每周1日9时0分",        "每周7日0时0分",
      "每月1日12时0分",       "每月31日18时45分",     "每年6月1日6时0分",     "一次2024/5/30日14时15分",
      "每隔7分开始0时3分",    "每隔90分开始23时0分",  "每隔1分开始0时0分",    "空闲10分钟",
      "开机1时30分"};
  constexpr long kFortnight = 14 * 86400;

  for (const long maxDelay : {0L, 20L}) {
    SCOPED_TRACE(maxDelay);
    MemoryStore key;
    Settings settings;
    TaskStore store(key, settings);
    RecordedActions actions;
    Fortnight time;
    FakeView view;
    FakeSound sound;
    MemoryStore historyKey;
    HistoryRing history(historyKey);
    // historyKey serves both as the history's store and as the last-seen store.
    Scheduler scheduler({store, actions, time, time, time, view, sound, history, historyKey});
    for (std::size_t i = 0; i < schedules.size(); ++i) {
      const int slot = static_cast<int>(i) + 1;
      key.values[TaskValueName('A', slot)] = schedules[i];
      key.values[TaskValueName('B', slot)] = std::string("提醒");
      key.values[TaskValueName('C', slot)] = std::to_string(slot);
      key.values[TaskValueName('D', slot)] = std::string("启用");
    }
    settings.taskCount = static_cast<int>(schedules.size());
    scheduler.Start();

    // The user works from 9:00 to 17:00 with a pause of 25 minutes at 12:00
    // and one of 7 minutes at 15:00; the machine is idle at night.
    const auto inputAt = [](long at) {
      const long second = at % 86400;
      const bool working = second >= 9 * 3600 && second < 17 * 3600;
      const bool lunch = second >= 12 * 3600 && second < 12 * 3600 + 25 * 60;
      const bool coffee = second >= 15 * 3600 && second < 15 * 3600 + 7 * 60;
      return working && !lunch && !coffee;
    };
    std::uint32_t random = 12345;
    std::vector<std::pair<int, long>> runs;  // slot, clock minute
    long nextScan = 6;
    // Each second records input first, then scans if the scan timer is on and the next scan time
    // has come.
    for (time.seconds = 0; time.seconds < kFortnight; ++time.seconds) {
      if (inputAt(time.seconds)) time.lastInput = time.seconds;
      if (time.seconds < nextScan || !time.scanOn) continue;
      const std::size_t before = actions.lines.size();
      scheduler.OnScanTimer();
      for (std::size_t k = before; k < actions.lines.size(); ++k)
        runs.emplace_back(std::stoi(actions.lines[k].substr(std::string("ShowReminder ").size())), time.seconds / 60);
      // A linear congruential step from a fixed seed, so the delays are the same on every run; the
      // bits from 16 up give a delay of 0 to maxDelay seconds.
      random = random * 1103515245 + 12345;
      const long delay = maxDelay == 0 ? 0 : static_cast<long>(random >> 16) % (maxDelay + 1);
      // The next scan comes at the next multiple of 6 plus the delay: at 12 s with a delay of 5,
      // that is 23 s.
      nextScan = (time.seconds / 6 + 1) * 6 + delay;
    }

    std::map<int, std::vector<long>> ranIn;
    for (const auto& [slot, minute] : runs) ranIn[slot].push_back(minute);
    FakeCounters never;
    for (std::size_t i = 0; i < schedules.size(); ++i) {
      const int slot = static_cast<int>(i) + 1;
      const std::vector<long>& minutes = ranIn[slot];
      std::vector<long> expected;
      const Schedule schedule = *ParseSchedule(schedules[i]);
      if (schedule.kind == ScheduleKind::Idle) {
        // The tenth idle minute of each idle stretch of 10 minutes or more:
        // the first minutes of the run, each lunch and each night.
        long idleSince = 0;
        // idleSince moves to each input second; a run is expected once 600 s of idleness is
        // reached, the first at 0:10 because lastInput starts at 0.
        for (long at = 1; at < kFortnight; ++at) {
          if (inputAt(at)) idleSince = at;
          if (at - idleSince == 600) expected.push_back(at / 60);
        }
      } else if (schedule.kind == ScheduleKind::AfterBoot) {
        expected.push_back(30);  // uptime 1:30 is 0:30 on the clock
      } else {
        // For the other kinds, every minute of the fortnight that the matcher calls due, with
        // counters that report zero.
        for (long minute = 0; minute < kFortnight / 60; ++minute) {
          if (ScheduleIsDue(schedule, Fortnight::ReadingAt(minute * 60), never, kFallbackDateFormat))
            expected.push_back(minute);
        }
      }
      EXPECT_EQ(minutes.size(), expected.size()) << schedules[i];
      // Each run falls in a minute it was due in (an idle run may come a
      // scan into the next clock minute), and no minute has two.
      for (std::size_t k = 0; k < std::min(minutes.size(), expected.size()); ++k) {
        // The run's minute may be its due minute or one later, never earlier.
        EXPECT_LE(minutes[k] - expected[k], 1) << schedules[i] << " run " << k;
        EXPECT_GE(minutes[k] - expected[k], 0) << schedules[i] << " run " << k;
      }
      EXPECT_EQ(std::adjacent_find(minutes.begin(), minutes.end()), minutes.end()) << schedules[i];
    }
    EXPECT_EQ(view.errors, Lines{});
  }
}

// A shutdown or restart task is announced once, the warn-ahead minutes
// before its countdown, by the matcher the scan uses: at the clock reading
// that many minutes on, or at the uptime it will then have.
TEST(SchedulerTest, WarnsAheadOfAShutdownOrRestartOnce) {
  struct Case {
    const char* name;
    std::string schedule, type, flag = "启用";
    int warnAhead = 5;
    bool monitoringOff = false;
    Lines announced;
  };
  const Case cases[] = {
      {"due in five minutes", "每天14时7分", "关闭计算机", "启用", 5, false,
       {"5分钟后开始关机倒计时（任务：每天14时7分）"}},
      {"another count of minutes", "每天14时7分", "重启计算机", "启用", 3, false,
       {"3分钟后开始重启倒计时（任务：每天14时7分）"}},
      {"a fast shutdown", "一次2024/5/15日14时7分", "快速关机", "启用", 5, false,
       {"5分钟后开始快速关机倒计时（任务：一次2024/5/15日14时7分）"}},
      {"after boot, by the uptime to come", "开机0时8分", "快速重启", "启用", 5, false,
       {"5分钟后开始快速重启倒计时（任务：开机0时8分）"}},
      {"0 warns of nothing", "每天14时7分", "关闭计算机", "启用", 0, false, {}},
      {"a disabled task", "每天14时7分", "关闭计算机", "禁用", 5, false, {}},
      {"monitoring off", "每天14时7分", "关闭计算机", "启用", 5, true, {}},
      {"a power action that leaves the session", "每天14时7分", "待机计算机", "启用", 5, false, {}},
      {"not a power task", "每天14时7分", "提醒", "启用", 5, false, {}},
      {"idle time cannot be foreseen", "空闲8分钟", "关闭计算机", "启用", 5, false, {}},
      {"due later than the warning", "每天14时9分", "关闭计算机", "启用", 10, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.settings.warnAheadMinutes = c.warnAhead;
    // Uptime stays 3 minutes throughout, so the after-boot task at 0:08 can be due only at the
    // uptime five minutes on, which is where the warning looks.
    r.counters.uptime = 3;
    r.AddTask(c.schedule, c.type, "", c.flag);
    r.scheduler.Start();
    if (c.monitoringOff) r.scheduler.ToggleMonitoring();
    // 6 min 50 s reaches 14:06:50. A 14:07 task warned 5 minutes ahead is announced at 14:02,
    // before its countdown; 10 minutes ahead of 14:09 would be 13:59, before the start.
    r.Run(6 * 60 + 50);  // to 14:06:50, before the countdown
    EXPECT_EQ(r.view.announced, c.announced);
    EXPECT_FALSE(r.scheduler.counting());
  }
}

// A settings dialog held open over the minute to warn in makes up nothing
// when it closes.
TEST(SchedulerTest, DoesNotWarnAheadWhileTheScanIsHeld) {
  Rig r;
  r.AddTask("每天14时7分", "关闭计算机");
  r.AddTask("每天14时20分", "重启计算机");
  r.scheduler.Start();
  // Eight minutes take the clock past 14:07, when the shutdown was due after its warning at 14:02.
  // The dialog is then open from 14:08 to 14:18, over 14:15.
  r.Run(8 * 60);
  r.scheduler.CancelCountdown();
  r.scheduler.ResumeMonitoring();
  r.scheduler.SettingsDialogOpened();
  r.Run(10 * 60);  // over 14:15, the minute to warn of the restart in
  r.scheduler.SettingsDialogClosed();
  r.Run(30);
  // Only the shutdown's warning: closing the dialog does not announce the restart's warning that
  // was held.
  EXPECT_EQ(r.view.announced, Lines{"5分钟后开始关机倒计时（任务：每天14时7分）"});
}

}  // namespace
}  // namespace zorvik

namespace zorvik {
namespace {

// The history's lines without their time, newest first: task, schedule,
// type, argument, result, detail.
std::vector<Lines> HistoryRows(Rig& r) {
  std::vector<Lines> rows;
  for (const HistoryEntry& entry : r.history.Newest()) {
    // HistoryRowTexts puts the time first; dropping it makes the rows independent of the clock.
    Lines row = HistoryRowTexts(entry);
    row.erase(row.begin());
    rows.push_back(row);
  }
  return rows;
}

// Every way a task or a requested power action ends leaves one line.
TEST(RunHistoryTest, EachEndOfARunIsRecorded) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> steps;
    std::vector<Lines> rows;
  };
  const Case cases[] = {
      {"a reminder",
       [](Rig& r) {
         r.AddTask(kAt1401, "提醒", "喝水");
         r.ScanAt1401();
       },
       {{"1", kAt1401, "提醒", "喝水", "成功", ""}}},
      {"a file that cannot be opened",
       [](Rig& r) {
         r.actions.result = {RunOutcome::Failed, "找不到文件"};
         r.AddTask(kAt1401, "打开文件", "C:\\gone.txt");
         r.ScanAt1401();
       },
       {{"1", kAt1401, "打开文件", "C:\\gone.txt", "失败", "找不到文件"}}},
      {"a failed dial-up",
       [](Rig& r) {
         r.actions.dialUpSucceeds = false;
         r.AddTask(kAt1401, "拨号连接");
         r.ScanAt1401();
       },
       {{"1", kAt1401, "拨号连接", "", "失败", "拨号失败"}}},
      {"a countdown that ran out",
       [](Rig& r) {
         r.AddTask(kAt1401, "关闭计算机");
         r.ScanAt1401();
         r.Run(10);
       },
       {{"1", kAt1401, "关闭计算机", "", "成功", ""}}},
      {"run now",
       [](Rig& r) {
         r.AddTask(kAt1401, "重启计算机");
         r.ScanAt1401();
         r.scheduler.RunPendingNow();
       },
       {{"1", kAt1401, "重启计算机", "", "成功", "用户选择了立即执行"}}},
      {"cancelled, then the task disabled while postponed",
       [](Rig& r) {
         r.AddTask(kAt1401, "关闭计算机");
         r.AddTask("每天14时3分", "注销计算机");
         r.ScanAt1401();
         r.scheduler.CancelCountdown();
         r.scheduler.ToggleMonitoring();
         // Cancelling task 1 pauses monitoring. After the toggle back on, two minutes reach the
         // 14:03 log-off countdown, which is postponed and then disabled, so its return is
         // recorded as cancelled.
         r.Run(120);
         r.scheduler.PostponeCountdown(5);
         r.key.values[TaskValueName('D', 2)] = std::string("禁用");
         r.Run(5 * 60);
       },
       {{"2", "每天14时3分", "注销计算机", "", "已取消", "任务已被禁用、删除或改为其他操作"},
        {"2", "每天14时3分", "注销计算机", "", "已推迟", "推迟5分钟"},
        {"1", kAt1401, "关闭计算机", "", "已取消", "用户取消了倒计时"}}},
      {"asked for from the command line, replaced, then cancelled there",
       [](Rig& r) {
         r.scheduler.Start();
         r.scheduler.RequestPowerAction(PowerAction::LogOff, 0);
         // The at-once log-off is replaced by a shutdown in three minutes, which the cancel drops;
         // the restart then runs after its 10 s countdown. Command-line rows have an empty task
         // number.
         r.scheduler.RequestPowerAction(PowerAction::ShutDown, 3);
         r.scheduler.CancelPowerAction();
         r.scheduler.RequestPowerAction(PowerAction::Restart, 0);
         r.Run(10);
       },
       {{"", "命令行请求", "重启", "", "成功", ""},
        {"", "命令行请求", "关机", "", "已取消", "命令行 /cancel 取消"},
        {"", "命令行请求", "注销", "", "已取消", "被命令行的新请求取代"}}},
      {"a backup, while it copies and once it has ended",
       [](Rig& r) {
         r.AddTask(kAt1401, "备份文件夹", "D:\\work*E:\\bak*0");
         r.AddTask(kAt1401, "提醒", "喝水");
         r.ScanAt1401();
         // While the backup copies, its line reads as running. Calling the recorded end callback
         // with the result rewrites that line in place, so it stays older than the reminder in
         // slot 2.
         EXPECT_EQ(HistoryRows(r).back(), (Lines{"1", kAt1401, "备份文件夹", "D:\\work*E:\\bak*0", "运行中", ""}));
         ASSERT_EQ(r.actions.running.size(), 1u);
         r.actions.running[0]({RunOutcome::Succeeded, "复制2个文件，跳过0个，失败0个"});
       },
       {{"2", kAt1401, "提醒", "喝水", "成功", ""},
        {"1", kAt1401, "备份文件夹", "D:\\work*E:\\bak*0", "成功", "复制2个文件，跳过0个，失败0个"}}},
      {"an adapter whose switch failed",
       [](Rig& r) {
         r.AddTask(kAt1401, "禁用网卡", "本地连接");
         r.ScanAt1401();
         // An adapter switch that exited with code 1 is recorded as failed, with the code in the
         // detail.
         r.actions.running.at(0)(AdapterSwitchResult({ProgramEnd::Kind::Exited, 1}));
       },
       {{"1", kAt1401, "禁用网卡", "本地连接", "失败", "netsh返回1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.settings.countdownSeconds = 10;
    c.steps(r);
    // Rows come newest first.
    EXPECT_EQ(HistoryRows(r), c.rows);
  }
}

}  // namespace
}  // namespace zorvik
