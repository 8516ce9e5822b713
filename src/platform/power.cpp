#include "power.h"

#include "late_libraries.h"
#include "programs.h"

namespace zorvik::platform {

namespace {

enum ShutdownAction { kShutdownReboot = 1, kShutdownPowerOff = 2 };

// Not in the SDK's import libraries: looked up in ntdll at the call.
void NtShutdown(ShutdownAction action) {
  using NtShutdownSystemFunction = LONG(NTAPI*)(ShutdownAction);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return;
  const FARPROC address = GetProcAddress(ntdll, "NtShutdownSystem");
  if (!address) return;
  reinterpret_cast<NtShutdownSystemFunction>(reinterpret_cast<void*>(address))(action);
}

BOOL CALLBACK PostCloseIfOrdinary(HWND window, LPARAM) {
  if (!IsWindowVisible(window) && !IsIconic(window)) return TRUE;
  const auto owner = reinterpret_cast<HWND>(GetWindowLongPtrW(window, GWLP_HWNDPARENT));
  if (owner && owner != GetDesktopWindow()) return TRUE;
  if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == GetCurrentProcessId()) return TRUE;
  wchar_t title[256];
  if (GetWindowTextW(window, title, 256) > 0) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

void LogOff() { ExitWindowsEx(EWX_LOGOFF | EWX_FORCE, 0); }

void Standby() { SetSystemPowerState(TRUE, TRUE); }

void Hibernate() { SetSystemPowerState(FALSE, TRUE); }

UniqueHandle HibernateWithWake(const std::optional<LocalDateTime>& wakeAt) {
  UniqueHandle timer;
  if (wakeAt) {
    const SYSTEMTIME local{static_cast<WORD>(wakeAt->year), static_cast<WORD>(wakeAt->month), 0,
                           static_cast<WORD>(wakeAt->day),  static_cast<WORD>(wakeAt->hour),  static_cast<WORD>(wakeAt->minute),
                           0, 0};
    FILETIME localTime{}, utc{};
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    // Positive: an absolute moment, not a delay.
    LARGE_INTEGER due;
    due.LowPart = utc.dwLowDateTime;
    due.HighPart = static_cast<LONG>(utc.dwHighDateTime);
    timer.reset(CreateWaitableTimerW(nullptr, TRUE, nullptr));
    if (timer) SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, TRUE);
  }
  SetSystemPowerState(TRUE, FALSE);
  return timer;
}

void Restart() { ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0); }

void ShutDown() { ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, 0); }

void FastRestart() { NtShutdown(kShutdownReboot); }

void FastShutdown() { NtShutdown(kShutdownPowerOff); }

void LockWorkstation() { StartProgram(SystemProgramPath(L"rundll32.exe"), "user32.dll,LockWorkStation"); }

void OpenCdDoor(HWND callbackWindow) { late::mciSendStringW(L"Set cdaudio door open wait", callbackWindow); }

void CloseCdDoor(HWND callbackWindow) { late::mciSendStringW(L"Set cdaudio door closed wait", callbackWindow); }

void MonitorOff() { SendMessageW(HWND_BROADCAST, WM_SYSCOMMAND, SC_MONITORPOWER, 2); }

void CloseOtherWindows() { EnumWindows(PostCloseIfOrdinary, 0); }

void EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  const UniqueHandle tokenHandle(token);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) return;
  AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr);
}

}  // namespace zorvik::platform
