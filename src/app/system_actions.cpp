#include "system_actions.h"

#include <thread>

#include "backup_file_system.h"
#include "power.h"
#include "reminder_window.h"
#include "system_clock.h"

namespace zorvik {

namespace {
constexpr UINT kTell = WM_APP + 1;

ActionResult ResultOfError(DWORD error, std::string doneDetail = {}) {
  if (error == 0) return {RunOutcome::Succeeded, std::move(doneDetail)};
  return {RunOutcome::Failed, WindowsErrorReason(error)};
}

}  // namespace

SystemActions::NoticeWindow::NoticeWindow(HINSTANCE instance) {
  CreatePlain(instance, L"ZorvikActionNotices", 0, L"", 0, HWND_MESSAGE);
}

void SystemActions::NoticeWindow::Tell(HWND window, const std::function<void()>& told) {
  // Sent, not posted: what is told lives on the sender's stack until it has
  // been taken, and a window gone meanwhile makes the send fail at once.
  // The window lives exactly as long as its SystemActions, so `told` may use
  // that object whenever it runs.
  SendMessageW(window, kTell, 0, reinterpret_cast<LPARAM>(&told));
}

std::optional<LRESULT> SystemActions::NoticeWindow::OnMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != kTell) return std::nullopt;
  (*reinterpret_cast<const std::function<void()>*>(lParam))();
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

ActionResult SystemActions::OpenPath(std::string_view path) { return ResultOfError(platform::OpenPath(path)); }

ActionResult SystemActions::CloseProgramByName(std::string_view fileName) {
  int ended = 0;
  DWORD error = 0;
  for (const platform::ProcessEntry& process : platform::ListProcesses()) {
    if (!ExeNameMatches(process.exeName, fileName)) continue;
    if (platform::TerminateProcessById(process.id)) {
      ++ended;
    } else {
      error = GetLastError();
    }
  }
  return ResultOfError(error, ended == 0 ? "程序没有运行" : "结束了" + IntToStr(ended) + "个进程");
}

bool SystemActions::DialUp() { return platform::DialUp(mainWindow_); }

ActionResult SystemActions::SetAdapterState(std::string_view connectionName, bool enable, ActionEnded ended) {
  const std::optional<std::string> arguments = AdapterSwitchArguments(connectionName, enable);
  if (!arguments) {
    ShowReminder(AdapterNameRefusedNotice(connectionName));
    return {RunOutcome::Failed, "网卡名称无效"};
  }
  // Detached: the program may end while netsh still runs, and the window
  // thread must not wait for it.
  std::thread([this, window = noticeWindow_.hwnd(), shell = networkShell_, arguments = *arguments,
               name = std::string(connectionName), enable, ended = std::move(ended)] {
    try {
      const ProgramEnd end = platform::RunProgram(shell, arguments, kNetworkShellWaitMs);
      const std::optional<std::string> notice = AdapterSwitchNotice(name, enable, end);
      NoticeWindow::Tell(window, [&] {
        if (notice) ShowReminder(*notice);
        ended(AdapterSwitchResult(end));
      });
    } catch (const std::exception&) {
      // Out of memory for the notice: it goes untold rather than taking the program down.
    }
  }).detach();
  return {RunOutcome::Running, {}};
}

// The batch runs through the desktop shell, which hands back no process to
// wait for: its start is all the history can tell.
ActionResult SystemActions::CleanJunk() { return ResultOfError(platform::RunCleanupBatch()); }

HangUpOutcome SystemActions::HangUpDialup() { return platform::HangUpDialup(); }

ActionResult SystemActions::StartBackup(BackupKind kind, std::string_view backupArgument, ActionEnded ended) {
  std::optional<BackupRuns::Claim> claim = BackupRuns::Begin(backupRuns_, kind, backupArgument);
  if (!claim) return {RunOutcome::Failed, "上一次备份仍在进行，本次没有复制"};
  // Detached: a run may copy for a long time, and ending the program must not
  // wait for it. A run cut off by the exit leaves every copy either whole or
  // as it was, since copies take their names only when complete.
  std::thread([claim = std::move(*claim), window = noticeWindow_.hwnd(), kind, argument = std::string(backupArgument),
               ended = std::move(ended)] {
    ActionResult result;
    try {
      WindowsBackupFileSystem fs;
      const BackupCounts counts = RunBackup(kind, argument, fs);
      const bool failed = !counts.problem.empty() || counts.failed > 0;
      result = {failed ? RunOutcome::Failed : RunOutcome::Succeeded, BackupCountsText(counts)};
    } catch (const std::exception&) {
      // Out of memory in a listing: the run is given up like any failed copy,
      // without taking the program down.
      result = {RunOutcome::Failed, "内存不足"};
    }
    NoticeWindow::Tell(window, [&] { ended(result); });
  }).detach();
  return {RunOutcome::Running, {}};
}

}  // namespace zorvik
