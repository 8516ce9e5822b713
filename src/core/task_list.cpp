#include "task_list.h"

#include <algorithm>
#include <optional>
#include <string>

#include "grammar.h"

namespace zorvik {

namespace {

// GBK lead bytes stop at 0xFE: behind this byte a character that GBK cannot
// carry sorts after every one it can, by its UTF-8 bytes.
constexpr char kNoGbkForm = '\xFF';

// The bytes a text sorts by. ASCII reads the same in code page 936, so only
// the other characters go through the encoder, one at a time: a text that
// 936 cannot carry whole still sorts by the characters it can, and always
// to the same place.
std::string SortKey(std::string_view text, GbkEncoder encodeGbk) {
  std::string key;
  key.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::string_view character = text.substr(pos, CharLength(text, pos));
    pos += character.size();
    if (static_cast<unsigned char>(character[0]) < 0x80) {
      // Folded here and not in the encoded bytes, where a trail byte may
      // look like a letter.
      key += FoldAsciiLetter(character[0]);
    } else if (const std::optional<std::string> gbk = encodeGbk(character)) {
      key += *gbk;
    } else {
      key += kNoGbkForm;
      key += character;
    }
  }
  return key;
}

const std::string& ColumnText(const TaskRecord& row, const TaskRuns& runs, TaskColumn column) {
  switch (column) {
    case TaskColumn::Schedule: return row.scheduleText;
    case TaskColumn::Type: return row.taskTypeName;
    case TaskColumn::Argument: return row.taskArgument;
    case TaskColumn::NextRun: return runs.nextRun;
    case TaskColumn::LastRun: return runs.lastRun;
    case TaskColumn::LastResult: return runs.lastResult;
    default: return row.enableFlag;
  }
}

// A time sorts by its digits ahead of every row that shows none.
std::string TimeKey(const std::optional<ClockReading>& at) {
  if (!at) return "\x01";
  return std::string(1, '\0') + ZeroPadded(at->year, 6) + ZeroPadded(at->month, 2) + ZeroPadded(at->day, 2) +
         ZeroPadded(at->hour, 2) + ZeroPadded(at->minute, 2);
}

std::string SortKey(const TaskRecord& row, const TaskRuns& runs, TaskColumn column, GbkEncoder encodeGbk) {
  std::string key;
  if (column == TaskColumn::NextRun) key = TimeKey(runs.nextRunAt);
  if (column == TaskColumn::LastRun) key = TimeKey(runs.lastRunAt);
  return key + SortKey(ColumnText(row, runs, column), encodeGbk);
}

}  // namespace

std::optional<std::size_t> TaskList::RowOf(int slot) const {
  const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const TaskRecord& row) { return row.slot == slot; });
  if (it == rows_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - rows_.begin());
}

void TaskList::SortBy(TaskColumn column, bool ascending, GbkEncoder encodeGbk) {
  sortOrder_ = SortOrder{column, ascending};
  const auto before = [ascending](const auto& a, const auto& b) { return ascending ? a < b : b < a; };
  std::vector<std::size_t> order(rows_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (column == TaskColumn::Number) {
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(rows_[a].slot, rows_[b].slot); });
  } else {
    // Each text is encoded once, not at every comparison.
    std::vector<std::string> keys;
    keys.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) keys.push_back(SortKey(rows_[i], runs_[i], column, encodeGbk));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return before(keys[a], keys[b]); });
  }
  std::vector<TaskRecord> rows;
  std::vector<TaskRuns> runs;
  rows.reserve(rows_.size());
  runs.reserve(rows_.size());
  for (const std::size_t i : order) {
    rows.push_back(std::move(rows_[i]));
    runs.push_back(std::move(runs_[i]));
  }
  rows_ = std::move(rows);
  runs_ = std::move(runs);
}

void TaskList::TaskDeleted(int slot) {
  if (const auto index = RowOf(slot)) {
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*index));
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(*index));
  }
  for (TaskRecord& row : rows_) {
    if (row.slot > slot) --row.slot;
  }
}

void TaskList::TaskWritten(const TaskRecord& row) {
  if (const auto index = RowOf(row.slot)) {
    rows_[*index] = row;
    runs_[*index] = {};
  } else {
    rows_.push_back(row);
    runs_.emplace_back();
  }
}

void TaskList::SetEnableFlag(int slot, std::string_view flag) {
  if (const auto index = RowOf(slot)) rows_[*index].enableFlag = flag;
}

void TaskList::RefreshRuns(const ClockReading& now, const ShortDateFormat& dateFormat,
                           const std::vector<HistoryEntry>& newestFirst) {
  const LastRuns lastRuns(newestFirst);
  for (std::size_t i = 0; i < rows_.size(); ++i) runs_[i] = RunsOf(rows_[i], now, dateFormat, lastRuns);
}

bool ShownGreyed(const TaskRecord& row) { return row.enableFlag != kEnabledFlag; }

std::string DeleteQuestion(const TaskRecord& row) {
  return "确定要删除任务“" + row.scheduleText + " " + row.taskTypeName + "”吗？";
}

}  // namespace zorvik
