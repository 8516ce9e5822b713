#include "system_actions.h"

#include <thread>

#include "backup_file_system.h"
#include "power.h"
#include "reminder_window.h"
#include "system_clock.h"

namespace zorvik {

namespace {
constexpr UINT kShowNotice = WM_APP + 1;
}  // namespace

SystemActions::NoticeWindow::NoticeWindow(HINSTANCE instance, SystemActions& actions) : actions_(actions) {
  CreatePlain(instance, L"ZorvikActionNotices", 0, L"", 0, HWND_MESSAGE);
}

void SystemActions::NoticeWindow::Send(HWND window, const std::string& notice) {
  // Sent, not posted: the text lives on the sender's stack until it has been
  // shown, and a window gone meanwhile makes the send fail at once.
  SendMessageW(window, kShowNotice, 0, reinterpret_cast<LPARAM>(&notice));
}

std::optional<LRESULT> SystemActions::NoticeWindow::OnMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != kShowNotice) return std::nullopt;
  actions_.ShowReminder(*reinterpret_cast<const std::string*>(lParam));
  return 0;
}

SystemActions::SystemActions(HINSTANCE instance, HWND mainWindow, std::wstring networkShell)
    : instance_(instance), mainWindow_(mainWindow), networkShell_(std::move(networkShell)) {
  platform::EnableShutdownPrivilege();
}

void SystemActions::LogOff() { platform::LogOff(); }
SleepSupport SystemActions::SupportedSleep() { return platform::SupportedSleep(); }
void SystemActions::Standby() { platform::Standby(); }
void SystemActions::Hibernate() { platform::Hibernate(); }

bool SystemActions::HibernateWithWake(const std::optional<LocalDateTime>& wakeAt) {
  bool wakes = true;
  if (wakeAt) {
    UniqueHandle timer = platform::ArmWakeTimer(*wakeAt);
    wakes = timer && platform::WakeTimersAllowed();
    if (timer) wakeTimers_.push_back(std::move(timer));
  }
  platform::Suspend();
  return wakes;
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
  // The main window shows only as the countdown: a reminder that falls due
  // with it must leave it in sight.
  std::vector<RECT> countdown;
  RECT frame{};
  if (mainWindow_ && IsWindowVisible(mainWindow_) && GetWindowRect(mainWindow_, &frame)) countdown.push_back(frame);
  ShowReminderWindow(instance_, text, {now.year, now.month, now.day, now.hour, now.minute}, countdown);
}

void SystemActions::OpenPath(std::string_view path) { platform::OpenPath(path); }

void SystemActions::CloseProgramByName(std::string_view fileName) {
  for (const platform::ProcessEntry& process : platform::ListProcesses()) {
    if (ExeNameMatches(process.exeName, fileName)) platform::TerminateProcessById(process.id);
  }
}

bool SystemActions::DialUp() { return platform::DialUp(mainWindow_); }

void SystemActions::SetAdapterState(std::string_view connectionName, bool enable) {
  const std::optional<std::string> arguments = AdapterSwitchArguments(connectionName, enable);
  if (!arguments) {
    ShowReminder(AdapterNameRefusedNotice(connectionName));
    return;
  }
  // Detached: the program may end while netsh still runs, and the window
  // thread must not wait for it.
  std::thread([window = noticeWindow_.hwnd(), shell = networkShell_, arguments = *arguments,
               name = std::string(connectionName), enable] {
    try {
      const ProgramEnd end = platform::RunProgram(shell, arguments, kNetworkShellWaitMs);
      if (const std::optional<std::string> notice = AdapterSwitchNotice(name, enable, end))
        NoticeWindow::Send(window, *notice);
    } catch (const std::exception&) {
      // Out of memory for the notice: it goes untold rather than taking the program down.
    }
  }).detach();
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
