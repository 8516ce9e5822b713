#include "system_clock.h"

#include <windows.h>

#include "text.h"

namespace zorvik {

ClockReading ReadClock() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDayOfWeek, now.wDay, now.wHour, now.wMinute};
}

std::uint32_t SystemCounters::ReadIdleMinutes() {
  LASTINPUTINFO input{sizeof input, 0};
  GetLastInputInfo(&input);
  return IdleMinutesFromTicks(GetTickCount(), input.dwTime);
}

std::uint32_t SystemCounters::ReadUptimeMinutes() { return UptimeMinutesFromTicks(GetTickCount()); }

ShortDateFormat UserShortDateFormat() {
  wchar_t picture[80] = {};
  if (!GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTDATE, picture, 80)) return kFallbackDateFormat;
  return ShortDateFormatFromPicture(Narrow(picture));
}

}  // namespace zorvik

namespace zorvik {

ShortDateFormat SystemClock::DateFormat() { return UserShortDateFormat(); }

}  // namespace zorvik
