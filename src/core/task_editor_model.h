// The task editor without its controls: what its fields hold, the texts its
// OK writes, the loading of a stored task into the fields, and what each
// task type shows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backup.h"
#include "date_format.h"
#include "grammar.h"
#include "key_value_store.h"
#include "schedule.h"
#include "task_store.h"

namespace zorvik {

struct TimeOfDay {
  int hour = 0, minute = 0;
  bool operator==(const TimeOfDay&) const = default;
};

// One member per control that holds part of a task. The initial values are
// those of the form itself; the opening code sets the date and the times
// that follow the clock (OpeningEditorFields).
struct TaskEditorFields {
  std::optional<ScheduleKind> kind{};  // the checked radio button, none while none is
  std::string idleMinutes{};
  CalendarDate onceDate{};
  TimeOfDay onceTime{};
  TimeOfDay dailyTime{};
  std::string weekDay = "1";
  TimeOfDay weeklyTime{};
  std::string monthDay = "1";
  TimeOfDay monthlyTime{};
  std::string month = "1";
  std::string yearDay = "1";
  TimeOfDay yearlyTime{};
  std::string bootHours{};
  std::string bootMinutes{};
  std::string intervalMinutes{};
  TimeOfDay intervalStart{};
  std::optional<int> typeIndex{};      // in the type list; none while no type is picked
  std::string argument{};
  TimeOfDay wakeTime{4, 37};
  std::string backupTarget{};
  bool overwrite = false;
  bool operator==(const TaskEditorFields&) const = default;
};

// The fields of a freshly opened editor: today in the once date, the current
// time in every schedule picker, and, when adding, in the wake-up picker too
// (an editor opened for editing keeps 04:37 there unless the task sets it).
TaskEditorFields OpeningEditorFields(const CalendarDate& today, TimeOfDay now, bool forEditing);

// The three texts OK writes; the EnableFlag is the store's business.
struct ComposedTask {
  std::string scheduleText, taskTypeName, taskArgument;
  bool operator==(const ComposedTask&) const = default;
};

// The texts of the checked schedule kind, the picked type and its argument.
// Empty after-boot boxes are set to "0" in `fields` as well, since the boxes
// show what was written. An Interval with no minutes composes to an empty
// ScheduleText; a hibernation with an empty day text means no wake-up and
// keeps the empty argument.
ComposedTask ComposeEditorTask(TaskEditorFields& fields, const ShortDateFormat& dateFormat);

// A field of the form. MonthDay and Time are those of the checked schedule
// kind; WakeDay and Argument are both the argument box.
enum class EditorField {
  Schedule, TaskType, IdleMinutes, OnceDate, Time, WeekDay, MonthDay, Month,
  BootHours, BootMinutes, IntervalMinutes, WakeDay, WakeTime, Argument, BackupTarget,
};

// The field's name as the user knows it.
std::string_view EditorFieldLabel(EditorField field);

// What OK says of one field, in the user's words.
struct FieldMessage {
  EditorField field;
  std::string text;
  bool operator==(const FieldMessage&) const = default;
};

// What OK finds. A refusal is what could never run (no schedule or type, a
// count, day or month out of its range or not a number, 0 minutes, an
// argument the type cannot do without, a wake-up day the run refuses):
// nothing is written until it is put right. Warnings are what is merely
// unusual (a one-off time already past, 29 February, a backup source that
// is not there now): each is a question the user may confirm. Warnings are
// looked for only when nothing is refused.
struct EditorCheck {
  std::optional<FieldMessage> refusal;
  std::vector<FieldMessage> warnings;
};

// `now` decides whether a one-off time is past; `files` is where a backup
// source is looked for. Empty after-boot boxes pass: OK writes them as "0".
EditorCheck CheckEditorFields(const TaskEditorFields& fields, const ClockReading& now, BackupFileSystem& files);

struct EditorLoadProblem {
  EditorField field;
  std::string text;    // what the task holds there
  std::string reason;  // why it could not be read
  bool operator==(const EditorLoadProblem&) const = default;
};

struct EditorLoad {
  TaskEditorFields fields;
  std::vector<EditorLoadProblem> problems;  // empty when everything was read
};

// Fills `opening` from a stored task. Every field is read on its own: one
// that does not convert is listed in `problems` and the others are loaded
// all the same. A text box gets the stored text even then (OK refuses it
// until it is put right); a date or time picker cannot show it and keeps
// its opening value. An unknown type selects "提醒", as it always has, and
// is listed too, since OK would otherwise change the type unnoticed.
EditorLoad LoadEditorFields(const TaskRecord& task, TaskEditorFields opening,
                            const ShortDateFormat& dateFormat, int currentYear);

// One message naming every field that could not be read.
std::string DescribeLoadProblems(const std::vector<EditorLoadProblem>& problems);

// What the argument row shows for a type, on each change of the type.
struct TaskTypePresentation {
  std::string_view argumentLabel;
  std::span<const std::string_view> presets;   // the argument box's list
  std::string_view argumentText;               // the argument box's text on a type change
  std::string_view hint;                       // the argument box's hover hint, empty for none
  bool showBrowse = true;
  bool argumentInUse = true;                   // false: the type ignores the argument; box and browse are disabled
  bool browseInUse = true;                     // false: browsing has nothing to offer; the button is disabled
  std::string_view argumentMissing;            // OK's refusal of an empty box (or one still holding its prompt); empty: may be empty
  bool showWakeTime = false;
  bool showBackupTarget = false;               // target row and overwrite box; the target is emptied
  std::string_view browseFolderPrompt;         // browse picks a folder with this prompt; empty: a file
};

// `typeIndex` outside the list presents like "提醒". The adapter name
// offered first depends on the system: "以太网" from major version 10 on.
TaskTypePresentation PresentTaskType(int typeIndex, int osMajorVersion);

inline constexpr std::string_view kBackupTargetPrompt = "选择要备份到的目标文件夹。";

// The backup target after the user chose `chosenFolder` (empty when the
// choice was cancelled). A folder backup carries the source's last folder
// name over: D:\work\docs into E:\bak gives E:\bak\docs, into E:\ gives
// E:\docs. A source without a folder name to carry gives the chosen folder.
std::string BackupTargetFor(int typeIndex, std::string_view chosenFolder, std::string_view source);

// "已开机时间:" H "时" M "分" S "秒" from the millisecond tick count.
std::string UptimeLabelText(std::uint32_t tickMilliseconds);

// The task an editor was opened for, followed while the editor is open so
// that its OK can only ever write that task: a delete of a lower slot moves
// it down one, a delete of the task itself or an import that replaces every
// task loses it.
class EditedTask {
 public:
  explicit EditedTask(int slot) : slot_(slot) {}
  void TaskDeleted(int deletedSlot);
  void AllTasksReplaced() { slot_.reset(); }
  std::optional<int> slot() const { return slot_; }

 private:
  std::optional<int> slot_;
};

inline constexpr std::string_view kEditedTaskGone = "这个任务已被删除，修改没有保存。";

// OK's write: a new task when `edited` is null, otherwise the task it
// follows. Returns the slot written, or none when the task is gone (nothing
// is written then; kEditedTaskGone says so). A refused write puts back the
// values already written and the settings copy, and the Error goes on.
std::optional<int> WriteEditorTask(TaskStore& store, const EditedTask* edited, const ComposedTask& task);

}  // namespace zorvik
