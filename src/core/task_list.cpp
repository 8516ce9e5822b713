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

const std::string& ColumnText(const TaskRecord& row, TaskColumn column) {
  switch (column) {
    case TaskColumn::Schedule: return row.scheduleText;
    case TaskColumn::Type: return row.taskTypeName;
    case TaskColumn::Argument: return row.taskArgument;
    default: return row.enableFlag;
  }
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
  if (column == TaskColumn::Number) {
    std::stable_sort(rows_.begin(), rows_.end(),
                     [&](const TaskRecord& a, const TaskRecord& b) { return before(a.slot, b.slot); });
    return;
  }
  // Each text is encoded once, not at every comparison.
  struct Keyed {
    std::string key;
    TaskRecord row;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(rows_.size());
  for (TaskRecord& row : rows_) {
    std::string key = SortKey(ColumnText(row, column), encodeGbk);
    keyed.push_back({std::move(key), std::move(row)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) { return before(a.key, b.key); });
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i] = std::move(keyed[i].row);
}

void TaskList::TaskDeleted(int slot) {
  std::erase_if(rows_, [&](const TaskRecord& row) { return row.slot == slot; });
  for (TaskRecord& row : rows_) {
    if (row.slot > slot) --row.slot;
  }
}

void TaskList::TaskWritten(const TaskRecord& row) {
  if (const auto index = RowOf(row.slot)) {
    rows_[*index] = row;
  } else {
    rows_.push_back(row);
  }
}

void TaskList::SetEnableFlag(int slot, std::string_view flag) {
  if (const auto index = RowOf(slot)) rows_[*index].enableFlag = flag;
}

bool ShownGreyed(const TaskRecord& row) { return row.enableFlag != kEnabledFlag; }

std::string DeleteQuestion(const TaskRecord& row) {
  return "确定要删除任务“" + row.scheduleText + " " + row.taskTypeName + "”吗？";
}

}  // namespace zorvik
