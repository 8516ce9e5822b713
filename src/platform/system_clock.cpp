/*
 * Reads the clock, tick counts, zone bias, idle and uptime inputs and the locale's date picture
 * from Windows, leaving the arithmetic to IdleMinutesFromTicks, UptimeMs and
 * ShortDateFormatFromPicture.
 */
#include "system_clock.h"

#include <windows.h>

#include "late_libraries.h"
#include "text.h"

namespace zorvik {

ClockReading ReadClock() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDayOfWeek, now.wDay, now.wHour, now.wMinute};
}

std::uint64_t ReadTickMs() { return GetTickCount64(); }

std::int32_t ReadZoneBiasMinutes() {
  TIME_ZONE_INFORMATION zone{};
  // UTC is local time plus Bias, so a zone one hour east of UTC gives -60; the daylight bias is
  // not added.
  GetTimeZoneInformation(&zone);
  return static_cast<std::int32_t>(zone.Bias);
}

std::uint32_t SystemCounters::ReadIdleMinutes() {
  LASTINPUTINFO input{sizeof input, 0};
  GetLastInputInfo(&input);
  // The 32-bit GetTickCount matches dwTime's 32 bits, so both wrap alike.
  return IdleMinutesFromTicks(GetTickCount(), input.dwTime);
}

std::uint64_t ReadUptimeMs() {
  std::optional<SessionTimes> session;
  wchar_t* buffer = nullptr;
  DWORD bytes = 0;
  if (late::WTSQuerySessionInformationW(WTSSessionInfo, &buffer, &bytes) && buffer) {
    // A buffer too small for WTSINFOW is freed unread and session stays empty.
    if (bytes >= sizeof(WTSINFOW)) {
      const auto* info = reinterpret_cast<const WTSINFOW*>(buffer);
      session = SessionTimes{info->LogonTime.QuadPart, info->CurrentTime.QuadPart};
    }
    late::WTSFreeMemory(buffer);
  }
  return UptimeMs(GetTickCount64(), session);
}

std::uint32_t SystemCounters::ReadUptimeMinutes() { return UptimeMinutes(ReadUptimeMs()); }

ShortDateFormat UserShortDateFormat() {
  wchar_t picture[80] = {};
  if (!GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTDATE, picture, 80)) return kFallbackDateFormat;
  return ShortDateFormatFromPicture(Narrow(picture));
}

}  // namespace zorvik

namespace zorvik {

ShortDateFormat SystemClock::DateFormat() { return UserShortDateFormat(); }

}  // namespace zorvik
