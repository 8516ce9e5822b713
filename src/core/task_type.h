// What a task does, as a type: the stored type texts are turned into these
// in one place, and every decision works on the enumeration.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zorvik {

// In the editor's list order.
enum class TaskType {
  Reminder, OpenFile, OpenFolder, CloseProgram, HangUp, DialUp, LogOff, Standby, Hibernate, Restart, ShutDown,
  FastRestart, FastShutdown, CleanJunk, DisableAdapter, EnableAdapter, BackupFile, BackupFolder
};

inline constexpr std::size_t kTaskTypeCount = 18;

// The stored texts of the types, in the editor's list order.
inline constexpr std::array<std::string_view, kTaskTypeCount> kTaskTypeNames = {
    "提醒",       "打开文件",   "打开文件夹", "关闭程序",   "断开拨号",     "拨号连接",
    "注销计算机", "待机计算机", "休眠计算机", "重启计算机", "关闭计算机",   "快速重启",
    "快速关机",   "清理系统垃圾", "禁用网卡", "启用网卡",   "备份文件",     "备份文件夹"};

std::string_view TaskTypeName(TaskType type);
// The type a stored text names; none for a text that names no type.
std::optional<TaskType> TaskTypeNamed(std::string_view name);
// The type at a position of the editor's list; none outside it.
std::optional<TaskType> TaskTypeAt(int listIndex);
int ListIndexOf(TaskType type);

// The actions that first count down, and the word the countdown names them by.
enum class PowerAction { HangUp, LogOff, Standby, Hibernate, Restart, ShutDown, FastRestart, FastShutdown };

inline constexpr std::array<PowerAction, 8> kPowerActions = {
    PowerAction::HangUp,  PowerAction::LogOff,   PowerAction::Standby,     PowerAction::Hibernate,
    PowerAction::Restart, PowerAction::ShutDown, PowerAction::FastRestart, PowerAction::FastShutdown};

// "断开拨号", "注销", "待机", "休眠", "重启", "关机", "快速重启", "快速关机".
std::string_view PowerActionWord(PowerAction action);
// The power action of a type that counts down first; none for a type that runs at once.
std::optional<PowerAction> PowerActionOf(TaskType type);

// Whether the countdown closes other programs' windows before the action:
// always before the session ends, before sleep only when the user asked.
bool ClosesWindowsFirst(PowerAction action, bool closeProgramsBeforeStandby);

// A backup copies one file or one folder.
enum class BackupKind { File, Folder };
std::optional<BackupKind> BackupKindOf(TaskType type);

}  // namespace zorvik
