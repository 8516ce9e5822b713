/*
 * Checks, through a RecordedActions that writes each step it is asked for as one line, which steps
 * the tray items, the F7 to F11 hotkeys and the notice wrappers ask for, and in what order. Each
 * test walks a table of cases, runs the code against a fresh recorder per case and compares the
 * whole list of lines, so a missing, extra or reordered step fails. The recorder's other fields
 * (sleepSupport, hangUpOutcome, dialUpSucceeds, wakeArmed) set what the machine answers, so one
 * table covers both the plain run and the reminder it adds. The wake time, path, exe name and
 * netsh helpers are checked as plain functions of their text.
 */
#include "actions.h"
#include "tray_commands.h"
#include "wake_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "recorded_actions.h"

namespace zorvik {
namespace {

using Steps = std::vector<std::string>;

// Only Standby and Hibernate follow the setting: Lock and the CD, monitor and junk items skip
// CloseOtherWindows even at 1, while LogOff, Restart, ShutDown and the two fast items close other
// windows even at 0.
TEST(TrayItemsTest, RunExactlyTheirStepsInOrder) {
  const Steps closeThen = {"CloseOtherWindows"};
  struct Case {
    TrayItem item;
    int closeProgramsBeforeStandby;
    Steps steps;
  };
  // Each row gives the item, the value of closeProgramsBeforeStandby and the exact steps expected.
  const Case cases[] = {
      {TrayItem::Lock, 1, {"LockWorkstation"}},
      {TrayItem::LogOff, 0, {"CloseOtherWindows", "LogOff"}},
      {TrayItem::Standby, 0, {"Standby"}},
      {TrayItem::Standby, 1, {"CloseOtherWindows", "Standby"}},
      {TrayItem::Standby, 2, {"Standby"}},  // only 1 turns the pass on
      {TrayItem::Hibernate, 0, {"Hibernate"}},
      {TrayItem::Hibernate, 1, {"CloseOtherWindows", "Hibernate"}},
      {TrayItem::Restart, 0, {"CloseOtherWindows", "Restart"}},
      {TrayItem::ShutDown, 0, {"CloseOtherWindows", "ShutDown"}},
      {TrayItem::OpenCdDoor, 1, {"OpenCdDoor"}},
      {TrayItem::CloseCdDoor, 1, {"CloseCdDoor"}},
      {TrayItem::MonitorOff, 1, {"MonitorOff"}},
      {TrayItem::CleanJunk, 1, {"CleanJunk"}},
      {TrayItem::FastRestart, 0, {"CloseOtherWindows", "FastRestart"}},
      {TrayItem::FastShutdown, 0, {"CloseOtherWindows", "FastShutdown"}},
  };
  // A fresh recorder and default Settings for each case, so no recorded line or setting carries
  // over from the row before.
  for (const Case& c : cases) {
    RecordedActions actions;
    Settings settings;
    settings.closeProgramsBeforeStandby = c.closeProgramsBeforeStandby;
    RunTrayItem(c.item, settings, actions);
    EXPECT_EQ(actions.lines, c.steps) << "item " << static_cast<int>(c.item) << ", shutapp " << c.closeProgramsBeforeStandby;
  }
}

// The user's value is always set against the policy, so the steps can only match if the policy
// decides: policy true with user 0 closes windows first, policy false with user 1 does not.
TEST(TrayItemsTest, APolicyOnClosingProgramsWinsOverTheUsersChoice) {
  for (const bool closes : {true, false}) {
    RecordedActions actions;
    Settings settings;
    settings.closeProgramsBeforeStandby = closes ? 0 : 1;
    settings.policy.closeProgramsBeforeStandby = closes;
    RunTrayItem(TrayItem::Hibernate, settings, actions);
    EXPECT_EQ(actions.lines, (closes ? Steps{"CloseOtherWindows", "Hibernate"} : Steps{"Hibernate"}));
  }
}

// Hotkeys take no Settings: F8, F10 and F11 close other windows first every time, while F9 goes
// straight to Standby.
TEST(HotkeysTest, RunExactlyTheirStepsInOrder) {
  const std::pair<Hotkey, Steps> cases[] = {
      {Hotkey::F7, {"LockWorkstation"}},
      {Hotkey::F8, {"CloseOtherWindows", "LogOff"}},
      {Hotkey::F9, {"Standby"}},
      {Hotkey::F10, {"CloseOtherWindows", "FastRestart"}},
      {Hotkey::F11, {"CloseOtherWindows", "FastShutdown"}},
  };
  for (const auto& [key, steps] : cases) {
    RecordedActions actions;
    RunHotkey(key, actions);
    EXPECT_EQ(actions.lines, steps) << "F" << static_cast<int>(key) + 7;
  }
}

// Day 1 is today, so day N is today plus N-1 days. Day 9 from 2023-12-28 adds 8 days: 3 to the end
// of December, then 5 into January, giving 2024-01-05; day 2 from February 28 gives February 29 in
// 2024 but March 1 in 2023.
TEST(WakeDueTimeTest, CountsDaysFromTodayAcrossMonthAndYearEnds) {
  struct Case {
    const char* setting;
    LocalDateTime today;
    std::optional<LocalDateTime> due;
  };
  // The first two rows show that this text and an empty setting both mean no due time.
  const Case cases[] = {
      {"不唤醒", {2024, 3, 5, 10, 0}, std::nullopt},
      {"", {2024, 3, 5, 10, 0}, std::nullopt},
      // Day 1 is today even when the time has passed: the timer fires at once.
      {"第1天7时30分唤醒", {2024, 3, 5, 10, 0}, LocalDateTime{2024, 3, 5, 7, 30}},
      {"第2天0时0分唤醒", {2024, 2, 28, 23, 59}, LocalDateTime{2024, 2, 29, 0, 0}},
      {"第2天0时0分唤醒", {2023, 2, 28, 23, 59}, LocalDateTime{2023, 3, 1, 0, 0}},
      {"第9天23时59分唤醒", {2023, 12, 28, 8, 0}, LocalDateTime{2024, 1, 5, 23, 59}},
  };
  for (const Case& c : cases) EXPECT_EQ(WakeDueTime(c.setting, c.today), c.due) << c.setting;
}

// Numbers out of range are refused with a message that repeats the setting and gives the ranges;
// text that is no number, or a missing minute part, gives the integer parser's message instead,
// quoting the bad piece, empty when it is missing.
TEST(WakeDueTimeTest, RefusesWhatCannotBeArmedWithAMessage) {
  const std::pair<const char*, const char*> cases[] = {
      {"第0天7时30分唤醒", "唤醒时间无效：第0天7时30分唤醒。天数应为1到9，时为0到23，分为0到59。"},
      {"第10天7时30分唤醒", "唤醒时间无效：第10天7时30分唤醒。天数应为1到9，时为0到23，分为0到59。"},
      {"第1天24时0分唤醒", "唤醒时间无效：第1天24时0分唤醒。天数应为1到9，时为0到23，分为0到59。"},
      {"第1天7时60分唤醒", "唤醒时间无效：第1天7时60分唤醒。天数应为1到9，时为0到23，分为0到59。"},
      {"第1天-1时0分唤醒", "唤醒时间无效：第1天-1时0分唤醒。天数应为1到9，时为0到23，分为0到59。"},
      {"第x天7时30分唤醒", "'x' is not a valid integer value"},
      {"第2天7时", "'' is not a valid integer value"},
  };
  for (const auto& [setting, message] : cases) {
    try {
      WakeDueTime(setting, {2024, 3, 5, 10, 0});
      // Reached only if the call returned instead of throwing Error.
      ADD_FAILURE() << setting << " must be refused";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
}

// Every outcome records the hang-up itself first; NotListed is the only one with no reminder after
// it.
TEST(HangUpWithNoticeTest, TellsWhatTheHangUpFound) {
  const std::pair<HangUpOutcome, Steps> cases[] = {
      {HangUpOutcome::NoConnection, {"HangUpDialup", "ShowReminder 没有可用的拨号连接"}},
      {HangUpOutcome::Failed, {"HangUpDialup", "ShowReminder 断开失败"}},
      {HangUpOutcome::Done, {"HangUpDialup", "ShowReminder 断开成功"}},
      {HangUpOutcome::NotListed, {"HangUpDialup"}},
  };
  for (const auto& [outcome, steps] : cases) {
    RecordedActions actions;
    actions.hangUpOutcome = outcome;
    HangUpWithNotice(actions);
    EXPECT_EQ(actions.lines, steps);
  }
}

// No field is zero-padded, so 09:07 is written 9:7.
TEST(ReminderTimeTextTest, WritesNumbersWithoutPadding) {
  EXPECT_EQ(ReminderTimeText({2024, 3, 5, 9, 7}), "2024-3-5 9:7");
  EXPECT_EQ(ReminderTimeText({2024, 12, 31, 23, 59}), "2024-12-31 23:59");
}

// The folder part keeps its trailing backslash or colon and the name is what follows it, so a path
// ending in a backslash has an empty name and a bare name has an empty folder.
TEST(PathPartsTest, SplitAtTheLastBackslashOrColon) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"C:\\Program Files\\a.exe", "C:\\Program Files\\", "a.exe"},
      {"C:a.exe", "C:", "a.exe"},
      {"notepad.exe", "", "notepad.exe"},
      {"D:\\work\\", "D:\\work\\", ""},
  };
  for (const auto& [path, folder, name] : cases) {
    EXPECT_EQ(FolderPart(path), folder) << path;
    EXPECT_EQ(FileNamePart(path), name) << path;
  }
}

// Only ASCII letters fold, so Ä and ä differ while the CJK name matches with .EXE; a full path
// matches its bare file name or the same path in other case, but a name without the extension or
// with a leading extra letter does not.
TEST(ExeNameMatchesTest, FoldsOnlyAToZAndTriesTheFileNameFirst) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"notepad.exe", "NOTEPAD.EXE", true},
      {"NotePad.Exe", "notepad.exe", true},
      {"C:\\windows\\notepad.exe", "notepad.exe", true},
      {"C:\\windows\\notepad.exe", "c:\\WINDOWS\\notepad.exe", true},
      {"notepad.exe", "notepad", false},
      {"notepad.exe", "xnotepad.exe", false},
      {"ÄPFEL.exe", "äpfel.exe", false},  // only a to z fold
      {"记事本.exe", "记事本.EXE", true},
  };
  for (const auto& [exe, name, matches] : cases) EXPECT_EQ(ExeNameMatches(exe, name), matches) << exe << " / " << name;
}

