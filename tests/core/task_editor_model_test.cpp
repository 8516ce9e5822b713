/*
 * Tests the task editor model. ComposeEditorTask turns form fields into schedule, type and
 * argument strings. CheckEditorFields splits problems into refusals and warnings. LoadEditorFields
 * fills the form from a stored record over OpeningEditorFields defaults. Further tests cover
 * per-type presentation, backup target derivation and the uptime label. The last part drives
 * WriteEditorTask into a TaskStore while EditedTask follows deletes of other tasks. Round trips
 * tie the pieces together: a loaded record composes back to itself, and the editor accepts exactly
 * the hibernate wake-up days that WakeDueTime accepts.
 */
#include "task_editor_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "error.h"
#include "error_text.h"
#include "wake_time.h"

namespace zorvik {
namespace {

using Values = decltype(MemoryStore::values);

constexpr ShortDateFormat kDates{};  // yyyy/M/d
constexpr int kThisYear = 2024;
// Indices into the editor's task type list, named because several tests below use them.
constexpr int kHibernate = 8, kBackupFile = 16, kBackupFolder = 17;

// Every control filled with something, so that a compose that reads the
// wrong control shows.
TaskEditorFields Busy() {
  TaskEditorFields f;
  f.idleMinutes = "11";
  f.onceDate = {2024, 1, 5};
  f.onceTime = {8, 5};
  f.dailyTime = {6, 30};
  f.weekDay = "7";
  f.weeklyTime = {22, 5};
  f.monthDay = "31";
  f.monthlyTime = {23, 59};
  f.month = "2";
  f.yearDay = "29";
  f.yearlyTime = {0, 1};
  f.bootHours = "0";
  // Kept as typed: composing gives 开机0时90分, not 1时30分.
  f.bootMinutes = "90";
  f.intervalMinutes = "15";
  f.intervalStart = {0, 0};
  // Index 0 is the reminder type, whose argument is the reminder text below.
  f.typeIndex = 0;
  f.argument = "下班时间到。";
  return f;
}

TEST(TaskEditorComposeTest, BuildsTheScheduleOfTheCheckedKind) {
  struct Case {
    // No kind checked composes an empty schedule text.
    std::optional<ScheduleKind> kind;
    std::function<void(TaskEditorFields&)> change;
    std::string scheduleText;
  };
  const auto none = [](TaskEditorFields&) {};
  const Case cases[] = {
      {ScheduleKind::Idle, none, "空闲11分钟"},
      {ScheduleKind::Once, none, "一次2024/1/5日8时5分"},
      {ScheduleKind::Daily, none, "每天6时30分"},
      {ScheduleKind::Weekly, none, "每周7日22时5分"},
      {ScheduleKind::Monthly, none, "每月31日23时59分"},
      {ScheduleKind::Yearly, none, "每年2月29日0时1分"},
      {ScheduleKind::AfterBoot, none, "开机0时90分"},
      {ScheduleKind::AfterBoot, [](TaskEditorFields& f) { f.bootHours = f.bootMinutes = ""; }, "开机0时0分"},
      {ScheduleKind::Interval, none, "每隔15分开始0时0分"},
      {ScheduleKind::Interval, [](TaskEditorFields& f) { f.intervalMinutes = ""; }, ""},
      {std::nullopt, none, ""},
  };
  for (const Case& c : cases) {
    TaskEditorFields f = Busy();
    f.kind = c.kind;
    c.change(f);
    // Only the kind changes between rows, so each text proves the composer read that kind's
    // controls alone. An interval with empty minutes composes to "" rather than a partial text.
    EXPECT_EQ(ComposeEditorTask(f, kDates).scheduleText, c.scheduleText) << c.scheduleText;
  }
}

TEST(TaskEditorComposeTest, EmptyAfterBootBoxesShowTheZeroTheyWrote) {
  TaskEditorFields f = Busy();
  f.kind = ScheduleKind::AfterBoot;
  f.bootHours = "";
  f.bootMinutes = "";
  // The fields are passed so that the composer can write back into them: empty after-boot boxes
  // receive the "0" that went into the schedule text.
  ComposeEditorTask(f, kDates);
  EXPECT_EQ(f.bootHours, "0");
  EXPECT_EQ(f.bootMinutes, "0");
}

TEST(TaskEditorComposeTest, BuildsTheTypeAndItsArgument) {
  struct Case {
    std::optional<int> type;
    std::string argument, target;
    bool overwrite;
    std::string typeName, taskArgument;
  };
  // A hibernate day of 第2天 joins the wake time {7,5} into 第2天7时5分唤醒, while 不唤醒 and "" pass
  // unchanged. Backups join source, target and overwrite flag (1 or 0) with '*'. Any other type
  // ignores the target box.
  const Case cases[] = {
      {0, "该吃饭了。", "", false, "提醒", "该吃饭了。"},
      {std::nullopt, "x", "", false, "", "x"},  // no type picked
      {1, "c:\\a.mp3", "left from a backup", true, "打开文件", "c:\\a.mp3"},
      {kHibernate, "不唤醒", "", false, "休眠计算机", "不唤醒"},
      {kHibernate, "第2天", "", false, "休眠计算机", "第2天7时5分唤醒"},
      {kHibernate, "", "", false, "休眠计算机", ""},  // empty means no wake-up, too
      {kBackupFolder, "D:\\work\\docs", "E:\\bak\\docs", true, "备份文件夹", "D:\\work\\docs*E:\\bak\\docs*1"},
      {kBackupFile, "D:\\a.txt", "E:\\bak", false, "备份文件", "D:\\a.txt*E:\\bak*0"},
  };
  for (const Case& c : cases) {
    TaskEditorFields f = Busy();
    f.kind = ScheduleKind::Daily;
    f.typeIndex = c.type;
    f.argument = c.argument;
    f.backupTarget = c.target;
    f.overwrite = c.overwrite;
    f.wakeTime = {7, 5};
    const ComposedTask task = ComposeEditorTask(f, kDates);
    EXPECT_EQ(task.taskTypeName, c.typeName);
    EXPECT_EQ(task.taskArgument, c.taskArgument);
  }
}

// A file system holding the files and folders named, and nothing else.
class KnownPaths final : public BackupFileSystem {
 public:
  // FindFile answers only for names in files_, as non-folder entries, and FolderExists only for
  // names in folders_. Listing returns nothing, and creating or copying always fails.
  explicit KnownPaths(std::set<std::string> folders = {}, std::set<std::string> files = {})
      : folders_(std::move(folders)), files_(std::move(files)) {}
  std::vector<FolderEntry> ListFolder(const std::string&) override { return {}; }
  std::optional<FolderEntry> FindFile(const std::string& path) override {
    if (!files_.contains(path)) return std::nullopt;
    return FolderEntry{path, false, {}};
  }
  bool FolderExists(const std::string& path) override { return folders_.contains(path); }
  bool CreateFolders(const std::string&) override { return false; }
  bool Copy(const std::string&, const std::string&, bool) override { return false; }

