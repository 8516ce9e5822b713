// Starting with Windows. The program needs administrator rights, and Windows
// passes over such programs in the Run key at logon, so it starts from a logon
// task of the Task Scheduler with the highest rights instead. The Run value of
// earlier versions is taken over, and stays as the fallback where no task
// can be made.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "key_value_store.h"

namespace zorvik {

inline constexpr std::string_view kRunValueName = "Vevidi";
// As the Task Scheduler lists it; the installer uses the same name.
inline constexpr std::string_view kLogonTaskName = "Zorvik";

inline constexpr std::string_view kLogonTaskNotMadeNotice =
    "未能在任务计划程序中创建登录任务，已改用注册表的启动项。Windows 登录时可能不会启动需要管理员权限的 Zorvik。";
inline constexpr std::string_view kLogonTaskNotRemovedNotice =
    "未能删除任务计划程序中的登录任务“Zorvik”，登录时仍会启动 Zorvik。";

// The machine's scheduled tasks, as far as the program's own logon task goes.
class LogonTasks {
 public:
  virtual ~LogonTasks() = default;
  // What the task named kLogonTaskName runs, as it was written (quoted or
  // not; empty when it runs no program); none when there is no such task.
  virtual std::optional<std::string> Command() = 0;
  // Creates the task, or replaces it, from `definition`.
  virtual bool Register(std::string_view definition) = 0;
  // True when the task is gone, or was never there.
  virtual bool Remove() = 0;
};

// The logon task that starts `exePath` at every user's logon with the highest
// rights the user has, whether on battery or not, and never stops it.
std::string LogonTaskDefinition(std::string_view exePath);
// Whether a task's command starts `exePath`, quoted or not.
bool CommandStartsProgram(std::string_view command, std::string_view exePath);

// Whether the Run value names this program, quoted or not.
bool RunValueNamesProgram(KeyValueStore& runKey, std::string_view exePath);

class Autostart {
 public:
  Autostart(LogonTasks& tasks, KeyValueStore& runKey, std::string exePath)
      : tasks_(tasks), runKey_(runKey), exePath_(std::move(exePath)) {}

  // What the box shows: the logon task starts this program, or the Run value
  // left as the fallback names it.
  bool IsOn();
  // The box's choice. Returns what the user is told when the task could not
  // be made (the Run value is written instead) or removed.
  std::optional<std::string> Set(bool on);
  // At start-up: a Run value that names this program becomes the logon task,
  // and goes once the task is there.
  void TakeOverRunValue();

 private:
  bool TaskStartsProgram();
  void RemoveRunValue();

  LogonTasks& tasks_;
  KeyValueStore& runKey_;
  std::string exePath_;
};

}  // namespace zorvik
