// The operations of tasks, tray items and hotkeys, carried out on Windows.
// Lives as long as the main window and is used from its thread only.
#pragma once

#include <windows.h>

#include <functional>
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
  ActionResult OpenPath(std::string_view path) override;
  ActionResult CloseProgramByName(std::string_view fileName) override;
  bool DialUp() override;
  // Waits for the network shell on a thread of its own; a failure is shown
  // as a reminder once it has ended.
  ActionResult SetAdapterState(std::string_view connectionName, bool enable, ActionEnded ended) override;
  ActionResult CleanJunk() override;
  HangUpOutcome HangUpDialup() override;
  // Copies on a thread of its own; a task whose previous run still copies is
  // skipped.
  ActionResult StartBackup(BackupKind kind, std::string_view backupArgument, ActionEnded ended) override;

 private:
  // Carries out, on the window thread, what work that ended on another
  // thread has to tell; a message-only window that nobody sees.
  class NoticeWindow final : public Window {
   public:
    explicit NoticeWindow(HINSTANCE instance);
    // From any thread: returns once the window thread has run `told`, or at
    // once when the window is gone.
    static void Tell(HWND window, const std::function<void()>& told);

   private:
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  };

  HINSTANCE instance_;
  HWND mainWindow_;
  std::wstring networkShell_;
  // Closing a wake timer would disarm it: they stay open for the whole run.
  std::vector<UniqueHandle> wakeTimers_;
  // Shared with the backup threads, which may outlive this object at exit.
  std::shared_ptr<BackupRuns> backupRuns_ = std::make_shared<BackupRuns>();
  NoticeWindow noticeWindow_{instance_};
};

}  // namespace zorvik