// The enable flag picks admin=enable or admin=disable, and the name goes between double quotes as
// it stands, spaces included.
TEST(AdapterSwitchArgumentsTest, QuotesTheNameAsOneArgument) {
  EXPECT_EQ(AdapterSwitchArguments("本地连接", false), "int set int name=\"本地连接\" admin=disable");
  EXPECT_EQ(AdapterSwitchArguments("以太网 2", true), "int set int name=\"以太网 2\" admin=enable");
  // Harmless without a command interpreter: passed as they are.
  EXPECT_EQ(AdapterSwitchArguments("LAN & %PATH%^|<>", true), "int set int name=\"LAN & %PATH%^|<>\" admin=enable");
}

// An empty name, a quote, a trailing backslash, a backslash before a quote, a newline or a tab
// each give no arguments; the refusal notice quotes the name, with a text of its own for an empty
// one.
TEST(AdapterSwitchArgumentsTest, RefusesNamesThatWouldBreakTheQuoting) {
  for (const char* name : {"", "x\" & calc & \"", "lan\\", "a\\\"b", "lan\nnext", "tab\there"}) {
    EXPECT_EQ(AdapterSwitchArguments(name, false), std::nullopt) << name;
  }
  EXPECT_EQ(AdapterNameRefusedNotice("a\"b"), "网卡名称“a\"b”含有不能使用的字符，网卡状态未改变。");
  EXPECT_EQ(AdapterNameRefusedNotice(""), "网卡名称为空，网卡状态未改变。");
}

