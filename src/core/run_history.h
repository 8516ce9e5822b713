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

// A minute as the history stores and shows it, "2024-05-15 14:01", and
// back; none for a text that is not one.
std::string MinuteText(const ClockReading& when);
std::optional<ClockReading> MinuteFromText(std::string_view text);
bool SameMinute(const ClockReading& a, const ClockReading& b);

struct HistoryEntry {
  ClockReading when;  // local time, to the minute; the day of the week is not kept
  int slot = 0;  // the task's number at the time; 0 for none (the command line, the clock)
  std::string scheduleText, taskTypeName, taskArgument;  // as they were at the time
  RunOutcome outcome = RunOutcome::Succeeded;
  std::string detail;  // the reason of a failure or cancel, a backup's counts
  bool operator==(const HistoryEntry& other) const;
};

// Where an entry went, so that work still running can put its end in the
// same line later.
struct HistoryMark {
  std::size_t index = 0;
  std::string written;  // the entry as it was stored
};

// Where the scheduler and the actions record what happened.
class RunHistory {
 public:
  virtual ~RunHistory() = default;
  // A failure to record is swallowed: the history must never stop a task.
  // None when the entry could not be written.
  virtual std::optional<HistoryMark> Record(const HistoryEntry& entry) = 0;
  // Puts `entry` in the place of the one `mark` names while that is still
  // there; once newer entries have taken its place, `entry` is added anew.
  virtual void Finish(const std::optional<HistoryMark>& mark, const HistoryEntry& entry) = 0;
};

// The last kHistoryCapacity entries, each one text value "000".."499" of its
// key, with "Next" naming the slot the next entry takes. A value that does
// not read back as an entry is skipped.
inline constexpr std::size_t kHistoryCapacity = 500;

class HistoryRing final : public RunHistory {
 public:
  explicit HistoryRing(KeyValueStore& key) : key_(key) {}
  std::optional<HistoryMark> Record(const HistoryEntry& entry) override;
  void Finish(const std::optional<HistoryMark>& mark, const HistoryEntry& entry) override;
  // Newest first, at most `limit` entries.
  std::vector<HistoryEntry> Newest(std::size_t limit = kHistoryCapacity);

 private:
  // The place the next entry takes; throws as the key's reads do.
  std::size_t NextIndex();
  KeyValueStore& key_;
};

// One entry as stored, and back; none for a text that is not one.
std::string EncodeHistoryEntry(const HistoryEntry& entry);
std::optional<HistoryEntry> DecodeHistoryEntry(std::string_view text);

// The columns of the history as the window and the exported file show them.
inline constexpr std::size_t kHistoryColumnCount = 7;
inline constexpr std::string_view kHistoryColumnTitles[kHistoryColumnCount] = {
    "时间", "任务", "时间设置", "任务类型", "任务属性", "结果", "说明"};
// One entry's texts under those columns; the task's number stays empty for
// an entry that names no task.
std::vector<std::string> HistoryRowTexts(const HistoryEntry& entry);

// The history as a UTF-8 CSV file: a byte order mark (spreadsheet programs
// take the file for ANSI without one), the titles, then one row per entry in
// the order given, lines ended by CR LF and fields quoted as RFC 4180 asks.
std::string HistoryCsv(const std::vector<HistoryEntry>& entries);

}  // namespace zorvik
