// The rows of the settings dialog's task list, kept apart from the list
// control so that every change to them (sorting, a delete, an edit) is
// decided here and the control only shows the result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "date_format.h"
#include "run_history.h"
#include "settings_file.h"
#include "task_runs.h"
#include "task_store.h"

namespace zorvik {

// The list's columns, in the order they are shown.
enum class TaskColumn { Number, Schedule, Type, Argument, Enabled, NextRun, LastRun, LastResult };

// The sort direction of the list's header clicks: descending first, then
// flipping at each click on any column, for the whole run of the program.
class SortDirection {
 public:
  // The direction of this click; the next one sorts the other way.
  bool NextAscending() {
    const bool ascending = ascending_;
    ascending_ = !ascending_;
    return ascending;
  }

 private:
  bool ascending_ = false;
};

// How the rows were last sorted; the header shows it with an arrow.
struct SortOrder {
  TaskColumn column;
  bool ascending;
  bool operator==(const SortOrder&) const = default;
};

class TaskList {
 public:
  TaskList() = default;
  explicit TaskList(std::vector<TaskRecord> rows) : rows_(std::move(rows)), runs_(rows_.size()) {}

  const std::vector<TaskRecord>& rows() const { return rows_; }
  // The run columns of the row at `index`; empty until RefreshRuns.
  const TaskRuns& runs(std::size_t index) const { return runs_[index]; }
  std::optional<std::size_t> RowOf(int slot) const;

  // Numbers compare as numbers. Texts compare by their bytes in code page
  // 936, which puts common Chinese characters in pinyin order, with the
  // letters A-Z folded to a-z; a character that 936 cannot carry sorts after
  // every one it can. The next and last run sort by their time, the rows
  // without one after those with one, by their text. Equal rows keep their order.
  void SortBy(TaskColumn column, bool ascending, GbkEncoder encodeGbk);
  // None while the rows stand in slot order, as read from the store.
  const std::optional<SortOrder>& sortOrder() const { return sortOrder_; }

  // After the store deleted `slot`: its row goes, and every row above it
  // takes the number its task now has, wherever the row stands.
  void TaskDeleted(int slot);

  // After the editor wrote `row`: an edited task's row shows the new texts
  // where it stands, a new task's row is added at the bottom.
  void TaskWritten(const TaskRecord& row);

  void SetEnableFlag(int slot, std::string_view flag);

  // Works out the run columns of every row anew at the clock reading `now`,
  // from the history read once for the whole list.
  void RefreshRuns(const ClockReading& now, const ShortDateFormat& dateFormat,
                   const std::vector<HistoryEntry>& newestFirst);

 private:
  std::vector<TaskRecord> rows_;
  std::vector<TaskRuns> runs_;  // beside rows_, row for row
  std::optional<SortOrder> sortOrder_;
};

// A row is shown greyed when the scan passes its task by: only the exact
// flag "启用" runs a task.
bool ShownGreyed(const TaskRecord& row);

// What the user is asked before the task of `row` is deleted.
std::string DeleteQuestion(const TaskRecord& row);

}  // namespace zorvik
