#include "task_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grammar.h"

namespace zorvik {
namespace {

TaskRecord Row(int slot, std::string schedule, std::string type = "提醒", std::string flag = "启用") {
  return {slot, std::move(schedule), std::move(type), "", std::move(flag)};
}

std::vector<int> Slots(const TaskList& list) {
  std::vector<int> slots;
  for (const TaskRecord& row : list.rows()) slots.push_back(row.slot);
  return slots;
}

// Code page 936 for the characters these tests use, with their real bytes;
// any other character has no form here, as an emoji has none in 936.
std::optional<std::string> FakeGbk(std::string_view utf8) {
  static const std::map<std::string_view, std::string_view> kBytes = {
      {"关", "\xB9\xD8"}, {"闭", "\xB1\xD5"}, {"计", "\xBC\xC6"}, {"算", "\xCB\xE3"}, {"机", "\xBB\xFA"},
      {"空", "\xBF\xD5"}, {"闲", "\xCF\xD0"}, {"每", "\xC3\xBF"}, {"天", "\xCC\xEC"}, {"时", "\xCA\xB1"},
      {"分", "\xB7\xD6"}, {"钟", "\xD6\xD3"}, {"提", "\xCC\xE1"}, {"醒", "\xD0\xD1"}, {"启", "\xC6\xF4"},
      {"禁", "\xBD\xFB"}, {"用", "\xD3\xC3"}, {"备", "\xB1\xB8"}, {"份", "\xB7\xDD"}, {"下", "\xCF\xC2"},
      {"班", "\xB0\xE0"}, {"点", "\xB5\xE3"},
      {"丄", "\x81\x41"}, {"乤", "\x81\x61"},  // trail bytes "A" and "a"
  };
  std::string gbk;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::string_view character = utf8.substr(pos, CharLength(utf8, pos));
    pos += character.size();
    if (static_cast<unsigned char>(character[0]) < 0x80) {
      gbk += character;
    } else if (const auto found = kBytes.find(character); found != kBytes.end()) {
      gbk += found->second;
    } else {
      return std::nullopt;
    }
  }
  return gbk;
}

// The texts of the argument column after sorting rows that hold `texts`.
std::vector<std::string> SortedTexts(const std::vector<std::string>& texts, bool ascending) {
  std::vector<TaskRecord> rows;
  for (const std::string& text : texts) rows.push_back({static_cast<int>(rows.size()) + 1, "", "提醒", text, "启用"});
  TaskList list(rows);
  list.SortBy(TaskColumn::Argument, ascending, FakeGbk);
  std::vector<std::string> sorted;
  for (const TaskRecord& row : list.rows()) sorted.push_back(row.taskArgument);
  return sorted;
}

TEST(SortDirectionTest, FirstClickDescendsThenEveryClickFlips) {
  SortDirection direction;
  EXPECT_FALSE(direction.NextAscending());
  EXPECT_TRUE(direction.NextAscending());
  EXPECT_FALSE(direction.NextAscending());
}

TEST(TaskListTest, SortsByEachColumn) {
  const std::vector<TaskRecord> rows = {Row(2, "每天9时0分", "Beta"), Row(10, "每天10时0分", "alpha", "禁用"),
                                        Row(1, "每天9时0分", "关闭计算机")};
  struct Case {
    TaskColumn column;
    bool ascending;
    std::vector<int> slots;
  };
  const Case cases[] = {
      {TaskColumn::Number, true, {1, 2, 10}},  // numbers, not texts: 10 after 2
      {TaskColumn::Number, false, {10, 2, 1}},
      // Texts compare by bytes: "每天10..." before "每天9..."; equal rows keep their order.
      {TaskColumn::Schedule, true, {10, 2, 1}},
      {TaskColumn::Schedule, false, {2, 1, 10}},
      // Letters fold: "alpha" < "Beta"; Chinese sorts after ASCII by its bytes.
      {TaskColumn::Type, true, {10, 2, 1}},
      {TaskColumn::Enabled, true, {10, 2, 1}},  // 禁 (BD FB) before 启 (C6 F4): jin before qi
  };
  for (const Case& c : cases) {
    TaskList list(rows);
    list.SortBy(c.column, c.ascending, FakeGbk);
    EXPECT_EQ(Slots(list), c.slots) << static_cast<int>(c.column) << (c.ascending ? " ascending" : " descending");
  }
}

TEST(TaskListTest, TextsSortByTheirGbkBytesWhateverOrderTheyCameIn) {
  // Ascending. GBK puts the common characters in pinyin order (bei, guan,
  // kong, mei, ti, xia), which their UTF-8 bytes do not; a character GBK
  // lacks comes after all it has, and the rest of its text still counts.
  const std::vector<std::string> ascending = {
      "10分钟", "9点", "abc", "Abd", "备份", "关机", "空闲", "每天",
      "提醒",   "提醒10", "提醒a", "提醒B", "提醒😀", "下班", "😀", "😃",
  };
  // Every order of arrival gives the same order: a text without a GBK form
  // has one place, not whichever place it came in at.
  std::vector<std::string> arrival(ascending.rbegin(), ascending.rend());
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(SortedTexts(arrival, true), ascending) << "round " << round;
    EXPECT_EQ(SortedTexts(arrival, false), std::vector<std::string>(ascending.rbegin(), ascending.rend()))
        << "round " << round;
    std::rotate(arrival.begin(), arrival.begin() + 5, arrival.end());
  }
}

