// When each task of the list runs next and how its last run went, as the
// task list shows them in its columns 下次运行, 上次运行 and 上次结果.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "date_format.h"
#include "run_history.h"
#include "schedule.h"
#include "task_store.h"

namespace zorvik {

struct TaskRuns {
  std::string nextRun, lastRun, lastResult;  // as shown
  // What the two time columns sort by; none where they show no time.
  std::optional<ClockReading> nextRunAt, lastRunAt;
};

// A date in the short format in force and the time to the minute: "2026/12/13 8:05".
std::string DateTimeText(const ClockReading& when, const ShortDateFormat& dateFormat);

// The newest entry of the history for each task, found by the task's texts
// rather than its number: a number passes to another task when one above
// it is deleted, and an edited task has run as another task until it runs
// again. Built once for the whole list from the history, newest first.
class LastRuns {
 public:
  explicit LastRuns(const std::vector<HistoryEntry>& newestFirst);
  const HistoryEntry* Of(const TaskRecord& task) const;

 private:
  std::map<std::tuple<std::string, std::string, std::string>, HistoryEntry> newest_;
};

// The three columns for `task` at the clock reading `now`. Next run: the
// date and time for a task of the wall clock, "开机后H时M分" and
// "空闲N分钟后" for a task of the counters, "已禁用" unless the flag is
// exactly "启用" (the scan runs no other), "无" when no run is to come,
// and "有误：" with the reason for a record the scan reports and never runs.
// The next run may be this minute, unless the task has had its turn in it.
// Last result: the outcome, with the reason after "失败"; both last columns
// are empty for a task that has not run yet.
TaskRuns RunsOf(const TaskRecord& task, const ClockReading& now, const ShortDateFormat& dateFormat,
                const LastRuns& lastRuns);

}  // namespace zorvik
