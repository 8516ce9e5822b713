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
  return wakeArmed;
}

void ActionRecorder::SetAdapterState(std::string_view connectionName, bool enable) {
  Record(std::string(enable ? "EnableAdapter " : "DisableAdapter ") + std::string(connectionName));
}

void ActionRecorder::StartBackup(BackupKind kind, std::string_view backupArgument) {
  const TaskType type = kind == BackupKind::Folder ? TaskType::BackupFolder : TaskType::BackupFile;
  Record("StartBackup " + std::string(TaskTypeName(type)) + " " + std::string(backupArgument));
}

}  // namespace zorvik
