/*
 * Tests the task store against MemoryStore, an in-memory key whose writes can be refused for one
 * named value (failWritesTo) or once a number of writes is used up (writesLeft). Each slot is held
 * as four values whose names TaskValueName builds from a letter A to D and the slot number, beside
 * a TaskNum count. The fixture binds a TaskStore to that key and to a Settings copy, so every test
 * can check both what the key holds and what the copies hold. Cases cover defaults and repairs on
 * load, reading, appending, replacing and deleting tasks (including deletes cut short at any
 * write), and converting the shutdown countdown between minute text and whole seconds.
 */
#include "task_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "error.h"
#include "error_text.h"

namespace zorvik {
namespace {

using Values = decltype(MemoryStore::values);

// One slot's four values in letter order; ExpectOnlyWholeTasks matches them to a read task's
// schedule, type, argument and enable flag in that order.
struct Slot {
  std::string a, b, c, d;
};

// The slots the delete tests move around; `unused` has no schedule.
const Slot s1{"每天1时0分", "提醒", "one", "启用"};
const Slot s2{"每天2时0分", "打开文件", "two", "禁用"};
// An empty schedule makes ReadAllTasks skip the slot, yet DeleteTask still moves its values down
// like any other slot's.
const Slot unused{"", "提醒", "stale", ""};
const Slot s4{"每天4时0分", "关闭计算机", "", "启用"};

// A key holding `slots` as slots 1..n and taskCount, with the copies loaded.
class TaskStoreTest : public ::testing::Test {
 protected:
  // Replaces the whole key, so any settings values written before are gone; of the copies only
  // taskCount is set, and the others keep whatever they held.
  void PutSlots(const std::vector<Slot>& slots) {
    key.values = SlotValues(slots);
    settings.taskCount = static_cast<int>(slots.size());
  }

  // Slot n comes from index n-1, so slots are numbered from 1; TaskNum is stored as a 32-bit
  // integer so that the map compares equal with what the store itself writes.
  static Values SlotValues(const std::vector<Slot>& slots) {
    Values values;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      values[TaskValueName('A', n)] = slots[i].a;
      values[TaskValueName('B', n)] = slots[i].b;
      values[TaskValueName('C', n)] = slots[i].c;
      values[TaskValueName('D', n)] = slots[i].d;
    }
    values["TaskNum"] = static_cast<std::int32_t>(slots.size());
    return values;
  }

  // Declared before the store, because members are built in declaration order and the store is
  // built from the key and the settings; later changes to either are seen by the store, as the
  // tests that edit them after construction rely on.
  MemoryStore key;
  Settings settings;
  TaskStore store{key, settings};
};

// A missing value reads as an empty text but fails as an integer, and reading either type as the
// other fails by name.
TEST(MemoryStoreTest, ReadsAndWritesLikeTheRegistry) {
  MemoryStore key;
  key.values["text"] = std::string("x");
  key.values["number"] = std::int32_t{7};

  EXPECT_EQ(key.ReadText("missing"), "");
  EXPECT_EQ(ErrorText([&] { key.ReadInteger("missing"); }), "Failed to get data for 'missing'");
  EXPECT_EQ(ErrorText([&] { key.ReadInteger("text"); }), "Invalid data type for 'text'");
  EXPECT_EQ(ErrorText([&] { key.ReadText("number"); }), "Invalid data type for 'number'");

  key.WriteText("number", "now text");  // a write replaces the other type
  EXPECT_EQ(key.ReadText("number"), "now text");

  // A refused write leaves no value behind, whichever type was written, and writes to other names
  // still go through.
  key.failWritesTo = "locked";
  EXPECT_EQ(ErrorText([&] { key.WriteText("locked", "a"); }), "Failed to set data for 'locked'");
  EXPECT_EQ(ErrorText([&] { key.WriteInteger("locked", 1); }), "Failed to set data for 'locked'");
  EXPECT_FALSE(key.HasValue("locked"));
  key.WriteInteger("other", 1);
  EXPECT_EQ(key.ReadInteger("other"), 1);

  // Deleting a name that was never there raises no error.
  key.DeleteValue("never there");
  key.DeleteValue("text");
  EXPECT_FALSE(key.HasValue("text"));
}

TEST_F(TaskStoreTest, LoadSettingsOnAnEmptyKeyWritesEveryDefault) {
  settings = {1, "old", 5, 9, 0, true, 30, {}};  // copies start over whatever they held

  // An empty list means no stored value was reset for having the wrong type; on an empty key every
  // value is simply missing and takes its default.
  EXPECT_TRUE(store.LoadSettings().empty());

  // The hotkeys come with Ctrl: bare F10 and F11 are every other program's.
  const Values expected = {{"shutapp", 0},       {"soundpath", std::string()}, {"tishi", 60},
                           {"TaskNum", 0},       {"kaiji", 0},                  {"rejian", 1},
                           {"CatchUpMissed", 0}, {"WarnAheadMinutes", 5}};
  EXPECT_EQ(key.values, expected);
  EXPECT_EQ(settings.closeProgramsBeforeStandby, 0);
  EXPECT_EQ(settings.warningSoundPath, "");
  EXPECT_EQ(settings.countdownSeconds, 60);
  EXPECT_EQ(settings.taskCount, 0);
  EXPECT_EQ(settings.ctrlOnHotkeys, 1);
  EXPECT_FALSE(settings.catchUpMissedRuns);
  EXPECT_EQ(settings.warnAheadMinutes, 5);
}

// A store that already holds the hotkey choice keeps it, bare keys included.
TEST_F(TaskStoreTest, LoadSettingsKeepsAStoredHotkeyChoice) {
  // Both values are tried because the default is 1: only a stored 0 shows that a present value is
  // not replaced by the default.
  for (const std::int32_t stored : {0, 1}) {
    key.values = {{"rejian", stored}};
    store.LoadSettings();
    EXPECT_EQ(settings.ctrlOnHotkeys, stored);
    EXPECT_EQ(key.ReadInteger("rejian"), stored);
  }
}

TEST_F(TaskStoreTest, LoadSettingsReadsExistingValuesWithoutRewritingThem) {
  // Slots 2 to 4 hold empty texts, present though unused, so a TaskNum of 4 fits the slots and is
  // kept.
  key.values = SlotValues({{"每天1时0分", "提醒", "", "启用"}, {}, {}, {}});
  key.values.insert({{"shutapp", 1}, {"soundpath", std::string("c:\\a.wav")}, {"tishi", 90},
                     {"kaiji", 1},   {"rejian", 1}});
  key.failWritesTo = "tishi";  // any write of an existing value would surface

  EXPECT_TRUE(store.LoadSettings().empty());
  EXPECT_EQ(settings.closeProgramsBeforeStandby, 1);
  EXPECT_EQ(settings.warningSoundPath, "c:\\a.wav");
  EXPECT_EQ(settings.countdownSeconds, 90);
  EXPECT_EQ(settings.taskCount, 4);
  EXPECT_EQ(settings.ctrlOnHotkeys, 1);
  // The boot-time option comes from the stored kaiji value of 1.
  EXPECT_EQ(store.ReadShowBootTime(), 1);
}

// Every value but shutapp and TaskNum has the wrong type here; TaskNum is 2 and both A values are
// present, so it fits and is kept.
TEST_F(TaskStoreTest, LoadSettingsResetsWrongTypedValuesAndNamesThem) {
  key.values = {{"shutapp", 1},
                {"soundpath", 3},                   // a number where a path belongs
                {"tishi", std::string("90")},       // hand-edited as text
                {"TaskNum", 2},
                {"kaiji", std::string("yes")},
                {"rejian", std::string("1")},
                {"CatchUpMissed", std::string("1")},
                {"WarnAheadMinutes", std::string("10")},
                {"A1", std::string()},
                {"A2", std::string()}};

  // Only settings names are listed; TaskNum is never among them, since a count that needs repair
  // is reported through taskCountRepair instead.
  EXPECT_EQ(store.LoadSettings(), (std::vector<std::string>{"soundpath", "tishi", "kaiji", "rejian", "CatchUpMissed",
                                                            "WarnAheadMinutes"}));

  // rejian was stored as text "1" and is reset to the integer default 1, so the value looks the
  // same but its type has changed.
  const Values expected = {{"shutapp", 1},       {"soundpath", std::string()}, {"tishi", 60},
                           {"TaskNum", 2},       {"kaiji", 0},                 {"rejian", 1},
                           {"CatchUpMissed", 0}, {"WarnAheadMinutes", 5},      {"A1", std::string()},
                           {"A2", std::string()}};
  EXPECT_EQ(key.values, expected);
  EXPECT_EQ(settings.closeProgramsBeforeStandby, 1);
  EXPECT_EQ(settings.warningSoundPath, "");
  EXPECT_EQ(settings.countdownSeconds, 60);
  EXPECT_EQ(settings.taskCount, 2);
  EXPECT_EQ(settings.ctrlOnHotkeys, 1);
}

TEST_F(TaskStoreTest, LoadSettingsStopsAtARefusedWrite) {
  key.failWritesTo = "tishi";
  EXPECT_EQ(ErrorText([&] { store.LoadSettings(); }), "Failed to set data for 'tishi'");
  // Values before the failure stay written; later ones were never reached.
  EXPECT_TRUE(key.HasValue("soundpath"));
  // The default of TaskNum is written after tishi, so the refused write stops it.
  EXPECT_FALSE(key.HasValue("TaskNum"));
}

// Going by these cases, a stored count stands when it is zero or its own slot has a schedule;
// otherwise it becomes the number of slots present counting up from 1. For example 5 over slots 1,
// 2 and 4 gives 2, while 3 over slots 1 and 3 stays 3.
TEST_F(TaskStoreTest, LoadSettingsReplacesATaskCountThatDoesNotFitTheSlots) {
  using Found = TaskCountRepair::Found;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    std::optional<MemoryStore::Value> stored;
    std::vector<int> slots;  // the slots whose schedule value is present
    std::int32_t count;
    // The kind found, the number found (0 when it was not a number or was missing), and the count
    // written in its place.
    std::optional<TaskCountRepair> repair;
  };
  const Case cases[] = {
      {"negative", -1, {1, 2}, 2, TaskCountRepair{Found::Number, -1, 2}},
      {"past the slots", 5, {1, 2, 3}, 3, TaskCountRepair{Found::Number, 5, 3}},
      {"millions, walked only as far as the slots go", 1000000, {1, 2, 3}, 3,
       TaskCountRepair{Found::Number, 1000000, 3}},
      {"the largest integer", kMax, {1}, 1, TaskCountRepair{Found::Number, kMax, 1}},
      {"text", std::string("3"), {1, 2}, 2, TaskCountRepair{Found::NotANumber, 0, 2}},
      {"missing beside tasks", std::nullopt, {1, 2}, 2, TaskCountRepair{Found::Missing, 0, 2}},
      {"counting stops at the first missing slot", 5, {1, 2, 4}, 2, TaskCountRepair{Found::Number, 5, 2}},
      {"missing on a new key is the default", std::nullopt, {}, 0, std::nullopt},
      {"a missing slot below the last is an unused one", 3, {1, 3}, 3, std::nullopt},
      {"slots past the count stay past it", 1, {1, 2}, 1, std::nullopt},
      {"zero", 0, {}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    key.values.clear();
    for (int slot : c.slots) {
      // Only the schedule and type values are written, so the rest of each slot is missing.
      key.values[TaskValueName('A', slot)] = "每天" + std::to_string(slot) + "时0分";
      key.values[TaskValueName('B', slot)] = std::string("提醒");
    }
    if (c.stored) key.values["TaskNum"] = *c.stored;

    // Even a TaskNum stored as text is not listed here; its repair shows only in taskCountRepair.
    EXPECT_TRUE(store.LoadSettings().empty());
    EXPECT_EQ(settings.taskCount, c.count);
    EXPECT_EQ(key.ReadInteger("TaskNum"), c.count);
    EXPECT_EQ(store.taskCountRepair(), c.repair);
    // Slots below the count that are missing are skipped: with count 3 over slots 1 and 3, two
    // tasks are read.
    EXPECT_EQ(static_cast<std::int32_t>(store.ReadAllTasks().size()), std::min<std::int32_t>(c.count, c.slots.size()));
  }
}

TEST(TaskCountNoticeTest, SaysWhatTheCountWasAndIsNow) {
  using Found = TaskCountRepair::Found;
  const std::pair<TaskCountRepair, const char*> cases[] = {
      {{Found::Number, -1, 2}, "任务数 TaskNum 原为 -1，与实有的任务不符，已改为 2。"},
      {{Found::NotANumber, 0, 3}, "任务数 TaskNum 原来不是整数，已改为实有的任务数 3。"},
      {{Found::Missing, 0, 1}, "任务数 TaskNum 原来不存在，已改为实有的任务数 1。"},
  };
  // A number found is named in the notice; the other two kinds say it was not an integer or did
  // not exist.
  for (const auto& [repair, text] : cases) EXPECT_EQ(TaskCountNotice(repair), text);
}

// Slot 2 has no schedule and is skipped, though its other values stay readable; A4 lies past
// TaskNum 3 and is never read.
TEST_F(TaskStoreTest, ReadAllTasksSkipsUnusedSlotsAndStopsAtTaskNum) {
  PutSlots({{"每天1时0分", "提醒", "a", "启用"},
            {"", "提醒", "left over", "启用"},
            {"每天3时0分", "关闭计算机", "", ""}});
  key.values["A4"] = std::string("每天4时0分");  // beyond taskCount

  EXPECT_EQ(store.ReadAllTasks(), (std::vector<TaskRecord>{{1, "每天1时0分", "提醒", "a", "启用"},
                                                           {3, "每天3时0分", "关闭计算机", "", ""}}));
  EXPECT_EQ(store.ReadTaskValue('C', 2), "left over");
  // A value that is missing reads as an empty text, even past the count.
  EXPECT_EQ(store.ReadTaskValue('D', 9), "");
}

// The new slot is numbered count plus one, even after an unused slot, and always gets the enabled
// flag 启用.
TEST_F(TaskStoreTest, AppendTaskAddsAnEnabledSlotAfterTheLast) {
  PutSlots({{"a", "b", "c", "禁用"}, {"", "", "", ""}});

  EXPECT_EQ(store.AppendTask("每天22时30分", "关闭计算机", ""), 3);

  Values expected = SlotValues({{"a", "b", "c", "禁用"}, {"", "", "", ""}, {"每天22时30分", "关闭计算机", "", "启用"}});
  EXPECT_EQ(key.values, expected);
  EXPECT_EQ(settings.taskCount, 3);
}

// The appended slot lies past both the copied count and every slot present in the key: a copy of 1
// over slots 1 to 3 gives 4.
TEST_F(TaskStoreTest, AppendTaskNeverWritesOverAnotherTask) {
  struct Case {
    const char* name;
    std::int32_t count;     // the copy
    std::vector<int> slots;  // slots present in the key
    int appended;
  };
  const Case cases[] = {
      {"slots past the count are counted again", 1, {1, 2, 3}, 4},
      {"a negative copy starts at slot 1", -5, {}, 1},
      {"a negative copy does not land on slot 1", -5, {1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    key.values.clear();
    for (int slot : c.slots) {
      for (char letter : {'A', 'B', 'C', 'D'}) key.values[TaskValueName(letter, slot)] = "old " + std::to_string(slot);
    }
    settings.taskCount = c.count;
    const Values before = key.values;

    EXPECT_EQ(store.AppendTask("x", "y", "z"), c.appended);

    // Each value held before must be unchanged, so no earlier slot was written over.
    for (const auto& [name, value] : before) EXPECT_EQ(key.values[name], value) << name;
    EXPECT_EQ(key.ReadText(TaskValueName('A', c.appended)), "x");
    EXPECT_EQ(key.ReadInteger("TaskNum"), c.appended);
    EXPECT_EQ(settings.taskCount, c.appended);
  }
}

// One more slot would not fit in a 32-bit count, so the append is refused before any write.
TEST_F(TaskStoreTest, AppendTaskRefusesASlotPastTheLargestCount) {
  settings.taskCount = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(ErrorText([&] { store.AppendTask("x", "y", "z"); }), "任务数已达上限，不能再添加任务。");
  EXPECT_TRUE(key.values.empty());
  EXPECT_EQ(settings.taskCount, std::numeric_limits<std::int32_t>::max());
}

// When the TaskNum write is refused, neither the new slot's schedule nor a raised copy of the
// count is left behind.
TEST_F(TaskStoreTest, AppendTaskKeepsTheCountWhenTheCountIsRefused) {
  PutSlots({{"a", "b", "c", "启用"}});
  key.failWritesTo = "TaskNum";
  EXPECT_EQ(ErrorText([&] { store.AppendTask("x", "y", "z"); }), "Failed to set data for 'TaskNum'");
  EXPECT_EQ(settings.taskCount, 1);
  EXPECT_FALSE(key.HasValue("A2"));
}

// Only the schedule, type and argument are rewritten; the flag stays unless it is missing or
// empty, in which case it becomes 启用, and TaskNum does not change.
TEST_F(TaskStoreTest, ReplaceTaskRewritesTheTextsAndKeepsTheFlag) {
  struct Case {
    const char* name;
    std::optional<std::string> flagBefore;
    std::string flagAfter;
  };
  const Case cases[] = {
      {"disabled stays disabled", "禁用", "禁用"},
      {"enabled stays enabled", "启用", "启用"},
      {"missing flag becomes enabled", std::nullopt, "启用"},
      {"empty flag becomes enabled", "", "启用"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutSlots({{"keep", "keep", "keep", "启用"}, {"每天1时0分", "提醒", "old", "x"}});
    if (c.flagBefore) key.values["D2"] = *c.flagBefore; else key.values.erase("D2");

    store.ReplaceTask(2, "每周1日8时0分", "打开文件", "c:\\new.txt");

    EXPECT_EQ(key.values, SlotValues({{"keep", "keep", "keep", "启用"},
                                      {"每周1日8时0分", "打开文件", "c:\\new.txt", c.flagAfter}}));
    EXPECT_EQ(settings.taskCount, 2);
  }
}

// Each slot above the deleted one moves down one place, the top slot's values go, and the count
// drops by one; slot 0 or a slot past the count changes nothing.
TEST_F(TaskStoreTest, DeleteTaskClosesTheGap) {
  struct Case {
    const char* name;
    std::vector<Slot> before;
    int slot;
    std::vector<Slot> after;
  };
  const Case cases[] = {
      {"first of three", {s1, s2, s4}, 1, {s2, s4}},
      {"last copies nothing", {s1, s2, s4}, 3, {s1, s2}},
      {"middle", {s1, s2, s4}, 2, {s1, s4}},
      {"an unused slot moves down like any other", {s1, unused, s4}, 1, {unused, s4}},
      {"the only slot", {s1}, 1, {}},
      {"slot 0 deletes nothing", {s1, s2}, 0, {s1, s2}},
      {"slot past TaskNum deletes nothing", {s1, s2}, 3, {s1, s2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutSlots(c.before);
    store.DeleteTask(c.slot);
    EXPECT_EQ(key.values, SlotValues(c.after));
    EXPECT_EQ(settings.taskCount, static_cast<int>(c.after.size()));
  }
}

TEST_F(TaskStoreTest, DeleteTaskCopiesValuesAsText) {
  // A missing value above the deleted slot arrives as an empty text, so the
  // slot below ends up with all four values.
  PutSlots({{"a", "b", "c", "启用"}, {"x", "y", "z", "禁用"}});
  key.values.erase("C2");
  store.DeleteTask(1);
  EXPECT_EQ(key.values, SlotValues({{"x", "y", "", "禁用"}}));
}

// The task values and the count, without the settings around them.
Values TaskValues(const MemoryStore& key) {
  Values tasks;
  for (const auto& [name, value] : key.values) {
    const bool slotValue = name.size() > 1 && std::string_view("ABCD").find(name[0]) != std::string_view::npos &&
                           name.find_first_not_of("0123456789", 1) == std::string::npos;
    if (slotValue || name == "TaskNum") tasks.emplace(name, value);
  }
  return tasks;
}

// The tasks as every version of the program has read them: slots 1..TaskNum
// with a schedule. None may ever mix two tasks.
void ExpectOnlyWholeTasks(MemoryStore& key, const std::vector<Slot>& original) {
  Settings copies;
  copies.taskCount = key.ReadInteger("TaskNum");
  for (const TaskRecord& task : TaskStore(key, copies).ReadAllTasks()) {
    const bool whole = std::any_of(original.begin(), original.end(), [&](const Slot& s) {
      return s.a == task.scheduleText && s.b == task.taskTypeName && s.c == task.taskArgument && s.d == task.enableFlag;
    });
    EXPECT_TRUE(whole) << "slot " << task.slot << ": " << task.scheduleText << "|" << task.taskTypeName << "|"
                       << task.taskArgument << "|" << task.enableFlag;
  }
}

// A full delete is first run with 1000 writes allowed to count the writes it makes; each shorter
// run is then cut short after n of them, and the start after it after m writes, until one start
// gets through.
TEST_F(TaskStoreTest, ADeleteCutShortAtAnyWriteIsFinishedByTheNextStart) {
  struct Case {
    const char* name;
    std::vector<Slot> before;
    int slot;
    std::vector<Slot> after;
  };
  const Case cases[] = {
      {"first of three", {s1, s2, s4}, 1, {s2, s4}},
      {"middle", {s1, s2, s4}, 2, {s1, s4}},
      {"last", {s1, s2, s4}, 3, {s1, s2}},
      {"an unused slot moving down", {s1, unused, s4}, 1, {unused, s4}},
      {"the only slot", {s1}, 1, {}},
  };
  for (const Case& c : cases) {
    PutSlots(c.before);
    key.writesLeft = 1000;
    store.DeleteTask(c.slot);
    // writesLeft counts down with each write, so what was used is the difference from 1000.
    const int writes = 1000 - *key.writesLeft;

    // Stopped after n writes; the start after it may be stopped after m
    // writes in turn, until one start gets through.
    for (int n = 0; n <= writes; ++n) {
      // There is no bound on m: the loop ends once m is large enough for the start to finish.
      for (int m = 0;; ++m) {
        SCOPED_TRACE(std::string(c.name) + ", stopped after " + std::to_string(n) + " writes, the start after " +
                     std::to_string(m));
        PutSlots(c.before);
        key.writesLeft = n;
        try {
          store.DeleteTask(c.slot);
        } catch (const Error&) {
        }
        ExpectOnlyWholeTasks(key, c.before);

        key.writesLeft = m;
        // A fresh copy for the start, whose count is checked below against the expected slots.
        Settings copies;
        bool started = true;
        try {
          TaskStore(key, copies).LoadSettings();
        } catch (const Error&) {
          started = false;
        }
        ExpectOnlyWholeTasks(key, c.before);
        // With no limit set, the key accepts every write.
        key.writesLeft.reset();
        if (!started) {
          TaskStore restarted(key, copies);
          restarted.LoadSettings();
          // The start that finishes the delete leaves a count that fits the slots, so there is
          // nothing left to report as repaired.
          EXPECT_EQ(restarted.taskCountRepair(), std::nullopt);
        }

        // With no write made the key is untouched; after even one write, the delete must end up
        // complete once a start gets through.
        const std::vector<Slot>& expected = n == 0 ? c.before : c.after;
        EXPECT_EQ(TaskValues(key), SlotValues(expected));
        EXPECT_EQ(copies.taskCount, static_cast<int>(expected.size()));
        EXPECT_FALSE(key.HasValue(kDeleteJournalValue));
        if (started) break;
      }
    }
  }
}

// Four writes let the delete of slot 1 begin and then fail; the next DeleteTask finishes that
// deletion first.
TEST_F(TaskStoreTest, ADeleteRefusedHalfWayIsFinishedByTheNextDelete) {
  const Slot s3{"每天3时0分", "关闭计算机", "", "启用"};
  const std::pair<int, const char*> cases[] = {
      {1, "no error"},  // the same slot again: that deletion is the one finished
      {2, "上一次删除任务没有完成，现已完成，任务的序号因此有变。请关闭设置窗口后重新打开，再删除任务。"},
  };
  for (const auto& [slot, message] : cases) {
    SCOPED_TRACE(slot);
    PutSlots({s1, s2, s3});
    key.writesLeft = 4;
    // rfind at position 0 tests only that the message begins with the refused-write text, whatever
    // name follows.
    EXPECT_EQ(ErrorText([&] { store.DeleteTask(1); }).rfind("Failed to set data for ", 0), 0u);
    key.writesLeft.reset();
    // The failed delete leaves the copied count at 3.
    EXPECT_EQ(settings.taskCount, 3);

    // Asked again for slot 1, the finished deletion is that request and no error follows; asked
    // for slot 2, the numbering has shifted, so slot 2 is left alone and the message says so; the
    // key ends with s2 and s3 either way.
    EXPECT_EQ(ErrorText([&] { store.DeleteTask(slot); }), message);
    EXPECT_EQ(TaskValues(key), SlotValues({s2, s3}));
    EXPECT_EQ(settings.taskCount, 2);
    EXPECT_FALSE(key.HasValue(kDeleteJournalValue));
  }
}

// A leftover journal that is not text, cannot be read, or does not fit the slots and count is
// dropped on load, and the tasks and count stay as they were.
TEST_F(TaskStoreTest, ADeleteJournalThatDoesNotFitTheKeyIsDropped) {
  const std::vector<Slot> slots = {{"每天1时0分", "提醒", "one", "启用"}, {"每天2时0分", "提醒", "two", "启用"}};
  const std::pair<const char*, MemoryStore::Value> cases[] = {
      {"not a journal", std::string("x")},
      {"not a text", 7},
      {"past its own last slot", std::string("1,5,2")},
      {"a count since changed by another program", std::string("1,2,9")},
  };
  for (const auto& [name, journal] : cases) {
    SCOPED_TRACE(name);
    PutSlots(slots);
    key.values[std::string(kDeleteJournalValue)] = journal;
    store.LoadSettings();
    EXPECT_EQ(TaskValues(key), SlotValues(slots));
    EXPECT_EQ(settings.taskCount, 2);
    EXPECT_FALSE(key.HasValue(kDeleteJournalValue));
  }
}

TEST_F(TaskStoreTest, SetTaskEnabledWritesTheFlag) {
  PutSlots({{"a", "b", "c", "启用"}});
  store.SetTaskEnabled(1, "禁用");
  EXPECT_EQ(store.ReadTaskValue('D', 1), "禁用");
}

// Minutes become seconds, times 60, with halves rounded to even; an empty text gives 60 seconds.
TEST(CountdownSecondsFromMinutesTest, ConvertsAndRoundsHalvesToEven) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"1.5", 90},
      {"0", 0},
      {"", 60},
      {"1", 60},
      // Exact halves, which binary floating point gets wrong either way.
      {"0.025", 2},   // 1.5
      {"0.075", 4},   // 4.5
      {"0.125", 8},   // 7.5
      {"0.175", 10},  // 10.5
      {"0.0083333333333333333333", 0},  // just under a half
      {"0.0083333333333333333334", 1},  // just over
      // What the runtime's conversion accepts around the digits.
      {" 2 ", 120},
      {"+1e1", 600},
      {"2.5E-1", 15},
      {"1.", 60},
      {".5", 30},
      {"-0.5", -30},
      {"0001.50", 90},
      {"1e-400", 0},
      {"0e999999999999", 0},
      {"35791394", 2147483640},
  };
  for (const auto& [text, seconds] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CountdownSecondsFromMinutes(text), seconds);
  }
}

TEST(CountdownSecondsFromMinutesTest, RejectsWhatIsNotANumber) {
  // A leading space is accepted but a tab is not; "1e300" and "-1e10" convert but fall outside the
  // 32-bit range once multiplied by 60.
  const char* cases[] = {"abc", ".", "1e", "1,5", "1.5.", "\t1", "e5", "--1", "  ", "1 5",
                         "0x10", "35791395", "1e300", "-1e10"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ErrorText([&] { CountdownSecondsFromMinutes(text); }),
              std::string("'") + text + "' is not a valid floating point value");
  }
}

// Empty text, non-numbers and values outside 1 second to 24 hours each get their own message.
// "0.01" is 0.6 seconds and rounds up to 1, so it passes; "0.001" is 0.06 and rounds to 0; "1440"
// is exactly 86400 seconds.
TEST(CountdownMinutesProblemTest, RefusesWhatCannotBeACountdown) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"", "请填写关机前等待的分钟数"},
      {".", "关机前等待的分钟数只能是数字，如 1 或 0.5"},
      {"1..5", "关机前等待的分钟数只能是数字，如 1 或 0.5"},
      {"0", "关机前等待时间应在1秒到24小时之间"},
      {"0.001", "关机前等待时间应在1秒到24小时之间"},  // rounds to no second at all
      {"1441", "关机前等待时间应在1秒到24小时之间"},
      {"0.01", std::nullopt},
      {"1440", std::nullopt},
      {"2.5", std::nullopt},
  };
  for (const auto& [text, problem] : cases) EXPECT_EQ(CountdownMinutesProblem(text), problem) << text;
}