// Expected lines for a machine that cannot stand by or hibernate, in the recorder's form of
// ShowReminder followed by the text.
constexpr const char* kNoStandby = "ShowReminder 本机不支持待机（可能使用现代待机，或在电源设置中关闭了睡眠），未执行待机。";
constexpr const char* kNoHibernate = "ShowReminder 本机不支持休眠（休眠功能可能已关闭），未执行休眠。";

// A machine that cannot sleep says so, and closes no program for a sleep that never comes.
TEST(SleepSupportTest, WhatTheMachineCannotDoIsToldAndNothingRuns) {
  // As the rows bear out, SleepSupport lists standby then hibernation; run holds the call under
  // test so menu items and F9 share one table.
  struct Case {
    const char* what;
    SleepSupport support;
    std::function<void(Actions&)> run;
    Steps steps;
  };
  Settings closing;
  closing.closeProgramsBeforeStandby = 1;
  // Closing is on in every menu row, so the refused rows show that CloseOtherWindows is left out
  // as well, and the other rows that only the missing kind of sleep matters.
  const Case cases[] = {
      {"menu standby", {false, true}, [&](Actions& a) { RunTrayItem(TrayItem::Standby, closing, a); }, {kNoStandby}},
      {"menu hibernate", {true, false}, [&](Actions& a) { RunTrayItem(TrayItem::Hibernate, closing, a); },
       {kNoHibernate}},
      {"menu hibernate without standby", {false, true},
       [&](Actions& a) { RunTrayItem(TrayItem::Hibernate, closing, a); }, {"CloseOtherWindows", "Hibernate"}},
      {"menu standby without hibernation", {true, false},
       [&](Actions& a) { RunTrayItem(TrayItem::Standby, closing, a); }, {"CloseOtherWindows", "Standby"}},
      {"F9", {false, false}, [](Actions& a) { RunHotkey(Hotkey::F9, a); }, {kNoStandby}},
  };
  for (const Case& c : cases) {
    RecordedActions actions;
    actions.sleepSupport = c.support;
    c.run(actions);
    EXPECT_EQ(actions.lines, c.steps) << c.what;
  }
}

