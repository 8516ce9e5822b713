// The run columns of the settings dialog's task list, worked out when the
// dialog opens and after each change: the next run of every task and its
// last run from a full history, read once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "key_value_store.h"
#include "run_history.h"
#include "task_list.h"
#include "task_mix.h"

namespace zorvik {
namespace {

// Wednesday 2024-05-15 14:37, the clock of the mix.
constexpr ClockReading kNow{2024, 5, 3, 15, 14, 37};

std::vector<TaskRecord> Tasks(int count, bool leapDaysOnly) {
  std::vector<TaskRecord> tasks;
  for (int slot = 1; static_cast<int>(tasks.size()) < count; ++slot) {
    std::string text = leapDaysOnly ? "每年2月29日" + std::to_string(slot % 24) + "时0分" : ScheduleTextFor(slot);
    if (text.empty()) continue;
    const int listed = static_cast<int>(tasks.size()) + 1;
    tasks.push_back({listed, std::move(text), "提醒", "该休息了" + std::to_string(slot % 700),
                     slot % 5 == 4 ? std::string(kDisabledFlag) : std::string(kEnabledFlag)});
  }
  return tasks;
}

// Entries for every other task, as a busy list leaves them.
MemoryStore FullHistory(const std::vector<TaskRecord>& tasks) {
  MemoryStore key;
  HistoryRing ring(key);
  for (std::size_t i = 0; i < kHistoryCapacity; ++i) {
    const TaskRecord& task = tasks[(i * 2) % tasks.size()];
    ring.Record({kNow, task.slot, task.scheduleText, task.taskTypeName, task.taskArgument, RunOutcome::Failed,
                 "找不到文件"});
  }
  return key;
}

void RefreshRuns(benchmark::State& state, bool leapDaysOnly) {
  const std::vector<TaskRecord> tasks = Tasks(static_cast<int>(state.range(0)), leapDaysOnly);
  MemoryStore historyKey = FullHistory(tasks);
  HistoryRing history(historyKey);
  TaskList list(tasks);
  for (auto _ : state) list.RefreshRuns(kNow, kFallbackDateFormat, history.Newest());
  benchmark::DoNotOptimize(list.runs(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A mix like a real list.
void BM_RefreshRuns(benchmark::State& state) { RefreshRuns(state, false); }
// The longest walk: every task on 29 February, four years ahead.
void BM_RefreshRunsLeapDays(benchmark::State& state) { RefreshRuns(state, true); }
BENCHMARK(BM_RefreshRuns)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshRunsLeapDays)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvik
