// What the program did with each task: a bounded ring of entries in a key of
// its own beside the task store, newest first when read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "key_value_store.h"
#include "schedule.h"

namespace zorvik {

// How a run ended, or why there was none. ClockChanged marks a jump of the
// wall clock that nothing was replayed for; it names no task.
enum class RunOutcome { Succeeded, Failed, Missed, Cancelled, Postponed, Running, ClockChanged };

// "成功", "失败", "错过", "已取消", "已推迟", "运行中", "时钟已更改".
std::string_view RunOutcomeText(RunOutcome outcome);

struct HistoryEntry {
  ClockReading when;  // local time, to the minute; the day of the week is not kept
  int slot = 0;  // the task's number at the time; 0 for none (the command line, the clock)
  std::string scheduleText, taskTypeName, taskArgument;  // as they were at the time
  RunOutcome outcome = RunOutcome::Succeeded;
  std::string detail;  // the reason of a failure or cancel, a backup's counts
  bool operator==(const HistoryEntry& other) const;
};

// Where the scheduler and the actions record what happened.
class RunHistory {
 public:
  virtual ~RunHistory() = default;
  // A failure to record is swallowed: the history must never stop a task.
  virtual void Record(const HistoryEntry& entry) = 0;
};

// The last kHistoryCapacity entries, each one text value "000".."499" of its
// key, with "Next" naming the slot the next entry takes. A value that does
// not read back as an entry is skipped.
inline constexpr std::size_t kHistoryCapacity = 500;

class HistoryRing final : public RunHistory {
 public:
  explicit HistoryRing(KeyValueStore& key) : key_(key) {}
  void Record(const HistoryEntry& entry) override;
  // Newest first, at most `limit` entries.
  std::vector<HistoryEntry> Newest(std::size_t limit = kHistoryCapacity);

 private:
  KeyValueStore& key_;
};

// One entry as stored, and back; none for a text that is not one.
std::string EncodeHistoryEntry(const HistoryEntry& entry);
std::optional<HistoryEntry> DecodeHistoryEntry(std::string_view text);

}  // namespace zorvik
