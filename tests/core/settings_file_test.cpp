/*
 * Tests the settings file from end to end: ComposeSettingsFile writes a store's settings and tasks
 * as key=value lines, DecodeImportFile turns raw file bytes into text, ParseSettingsFile reads
 * that text into SettingsFileData, and ImportSettingsFile writes the result into a TaskStore in
 * Reset or Append mode. Most tests build a MemoryStore and a Settings, wrap both in a TaskStore,
 * and fill them through PutStore so the raw values and the Settings agree before the call under
 * test. Failures are checked through ErrorText, which gives "no error" when its lambda finishes,
 * and MemoryStore's failWritesTo and writesLeft make chosen writes fail so that rollback can be
 * seen. Further tests cover encoding detection, how an older reader sees the export, and the
 * extension added to an export path.
 */
#include "settings_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "error.h"
#include "error_text.h"
#include "store_fixture.h"

namespace zorvik {
namespace {

using Values = decltype(MemoryStore::values);

// Lines joined with `end` after each, the last included.
std::string Lines(std::initializer_list<std::string_view> lines, std::string_view end = "\r\n") {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    // Every line gets `end`, the last one too, so Lines({"a", "b"}) is "a\r\nb\r\n". A text whose
    // last line has no line end has to be written as a plain string instead.
    text += end;
  }
  return text;
}

// Ties seven Settings fields by reference so that two Settings can be compared with ==. Members
// not listed here are not compared.
auto Copies(const Settings& s) {
  return std::tie(s.closeProgramsBeforeStandby, s.warningSoundPath, s.countdownSeconds, s.taskCount, s.ctrlOnHotkeys,
                  s.catchUpMissedRuns, s.warnAheadMinutes);
}

// A key as LoadSettings leaves it, with options that differ from the defaults.
void PutStore(MemoryStore& key, Settings& settings, const std::vector<TaskRecord>& tasks) {
  // The options give the values the export tests expect to see written, such as tishi=90,
  // shutapp=1, CatchUpMissed=1 and WarnAheadMinutes=10. Because these differ from the defaults, a
  // value left over from them after an import is easy to tell apart from one the import wrote.
  testing::PutStore(key, settings, tasks, {1, "d:\\响铃.wav", 90, 0, 0, true, 10, {}}, 1);
}

// Slots are numbered from 1, and each task's argument is the tag followed by its slot. For
// example, NumberedTasks(2, "old") gives the arguments "old1" and "old2". A count of zero or less
// gives no tasks.
std::vector<TaskRecord> NumberedTasks(int count, std::string_view tag) {
  std::vector<TaskRecord> tasks;
  for (int slot = 1; slot <= count; ++slot) {
    const std::string n = std::to_string(slot);
    tasks.push_back({slot, "每天" + n + "时0分", "提醒", std::string(tag) + n, "启用"});
  }
  return tasks;
}

// The expected layout has three header lines and a blank line, then the six older keys in a fixed
// order, then four lines per slot, and finally the two newer settings.
TEST(SettingsFileExportTest, WritesTheLayoutByteForByte) {
  MemoryStore key;
  Settings settings;
  TaskStore store(key, settings);
  PutStore(key, settings, {{1, "每天8时0分", "提醒", "下班时间到。", "启用"}, {2, "", "", "", ""}});
  // Slot 2, whose values are all empty, still gets its four lines.
  key.values.erase("C2");  // a value missing from the store is written empty

  // The time text passed in is copied verbatim after the export-time label.
  EXPECT_EQ(ComposeSettingsFile(store, "2024-1-5 13:45:10"),
            Lines({"2020.05.10", "Zorvik2020任务设置", "导出时间:2024-1-5 13:45:10", "",
                   "soundpath=d:\\响铃.wav", "tishi=90", "shutapp=1", "TaskNum=2", "kaiji=1",
                   "rejian=0", "A1=每天8时0分", "B1=提醒", "C1=下班时间到。", "D1=启用", "A2=",
                   "B2=", "C2=", "D2=", "CatchUpMissed=1", "WarnAheadMinutes=10"}));
}

TEST(SettingsFileExportTest, AnEmptyStoreEndsWithTheNewerSettingsAfterTheRejianLine) {
  MemoryStore key;
  Settings settings;
  TaskStore store(key, settings);
  PutStore(key, settings, {});
  settings.ctrlOnHotkeys = -1;  // negative numbers keep their sign

  const std::string file = ComposeSettingsFile(store, "t");
  // Only the Settings field was changed, yet rejian shows -1. So the export takes rejian from
  // Settings, not from the stored value.
  EXPECT_TRUE(file.ends_with("\r\nTaskNum=0\r\nkaiji=1\r\nrejian=-1\r\nCatchUpMissed=1\r\nWarnAheadMinutes=10\r\n"))
      << file;
}

TEST(SettingsFileImportTest, ACountdownOutOfRangeIsImportedAsTheDefaultAndTold) {
  // Zero, a negative value and 86401 are all refused, while the parse tests accept 30, 45 and 90.
  for (const char* tishi : {"tishi=-60", "tishi=0", "tishi=86401"}) {
    SCOPED_TRACE(tishi);
    MemoryStore key;
    Settings settings;
    TaskStore store(key, settings);
    PutStore(key, settings, {});
    // The out-of-range value is reported through the returned notice, not thrown, and the import
    // still completes.
    const std::optional<std::string> notice =
        ImportSettingsFile(store, ParseSettingsFile(Lines({tishi, "TaskNum=0"})), ImportMode::Reset);
    ASSERT_TRUE(notice.has_value());
    // substr(6) drops the six characters of "tishi=", so the notice must quote the refused number
    // followed by the seconds unit. For example, "tishi=-60" needs "-60秒".
    EXPECT_NE(notice->find(std::string(tishi).substr(6) + "秒"), std::string::npos) << *notice;
    // The default of 60 is written to both the store and Settings.
    EXPECT_EQ(key.ReadInteger("tishi"), 60);
    EXPECT_EQ(settings.countdownSeconds, 60);
  }
}

TEST(SettingsFileImportTest, ExportThenResetImportGivesBackTheSameValues) {
  MemoryStore source;
  Settings sourceSettings;
  TaskStore sourceStore(source, sourceSettings);
  // The task texts hold a key, backslashes and asterisks, and slot 3 is all empty, so the round
  // trip must keep each of these unchanged.
  PutStore(source, sourceSettings,
           {{1, "一次2024/1/5日8时0分", "提醒", "记得把B2=改掉", "启用"},  // holds a key
            {2, "每隔30分开始8时0分", "备份文件夹", "D:\\work\\docs*E:\\bak\\docs*1", "禁用"},
            {3, "", "", "", ""}});
  const std::string file = ComposeSettingsFile(sourceStore, "2024-1-5 13:45:10");

  MemoryStore target;
  Settings targetSettings;
  TaskStore targetStore(target, targetSettings);
  // The target starts with five tasks and with every option different from the source. A Reset
  // therefore has to overwrite each value and remove slots 4 and 5 for the maps to match.
  PutStore(target, targetSettings, NumberedTasks(5, "old"));
  target.values["shutapp"] = 0;
  target.values["kaiji"] = 0;
  target.values["CatchUpMissed"] = 0;
  target.values["WarnAheadMinutes"] = 5;
  targetSettings = {0, "", 60, 5, 1, false, 5, {}};

  ImportSettingsFile(targetStore, ParseSettingsFile(file), ImportMode::Reset);

  // Comparing the whole value maps also proves that no key of the old slots 4 and 5 is left.
  EXPECT_EQ(target.values, source.values);
  EXPECT_EQ(Copies(targetSettings), Copies(sourceSettings));
}

TEST(SettingsFileImportTest, AppendWritesAfterTheExistingTasks) {
  MemoryStore key;
  Settings settings;
  TaskStore store(key, settings);
  PutStore(key, settings, NumberedTasks(5, "old"));
  const std::string file =
      Lines({"tishi=30", "TaskNum=2", "A1=每天1时0分", "B1=提醒", "C1=new1", "D1=禁用", "A2=每天2时0分",
             "B2=关闭计算机", "C2=", "D2=启用"});

  // Append numbers the file's slots 1 and 2 as slots 6 and 7, after the five existing tasks.
  ImportSettingsFile(store, ParseSettingsFile(file), ImportMode::Append);

  std::vector<TaskRecord> tasks = NumberedTasks(5, "old");
  tasks.push_back({6, "每天1时0分", "提醒", "new1", "禁用"});
  tasks.push_back({7, "每天2时0分", "关闭计算机", "", "启用"});
  MemoryStore expected;
  Settings expectedSettings;
  PutStore(expected, expectedSettings, tasks);
  // Settings the file leaves out take their defaults, as they always have;
  // so do the newer ones, which files of older versions never hold.
  expected.values["shutapp"] = 0;
  expected.values["soundpath"] = std::string();
  expected.values["tishi"] = 30;
  expected.values["kaiji"] = 0;
  expected.values["CatchUpMissed"] = 0;
  expected.values["WarnAheadMinutes"] = 5;
  EXPECT_EQ(key.values, expected.values);
  // taskCount 7 is the 5 old tasks plus the 2 imported ones, and the countdown of 30 comes from
  // the file.
  EXPECT_EQ(Copies(settings), std::make_tuple(0, std::string(), 30, 7, 0, false, 5));
}

TEST(SettingsFileImportTest, ResetRemovesTheSlotsTheFileDoesNotFill) {
  struct Case {
    const char* name;
    std::string file;
    int count;
  };
  // With no TaskNum line the count is 0, so all five old slots go. In the second case the file
  // names slot 2 but gives only its A value.
  const Case cases[] = {
      {"no TaskNum line", Lines({"tishi=60"}), 0},
      {"two tasks over five", Lines({"TaskNum=2", "A1=a", "B1=b", "C1=c", "D1=d", "A2=e"}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStore key;
    Settings settings;
    TaskStore store(key, settings);
    PutStore(key, settings, NumberedTasks(5, "old"));

    ImportSettingsFile(store, ParseSettingsFile(c.file), ImportMode::Reset);

    EXPECT_EQ(settings.taskCount, c.count);
    EXPECT_EQ(key.ReadInteger("TaskNum"), c.count);
    // Slots above the imported count must have lost every one of their four values.
    for (int slot = c.count + 1; slot <= 5; ++slot) {
      for (char letter : {'A', 'B', 'C', 'D'}) EXPECT_FALSE(key.HasValue(TaskValueName(letter, slot)));
    }
    // Keys missing from the file still give the slot all four values.
    for (int slot = 1; slot <= c.count; ++slot) {
      for (char letter : {'A', 'B', 'C', 'D'}) EXPECT_TRUE(key.HasValue(TaskValueName(letter, slot)));
    }
  }
}

TEST(SettingsFileParseTest, ReadsValuesAsTheFileHasThem) {
  struct Case {
    const char* name;
    std::string text;
    SettingsFileData expected;
  };
  // Builds the expected data with only the countdown and the tasks set, and every other field at
  // the struct's defaults. The parse default for tishi is 60.
  const auto data = [](std::int32_t countdownSeconds, std::vector<TaskRecord> tasks = {}) {
    SettingsFileData d;
    d.countdownSeconds = countdownSeconds;
    d.tasks = std::move(tasks);
    return d;
  };
  // The cases pin down these rules. Numbers may have leading blanks and a sign but no trailing
  // blank. 2147483648, one past the int32 maximum, falls back to the default. "A1=" must not match
  // inside "A11=". A key quoted inside a value does not replace the key's own line, but a key
  // found only mid-line is still read. Values keep their blanks and any "=". A leading UTF-8 mark
  // is skipped. Text after a zero byte is ignored; the explicit length 25 keeps the bytes after
  // that zero in the string, including part of the "A1=" line.
  const Case cases[] = {
      {"a non-number gives the default", Lines({"tishi=abc"}), data(60)},
      {"leading blanks are allowed", Lines({"tishi= 45"}), data(45)},
      {"trailing blanks are not", Lines({"tishi=45 "}), data(60)},
      {"a number out of range gives the default", Lines({"tishi=2147483648"}), data(60)},
      {"a sign is allowed", Lines({"tishi=+45"}), data(45)},
      {"the last line needs no line end", "tishi=45", data(45)},
      {"LF-only lines", Lines({"tishi=30", "TaskNum=1", "A1=每天8时0分", "B1=提醒", "C1=x", "D1=启用"}, "\n"),
       data(30, {{1, "每天8时0分", "提醒", "x", "启用"}})},
      {"A1= is not found inside A11=",
       Lines({"TaskNum=1", "A11=eleven", "B11=b", "A1=one"}), data(60, {{1, "one", "", "", ""}})},
      {"a key inside a task text does not stand in for the real line",
       Lines({"TaskNum=2", "A1=a", "B1=b", "C1=说明 B2=假的", "D1=d", "A2=e", "B2=真的"}),
       data(60, {{1, "a", "b", "说明 B2=假的", "d"}, {2, "e", "真的", "", ""}})},
      {"a key found only inside a line is still taken",
       Lines({"前言 tishi=30", "xTaskNum=1", "说明A1=每天8时0分"}), data(30, {{1, "每天8时0分", "", "", ""}})},
      {"values are not trimmed and may hold =", Lines({"TaskNum=1", "C1= a=b ", "A1="}),
       data(60, {{1, "", "", " a=b ", ""}})},
      {"a byte-order mark before the first key", "\xEF\xBB\xBFtishi=30\r\n", data(30)},
      {"the text ends at a zero byte", std::string("tishi=30\r\n\0TaskNum=1\r\nA1=x\r\n", 25), data(30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseSettingsFile(c.text), c.expected);
  }
}

// Older versions read a file thus: each key, a task's "A1=" as much as
// "tishi=", at its first occurrence anywhere in the text, its value running
// to the next CR; a missing key gives the default.
std::map<std::string, std::string> ReadAsOlderVersions(std::string_view file) {
  // A value runs from just after the first match up to the next CR. When no CR follows, find gives
  // npos and substr stops at the end of the text.
  const auto valueOf = [&](const std::string& key, std::string fallback) {
    const std::size_t at = file.find(key);
    if (at == std::string_view::npos) return fallback;
    const std::size_t start = at + key.size();
    return std::string(file.substr(start, file.find('\r', start) - start));
  };
  std::map<std::string, std::string> read;
  // The markers "(default)" and "(missing)" make a key that is absent compare differently from one
  // whose value is empty.
  for (const char* name : {"soundpath", "tishi", "shutapp", "TaskNum", "kaiji", "rejian"}) {
    read[name] = valueOf(std::string(name) + "=", "(default)");
  }
  // Only slots up to the file's TaskNum are read, as the comment above the function describes.
  const int count = std::stoi(read["TaskNum"]);
  for (int slot = 1; slot <= count; ++slot) {
    for (char letter : {'A', 'B', 'C', 'D'}) {
      const std::string name = TaskValueName(letter, slot);
      read[name] = valueOf(name + "=", "(missing)");
    }
  }
  return read;
}

// The newer settings stand on lines of their own after everything an older
// version reads, and hold none of its keys: such a version reads our export
// exactly as it reads the same file without them.
TEST(SettingsFileExportTest, OlderVersionsReadTheExportAsBeforeTheNewerSettings) {
  MemoryStore key;
  Settings settings;
  TaskStore store(key, settings);
  PutStore(key, settings,
           {{1, "每天23时0分", "关闭计算机", "", "启用"}, {2, "每天8时0分", "提醒", "WarnAheadMinutes=0", "启用"}});
  const std::string file = ComposeSettingsFile(store, "2024-1-5 13:45:10");
  const std::string newer = "CatchUpMissed=1\r\nWarnAheadMinutes=10\r\n";
  // The newer settings must be the file's final two lines, in this order, for the cut below to
  // remove exactly them.
  ASSERT_TRUE(file.ends_with(newer));
  const std::string withoutNewer = file.substr(0, file.size() - newer.size());

  const auto read = ReadAsOlderVersions(file);
  // Equal maps show that the appended lines change nothing an older reader takes in, including
  // task C2, whose text holds a newer key.
  EXPECT_EQ(read, ReadAsOlderVersions(withoutNewer));
  EXPECT_EQ(read.at("tishi"), "90");
  EXPECT_EQ(read.at("rejian"), "0");
  EXPECT_EQ(read.at("B1"), "关闭计算机");
  EXPECT_EQ(read.at("C2"), "WarnAheadMinutes=0");
  // And this version reads each setting from its own line, not from the
  // reminder text that holds its key.
  const SettingsFileData data = ParseSettingsFile(file);
  EXPECT_TRUE(data.catchUpMissedRuns);
  EXPECT_EQ(data.warnAheadMinutes, 10);
}

TEST(SettingsFileParseTest, ReadsTheNewerSettingsOnlyFromLinesOfTheirOwn) {
  struct Case {
    const char* name;
    std::string lines;
    bool catchUp;
    std::int32_t warnAhead;
  };
  // With no valid line of their own, the newer settings default to false and 5. A key inside a
  // task text, a non-number, 61 and -5 are all ignored, while 0 is accepted.
  const Case cases[] = {
      {"a file of an older version", "", false, 5},
      {"both set", Lines({"CatchUpMissed=1", "WarnAheadMinutes=0"}), true, 0},
      {"inside a task text", Lines({"C1=说明 CatchUpMissed=1 WarnAheadMinutes=30"}), false, 5},
      {"not numbers", Lines({"CatchUpMissed=yes", "WarnAheadMinutes=abc"}), false, 5},
      {"out of range", Lines({"WarnAheadMinutes=61"}), false, 5},
      {"negative", Lines({"WarnAheadMinutes=-5"}), false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tishi and TaskNum lines come first so that the text is recognised as a settings file
    // before the newer lines are looked at.
    const SettingsFileData data = ParseSettingsFile(Lines({"tishi=60", "TaskNum=0"}) + c.lines);
    EXPECT_EQ(data.catchUpMissedRuns, c.catchUp);
    EXPECT_EQ(data.warnAheadMinutes, c.warnAhead);
  }
}

TEST(SettingsFileParseTest, AnyOneOfTheSixKeysMakesASettingsFile) {
  // Each key alone, even after an unrelated "hello" line, is enough for the text to be accepted.
  for (const char* line : {"soundpath=a.wav", "tishi=30", "shutapp=1", "TaskNum=0", "kaiji=1", "rejian=1"}) {
    EXPECT_EQ(ErrorText([&] { ParseSettingsFile(Lines({"hello", line})); }), "no error") << line;
  }
}

// A file of `count` tasks that all read back.
std::string FileWithTasks(int count) {
  // TaskNum alone is enough to make the text a settings file, so no other setting is written.
  std::string file = "TaskNum=" + std::to_string(count) + "\r\n";
  for (int slot = 1; slot <= count; ++slot) {
    const std::string n = std::to_string(slot);
    file += Lines({"A" + n + "=每天8时0分", "B" + n + "=提醒", "C" + n + "=x", "D" + n + "=启用"});
  }
  return file;
}

TEST(SettingsFileParseTest, TakesAtMostTenThousandTasks) {
  // 10000 tasks is the limit itself and is accepted. One more is refused with a message that
  // quotes the TaskNum line.
  EXPECT_EQ(ParseSettingsFile(FileWithTasks(10000)).tasks.size(), 10000u);
  EXPECT_EQ(ErrorText([] { ParseSettingsFile(FileWithTasks(10001)); }),
            "设置文件中的任务数 TaskNum=10001 超过了上限10000，没有导入任何内容。");
}

TEST(SettingsFileImportTest, AnAppendBeyondTenThousandTasksWritesNothing) {
  // Parsed once and reused, so each case differs only in how many tasks the store held before.
  const SettingsFileData twoTasks = ParseSettingsFile(FileWithTasks(2));
  struct Case {
    int before;
    ImportMode mode;
    bool taken;
  };
  // For Append the limit applies to the old count plus the new: 9998+2=10000 is taken,
  // 9999+2=10001 is refused. Reset counts only the file's tasks.
  const Case cases[] = {
      {9998, ImportMode::Append, true},
      {9999, ImportMode::Append, false},
      {12000, ImportMode::Reset, true},  // a larger store from elsewhere can still be replaced
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    MemoryStore key;
    Settings settings;
    TaskStore store(key, settings);
    PutStore(key, settings, NumberedTasks(c.before, "old"));
    // A snapshot taken so the test can show that the refused append wrote nothing at all.
    const Values before = key.values;
    const std::string error = ErrorText([&] { ImportSettingsFile(store, twoTasks, c.mode); });
    if (c.taken) {
      EXPECT_EQ(error, "no error");
      continue;
    }
    EXPECT_EQ(error, "导入后的任务数 10001 超过了上限10000，没有导入任何内容。");
    EXPECT_EQ(key.values, before);
    EXPECT_EQ(settings.taskCount, c.before);
  }
}

TEST(SettingsFileParseTest, RefusesWhatCannotBeASettingsFile) {
  const std::string notSettings = "这个文件不是Zorvik的设置文件，没有导入任何内容。";
  // Refused inputs are an empty text, text without any of the six keys (they are matched with
  // case), a negative TaskNum, and a TaskNum above the number of slots the file actually holds. A
  // single slot numbered 100000000 still counts as one slot, and "A02=" does not name slot 2.
  const std::pair<std::string, std::string> cases[] = {
      {"", notSettings},
      {Lines({"[Section]", "A1=x", "name=value"}), notSettings},
      {Lines({"TASKNUM=1", "Tishi=30"}), notSettings},  // keys are case-sensitive
      {Lines({"TaskNum=-1"}), "设置文件中的任务数 TaskNum=-1 无效，没有导入任何内容。"},
      {Lines({"TaskNum=3", "A1=a", "B2=b"}),
       "设置文件中的任务数 TaskNum=3 超过了文件中的任务，没有导入任何内容。"},
      {Lines({"TaskNum=2000000000", "A1=a"}),
       "设置文件中的任务数 TaskNum=2000000000 超过了文件中的任务，没有导入任何内容。"},
      {Lines({"TaskNum=100000000", "A100000000=x"}),  // one slot, however high its number
       "设置文件中的任务数 TaskNum=100000000 超过了文件中的任务，没有导入任何内容。"},
      {Lines({"TaskNum=2", "A1=a", "A02=b"}),  // "A02=" never names slot 2
       "设置文件中的任务数 TaskNum=2 超过了文件中的任务，没有导入任何内容。"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ErrorText([&] { ParseSettingsFile(text); }), message);
  }
}

TEST(SettingsFileImportTest, ARefusedWriteLeavesTasksAndSettingsAsBefore) {
  const std::string file =
      Lines({"soundpath=new.wav", "tishi=30", "shutapp=0", "TaskNum=2", "kaiji=0", "rejian=1", "A1=每天1时0分",
             "B1=提醒", "C1=new", "D1=启用", "A2=每天2时0分", "B2=提醒", "C2=new", "D2=启用"});
  struct Case {
    const char* refused;
    ImportMode mode;
  };
  const Case cases[] = {
      {"shutapp", ImportMode::Reset},  // the very first write
      {"rejian", ImportMode::Reset},
      {"D2", ImportMode::Reset},       // the last task value, after slots 1 and 2 were overwritten
      {"TaskNum", ImportMode::Append},
      {"C7", ImportMode::Append},      // a new slot past the old ones
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    MemoryStore key;
    Settings settings;
    TaskStore store(key, settings);
    PutStore(key, settings, NumberedTasks(5, "old"));
    key.values["kaiji"] = std::string("hand-edited");  // an odd type comes back as it was
    const Values before = key.values;
    const Settings settingsBefore = settings;
    // The write to this named value fails. The error must start with the notice that tasks and
    // settings were kept, followed by the store's own failure text.
    key.failWritesTo = c.refused;

    EXPECT_EQ(ErrorText([&] { ImportSettingsFile(store, ParseSettingsFile(file), c.mode); }),
              "导入失败，任务和设置都保持原样。\nFailed to set data for '" + std::string(c.refused) + "'");
    // Every value, the hand-edited one and its type included, and every compared Settings field
    // must be back as they were.
    EXPECT_EQ(key.values, before);
    EXPECT_EQ(Copies(settings), Copies(settingsBefore));
  }
}

TEST(SettingsFileImportTest, ARollbackThatCannotPutEverythingBackSaysSo) {
  MemoryStore key;
  Settings settings;
  TaskStore store(key, settings);
  PutStore(key, settings, NumberedTasks(2, "old"));
  // The first three writes succeed; the fourth, which the message shows is TaskNum, fails, and so
  // do the writes that would restore the old values. The notice therefore changes to say that not
  // everything could be restored.
  key.writesLeft = 3;  // the fourth write and every one after it are refused, the restores too

  EXPECT_EQ(ErrorText([&] {
              ImportSettingsFile(store, ParseSettingsFile(Lines({"soundpath=new.wav", "tishi=30", "shutapp=0",
                                                                         "TaskNum=1", "A1=每天9时0分"})),
                                 ImportMode::Reset);
            }),
            "导入失败，原来的任务和设置未能全部恢复。\nFailed to set data for 'TaskNum'");
}

TEST(SettingsFileImportTest, ADeleteLeftHalfDoneIsNotFinishedOverTheImportedTasks) {
  MemoryStore key;
  Settings settings;
  TaskStore store(key, settings);
  PutStore(key, settings, NumberedTasks(3, "old"));
  // Four writes succeed before the deletion is refused, which leaves the store part-way through
  // deleting slot 1.
  key.writesLeft = 4;  // the deletion is refused half-way
  EXPECT_NE(ErrorText([&] { store.DeleteTask(1); }), "no error");
  // reset() removes the limit so the import below can write freely.
  key.writesLeft.reset();

  // The file is built from the same fields NumberedTasks gives, so the expected tasks after the
  // import are exactly NumberedTasks(3, "new").
  std::vector<std::string> lines = {"TaskNum=3"};
  for (const TaskRecord& task : NumberedTasks(3, "new")) {
    const std::string n = std::to_string(task.slot);
    lines.insert(lines.end(), {"A" + n + "=" + task.scheduleText, "B" + n + "=" + task.taskTypeName,
                               "C" + n + "=" + task.taskArgument, "D" + n + "=" + task.enableFlag});
  }
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  ImportSettingsFile(store, ParseSettingsFile(file), ImportMode::Reset);

  // A fresh Settings and TaskStore over the same key act as a restart. LoadSettings must not
  // finish the old deletion on top of the imported tasks.
  Settings restarted;
  TaskStore restartedStore(key, restarted);
  restartedStore.LoadSettings();
  EXPECT_EQ(restartedStore.ReadAllTasks(), NumberedTasks(3, "new"));
}

TEST(SettingsFileEncodingTest, TellsUtf8FromGbk) {
  // The mark decides first. Without it, text that is wholly valid UTF-8 and holds a non-ASCII byte
  // counts as UTF-8. Truncated, overlong, surrogate and out-of-range forms, as well as plain ASCII
  // and empty text, count as GBK.
  const std::pair<std::string, FileEncoding> cases[] = {
      {"\xEF\xBB\xBFtishi=60\r\n", FileEncoding::Utf8},       // mark, ASCII after it
      {"\xEF\xBB\xBF\xC8\xCE\xCE\xF1", FileEncoding::Utf8},   // mark wins over the rest
      {"Zorvik2020任务设置\r\nB1=提醒\r\n", FileEncoding::Utf8},
      {"Zorvik2020\xC8\xCE\xCE\xF1\xC9\xE8\xD6\xC3\r\n", FileEncoding::Gbk},  // 任务设置
      {"B1=\xCC\xE1\xD0\xD1\r\nD1=\xC6\xF4\xD3\xC3\r\n", FileEncoding::Gbk},  // 提醒, 启用
      {"tishi=60\r\n", FileEncoding::Gbk},                    // plain ASCII reads the same either way
      {"", FileEncoding::Gbk},
      {"\xE4\xB8", FileEncoding::Gbk},                        // UTF-8 cut short
      {"\xC0\xAF", FileEncoding::Gbk},                        // overlong form
      {"\xED\xA0\x80", FileEncoding::Gbk},                    // surrogate
      {"\xF4\x90\x80\x80", FileEncoding::Gbk},                // above U+10FFFF
      {"\xF0\x9F\x98\x80", FileEncoding::Utf8},               // four bytes
      // The lowest character of each length, and the overlong form just below it.
      {"\xC2\x80", FileEncoding::Utf8},                       // U+0080
      {"\xC1\xBF", FileEncoding::Gbk},
      {"\xE0\xA0\x80", FileEncoding::Utf8},                   // U+0800
      {"\xE0\x9F\xBF", FileEncoding::Gbk},
      {"\xF0\x90\x80\x80", FileEncoding::Utf8},               // U+10000
      {"\xF0\x8F\xBF\xBF", FileEncoding::Gbk},
  };
  for (const auto& [bytes, encoding] : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(DetectFileEncoding(bytes), encoding);
  }
  // Only a leading three-byte mark is removed; text without one comes back unchanged.
  EXPECT_EQ(WithoutUtf8Bom("\xEF\xBB\xBFtishi=60"), "tishi=60");
  EXPECT_EQ(WithoutUtf8Bom("tishi=60"), "tishi=60");
}

// Code page 936 for the few characters the tests use, refusing anything else
// as the platform's decoder refuses bytes that are not GBK.
std::optional<std::string> FewGbk(std::string_view bytes) {
  // std::less<> lets find take the string_view slice without building a std::string.
  static const std::map<std::string, std::string, std::less<>> pairs = {{"\xCC\xE1", "提"}, {"\xD0\xD1", "醒"}};
  std::string text;
  for (std::size_t i = 0; i < bytes.size();) {
    // Bytes below 0x80 are copied as they are and take one byte.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      text += bytes[i++];
      continue;
    }
    // Every other byte must start one of the two listed pairs. A lead byte at the very end gives a
    // one-byte slice, which matches no pair, so the result is nullopt.
    const auto it = pairs.find(bytes.substr(i, 2));
    if (it == pairs.end()) return std::nullopt;
    text += it->second;
    i += 2;
  }
  return text;
}

std::string Utf16(std::u16string_view text, bool bigEndian) {
  // The mark comes first: FE FF for big-endian and FF FE for little-endian. Each unit then follows
  // in that order, so u'A' little-endian gives the bytes 41 00.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

TEST(SettingsFileDecodeTest, ReadsGbkUtf8AndUtf16WithItsMark) {
  // The GBK bytes go through FewGbk. UTF-8 is read with or without its mark, and UTF-16 in either
  // byte order by its mark, including a surrogate pair; decoding stops at a zero byte.
  const std::pair<std::string, std::string> cases[] = {
      {"C1=\xCC\xE1\xD0\xD1\r\n", "C1=提醒\r\n"},
      {"C1=提醒\r\n", "C1=提醒\r\n"},
      {"\xEF\xBB\xBF" "C1=提醒\r\n", "C1=提醒\r\n"},
      {Utf16(u"C1=提醒\r\n", false), "C1=提醒\r\n"},
      {Utf16(u"C1=提醒\r\n", true), "C1=提醒\r\n"},
      {Utf16(u"C1=\u00E9\u0800\U0001F600", false), "C1=\u00E9\u0800\U0001F600"},
      {std::string("tishi=30\r\n\0\xFF\xFF", 13), "tishi=30\r\n"},  // never read past a zero byte
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(DecodeImportFile(bytes, FewGbk), text) << text;
  }
}

TEST(SettingsFileDecodeTest, RefusesBytesThatAreNotTextAndNamesTheirLine) {
  // Lines are counted from 1 whether they end in CRLF, LF or CR, and an empty line still counts.
  // The bad spot may be a cut-off lead byte, an invalid UTF-8 sequence, a lone surrogate or a
  // final odd byte in UTF-16.
  const std::pair<std::string, int> cases[] = {
      {"tishi=30\r\nC1=\xCC\xE1\r\nC2=\xFF\xFE?\r\n", 3},  // GBK
      {"a\nb\n\n\xCC", 4},                                   // LF lines, a lead byte cut off by the end
      {"a\rb\xCC\rc\r\n", 2},                                // CR lines, a lead byte cut off by the line end
      {"\xEF\xBB\xBF" "a=1\r\nb=\xC3\x28\r\n", 2},            // UTF-8 with its mark
      {Utf16(u"a\r\n\xD83D" u"b", false), 2},                     // a high surrogate alone
      {Utf16(u"a\r\nb\r\n\xDE00", true), 3},                   // a low surrogate alone
      {Utf16(u"a\n", false) + "b", 2},                         // an odd last byte
  };
  for (const auto& [bytes, line] : cases) {
    EXPECT_EQ(ErrorText([&] { DecodeImportFile(bytes, FewGbk); }),
              "这个文件第" + std::to_string(line) + "行含有无法识别的字符，没有导入任何内容。")
        << bytes;
  }
}

TEST(SettingsFileDecodeTest, RefusesAFileLargerThanTenMegabytes) {
  std::string bytes = "tishi=30\r\n";
  // Padded with blanks to exactly the limit, which is still accepted and returned at full length.
  bytes.resize(kMaxImportFileBytes, ' ');
  EXPECT_EQ(DecodeImportFile(bytes, FewGbk).size(), kMaxImportFileBytes);
  bytes += ' ';
  EXPECT_EQ(ErrorText([&] { DecodeImportFile(bytes, FewGbk); }),
            "这个文件大于10 MB，不是可以导入的设置文件，没有导入任何内容。");
}

TEST(ExportExtensionTest, ANameWithoutExtensionGetsTxt) {
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {
      {"C:\\导出\\设置", "C:\\导出\\设置.txt"},
      {"设置", "设置.txt"},
      {"C:\\v1.2\\设置", "C:\\v1.2\\设置.txt"},  // a dot in a folder is no extension
      {"C:/v1.2/设置", "C:/v1.2/设置.txt"},
      {"C:\\导出\\设置.txt", "C:\\导出\\设置.txt"},
      {"C:\\导出\\设置.ini", "C:\\导出\\设置.ini"},
      {"C:\\导出\\设置.", "C:\\导出\\设置."},  // a trailing dot asks for no extension
      {"C:\\导出\\.zorvik", "C:\\导出\\.zorvik"},
      {"C:\\导出\\", "C:\\导出\\"},  // no name: nothing to add to
  };
  // ExportExtensionToAdd returns only the text to append, so the result is the chosen path plus
  // that text. A dot in a folder name does not count, with either kind of separator. A trailing
  // dot or a name starting with a dot counts as having an extension, and a path ending in a
  // separator has no name to extend.
  for (const auto& c : cases) EXPECT_EQ(c.chosen + std::string(ExportExtensionToAdd(c.chosen)), c.written) << c.chosen;
}

}  // namespace
}  // namespace zorvik
