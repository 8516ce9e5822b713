// The task editor: one task's schedule, type and argument. It is
// opened by the settings dialog to add a task or to edit one, and its OK
// writes only that task.
#pragma once

#include <windows.h>

#include <optional>

#include "date_format.h"
#include "form.h"
#include "task_editor_model.h"
#include "task_store.h"

namespace zorvik {

// Where the editor's OK puts the row of the task it wrote.
class TaskEditorHost {
 public:
  virtual void TaskWritten(const TaskRecord& row) = 0;

 protected:
  ~TaskEditorHost() = default;
};

struct TaskEditorContext {
  TaskStore& store;
  int osMajorVersion;
};

class TaskEditor final : public Form {
 public:
  static constexpr const wchar_t* kClassName = L"TForm5";

  // The control identifiers.
  enum Control : int {
    IdleOption = 101, OnceOption, DailyOption, WeeklyOption, MonthlyOption, YearlyOption, AfterBootOption,
    IntervalOption,
    IdleMinutesEdit = 111, IntervalMinutesEdit, BootHoursEdit, BootMinutesEdit,
    OnceDatePicker = 121, OnceTimePicker, DailyTimePicker, WeeklyTimePicker, MonthlyTimePicker, YearlyTimePicker,
    IntervalStartPicker, WakeTimePicker,
    WeekDayBox = 131, MonthDayBox, YearMonthBox, YearDayBox, TaskTypeBox, ArgumentBox, BackupTargetBox,
    BrowseArgumentButton = 141, OkButton, CancelButton, BrowseTargetButton,
    OverwriteBox = 151,
    ArgumentLabel = 162, UptimeLabel, TargetLabel,
  };


  // Opens the editor for a new task, or for the task in `slot`. A task that
  // cannot be read whole is loaded as far as it goes, and the editor then
  // says which fields it could not read.
  TaskEditor(HINSTANCE instance, HWND owner, const TaskEditorContext& context, TaskEditorHost& host,
             std::optional<int> slot);

  // The settings dialog reports what happens to the tasks while the editor
  // is open, so that OK still writes the task the editor was opened for.
  void TaskDeleted(int slot);
  void AllTasksReplaced();

  void Close();

 private:
  void Build() override;
  bool OnCommand(int id, int notification) override;
  bool OnClose() override;
  std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  TaskEditorFields ReadFields() const;
  void ShowFields(const TaskEditorFields& fields);
  std::optional<int> TypeIndex() const;
  void PresentType(int typeIndex, bool typeChanged);
  void EnableScheduleRows();
  // The control that shows `field` while `kind` is checked.
  HWND FieldControl(EditorField field, ScheduleKind kind) const;

  void OnTaskTypeChanged();
  void OnBrowseArgument();
  void OnOk();
  void OnBrowseTarget();
  void ShowLoadProblems();

  TaskEditorContext context_;
  TaskEditorHost& host_;
  std::optional<EditedTask> edited_;
  ShortDateFormat dateFormat_;
  std::string loadProblems_;
};

}  // namespace zorvik
