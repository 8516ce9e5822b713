#include "task_list.h"

#include <algorithm>

#include "grammar.h"

namespace zorvik {

namespace {

int CompareTexts(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(FoldAsciiLetter(a[i]));
    const auto y = static_cast<unsigned char>(FoldAsciiLetter(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

const std::string& ColumnText(const TaskRecord& row, TaskColumn column) {
  switch (column) {
    case TaskColumn::Schedule: return row.scheduleText;
    case TaskColumn::Type: return row.taskTypeName;
    case TaskColumn::Argument: return row.taskArgument;
    default: return row.enableFlag;
  }
}

int CompareRows(const TaskRecord& a, const TaskRecord& b, TaskColumn column) {
  if (column == TaskColumn::Number) return a.slot == b.slot ? 0 : (a.slot < b.slot ? -1 : 1);
  return CompareTexts(ColumnText(a, column), ColumnText(b, column));
}

}  // namespace

std::optional<std::size_t> TaskList::RowOf(int slot) const {
  const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const TaskRecord& row) { return row.slot == slot; });
  if (it == rows_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - rows_.begin());
}

void TaskList::SortBy(TaskColumn column, bool ascending) {
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TaskRecord& a, const TaskRecord& b) {
    const int order = CompareRows(a, b, column);
    return ascending ? order < 0 : order > 0;
  });
}

void TaskList::TaskDeleted(int slot) {
  std::erase_if(rows_, [&](const TaskRecord& row) { return row.slot == slot; });
  for (TaskRecord& row : rows_) {
    if (row.slot > slot) --row.slot;
  }
}

void TaskList::TaskWritten(const TaskRecord& row) {
  std::erase_if(rows_, [&](const TaskRecord& old) { return old.slot == row.slot; });
  rows_.push_back(row);
}

void TaskList::SetEnableFlag(int slot, std::string_view flag) {
  if (const auto index = RowOf(slot)) rows_[*index].enableFlag = flag;
}

}  // namespace zorvik
