/*
 * Tells whether the current token is elevated, and opens a window's message filter for one
 * message.
 */
#include "security.h"

#include "handles.h"
#include "late_libraries.h"

namespace zorvik {

bool RunsElevated() {
  HANDLE raw = nullptr;
  // The thread's own token comes first; only ERROR_NO_TOKEN, meaning no impersonation, falls back
  // to the process token, and other failures answer false.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &raw)) {
    if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw))
      return false;
  }
  const UniqueHandle token(raw);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  return GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated != 0;
}

void AcceptFromLowerIntegrity(HWND window, UINT message) {
  // Windows Vista has only the filter of the whole process.
  if (!late::ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW))
    ChangeWindowMessageFilter(message, MSGFLT_ADD);
}

}  // namespace zorvik