// A failed dial adds a reminder after DialUp; a wake time the power settings would not arm adds a
// reminder naming the time in ReminderTimeText's form, while no wake time records none and no
// reminder.
TEST(ActionNoticesTest, AFailedDialOrWakeUpIsTold) {
  for (const bool succeeds : {true, false}) {
    RecordedActions actions;
    actions.dialUpSucceeds = succeeds;
    DialUpWithNotice(actions);
    const Steps failed = {"DialUp", "ShowReminder 拨号连接失败，未能连接默认的Internet连接。"};
    EXPECT_EQ(actions.lines, succeeds ? Steps{"DialUp"} : failed);
  }
  const struct {
    std::optional<LocalDateTime> wakeAt;
    bool armed;
    Steps steps;
  } wakes[] = {
      {LocalDateTime{2024, 5, 16, 7, 30}, true, {"HibernateWithWake 2024-5-16 7:30"}},
      {LocalDateTime{2024, 5, 16, 7, 30}, false,
       {"HibernateWithWake 2024-5-16 7:30", "ShowReminder 电源设置不允许定时唤醒，计算机未能在2024-5-16 7:30自动唤醒。"}},
      {std::nullopt, false, {"HibernateWithWake none"}},  // nothing to wake for
  };
  for (const auto& c : wakes) {
    RecordedActions actions;
    actions.wakeArmed = c.armed;
    HibernateWithWakeNotice(c.wakeAt, actions);
    EXPECT_EQ(actions.lines, c.steps);
  }
}

// Exit code 0 gives no notice; any other code is shown in decimal, so 0xC000013A appears as
// 3221225786; a netsh that never started, or still runs after 60 seconds, has its own notice, and
// the enable flag picks the verb.
TEST(AdapterSwitchNoticeTest, TellsEveryWayTheNetworkShellCanFail) {
  using K = ProgramEnd::Kind;
  const struct {
    ProgramEnd end;
    bool enable;
    std::optional<std::string> notice;
  } cases[] = {
      {{K::Exited, 0}, false, std::nullopt},
      {{K::Exited, 1}, false, "禁用网卡“以太网”失败（netsh返回1），网卡状态未改变。"},
      {{K::Exited, 0xC000013A}, true, "启用网卡“以太网”失败（netsh返回3221225786），网卡状态未改变。"},
      {{K::NotStarted}, true, "无法启动netsh，网卡“以太网”的状态未改变。"},
      {{K::StillRunning}, false, "netsh在60秒内没有结束，网卡“以太网”的状态未知。"},
  };
  for (const auto& c : cases) EXPECT_EQ(AdapterSwitchNotice("以太网", c.enable, c.end), c.notice);
}

}  // namespace
}  // namespace zorvik
