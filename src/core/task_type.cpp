/*
 * Maps between the TaskType enumeration, its stored texts and the editor's list positions, and
 * from a type to its power action or backup kind. Name, list index and text lookup all rest on the
 * enumerators standing in the same order as kTaskTypeNames, so a type cast to an index finds its
 * text and a found position casts back to its type.
 */
#include "task_type.h"

#include <algorithm>

namespace zorvik {

std::string_view TaskTypeName(TaskType type) { return kTaskTypeNames[static_cast<std::size_t>(type)]; }

std::optional<TaskType> TaskTypeNamed(std::string_view name) {
  // A linear search for an exact match over the 18 texts; "备份文件" is found at position 16, which
  // casts to BackupFile.
  const auto it = std::find(kTaskTypeNames.begin(), kTaskTypeNames.end(), name);
  if (it == kTaskTypeNames.end()) return std::nullopt;
  return static_cast<TaskType>(it - kTaskTypeNames.begin());
}

std::optional<TaskType> TaskTypeAt(int listIndex) {
  // Bounds are 0 to 17: -1 or 18 give none, 17 gives BackupFolder.
  if (listIndex < 0 || listIndex >= static_cast<int>(kTaskTypeCount)) return std::nullopt;
  return static_cast<TaskType>(listIndex);
}

int ListIndexOf(TaskType type) { return static_cast<int>(type); }

std::string_view PowerActionWord(PowerAction action) {
  switch (action) {
    case PowerAction::HangUp: return "断开拨号";
    case PowerAction::LogOff: return "注销";
    case PowerAction::Standby: return "待机";
    case PowerAction::Hibernate: return "休眠";
    case PowerAction::Restart: return "重启";
    case PowerAction::ShutDown: return "关机";
    case PowerAction::FastRestart: return "快速重启";
    case PowerAction::FastShutdown: return "快速关机";
  }
  // Reached only by a value outside the enumerators, which gets an empty word.
  return {};
}

std::optional<PowerAction> PowerActionOf(TaskType type) {
  switch (type) {
    case TaskType::HangUp: return PowerAction::HangUp;
    case TaskType::LogOff: return PowerAction::LogOff;
    case TaskType::Standby: return PowerAction::Standby;
    case TaskType::Hibernate: return PowerAction::Hibernate;
    case TaskType::Restart: return PowerAction::Restart;
    case TaskType::ShutDown: return PowerAction::ShutDown;
    case TaskType::FastRestart: return PowerAction::FastRestart;
    case TaskType::FastShutdown: return PowerAction::FastShutdown;
    // Reminder, the open, close, dial-up, cleaning, adapter and backup types land here.
    default: return std::nullopt;
  }
}

bool ClosesWindowsFirst(PowerAction action, bool closeProgramsBeforeStandby) {
  switch (action) {
    case PowerAction::HangUp: return false;
    case PowerAction::Standby:
    case PowerAction::Hibernate: return closeProgramsBeforeStandby;
    case PowerAction::LogOff:
    case PowerAction::Restart:
    case PowerAction::ShutDown:
    case PowerAction::FastRestart:
    case PowerAction::FastShutdown: return true;
  }
  // Reached only by a value outside the enumerators.
  return false;
}

std::optional<BackupKind> BackupKindOf(TaskType type) {
  if (type == TaskType::BackupFile) return BackupKind::File;
  if (type == TaskType::BackupFolder) return BackupKind::Folder;
  return std::nullopt;
}

}  // namespace zorvik
