/*
 * The recorder's three calls that do more than write one fixed line. The wake time is written as
 * year-month-day hour:minute without zero padding. The adapter switch and the backup keep their
 * ended callbacks in running, so a test can finish them later.
 */
#include "action_recorder.h"

#include "grammar.h"

namespace zorvik {

bool ActionRecorder::HibernateWithWake(const std::optional<LocalDateTime>& wakeAt) {
  if (!wakeAt) {
    Record("HibernateWithWake none");
    return true;
  }
  const LocalDateTime& t = *wakeAt;
  Record("HibernateWithWake " + IntToStr(t.year) + "-" + IntToStr(t.month) + "-" + IntToStr(t.day) + " " +
         IntToStr(t.hour) + ":" + IntToStr(t.minute));
  // Only a given wake time can fail, as the wakeArmed field decides; without one the call always
  // reports success.
  return wakeArmed;
}

ActionResult ActionRecorder::SetAdapterState(std::string_view connectionName, bool enable, ActionEnded ended) {
  Record(std::string(enable ? "EnableAdapter " : "DisableAdapter ") + std::string(connectionName));
  running.push_back(std::move(ended));
  return {RunOutcome::Running, {}};
}

ActionResult ActionRecorder::StartBackup(BackupKind kind, std::string_view backupArgument, ActionEnded ended) {
  const TaskType type = kind == BackupKind::Folder ? TaskType::BackupFolder : TaskType::BackupFile;
  Record("StartBackup " + std::string(TaskTypeName(type)) + " " + std::string(backupArgument));
  running.push_back(std::move(ended));
  return {RunOutcome::Running, {}};
}

}  // namespace zorvik
