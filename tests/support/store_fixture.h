// A store as the program leaves it after start-up, for the core tests and the
// dialog tests alike: the options, and the tasks in slots 1..n.
#pragma once

#include <cstdint>
#include <vector>

#include "key_value_store.h"
#include "task_store.h"

namespace zorvik::testing {

// Writes `options` (and the boot-time notice switch, which has no copy) to
// the key, `tasks` to slots 1..n and their count, and sets the copies to match.
inline void PutStore(MemoryStore& key, Settings& copies, const std::vector<TaskRecord>& tasks,
                     const Settings& options = {}, std::int32_t showBootTime = 0) {
  key.values = {{std::string(kCloseProgramsValue), options.closeProgramsBeforeStandby},
                {std::string(kWarningSoundValue), options.warningSoundPath},
                {std::string(kCountdownSecondsValue), options.countdownSeconds},
                {std::string(kShowBootTimeValue), showBootTime},
                {std::string(kCtrlOnHotkeysValue), options.ctrlOnHotkeys},
                {std::string(kCatchUpMissedValue), options.catchUpMissedRuns ? 1 : 0},
                {std::string(kWarnAheadMinutesValue), options.warnAheadMinutes}};
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    key.values[TaskValueName('A', slot)] = tasks[i].scheduleText;
    key.values[TaskValueName('B', slot)] = tasks[i].taskTypeName;
    key.values[TaskValueName('C', slot)] = tasks[i].taskArgument;
    key.values[TaskValueName('D', slot)] = tasks[i].enableFlag;
  }
  const auto count = static_cast<std::int32_t>(tasks.size());
  key.values[std::string(kTaskCountValue)] = count;
  copies = options;
  copies.taskCount = count;
}

}  // namespace zorvik::testing