// General format with 15 significant digits: 100 seconds is 1.666... minutes, shown as
// "1.66666666666667"; whole minutes show with no decimal point.
TEST(CountdownMinutesTextTest, ShowsGeneralFormatWithFifteenDigits) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {90, "1.5"}, {100, "1.66666666666667"}, {60, "1"},   {0, "0"},
      {1, "0.0166666666666667"}, {6000, "100"}, {-90, "-1.5"}, {2147483640, "35791394"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(CountdownMinutesText(seconds), text) << seconds;
  }
}

// The text is worked out without floating point; it must match the
// runtime's own formatting of seconds / 60.0 for every count of seconds.
TEST(CountdownMinutesTextTest, MatchesTheRuntimesFormattingOfTheQuotient) {
  const auto expected = [](std::int32_t seconds) {
    char buffer[64];
    // The reference is the standard library's general formatting of the double quotient at 15
    // digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds / 60.0, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
  };
  std::vector<std::int32_t> samples;
  // Every count in a dense range around zero, then a wide stride over the whole 32-bit range, then
  // the first 120 counts at each end.
  for (std::int32_t s = -100000; s <= 100000; ++s) samples.push_back(s);
  for (std::int64_t s = std::numeric_limits<std::int32_t>::min(); s <= std::numeric_limits<std::int32_t>::max();
       s += 999983)  // a prime stride, to land on every remainder
    samples.push_back(static_cast<std::int32_t>(s));
  for (std::int32_t edge = 0; edge < 120; ++edge) {
    samples.push_back(std::numeric_limits<std::int32_t>::max() - edge);
    samples.push_back(std::numeric_limits<std::int32_t>::min() + edge);
  }
  int mismatches = 0;
  for (const std::int32_t seconds : samples) {
    if (CountdownMinutesText(seconds) == expected(seconds)) continue;
    ADD_FAILURE() << seconds << ": " << CountdownMinutesText(seconds) << " instead of " << expected(seconds);
    // Stops after ten mismatches to keep the failure output short.
    if (++mismatches == 10) break;
  }
}

