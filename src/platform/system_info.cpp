/*
 * Answers small system questions: the major version from ntdll, whether the taskbar uses the light
 * theme, and the local date and time in the user's locale.
 */
#include "system_info.h"

#include <windows.h>

#include "text.h"

namespace zorvik {

int OsMajorVersion() {
  // GetVersionExW answers what the manifest allows it to; ntdll tells the truth.
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (rtlGetVersion && rtlGetVersion(&version) == 0) return static_cast<int>(version.dwMajorVersion);
  // Without RtlGetVersion, or when it fails, the answer is 6.
  return 6;
}

bool TaskbarIsLight() {
  DWORD light = 0, size = sizeof light;
  return RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                      L"SystemUsesLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) == ERROR_SUCCESS &&
         light != 0;
}

std::string LocalDateTimeText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t date[80] = {}, time[80] = {};
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 80, nullptr);
  GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &now, nullptr, time, 80);
  // The short date and the locale's default time format are joined by one space.
  return Narrow(date) + " " + Narrow(time);
}

}  // namespace zorvik
