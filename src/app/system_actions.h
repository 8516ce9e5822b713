// The operations of tasks, tray items and hotkeys, carried out on Windows.
// Lives as long as the main window and is used from its thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "actions.h"
#include "backup.h"
#include "handles.h"
#include "programs.h"
#include "window.h"

namespace zorvik {

class SystemActions final : public Actions {
 public:
  // Enables the shutdown privilege that the forced power calls need.
  // `networkShell` is the netsh.exe that switches adapters.
  SystemActions(HINSTANCE instance, HWND mainWindow,
                std::wstring networkShell = platform::SystemProgramPath(L"netsh.exe"));

  void LogOff() override;
  SleepSupport SupportedSleep() override;
  void Standby() override;
  void Hibernate() override;
  bool HibernateWithWake(const std::optional<LocalDateTime>& wakeAt) override;
  void Restart() override;
  void ShutDown() override;
  void FastRestart() override;
  void FastShutdown() override;
  void LockWorkstation() override;
  void OpenCdDoor() override;
  void CloseCdDoor() override;
  void MonitorOff() override;
  void CloseOtherWindows() override;

  void ShowReminder(std::string_view text) override;
  void OpenPath(std::string_view path) override;
  void CloseProgramByName(std::string_view fileName) override;
  bool DialUp() override;
  // Waits for the network shell on a thread of its own; a failure is shown
  // as a reminder once it has ended.
  void SetAdapterState(std::string_view connectionName, bool enable) override;
  void CleanJunk() override;
  HangUpOutcome HangUpDialup() override;
  // Copies on a thread of its own; a task whose previous run still copies is
  // skipped.
  void StartBackup(BackupKind kind, std::string_view backupArgument) override;

 private:
  // Receives, on the window thread, the notices of work that ended on
  // another one; a message-only window that nobody sees.
  class NoticeWindow final : public Window {
   public:
    NoticeWindow(HINSTANCE instance, SystemActions& actions);
    // From any thread: shows `notice` once the window thread has taken it.
    static void Send(HWND window, const std::string& notice);

   private:
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    SystemActions& actions_;
  };

  HINSTANCE instance_;
  HWND mainWindow_;
  std::wstring networkShell_;
  // Closing a wake timer would disarm it: they stay open for the whole run.
  std::vector<UniqueHandle> wakeTimers_;
  // Shared with the backup threads, which may outlive this object at exit.
  std::shared_ptr<BackupRuns> backupRuns_ = std::make_shared<BackupRuns>();
  NoticeWindow noticeWindow_{instance_, *this};
};

}  // namespace zorvik
