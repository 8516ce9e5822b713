#include "power.h"

#include <dwmapi.h>

#include "late_libraries.h"
#include "programs.h"
#include "text.h"
#include "window_closing.h"

namespace zorvik::platform {

namespace {

enum ShutdownAction { kShutdownReboot = 1, kShutdownPowerOff = 2 };

// GUID_SLEEP_SUBGROUP and GUID_ALLOW_RTC_WAKE, which no import library holds.
constexpr GUID kSleepSettings{0x238c9fa8, 0x0aad, 0x41ed, {0x83, 0xf4, 0x97, 0xbe, 0x24, 0x2c, 0x8f, 0x20}};
constexpr GUID kAllowWakeTimers{0xbd3b718a, 0x0680, 0x4d9d, {0x8a, 0xb2, 0xe1, 0xd2, 0xb4, 0xac, 0x80, 0x6d}};

// Not in the SDK's import libraries: looked up in ntdll at the call.
void NtShutdown(ShutdownAction action) {
  using NtShutdownSystemFunction = LONG(NTAPI*)(ShutdownAction);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return;
  const FARPROC address = GetProcAddress(ntdll, "NtShutdownSystem");
  if (!address) return;
  reinterpret_cast<NtShutdownSystemFunction>(reinterpret_cast<void*>(address))(action);
}

bool IsCloaked(HWND window) {
  // Windows before 8 know no cloaking and refuse the question.
  DWORD cloaked = 0;
  return SUCCEEDED(late::DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) && cloaked != 0;
}

BOOL CALLBACK PostCloseIfOrdinary(HWND window, LPARAM) {
  TopLevelWindow facts;
  facts.visible = IsWindowVisible(window) != FALSE;
  facts.minimized = IsIconic(window) != FALSE;
  const auto owner = reinterpret_cast<HWND>(GetWindowLongPtrW(window, GWLP_HWNDPARENT));
  facts.ownedByWindow = owner && owner != GetDesktopWindow();
  facts.toolWindow = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  facts.ofThisProgram = processId == GetCurrentProcessId();
  wchar_t text[256];
  facts.titled = GetWindowTextW(window, text, 256) > 0;
  facts.className = GetClassNameW(window, text, 256) > 0 ? Narrow(text) : std::string();
  facts.shellWindow = window == GetShellWindow();
  facts.cloaked = IsCloaked(window);
  if (AsksToClose(facts)) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

void LogOff() { ExitWindowsEx(EWX_LOGOFF | EWX_FORCE, 0); }

SleepSupport SupportedSleep() {
  SYSTEM_POWER_CAPABILITIES capabilities{};
  // Unknown: the power call itself is left to decide.
  if (!late::GetPwrCapabilities(&capabilities)) return {};
  // Modern Standby (AoAc) offers none of S1 to S3.
  return {capabilities.SystemS1 || capabilities.SystemS2 || capabilities.SystemS3,
          capabilities.SystemS4 && capabilities.HiberFilePresent};
}

void Standby() { SetSystemPowerState(TRUE, TRUE); }

void Hibernate() { SetSystemPowerState(FALSE, TRUE); }

UniqueHandle ArmWakeTimer(const LocalDateTime& wakeAt) {
  const SYSTEMTIME local{static_cast<WORD>(wakeAt.year), static_cast<WORD>(wakeAt.month), 0,
                         static_cast<WORD>(wakeAt.day),  static_cast<WORD>(wakeAt.hour),  static_cast<WORD>(wakeAt.minute),
                         0, 0};
  FILETIME localTime{}, utc{};
  SystemTimeToFileTime(&local, &localTime);
  LocalFileTimeToFileTime(&localTime, &utc);
  // Positive: an absolute moment, not a delay.
  LARGE_INTEGER due;
  due.LowPart = utc.dwLowDateTime;
  due.HighPart = static_cast<LONG>(utc.dwHighDateTime);
  UniqueHandle timer(CreateWaitableTimerW(nullptr, TRUE, nullptr));
  if (!timer) return timer;
  SetLastError(ERROR_SUCCESS);
  // A machine that cannot be woken arms the timer all the same and says so
  // only through the last error.
  if (!SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, TRUE) || GetLastError() == ERROR_NOT_SUPPORTED)
    timer.reset();
  return timer;
}

bool WakeTimersAllowed() {
  SYSTEM_POWER_STATUS status{};
  const bool onBattery = GetSystemPowerStatus(&status) && status.ACLineStatus == 0;
  DWORD index = 0;
  if (!late::ReadActivePowerSetting(kSleepSettings, kAllowWakeTimers, onBattery, index)) return true;
  return WakeTimersAllowedBy(index);
}

void Suspend() { SetSystemPowerState(TRUE, FALSE); }

void Restart() { ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0); }

void ShutDown() { ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, 0); }

void FastRestart() { NtShutdown(kShutdownReboot); }

void FastShutdown() { NtShutdown(kShutdownPowerOff); }

void LockWorkstation() { StartProgram(SystemProgramPath(L"rundll32.exe"), "user32.dll,LockWorkStation"); }

void OpenCdDoor(HWND callbackWindow) { late::mciSendStringW(L"Set cdaudio door open wait", callbackWindow); }

void CloseCdDoor(HWND callbackWindow) { late::mciSendStringW(L"Set cdaudio door closed wait", callbackWindow); }

void MonitorOff(HWND ownWindow) {
  // Any top-level window's default handling switches the monitors off. Sent
  // to every window, the request would wait on each of them, a hung one too.
  PostMessageW(ownWindow, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
}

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
