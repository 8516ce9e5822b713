/*
 * Works out the task list's three run columns for one task: the next run from its flag and parsed
 * schedule, and the last run and result from the newest history entry with the same texts.
 * LastRuns is built once from the history, newest first, and RunsOf looks each task up in it.
 */
#include "task_runs.h"

#include "calendar.h"
#include "error.h"
#include "grammar.h"

namespace zorvik {

namespace {

constexpr std::string_view kBroken = "有误：";

std::string NextRunText(const TaskRecord& task, const ClockReading& now, const ShortDateFormat& dateFormat,
                        std::optional<ClockReading>& at) {
  if (task.enableFlag != kEnabledFlag) return "已禁用";
  const std::optional<Schedule> schedule = ParseSchedule(task.scheduleText);
  if (!schedule) return std::string(kBroken) + "不是可识别的时间";
  // An empty reason means the schedule can come due; any other text is shown after the error
  // prefix.
  if (const std::string never = WhyNeverDue(*schedule); !never.empty()) return std::string(kBroken) + never;
  try {
    switch (schedule->kind) {
      case ScheduleKind::Idle:
        return "空闲" + IntToStr(schedule->n.value()) + "分钟后";
      case ScheduleKind::AfterBoot: {
        // Widened before the sum so that hour times 60 cannot overflow; hour 25 and minute 70 give
        // 1570, shown as 26时10分.
        const std::int64_t total = std::int64_t{schedule->hour.value()} * 60 + schedule->minute.value();
        return "开机后" + IntToStr(total / 60) + "时" + IntToStr(total % 60) + "分";
      }
      default:
        // Only this case sets `at`, so disabled, broken and counter rows carry no time and sort
        // after timed ones.
        at = NextDueMinute(*schedule, now, dateFormat);
        return at ? DateTimeText(*at, dateFormat) : "无";
    }
  } catch (const Error& error) {
    return std::string(kBroken) + error.what();
  }
}

}  // namespace

std::string DateTimeText(const ClockReading& when, const ShortDateFormat& dateFormat) {
  return DateToStr(CalendarDate{when.year, when.month, when.day}, dateFormat) + ' ' + IntToStr(when.hour) + ':' +
         ZeroPadded(when.minute, 2);
}

LastRuns::LastRuns(const std::vector<HistoryEntry>& newestFirst) {
  for (const HistoryEntry& entry : newestFirst) {
    // Entries of no task: a clock change, a power action asked for on the command line.
    if (entry.slot == 0 || entry.outcome == RunOutcome::ClockChanged) continue;
    // try_emplace keeps the first entry for each set of texts, and entries come newest first, so
    // the newest one stays.
    newest_.try_emplace({entry.scheduleText, entry.taskTypeName, entry.taskArgument}, entry);
  }
}

const HistoryEntry* LastRuns::Of(const TaskRecord& task) const {
  const auto found = newest_.find({task.scheduleText, task.taskTypeName, task.taskArgument});
  return found == newest_.end() ? nullptr : &found->second;
}

TaskRuns RunsOf(const TaskRecord& task, const ClockReading& now, const ShortDateFormat& dateFormat,
                const LastRuns& lastRuns) {
  TaskRuns runs;
  const HistoryEntry* last = lastRuns.Of(task);
  // A task has one turn in each minute: one that has had it in this minute
  // runs next in a later one.
  const bool hadThisMinute = last && MinutesBetween(last->when, now) == 0;
  // With the last run at 8:05 and now at 8:05, the search starts at 8:06, so 8:05 is not shown
  // again.
  runs.nextRun = NextRunText(task, hadThisMinute ? MinutesAfter(now, 1) : now, dateFormat, runs.nextRunAt);
  if (last) {
    runs.lastRunAt = last->when;
    runs.lastRun = DateTimeText(last->when, dateFormat);
    runs.lastResult = RunOutcomeText(last->outcome);
    if (last->outcome == RunOutcome::Failed && !last->detail.empty()) runs.lastResult += "：" + last->detail;
  }
  return runs;
}

}  // namespace zorvik
