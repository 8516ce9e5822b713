// The task slots and the settings, over one key of named values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "key_value_store.h"
#include "policy.h"

namespace zorvik {

// The names of the settings values in the store.
inline constexpr std::string_view kTaskCountValue = "TaskNum";
inline constexpr std::string_view kCloseProgramsValue = "shutapp";
inline constexpr std::string_view kWarningSoundValue = "soundpath";
inline constexpr std::string_view kCountdownSecondsValue = "tishi";
inline constexpr std::string_view kShowBootTimeValue = "kaiji";
inline constexpr std::string_view kCtrlOnHotkeysValue = "rejian";
inline constexpr std::string_view kCatchUpMissedValue = "CatchUpMissed";
inline constexpr std::string_view kWarnAheadMinutesValue = "WarnAheadMinutes";
// Present only while a task deletion is under way; see DeleteTask.
inline constexpr std::string_view kDeleteJournalValue = "DeletingTask";

// Bare F10 and F11 are every other program's (the menu key, full screen in a
// browser): a store that holds no choice yet takes the hotkeys with Ctrl. A
// choice once stored stays as it is.
inline constexpr std::int32_t kDefaultCtrlOnHotkeys = 1;

// How many minutes before its countdown a shutdown or restart task says it
// is coming; 0 says nothing. An hour ahead is as far as a warning helps.
inline constexpr std::int32_t kDefaultWarnAheadMinutes = 5;
inline constexpr std::int32_t kMaxWarnAheadMinutes = 60;
bool IsUsableWarnAhead(std::int32_t minutes);

// The in-memory copies of the settings, owned by the main window and kept in
// step by the store operations; they start as the defaults that a missing
// value gets. `showBootTime` has no copy: it is read when needed.
//
// The copies are the user's own choices, as stored. What the program runs
// with is the policy's value where the administrator has set one: read the
// options through the ...InForce() accessors.
struct Settings {
  std::int32_t closeProgramsBeforeStandby = 0;
  std::string warningSoundPath;
  std::int32_t countdownSeconds = 60;
  std::int32_t taskCount = 0;
  std::int32_t ctrlOnHotkeys = kDefaultCtrlOnHotkeys;
  bool catchUpMissedRuns = false;
  std::int32_t warnAheadMinutes = kDefaultWarnAheadMinutes;
  Policy policy;

  std::int32_t countdownSecondsInForce() const { return policy.countdownSeconds.value_or(countdownSeconds); }
  const std::string& warningSoundInForce() const {
    return policy.warningSoundPath ? *policy.warningSoundPath : warningSoundPath;
  }
  bool closeProgramsInForce() const {
    return policy.closeProgramsBeforeStandby ? *policy.closeProgramsBeforeStandby : closeProgramsBeforeStandby == 1;
  }
  bool ctrlOnHotkeysInForce() const { return policy.ctrlOnHotkeys ? *policy.ctrlOnHotkeys : ctrlOnHotkeys != 0; }
};

struct TaskRecord {
  int slot = 0;
  std::string scheduleText, taskTypeName, taskArgument, enableFlag;
  bool operator==(const TaskRecord&) const = default;
};

// A stored task count that start-up could not trust, and the count of the
// slots really present that took its place.
struct TaskCountRepair {
  enum class Found { Number, NotANumber, Missing };
  Found found = Found::Number;
  std::int32_t storedCount = 0;  // when found is Number
  std::int32_t taskCount = 0;
  bool operator==(const TaskCountRepair&) const = default;
};

// What the user is told of a repaired task count.
std::string TaskCountNotice(const TaskCountRepair& repair);

// Why a change to the tasks was refused while the policy locks the list.
inline constexpr std::string_view kTaskListLockedMessage = "任务列表由管理员策略管理，不能添加、修改、启用、禁用、删除或导入任务。";

// What the settings dialog hands to SaveSettings.
struct SettingsInput {
  bool showBootTime = false;
  std::string countdownMinutes;  // as typed; empty means one minute
  std::string soundPath;
  bool closePrograms = false;
  bool ctrlHotkeys = false;
  bool catchUpMissedRuns = false;
  std::string warnAheadMinutes = {};  // as typed; empty means the default
};

// Minutes text to countdown seconds: decimal with ".", times 60, rounded to
// the nearest whole number with ties to even; empty gives 60. Fails with
// "'%s' is not a valid floating point value" for anything else.
std::int32_t CountdownSecondsFromMinutes(std::string_view minutesText);

// The countdown runs from one second to a day. Shorter, it would end before
// it could be cancelled; longer is a slip of the keyboard or a broken file.
// Outside that the default of 60 seconds runs, and the user is told.
inline constexpr std::int32_t kDefaultCountdownSeconds = 60;
bool IsUsableCountdown(std::int32_t seconds);
std::string CountdownReplacedNotice(std::int32_t seconds);

// What the settings dialog's OK says of the minutes box before it saves
// anything: an empty box, a text that is not a number and a countdown
// outside one second to a day are refused. None when it can be saved.
std::optional<std::string> CountdownMinutesProblem(std::string_view minutesText);

// What the settings dialog's OK says of the warn-ahead box: whole minutes
// from 0 to kMaxWarnAheadMinutes pass; an empty box and anything else is
// refused with the message returned.
std::optional<std::string> WarnAheadMinutesProblem(std::string_view minutesText);

// Seconds as the dialog shows them in minutes: general format, 15
// significant digits (90 -> "1.5", 100 -> "1.66666666666667").
std::string CountdownMinutesText(std::int32_t seconds);

// The value name of a task field: letter 'A'..'D' followed by the slot.
std::string TaskValueName(char letter, int slot);

class TaskStore {
 public:
  TaskStore(KeyValueStore& key, Settings& settings) : key_(key), settings_(settings) {}

