#include "task_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "task_list.h"

namespace zorvik {
namespace {

// Saturday 2026-01-31 22:30, the last evening of a 31-day month.
constexpr ClockReading kSat2230{.year = 2026, .month = 1, .dayOfWeek = 6, .day = 31, .hour = 22, .minute = 30};
// The same evening, two minutes before midnight.
constexpr ClockReading kSat2358{.year = 2026, .month = 1, .dayOfWeek = 6, .day = 31, .hour = 23, .minute = 58};
constexpr ShortDateFormat kYmdSlash{};

TaskRecord Task(std::string schedule, std::string flag = "启用", std::string type = "提醒", std::string argument = "") {
  return {1, std::move(schedule), std::move(type), std::move(argument), std::move(flag)};
}

std::string NextRun(const TaskRecord& task, const ClockReading& now = kSat2230,
                    const ShortDateFormat& format = kYmdSlash) {
  return RunsOf(task, now, format, LastRuns({})).nextRun;
}

TEST(NextRunTest, EachKindShowsWhenItRunsNextOrWhyNot) {
  struct Case {
    std::string schedule, expected;
    ClockReading now = kSat2230;
  };
  const Case cases[] = {
      // This minute still counts; a passed one goes to tomorrow.
      {"每天22时30分", "2026/1/31 22:30"},
      {"每天22时29分", "2026/2/1 22:29"},
      // Day 7 is Sunday; today's day a minute too late is a week away.
      {"每周7日9时5分", "2026/2/1 9:05"},
      {"每周6日22时29分", "2026/2/7 22:29"},
      // The 31st skips February; the 30th too; today's still to come stays today.
      {"每月31日8时0分", "2026/3/31 8:00"},
      {"每月30日23时0分", "2026/3/30 23:00"},
      {"每月31日23时0分", "2026/1/31 23:00"},
      // 29 February waits for the next leap year; the new year rolls over.
      {"每年2月29日0时0分", "2028/2/29 0:00"},
      {"每年1月1日0时0分", "2027/1/1 0:00"},
      {"每年12月31日23时59分", "2026/12/31 23:59"},
      // Every seven minutes from midnight: the step is kept within the day
      // and starts afresh at midnight, as the scan counts it.
      {"每隔7分开始0时0分", "2026/1/31 22:31"},
      {"每隔7分开始0时0分", "2026/2/1 0:00", kSat2358},
      {"每隔60分开始8时5分", "2026/2/1 0:05", kSat2358},
      {"每隔-45分开始8时0分", "2026/1/31 23:00"},
      {"每隔5000分开始50时0分", "无"},
      {"每隔0分开始8时0分", "有误：Division by zero"},
      // A one-off: to come, passed, or without its year (this year's, else next year's).
      {"一次2026/2/1日8时0分", "2026/2/1 8:00"},
      {"一次2026/1/31日22时0分", "无"},
      {"一次1/31日22时0分", "2027/1/31 22:00"},
      {"一次2026/13/1日8时0分", "有误：'2026/13/1' is not a valid date"},
      // The counters' kinds tell their rule.
      {"空闲10分钟", "空闲10分钟后"},
      {"开机0时90分", "开机后1时30分"},
      {"开机2时0分", "开机后2时0分"},
      // What the scan reports and never runs.
      {"每天x时0分", "有误：'x' is not a valid integer value"},
      {"每天8时x分", "有误：'x' is not a valid integer value"},
      {"每月32日8时0分", "有误：日应为1到31"},
      {"每年2月30日8时0分", "有误：2月没有30日"},
      {"每天24时0分", "有误：时应为0到23"},
      {"空闲-1分钟", "有误：空闲分钟数不能为负数"},
      {"天天8时0分", "有误：不是可识别的时间"},
  };
  for (const Case& c : cases) EXPECT_EQ(NextRun(Task(c.schedule), c.now), c.expected) << c.schedule;
}

TEST(NextRunTest, OnlyTheExactEnabledFlagRunsAndTheDateFollowsTheFormatInForce) {
  EXPECT_EQ(NextRun(Task("每天23时0分", "禁用")), "已禁用");
  EXPECT_EQ(NextRun(Task("每天23时0分", "启用 ")), "已禁用");
  EXPECT_EQ(NextRun(Task("天天8时0分", "禁用")), "已禁用");
  const ShortDateFormat dmyDot{DateOrder::DMY, '.', true, true, true};
  EXPECT_EQ(NextRun(Task("每天23时0分"), kSat2230, dmyDot), "31.01.2026 23:00");
  // A one-off's own date is read in that format too.
  EXPECT_EQ(NextRun(Task("一次01.02.2026日8时0分"), kSat2230, dmyDot), "01.02.2026 8:00");
}

HistoryEntry Entry(int day, int slot, const TaskRecord& task, RunOutcome outcome, std::string detail = "") {
  return {.when = {.year = 2026, .month = 1, .day = day, .hour = 8, .minute = 5},
          .slot = slot,
          .scheduleText = task.scheduleText,
          .taskTypeName = task.taskTypeName,
          .taskArgument = task.taskArgument,
          .outcome = outcome,
          .detail = std::move(detail)};
}

TEST(LastRunTest, TheNewestEntryWithTheTasksTextsCountsWhateverItsNumber) {
  const TaskRecord reminder = Task("每天8时5分", "启用", "提醒", "喝水");
  const TaskRecord opener = Task("每天8时5分", "启用", "打开文件", "C:\\a.txt");
  const TaskRecord backup = Task("每天8时5分", "启用", "备份文件夹", "C:\\a*D:\\b*1");
  const TaskRecord edited = Task("每天9时0分", "启用", "提醒", "喝水");
  const TaskRecord never = Task("每周1日8时5分");
  const TaskRecord ranThisMinute = Task("每天22时30分", "启用", "提醒", "现在");
  HistoryEntry thisMinute = Entry(31, 4, ranThisMinute, RunOutcome::Succeeded);
  thisMinute.when.hour = 22;
  thisMinute.when.minute = 30;
  const std::vector<HistoryEntry> newestFirst = {
      thisMinute,
      Entry(30, 0, {}, RunOutcome::ClockChanged),
      // Ran as task 3 before the task above it was deleted.
      Entry(30, 3, reminder, RunOutcome::Succeeded),
      Entry(29, 2, opener, RunOutcome::Failed, "找不到文件"),
      Entry(28, 2, opener, RunOutcome::Succeeded),
      Entry(28, 1, reminder, RunOutcome::Missed),
      Entry(27, 5, backup, RunOutcome::Running),
  };
  const LastRuns lastRuns(newestFirst);
  const auto last = [&](const TaskRecord& task) {
    const TaskRuns runs = RunsOf(task, kSat2230, kYmdSlash, lastRuns);
    return runs.lastRun + " | " + runs.lastResult;
  };
  EXPECT_EQ(last(reminder), "2026/1/30 8:05 | 成功");
  EXPECT_EQ(last(opener), "2026/1/29 8:05 | 失败：找不到文件");
  EXPECT_EQ(last(backup), "2026/1/27 8:05 | 运行中");
  // An edit makes another task: it has not run yet.
  EXPECT_EQ(last(edited), " | ");
  EXPECT_EQ(last(never), " | ");
  // Its turn in this minute taken, the task runs next tomorrow.
  EXPECT_EQ(RunsOf(ranThisMinute, kSat2230, kYmdSlash, lastRuns).nextRun, "2026/2/1 22:30");
  EXPECT_EQ(NextRun(ranThisMinute), "2026/1/31 22:30");
}

TEST(TaskListRunsTest, TheRunColumnsStayWithTheirRowsAndSortByTime) {
  TaskList list({{1, "每月31日8时0分", "提醒", "", "启用"},    // 2026/3/31
                 {2, "每天23时0分", "提醒", "", "启用"},       // 2026/1/31
                 {3, "空闲10分钟", "提醒", "", "启用"},
                 {4, "每年10月1日8时0分", "提醒", "", "启用"},  // 2026/10/1, before 2026/3/31 as text
                 {5, "每天23时0分", "提醒", "", "禁用"}});
  list.RefreshRuns(kSat2230, kYmdSlash, {Entry(30, 1, list.rows()[3], RunOutcome::Succeeded)});
  const auto column = [&](auto member) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.rows().size(); ++i) texts.push_back(IntToStr(list.rows()[i].slot) + " " + list.runs(i).*member);
    return texts;
  };
  const auto identity = [](std::string_view text) { return std::optional<std::string>(text); };
  list.SortBy(TaskColumn::NextRun, true, identity);
  EXPECT_EQ(column(&TaskRuns::nextRun),
            (std::vector<std::string>{"2 2026/1/31 23:00", "1 2026/3/31 8:00", "4 2026/10/1 8:00", "5 已禁用",
                                      "3 空闲10分钟后"}));
  list.SortBy(TaskColumn::LastRun, false, identity);
  EXPECT_EQ(list.rows()[4].slot, 4);
  EXPECT_EQ(list.runs(4).lastResult, "成功");
  // A deleted row takes its columns with it.
  list.TaskDeleted(2);
  EXPECT_EQ(column(&TaskRuns::nextRun),
            (std::vector<std::string>{"1 2026/3/31 8:00", "4 已禁用", "2 空闲10分钟后", "3 2026/10/1 8:00"}));
}

}  // namespace
}  // namespace zorvik