 private:
  std::set<std::string> folders_, files_;
};

// The checks read this as 2024/5/15 14:36, as the one-off cases show: 14:35 that day counts as
// past, and 14:36 does not.
constexpr ClockReading kNow{2024, 5, 3, 15, 14, 36};

// Uses a file system that holds nothing, so refusals are seen apart from any file lookup.
std::optional<FieldMessage> Refusal(const TaskEditorFields& f) {
  KnownPaths nothing;
  return CheckEditorFields(f, kNow, nothing).refusal;
}

TEST(TaskEditorCheckTest, RefusesWhatCouldNeverRunAtItsField) {
  using F = EditorField;
  struct Case {
    const char* name;
    std::function<void(TaskEditorFields&)> change;
    std::optional<FieldMessage> refusal;
  };
  // Each case starts from Busy with a Daily kind. Controls of unchecked kinds therefore hold
  // values that would be refused, yet weekDay "8" under Daily passes. Week day "0" passes while
  // "07" is refused. 30 February is refused at the month-day field. An idle count past 32 bits is
  // refused. Leaving the prompt text in the argument box counts as empty.
  const Case cases[] = {
      {"no schedule", [](TaskEditorFields& f) { f.kind.reset(); }, FieldMessage{F::Schedule, "请选择时间"}},
      {"interval of 0", [](TaskEditorFields& f) { f.kind = ScheduleKind::Interval; f.intervalMinutes = "0"; },
       FieldMessage{F::IntervalMinutes, "间隔分钟数至少为1"}},
      {"empty interval", [](TaskEditorFields& f) { f.kind = ScheduleKind::Interval; f.intervalMinutes = ""; },
       FieldMessage{F::IntervalMinutes, "请填写间隔分钟数"}},
      {"empty idle", [](TaskEditorFields& f) { f.kind = ScheduleKind::Idle; f.idleMinutes = ""; },
       FieldMessage{F::IdleMinutes, "请填写空闲分钟数"}},
      {"idle of 0 is every minute", [](TaskEditorFields& f) { f.kind = ScheduleKind::Idle; f.idleMinutes = "0"; },
       FieldMessage{F::IdleMinutes, "空闲分钟数至少为1"}},
      {"idle beyond 32 bits", [](TaskEditorFields& f) { f.kind = ScheduleKind::Idle; f.idleMinutes = "99999999999"; },
       FieldMessage{F::IdleMinutes, "空闲分钟数太大"}},
      {"week day 8", [](TaskEditorFields& f) { f.kind = ScheduleKind::Weekly; f.weekDay = "8"; },
       FieldMessage{F::WeekDay, "星期应为1到7"}},
      {"week day 07 is never Sunday", [](TaskEditorFields& f) { f.kind = ScheduleKind::Weekly; f.weekDay = "07"; },
       FieldMessage{F::WeekDay, "星期应为1到7"}},
      {"week day 0 is Sunday", [](TaskEditorFields& f) { f.kind = ScheduleKind::Weekly; f.weekDay = "0"; },
       std::nullopt},
      {"month day 32", [](TaskEditorFields& f) { f.kind = ScheduleKind::Monthly; f.monthDay = "32"; },
       FieldMessage{F::MonthDay, "日应为1到31"}},
      {"month 13", [](TaskEditorFields& f) { f.kind = ScheduleKind::Yearly; f.month = "13"; },
       FieldMessage{F::Month, "月应为1到12"}},
      {"30 February", [](TaskEditorFields& f) { f.kind = ScheduleKind::Yearly; f.month = "2"; f.yearDay = "30"; },
       FieldMessage{F::MonthDay, "2月没有30日"}},
      {"31 April", [](TaskEditorFields& f) { f.kind = ScheduleKind::Yearly; f.month = "4"; f.yearDay = "31"; },
       FieldMessage{F::MonthDay, "4月没有31日"}},
      {"letters pasted after boot", [](TaskEditorFields& f) { f.kind = ScheduleKind::AfterBoot; f.bootMinutes = "x"; },
       FieldMessage{F::BootMinutes, "开机分钟数只能是数字"}},
      {"empty after-boot boxes", [](TaskEditorFields& f) { f.kind = ScheduleKind::AfterBoot; f.bootHours = f.bootMinutes = ""; },
       std::nullopt},
      {"a day 8 that another kind holds", [](TaskEditorFields& f) { f.kind = ScheduleKind::Daily; f.weekDay = "8"; },
       std::nullopt},
      {"no type", [](TaskEditorFields& f) { f.typeIndex.reset(); }, FieldMessage{F::TaskType, "请选择任务类型"}},
      {"an empty reminder shows the time alone", [](TaskEditorFields& f) { f.argument = ""; }, std::nullopt},
      {"no file to open", [](TaskEditorFields& f) { f.typeIndex = 1; f.argument = ""; },
       FieldMessage{F::Argument, "请填写要打开的文件"}},
      {"the prompt left in place", [](TaskEditorFields& f) { f.typeIndex = 3; f.argument = "在此输入程序的文件名或按浏览。"; },
       FieldMessage{F::Argument, "请填写要关闭的程序"}},
      {"no adapter", [](TaskEditorFields& f) { f.typeIndex = 14; f.argument = ""; },
       FieldMessage{F::Argument, "请填写网卡的名称"}},
      {"shutting down needs nothing", [](TaskEditorFields& f) { f.typeIndex = 10; f.argument = ""; }, std::nullopt},
      {"no backup source", [](TaskEditorFields& f) { f.typeIndex = kBackupFolder; f.argument = ""; f.backupTarget = "E:\\bak"; },
       FieldMessage{F::Argument, "请填写要备份的源文件夹"}},
      {"no backup target", [](TaskEditorFields& f) { f.typeIndex = kBackupFile; f.argument = "D:\\a.doc"; },
       FieldMessage{F::BackupTarget, "请填写目标文件夹"}},
      {"wake-up day typed over", [](TaskEditorFields& f) { f.typeIndex = kHibernate; f.argument = "明天"; },
       FieldMessage{F::WakeDay, "唤醒日应为“不唤醒”或“第1天”到“第9天”"}},
      {"wake-up on day 9", [](TaskEditorFields& f) { f.typeIndex = kHibernate; f.argument = "第9天"; }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskEditorFields f = Busy();
    f.kind = ScheduleKind::Daily;
    c.change(f);
    EXPECT_EQ(Refusal(f), c.refusal);
  }
}

TEST(TaskEditorCheckTest, AsksAboutWhatIsMerelyUnusual) {
  using F = EditorField;
  // Knows one folder, D:\work, and one file, D:\a.doc.
  const KnownPaths drives({"D:\\work"}, {"D:\\a.doc"});
  struct Case {
    const char* name;
    std::function<void(TaskEditorFields&)> change;
    std::vector<FieldMessage> warnings;
  };
  const std::vector<FieldMessage> none;
  // A one-off time in the past is only warned about, at the date field. A file source is looked up
  // as a file, so the folder D:\work is not found for it. While anything is refused, no warnings
  // are given.
  const Case cases[] = {
      {"a one-off time a minute ago",
       [](TaskEditorFields& f) { f.kind = ScheduleKind::Once; f.onceDate = {2024, 5, 15}; f.onceTime = {14, 35}; },
       {{F::OnceDate, "这个时间已经过去，任务不会再运行。仍要保存吗？"}}},
      {"a one-off time yesterday, later in the day",
       [](TaskEditorFields& f) { f.kind = ScheduleKind::Once; f.onceDate = {2024, 5, 14}; f.onceTime = {23, 0}; },
       {{F::OnceDate, "这个时间已经过去，任务不会再运行。仍要保存吗？"}}},
      {"a one-off time this minute still runs",
       [](TaskEditorFields& f) { f.kind = ScheduleKind::Once; f.onceDate = {2024, 5, 15}; f.onceTime = {14, 36}; }, none},
      {"29 February",
       [](TaskEditorFields& f) { f.kind = ScheduleKind::Yearly; f.month = "2"; f.yearDay = "29"; },
       {{F::MonthDay, "2月29日只有闰年才有，任务四年才运行一次。仍要保存吗？"}}},
      {"a source folder that is there",
       [](TaskEditorFields& f) { f.typeIndex = kBackupFolder; f.argument = "D:\\work"; f.backupTarget = "E:\\bak"; }, none},
      {"a source folder that is not there now",
       [](TaskEditorFields& f) { f.typeIndex = kBackupFolder; f.argument = "F:\\photos"; f.backupTarget = "E:\\bak"; },
       {{F::Argument, "现在找不到这个源文件夹（也许在没有接上的移动盘上）。仍要保存吗？"}}},
      {"a source file is looked for as a file",
       [](TaskEditorFields& f) { f.typeIndex = kBackupFile; f.argument = "D:\\work"; f.backupTarget = "E:\\bak"; },
       {{F::Argument, "现在找不到这个源文件（也许在没有接上的移动盘上）。仍要保存吗？"}}},
      {"nothing is asked while something is refused",
       [](TaskEditorFields& f) { f.kind = ScheduleKind::Once; f.onceDate = {2020, 1, 1}; f.typeIndex.reset(); }, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskEditorFields f = Busy();
    f.kind = ScheduleKind::Daily;
    c.change(f);
    // A fresh copy for each case, since CheckEditorFields takes the file system by non-const
    // reference.
    KnownPaths files = drives;
    EXPECT_EQ(CheckEditorFields(f, kNow, files).warnings, c.warnings);
  }
}

TEST(TaskEditorCheckTest, OffersAndTakesExactlyTheWakeUpDaysTheRunTakes) {
  // True when the composed setting gets through WakeDueTime without throwing Error.
  const auto runTakes = [](const std::string& setting) {
    try {
      WakeDueTime(setting, {2024, 12, 31, 22, 0});
      return true;
    } catch (const Error&) {
      return false;
    }
  };
  std::vector<std::string> days;
  for (std::string_view preset : PresentTaskType(kHibernate, 10).presets) days.emplace_back(preset);
  // Beside the offered presets: out-of-range days 0, 10 and 12, and a leading zero.
  days.insert(days.end(), {"第0天", "第10天", "第12天", "第01天"});
  for (const std::string& day : days) {
    SCOPED_TRACE(day);
    TaskEditorFields f = Busy();
    f.kind = ScheduleKind::Daily;
    f.typeIndex = kHibernate;
    f.argument = day;
    const bool editorTakes = !Refusal(f);
    const std::string setting = ComposeEditorTask(f, kDates).taskArgument;
    // The editor must refuse exactly the settings the run would reject. If it refused fewer, a
    // saved task would fail when it ran.
    EXPECT_EQ(editorTakes, runTakes(setting)) << setting;
  }
}

TEST(TaskEditorLoadTest, LoadsWhatOkWritesBack) {
  // The last field, the enabled state, is not part of ComposedTask and is not compared.
  const TaskRecord cases[] = {
      {1, "空闲10分钟", "提醒", "该休息一下了。", "启用"},
      {1, "一次2024/2/29日23时59分", "打开文件", "c:\\song.mp3", "启用"},
      {1, "每天0时0分", "关闭程序", "notepad.exe", "禁用"},
      {1, "每周0日22时5分", "关闭计算机", "", "启用"},
      {1, "每月31日8时0分", "禁用网卡", "以太网", "启用"},
      {1, "每年10月1日0时0分", "打开文件夹", "D:\\work", "启用"},
      {1, "开机0时90分", "拨号连接", "", "启用"},
      {1, "每隔30分开始8时0分", "清理系统垃圾", "", "启用"},
      {1, "每天22时30分", "休眠计算机", "第2天7时30分唤醒", "启用"},
      {1, "每天22时30分", "休眠计算机", "不唤醒", "启用"},
      {1, "每天1时0分", "备份文件夹", "D:\\work\\docs*E:\\bak\\docs*1", "启用"},
      {1, "每天1时0分", "备份文件", "D:\\a.txt*E:\\bak*0", "启用"},
  };
  for (const TaskRecord& task : cases) {
    SCOPED_TRACE(task.scheduleText + " " + task.taskTypeName);
    // Each record loads over the opening defaults. It must give no problems and no refusal, and
    // must compose back to the same three strings.
    EditorLoad load = LoadEditorFields(task, OpeningEditorFields({2025, 6, 1}, {12, 0}, true), kDates, kThisYear);
    EXPECT_TRUE(load.problems.empty());
    EXPECT_EQ(Refusal(load.fields), std::nullopt);
    EXPECT_EQ(ComposeEditorTask(load.fields, kDates),
              (ComposedTask{task.scheduleText, task.taskTypeName, task.taskArgument}));
  }
}

TEST(TaskEditorLoadTest, ShowsStoredTextsTheWayTheFormDoes) {
  const TaskEditorFields opening = OpeningEditorFields({2025, 6, 1}, {12, 0}, true);
  // With true as the third argument, the wake picker starts at 4:37. With false, it takes the
  // opening time.
  EXPECT_EQ(opening.wakeTime, (TimeOfDay{4, 37}));
  for (TimeOfDay picker : {opening.onceTime, opening.dailyTime, opening.weeklyTime, opening.monthlyTime,
                           opening.yearlyTime, opening.intervalStart})
    EXPECT_EQ(picker, (TimeOfDay{12, 0}));  // the time of opening, not 00:00
  EXPECT_EQ(OpeningEditorFields({2025, 6, 1}, {12, 0}, false).wakeTime, (TimeOfDay{12, 0}));

  // A Sunday stored as "7" shows as "0", and OK then stores "0".
  EditorLoad sunday = LoadEditorFields({1, "每周7日8时0分", "提醒", "x", "启用"}, opening, kDates, kThisYear);
  EXPECT_EQ(sunday.fields.weekDay, "0");
  EXPECT_EQ(ComposeEditorTask(sunday.fields, kDates).scheduleText, "每周0日8时0分");

  EditorLoad wake = LoadEditorFields({1, "每天1时0分", "休眠计算机", "第2天7时30分唤醒", ""}, opening, kDates, kThisYear);
  EXPECT_EQ(wake.fields.argument, "第2天");
  // The stored wake time is split off the day into its own picker.
  EXPECT_EQ(wake.fields.wakeTime, (TimeOfDay{7, 30}));

  EditorLoad noWake = LoadEditorFields({1, "每天1时0分", "休眠计算机", "不唤醒", ""}, opening, kDates, kThisYear);
  EXPECT_EQ(noWake.fields.argument, "不唤醒");
  // 不唤醒 carries no time, so the wake picker keeps its opening value.
  EXPECT_EQ(noWake.fields.wakeTime, (TimeOfDay{4, 37}));

  // A record without the overwrite flag still splits into source and target.
  EditorLoad backup = LoadEditorFields({1, "每天1时0分", "备份文件", "D:\\a.txt*E:\\bak", ""}, opening, kDates, kThisYear);
  EXPECT_EQ(backup.fields.argument, "D:\\a.txt");
  EXPECT_EQ(backup.fields.backupTarget, "E:\\bak");
  EXPECT_FALSE(backup.fields.overwrite);  // no flag reads as "0"
}

TEST(TaskEditorLoadTest, LoadsWhatConvertsAndNamesWhatDoesNot) {
  const TaskEditorFields opening = OpeningEditorFields({2025, 6, 1}, {12, 0}, true);
  struct Case {
    TaskRecord task;
    std::vector<EditorField> unreadable;
    std::function<void(const TaskEditorFields&)> loaded;
  };
  // An unreadable piece is reported under its field, and its control keeps the opening value while
  // every other piece still loads. Problems are compared in order: month before month day, type
  // before idle minutes. An interval of 0 is shown yet refused. An unknown type selects index 0. A
  // schedule that cannot be parsed leaves no kind checked.
  const Case cases[] = {
      {{1, "一次5.1.2024日8时5分", "打开文件", "c:\\a", ""},  // a date of another format
       {EditorField::OnceDate},
       [](const TaskEditorFields& f) {
         EXPECT_EQ(f.kind, ScheduleKind::Once);
         EXPECT_EQ(f.onceDate, (CalendarDate{2025, 6, 1}));  // the picker keeps today
         EXPECT_EQ(f.onceTime, (TimeOfDay{8, 5}));
         EXPECT_EQ(f.typeIndex, 1);
         EXPECT_EQ(f.argument, "c:\\a");
       }},
      {{1, "每天25时0分", "关闭计算机", "", ""},
       {EditorField::Time},
       [](const TaskEditorFields& f) {
         EXPECT_EQ(f.kind, ScheduleKind::Daily);
         EXPECT_EQ(f.dailyTime, (TimeOfDay{12, 0}));  // the picker keeps the time of opening
         EXPECT_EQ(f.typeIndex, 10);
       }},
      {{1, "每隔0分开始8时0分", "提醒", "x", ""},
       {EditorField::IntervalMinutes},
       [](const TaskEditorFields& f) {
         EXPECT_EQ(f.intervalMinutes, "0");  // shown, and refused by OK
         EXPECT_EQ(f.intervalStart, (TimeOfDay{8, 0}));
         EXPECT_NE(Refusal(f), std::nullopt);
       }},
      {{1, "每年13月32日8时0分", "提醒", "x", ""},
       {EditorField::Month, EditorField::MonthDay},
       [](const TaskEditorFields& f) { EXPECT_EQ(f.yearlyTime, (TimeOfDay{8, 0})); }},
      {{1, "空闲abc分钟", "不存在的类型", "x", ""},
       {EditorField::TaskType, EditorField::IdleMinutes},
       [](const TaskEditorFields& f) {
         EXPECT_EQ(f.typeIndex, 0);  // an unknown type selects "提醒"
         EXPECT_EQ(f.idleMinutes, "abc");
       }},
      {{1, "明天8时", "提醒", "x", ""},
       {EditorField::Schedule},
       [](const TaskEditorFields& f) { EXPECT_EQ(f.kind, std::nullopt); }},
      {{1, "每天8时0分", "休眠计算机", "第2天x时30分唤醒", ""},
       {EditorField::WakeTime},
       [](const TaskEditorFields& f) {
         EXPECT_EQ(f.argument, "第2天");
         EXPECT_EQ(f.wakeTime, (TimeOfDay{4, 37}));
         EXPECT_EQ(f.dailyTime, (TimeOfDay{8, 0}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task.scheduleText + " " + c.task.taskTypeName);
    const EditorLoad load = LoadEditorFields(c.task, opening, kDates, kThisYear);
    std::vector<EditorField> fields;
    for (const EditorLoadProblem& problem : load.problems) fields.push_back(problem.field);
    EXPECT_EQ(fields, c.unreadable);
    c.loaded(load.fields);
  }
}

TEST(TaskEditorLoadTest, DescribesEveryUnreadableField) {
  const EditorLoad load =
      LoadEditorFields({1, "一次5.1.2024日25时0分", "提醒", "x", ""},
                       OpeningEditorFields({2025, 6, 1}, {12, 0}, true), kDates, kThisYear);
  // A heading line, then one line per problem: the field's label, a full-width colon, and the
  // parser's message.
  EXPECT_EQ(DescribeLoadProblems(load.problems),
            "这个任务有以下内容无法读取，请检查后再保存：\n"
            "日期：'5.1.2024' is not a valid date\n"
            "时刻：'25' 不在0到23之间");
}

// The second argument picks the adapter preset: 6 and 9 give 本地连接, and 10 gives 以太网. Shutting down
// has no presets, and its argument box is not in use. For the reminder type, the browse button is
// not in use.
TEST(TaskEditorPresentationTest, ShowsTheControlsOfEachType) {
  const TaskTypePresentation reminder = PresentTaskType(0, 10);
  EXPECT_EQ(reminder.argumentLabel, "提醒语：");
  EXPECT_EQ(reminder.presets.size(), 5u);
  EXPECT_EQ(reminder.argumentText, "下班时间到。");

  const TaskTypePresentation openFile = PresentTaskType(1, 10);
  EXPECT_EQ(openFile.argumentText, "可以打开mp3文件，程序，网址，电影视频等");
  EXPECT_EQ(openFile.hint, openFile.argumentText);
  EXPECT_EQ(openFile.browseFolderPrompt, "");  // a file, not a folder

  const TaskTypePresentation hibernate = PresentTaskType(kHibernate, 10);
  EXPECT_EQ(hibernate.argumentText, "不唤醒");
  EXPECT_EQ(hibernate.presets.size(), 10u);
  EXPECT_FALSE(hibernate.showBrowse);
  EXPECT_TRUE(hibernate.showWakeTime);
  EXPECT_FALSE(hibernate.showBackupTarget);

  const TaskTypePresentation backupFolder = PresentTaskType(kBackupFolder, 10);
  EXPECT_EQ(backupFolder.argumentLabel, "源文件夹：");
  EXPECT_TRUE(backupFolder.showBackupTarget);
  EXPECT_EQ(backupFolder.browseFolderPrompt, "选择需要备份的源文件夹。");

  const TaskTypePresentation shutDown = PresentTaskType(10, 10);
  EXPECT_EQ(shutDown.argumentLabel, "属性：");
  EXPECT_TRUE(shutDown.presets.empty());
  EXPECT_EQ(shutDown.argumentText, "");
  EXPECT_FALSE(shutDown.argumentInUse);  // the box means nothing for it
  EXPECT_TRUE(reminder.argumentInUse);
  EXPECT_FALSE(reminder.browseInUse);     // a file name is no reminder
  EXPECT_TRUE(backupFolder.browseInUse);

  EXPECT_EQ(PresentTaskType(14, 6).argumentText, "本地连接");
  EXPECT_EQ(PresentTaskType(15, 9).argumentText, "本地连接");
  EXPECT_EQ(PresentTaskType(14, 10).argumentText, "以太网");
}

TEST(TaskEditorBrowseTest, CarriesTheSourceFolderNameIntoTheTarget) {
  struct Case {
    int type;
    const char *chosen, *source, *target;
  };
  const Case cases[] = {
      {kBackupFolder, "E:\\bak", "D:\\work\\docs", "E:\\bak\\docs"},
      {kBackupFolder, "E:\\", "D:\\work\\docs", "E:\\docs"},
      {kBackupFolder, "E:\\bak", "D:\\work\\docs\\", "E:\\bak\\docs"},
      {kBackupFolder, "E:\\bak", "docs", "E:\\bak"},  // nothing to carry over
      {kBackupFolder, "E:\\bak", "D:\\", "E:\\bak"},
      {kBackupFolder, "", "D:\\work\\docs", ""},      // cancelled
      {kBackupFile, "E:\\bak", "D:\\work\\a.txt", "E:\\bak"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackupTargetFor(c.type, c.chosen, c.source), c.target) << c.chosen << " " << c.source;
  }
}

TEST(TaskEditorUptimeTest, CountsHoursPastADay) {
  // 90,061,000 ms is 90,061 s, which is 25 h 1 min 1 s. Hours do not wrap at 24, and 999 ms
  // truncates to 0 s.
  EXPECT_EQ(UptimeLabelText(90061000), "已开机时间:25时1分1秒");
  EXPECT_EQ(UptimeLabelText(999), "已开机时间:0时0分0秒");
}

// Three tasks, in slots 1 to 3, are stored under TaskValueName letters A to D: schedule, type,
// argument and state. Slot 3 is disabled. TaskNum and settings.taskCount both say 3.
class TaskEditorWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int slot = 1; slot <= 3; ++slot) {
      const std::string n = std::to_string(slot);
      key.values[TaskValueName('A', slot)] = "每天" + n + "时0分";
      key.values[TaskValueName('B', slot)] = std::string("提醒");
      key.values[TaskValueName('C', slot)] = "task " + n;
      key.values[TaskValueName('D', slot)] = std::string(slot == 3 ? "禁用" : "启用");
    }
    key.values["TaskNum"] = 3;
    settings.taskCount = 3;
  }

  MemoryStore key;
  Settings settings;
  // Declared after key and settings, so they are already built when the store is constructed over
  // them.
  TaskStore store{key, settings};
  const ComposedTask edited{"每周1日8时0分", "打开文件", "c:\\new"};
};

TEST_F(TaskEditorWriteTest, WritesOnlyTheTaskTheEditorWasOpenedFor) {
  // Each EditedTask holds the slot its editor was opened for. Only third and first hear of the
  // delete; firstToo is told of an import instead.
  EditedTask third(3), first(1), firstToo(1);
  store.DeleteTask(1);
  for (EditedTask* editor : {&third, &first}) editor->TaskDeleted(1);

  // The third task moved down to slot 2; slot 3 is no more.
  EXPECT_EQ(WriteEditorTask(store, &third, edited), 2);
  EXPECT_EQ(key.ReadText("A2"), "每周1日8时0分");
  // The write keeps the moved task's stored state, because ComposedTask carries none.
  EXPECT_EQ(key.ReadText("D2"), "禁用");
  // The old second task moved down into slot 1.
  EXPECT_EQ(key.ReadText("A1"), "每天2时0分");
  EXPECT_FALSE(key.HasValue("A3"));

  // The deleted task, every task after an import that replaced them, and a
  // slot past the count: nothing is written.
  firstToo.AllTasksReplaced();
  EditedTask pastTheCount(3);
  const Values before = key.values;
  for (const EditedTask* gone : {&first, &firstToo, &pastTheCount}) {
    EXPECT_EQ(WriteEditorTask(store, gone, edited), std::nullopt);
    EXPECT_EQ(key.values, before);
  }

  // With no target, the task is appended. After the delete the count was 2, so it goes into slot
  // 3, enabled, and the count returns to 3.
  EXPECT_EQ(WriteEditorTask(store, nullptr, edited), 3);
  EXPECT_EQ(key.ReadText("D3"), "启用");
  EXPECT_EQ(settings.taskCount, 3);
}

TEST(TaskEditorTargetTest, FollowsDeletesOfOtherTasks) {
  // For an editor on slot 5, deleting 6 leaves it at 5, while deleting 1 or 4 shifts it to 4.
  // Deleting 5 itself leaves no slot.
  const std::pair<int, std::optional<int>> cases[] = {{6, 5}, {1, 4}, {4, 4}, {5, std::nullopt}};
  for (const auto& [deleted, slot] : cases) {
    EditedTask task(5);
    task.TaskDeleted(deleted);
    EXPECT_EQ(task.slot(), slot) << deleted;
  }
}

TEST_F(TaskEditorWriteTest, ARefusedWriteLeavesTheTaskAsItWas) {
  const Values before = key.values;
  EditedTask second(2);
  // C2 is refused while editing slot 2. B4 and D4 are refused while appending, which would fill
  // slot 4.
  for (const char* refused : {"C2", "B4", "D4"}) {
    SCOPED_TRACE(refused);
    key.failWritesTo = refused;
    const EditedTask* target = std::string_view(refused).ends_with('2') ? &second : nullptr;
    EXPECT_EQ(ErrorText([&] { WriteEditorTask(store, target, edited); }),
              std::string("Failed to set data for '") + refused + "'");
    // Values written before the refusal were taken back, and the count was not raised.
    EXPECT_EQ(key.values, before);
    EXPECT_EQ(settings.taskCount, 3);
  }
}

TEST_F(TaskEditorWriteTest, ARefusedWriteThatCannotBeTakenBackSaysSo) {
  EditedTask second(2);
  key.writesLeft = 2;  // A2 and B2 are emptied, C2 is refused and so is every restore
  EXPECT_EQ(ErrorText([&] { WriteEditorTask(store, &second, edited); }),
            "保存任务失败，原来的任务未能全部恢复。\nFailed to set data for 'C2'");
  EXPECT_EQ(settings.taskCount, 3);
}

}  // namespace
}  // namespace zorvik