TEST(TaskListTest, OnlyTheLettersAToZFoldAndAPrefixComesFirst) {
  struct Case {
    std::vector<std::string> texts;
    bool ascending;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {{"abc", "ab", "a"}, true, {"a", "ab", "abc"}},
      {{"a", "abc", "ab"}, false, {"abc", "ab", "a"}},
      {{"提醒a", "提醒"}, true, {"提醒", "提醒a"}},
      // Z and z are one letter: equal rows keep their order either way.
      {{"z", "Z"}, true, {"z", "Z"}},
      {{"Z", "z"}, false, {"Z", "z"}},
      {{"aZ", "Az"}, true, {"aZ", "Az"}},
      // Folded, Z sorts as z: after "_" (5F) and "a", where its own byte 5A would not.
      {{"Z", "_", "a"}, true, {"_", "a", "Z"}},
      // A GBK trail byte is no letter: 丄 (81 41) and 乤 (81 61) stay apart.
      {{"乤", "丄"}, true, {"丄", "乤"}},
      {{"丄", "乤"}, false, {"乤", "丄"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortedTexts(c.texts, c.ascending), c.sorted)
        << ::testing::PrintToString(c.texts) << (c.ascending ? " ascending" : " descending");
  }
}

TEST(TaskListTest, DeleteRenumbersTheRowsAboveWhereverTheyStand) {
  TaskList list({Row(3, "c"), Row(2, "b"), Row(1, "a")});  // sorted descending
  list.TaskDeleted(2);
  ASSERT_EQ(Slots(list), (std::vector<int>{2, 1}));
  EXPECT_EQ(list.rows()[0].scheduleText, "c");  // the old slot 3, now stored under 2

  TaskList last({Row(1, "a"), Row(2, "b")});
  last.TaskDeleted(2);
  EXPECT_EQ(Slots(last), (std::vector<int>{1}));
}

TEST(TaskListTest, AnEditedTaskKeepsItsPlaceAndANewOneGoesToTheBottom) {
  TaskList list({Row(3, "c"), Row(1, "a"), Row(2, "b")});
  list.TaskWritten(Row(1, "a2", "提醒", "禁用"));
  list.TaskWritten(Row(4, "d"));
  EXPECT_EQ(Slots(list), (std::vector<int>{3, 1, 2, 4}));
  EXPECT_EQ(list.rows()[1].scheduleText, "a2");
  EXPECT_EQ(list.rows()[1].enableFlag, "禁用");

  list.SetEnableFlag(3, "禁用");
  EXPECT_EQ(list.rows()[0].enableFlag, "禁用");
  EXPECT_EQ(list.RowOf(9), std::nullopt);
}

TEST(TaskListTest, RemembersTheLastSortUntilTheRowsAreReadAgain) {
  TaskList list({Row(1, "a"), Row(2, "b")});
  EXPECT_EQ(list.sortOrder(), std::nullopt);
  list.SortBy(TaskColumn::Schedule, false, FakeGbk);
  list.SortBy(TaskColumn::Type, true, FakeGbk);
  list.TaskDeleted(1);
  list.TaskWritten(Row(2, "b2"));
  EXPECT_EQ(list.sortOrder(), (SortOrder{TaskColumn::Type, true}));
  list = TaskList({Row(1, "a")});
  EXPECT_EQ(list.sortOrder(), std::nullopt);
}

TEST(TaskListTest, OnlyTasksThatRunAreShownInFullColour) {
  for (const char* flag : {"禁用", "", "启用 ", "其他"}) EXPECT_TRUE(ShownGreyed(Row(1, "a", "提醒", flag))) << flag;
  EXPECT_FALSE(ShownGreyed(Row(1, "a", "提醒", "启用")));
}

}  // namespace
}  // namespace zorvik