TEST_F(TaskStoreTest, SaveSettingsWritesOptionsAndCopies) {
  store.LoadSettings();
  // Judging by the expected values, the fields map in order to shutapp, the countdown minutes, the
  // sound path, kaiji, rejian, CatchUpMissed and the warn-ahead minutes.
  SettingsInput input{true, "1.5", "c:\\warn.wav", true, true, true, "0"};

  // No notice is returned when the countdown is within range.
  EXPECT_EQ(store.SaveSettings(input), std::nullopt);

  const Values expected = {{"shutapp", 1},       {"soundpath", std::string("c:\\warn.wav")}, {"tishi", 90},
                           {"TaskNum", 0},       {"kaiji", 1},                               {"rejian", 1},
                           {"CatchUpMissed", 1}, {"WarnAheadMinutes", 0}};
  EXPECT_EQ(key.values, expected);
  EXPECT_EQ(settings.closeProgramsBeforeStandby, 1);
  EXPECT_EQ(settings.warningSoundPath, "c:\\warn.wav");
  EXPECT_EQ(settings.countdownSeconds, 90);
  EXPECT_EQ(settings.ctrlOnHotkeys, 1);
  EXPECT_TRUE(settings.catchUpMissedRuns);
  EXPECT_EQ(settings.warnAheadMinutes, 0);

  // An empty countdown text saves the 60-second default.
  input = {false, "", "c:\\warn.wav", false, false, false, "60"};
  EXPECT_EQ(store.SaveSettings(input), std::nullopt);
  EXPECT_EQ(key.ReadInteger("kaiji"), 0);
  EXPECT_EQ(key.ReadInteger("tishi"), 60);
  EXPECT_EQ(key.ReadInteger("CatchUpMissed"), 0);
  EXPECT_EQ(key.ReadInteger("WarnAheadMinutes"), 60);
  EXPECT_EQ(settings.closeProgramsBeforeStandby, 0);
  EXPECT_EQ(settings.ctrlOnHotkeys, 0);
  EXPECT_FALSE(settings.catchUpMissedRuns);
  EXPECT_EQ(settings.warnAheadMinutes, 60);
}

