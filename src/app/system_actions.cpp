#include "system_actions.h"

#include <thread>

#include "backup_file_system.h"
#include "power.h"
#include "reminder_window.h"
#include "system_clock.h"

namespace zorvik {

SystemActions::SystemActions(HINSTANCE instance, HWND mainWindow, std::wstring networkShell)
    : instance_(instance), mainWindow_(mainWindow), networkShell_(std::move(networkShell)) {
  platform::EnableShutdownPrivilege();
}

void SystemActions::LogOff() { platform::LogOff(); }
void SystemActions::Standby() { platform::Standby(); }
void SystemActions::Hibernate() { platform::Hibernate(); }

void SystemActions::HibernateWithWake(const std::optional<LocalDateTime>& wakeAt) {
  if (UniqueHandle timer = platform::HibernateWithWake(wakeAt)) wakeTimers_.push_back(std::move(timer));
}

void SystemActions::Restart() { platform::Restart(); }
void SystemActions::ShutDown() { platform::ShutDown(); }
void SystemActions::FastRestart() { platform::FastRestart(); }
void SystemActions::FastShutdown() { platform::FastShutdown(); }
void SystemActions::LockWorkstation() { platform::LockWorkstation(); }
void SystemActions::OpenCdDoor() { platform::OpenCdDoor(mainWindow_); }
void SystemActions::CloseCdDoor() { platform::CloseCdDoor(mainWindow_); }
void SystemActions::MonitorOff() { platform::MonitorOff(mainWindow_); }
void SystemActions::CloseOtherWindows() { platform::CloseOtherWindows(); }

void SystemActions::ShowReminder(std::string_view text) {
  const ClockReading now = ReadClock();
  ShowReminderWindow(instance_, mainWindow_, text, {now.year, now.month, now.day, now.hour, now.minute});
}

void SystemActions::OpenPath(std::string_view path) { platform::OpenPath(path); }

void SystemActions::CloseProgramByName(std::string_view fileName) {
  for (const platform::ProcessEntry& process : platform::ListProcesses()) {
    if (ExeNameMatches(process.exeName, fileName)) platform::TerminateProcessById(process.id);
  }
}

void SystemActions::DialUp() { platform::DialUp(mainWindow_); }

void SystemActions::SetAdapterState(std::string_view connectionName, bool enable) {
  if (const std::optional<std::string> arguments = AdapterSwitchArguments(connectionName, enable)) {
    platform::StartProgram(networkShell_, *arguments);
  } else {
    ShowReminder(AdapterNameRefusedNotice(connectionName));
  }
}

void SystemActions::CleanJunk() { platform::RunCleanupBatch(); }

HangUpOutcome SystemActions::HangUpDialup() { return platform::HangUpDialup(); }

void SystemActions::StartBackup(BackupKind kind, std::string_view backupArgument) {
  std::optional<BackupRuns::Claim> claim = BackupRuns::Begin(backupRuns_, kind, backupArgument);
  if (!claim) return;
  // Detached: a run may copy for a long time, and ending the program must not
  // wait for it. A run cut off by the exit leaves every copy either whole or
  // as it was, since copies take their names only when complete.
  std::thread([claim = std::move(*claim), kind, argument = std::string(backupArgument)] {
    try {
      WindowsBackupFileSystem fs;
      RunBackup(kind, argument, fs);
    } catch (const std::exception&) {
      // Out of memory in a listing: the run is given up like any failed copy,
      // without taking the program down.
    }
  }).detach();
}

}  // namespace zorvik