  // The in-memory copies this store keeps in step, and the key it works on.
  Settings& settings() const { return settings_; }
  KeyValueStore& key() const { return key_; }

  // Loads the copies, creating each missing value with its default. A value
  // of the wrong type is replaced by its default; the names of the values so
  // reset are returned so that the user can be told. A deletion that was
  // cut short is finished first, and a task count that is negative, not a
  // number, or points past the slots present is replaced by the number of
  // slots present (see taskCountRepair()).
  std::vector<std::string> LoadSettings();
  // What the last LoadSettings did to the task count, if anything.
  const std::optional<TaskCountRepair>& taskCountRepair() const { return taskCountRepair_; }

  std::int32_t ReadShowBootTime();
  std::vector<TaskRecord> ReadAllTasks();
  std::string ReadTaskValue(char letter, int slot);
  // The four operations on tasks fail with kTaskListLockedMessage, writing
  // nothing, while the policy locks the task list.
  int AppendTask(std::string_view scheduleText, std::string_view taskTypeName,
                 std::string_view taskArgument);
  void ReplaceTask(int slot, std::string_view scheduleText, std::string_view taskTypeName,
                   std::string_view taskArgument);
  // Removes the slot and closes the gap, journaled in the key so that a
  // deletion cut short is finished by the next start (or the next deletion).
  void DeleteTask(int slot);
  // Finishes a deletion a crash or a refused write left half done, and
  // returns whether it did; a journal that does not fit the key is dropped.
  bool FinishInterruptedDelete();
  void SetTaskEnabled(int slot, std::string_view flag);

  // Writes the options. A minutes text that is not a number, and a
  // warn-ahead text other than empty or whole minutes from 0 to
  // kMaxWarnAheadMinutes, fail before anything is written; a countdown out
  // of range is saved as the default, and the notice that says so is returned. An option the policy sets is
  // neither written nor copied: the user's own choice stays as it was.
  std::optional<std::string> SaveSettings(const SettingsInput& input);

  // Puts the default in place of a stored countdown out of range; returns
  // the notice that says so.
  std::optional<std::string> KeepCountdownUsable();

 private:
  struct DeleteJournal {
    int deleted = 0, next = 0, last = 0;
  };
  void LoadTaskCount();
  void RefuseWhileLocked() const;
  int CountPresentSlots();
  std::optional<DeleteJournal> ReadDeleteJournal();
  void RunDelete(DeleteJournal journal);

  KeyValueStore& key_;
  Settings& settings_;
  std::optional<TaskCountRepair> taskCountRepair_;
};

}  // namespace zorvik
