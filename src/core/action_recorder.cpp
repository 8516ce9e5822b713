#include "action_recorder.h"

#include "grammar.h"

namespace zorvik {

void ActionRecorder::HibernateWithWake(const std::optional<LocalDateTime>& wakeAt) {
  if (!wakeAt) return Record("HibernateWithWake none");
  const LocalDateTime& t = *wakeAt;
  Record("HibernateWithWake " + IntToStr(t.year) + "-" + IntToStr(t.month) + "-" + IntToStr(t.day) + " " +
         IntToStr(t.hour) + ":" + IntToStr(t.minute));
}

void ActionRecorder::SetAdapterState(std::string_view connectionName, bool enable) {
  Record(std::string(enable ? "EnableAdapter " : "DisableAdapter ") + std::string(connectionName));
}

void ActionRecorder::StartBackup(BackupKind kind, std::string_view backupArgument) {
  const TaskType type = kind == BackupKind::Folder ? TaskType::BackupFolder : TaskType::BackupFile;
  Record("StartBackup " + std::string(TaskTypeName(type)) + " " + std::string(backupArgument));
}

}  // namespace zorvik
