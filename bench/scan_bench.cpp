// One scheduler scan over task lists of the sizes people keep, over a store
// held in memory: the matching alone (parsing, due checks, dispatch). A real
// scan re-reads the store from the registry every six seconds, and those
// reads are most of its cost; bench/side-by-side.sh measures them.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "grammar.h"
#include "key_value_store.h"
#include "quiet_shell.h"
#include "scheduler.h"
#include "settings_file.h"
#include "task_mix.h"
#include "task_store.h"

namespace zorvik {
namespace {

class FixedCounters : public MinuteCounters {
 public:
  std::uint32_t ReadIdleMinutes() override { return 3; }
  std::uint32_t ReadUptimeMinutes() override { return 47; }
};

MemoryStore StoreWithSlots(int count) {
  MemoryStore key;
  for (int slot = 1; slot <= count; ++slot) {
    key.values[TaskValueName('A', slot)] = ScheduleTextFor(slot);
    key.values[TaskValueName('B', slot)] = std::string(slot % 10 == 0 ? "关闭计算机" : "提醒");
    key.values[TaskValueName('C', slot)] = std::string("该休息了");
    key.values[TaskValueName('D', slot)] = std::string(slot % 5 == 4 ? kDisabledFlag : kEnabledFlag);
  }
  key.values["TaskNum"] = count;
  return key;
}

// Wednesday 2024-05-15 14:37.
class FixedClock final : public Clock {
 public:
  ClockReading Now() override { return {2024, 5, 3, 15, 14, 37}; }
  ShortDateFormat DateFormat() override { return kFallbackDateFormat; }
  std::uint64_t TickMs() override { return 0; }
  std::int32_t ZoneBiasMinutes() override { return 0; }
};

void BM_Scan(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  MemoryStore key = StoreWithSlots(count);
  Settings settings;
  settings.taskCount = count;
  TaskStore store(key, settings);
  FixedCounters counters;
  QuietShell shell;
  FixedClock clock;
  MemoryStore historyKey;
  HistoryRing history(historyKey);
  Scheduler scheduler({store, shell, shell, clock, counters, shell, shell, history, historyKey});
  scheduler.Start();

  for (auto _ : state) scheduler.OnScanTimer();
  benchmark::DoNotOptimize(shell.recorded);
  state.SetItemsProcessed(state.iterations() * count);
}
// The largest list an import leaves in the store comes last.
BENCHMARK(BM_Scan)->Arg(10)->Arg(100)->Arg(1000)->Arg(kMaxImportedTasks);

}  // namespace
}  // namespace zorvik