// The warn-ahead box takes whole minutes up to an hour; the dialog refuses
// anything else at the box, and a save that gets one anyway writes nothing.
TEST_F(TaskStoreTest, WarnAheadMinutesOutsideZeroToAnHourAreRefused) {
  for (const std::string_view good : {"0", "5", "60"}) EXPECT_EQ(WarnAheadMinutesProblem(good), std::nullopt) << good;
  // Leading zeros and leading spaces are refused, besides fractions, negatives and values past 60.
  for (const std::string_view bad : {"61", "-1", "1.5", "abc", "007", " 5"}) {
    EXPECT_EQ(WarnAheadMinutesProblem(bad), "提前提醒的分钟数应为0到60之间的整数，0为不提醒") << bad;
  }
  EXPECT_EQ(WarnAheadMinutesProblem(""), "请填写提前提醒的分钟数，0为不提醒");

  store.LoadSettings();
  const Values before = key.values;
  // The refused warn-ahead count stops the whole save, although every other field differs from
  // what is stored; the copy keeps the default 5 from the load.
  EXPECT_EQ(ErrorText([&] { store.SaveSettings({true, "2", "x", true, true, true, "61"}); }),
            "提前提醒的分钟数应为0到60之间的整数，0为不提醒");
  EXPECT_EQ(key.values, before);
  EXPECT_EQ(settings.warnAheadMinutes, 5);
}

// A count out of range, hand-edited into the store, would warn hours ahead
// or after the fact: it is reset as a wrong type is.
TEST_F(TaskStoreTest, LoadSettingsResetsAWarnAheadOutOfRange) {
  // Each value is an integer, so the type is right; only the range makes it reset to 5 and listed
  // by name.
  for (const std::int32_t stored : {-1, 61, 100000}) {
    key.values = {{"WarnAheadMinutes", stored}};
    EXPECT_EQ(store.LoadSettings(), (std::vector<std::string>{"WarnAheadMinutes"})) << stored;
    EXPECT_EQ(settings.warnAheadMinutes, 5);
    EXPECT_EQ(key.ReadInteger("WarnAheadMinutes"), 5);
  }
  // 60 is the top of the range and is kept without being listed.
  key.values = {{"WarnAheadMinutes", 60}, {"CatchUpMissed", 1}};
  EXPECT_TRUE(store.LoadSettings().empty());
  EXPECT_EQ(settings.warnAheadMinutes, 60);
  EXPECT_TRUE(settings.catchUpMissedRuns);
}

// A countdown that ends before it can be cancelled, or lasts past a day, is
// replaced by the default wherever it comes from, and the user is told.
TEST_F(TaskStoreTest, ACountdownOutOfRangeGivesWayToTheDefault) {
  struct Case {
    std::string minutes;
    std::int32_t saved;
    bool told;
  };
  // "0.01" is 0.6 seconds, rounded to 1, and saved with no notice; "0", "0.001" and "1440.01"
  // (86400.6 seconds) are replaced by 60 and a notice is returned.
  const Case cases[] = {
      {"0", 60, true},      {"0.001", 60, true}, {"0.01", 1, false},
      {"1440", 86400, false}, {"1440.01", 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    const std::optional<std::string> notice = store.SaveSettings({false, c.minutes, "", false, false});
    EXPECT_EQ(key.ReadInteger("tishi"), c.saved);
    EXPECT_EQ(settings.countdownSeconds, c.saved);
    EXPECT_EQ(notice.has_value(), c.told);
  }
  EXPECT_EQ(CountdownReplacedNotice(-60), "关机前等待时间-60秒不在1秒到24小时之间，已改用默认的60秒。");

  // LoadSettings keeps an integer countdown whatever its range; KeepCountdownUsable then writes
  // the default and returns the notice once, and nothing on a second call.
  for (const std::int32_t stored : {-60, 0, 86401, 2147483647}) {
    key.values["tishi"] = stored;
    store.LoadSettings();
    EXPECT_EQ(store.KeepCountdownUsable(), CountdownReplacedNotice(stored));
    EXPECT_EQ(key.ReadInteger("tishi"), 60) << "repaired in the store";
    EXPECT_EQ(settings.countdownSeconds, 60);
    EXPECT_EQ(store.KeepCountdownUsable(), std::nullopt) << "told once";
  }
}

TEST_F(TaskStoreTest, SaveSettingsWritesTheSoundPathOnlyWhenItChanged) {
  // The copy already holds this path and the key was never loaded, so no soundpath value is
  // written at all.
  settings.warningSoundPath = "c:\\same.wav";
  store.SaveSettings({false, "1", "c:\\same.wav", false, false});
  EXPECT_FALSE(key.HasValue("soundpath"));

  // A path that differs from the copy, even an empty one, is written.
  store.SaveSettings({false, "1", "", false, false});
  EXPECT_EQ(key.ReadText("soundpath"), "");
  EXPECT_EQ(settings.warningSoundPath, "");
}

TEST_F(TaskStoreTest, SaveSettingsWithABadCountdownWritesNothing) {
  store.LoadSettings();
  const Values keyBefore = key.values;
  const Settings settingsBefore = settings;

  // The countdown is converted before any write, so a text that is not a number leaves the key and
  // every copy unchanged.
  EXPECT_EQ(ErrorText([&] { store.SaveSettings({true, "abc", "x", true, true}); }),
            "'abc' is not a valid floating point value");
  EXPECT_EQ(key.values, keyBefore);
  EXPECT_EQ(settings.countdownSeconds, settingsBefore.countdownSeconds);
  EXPECT_EQ(settings.warningSoundPath, settingsBefore.warningSoundPath);
  EXPECT_EQ(settings.closeProgramsBeforeStandby, settingsBefore.closeProgramsBeforeStandby);
}

TEST_F(TaskStoreTest, SaveSettingsStopsAtARefusedWrite) {
  store.LoadSettings();
  key.failWritesTo = "shutapp";
  EXPECT_EQ(ErrorText([&] { store.SaveSettings({true, "2", "", true, true}); }),
            "Failed to set data for 'shutapp'");
  // What came before stays written; what comes after is not reached.
  EXPECT_EQ(key.ReadInteger("kaiji"), 1);
  // 2 minutes was saved as 120 seconds before the refused write.
  EXPECT_EQ(key.ReadInteger("tishi"), 120);
  EXPECT_EQ(key.ReadInteger("rejian"), 1);
  // The copy of shutapp keeps the 0 it had from the load when its own write is refused.
  EXPECT_EQ(settings.closeProgramsBeforeStandby, 0);
}

}  // namespace
}  // namespace zorvik
