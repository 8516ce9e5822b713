#include "task_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      {TaskColumn::Enabled, true, {2, 1, 10}},  // 启 (E5 90 AF) before 禁 (E7 A6 81)
  };
  for (const Case& c : cases) {
    TaskList list(rows);
    list.SortBy(c.column, c.ascending);
    EXPECT_EQ(Slots(list), c.slots) << static_cast<int>(c.column) << (c.ascending ? " ascending" : " descending");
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

TEST(TaskListTest, AWrittenTaskReplacesItsRowAtTheBottom) {
  TaskList list({Row(1, "a"), Row(2, "b"), Row(3, "c")});
  list.TaskWritten(Row(2, "b2", "提醒", "禁用"));
  list.TaskWritten(Row(4, "d"));
  EXPECT_EQ(Slots(list), (std::vector<int>{1, 3, 2, 4}));
  EXPECT_EQ(list.rows()[2].scheduleText, "b2");

  list.SetEnableFlag(3, "禁用");
  EXPECT_EQ(list.rows()[1].enableFlag, "禁用");
  EXPECT_EQ(list.RowOf(9), std::nullopt);
}

}  // namespace
}  // namespace zorvik
