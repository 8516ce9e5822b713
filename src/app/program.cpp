#include "program.h"

#include <utility>

#include "handles.h"

namespace zorvik {

int RunProgram(HINSTANCE instance, ProgramParts parts) {
  // One per machine, not per session: with fast user switching a copy in each
  // session would run every task twice. A copy that another user started
  // holds the name with rights this one may not open it with.
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, L"Global\\bqoxbe2061-212821"));
  const DWORD error = GetLastError();
  if ((mutex && error == ERROR_ALREADY_EXISTS) || (!mutex && error == ERROR_ACCESS_DENIED)) {
    MessageBoxW(nullptr, L"Zorvik2024，已经运行。", L"提示", MB_OK | MB_ICONINFORMATION);
    return 0;
  }

  MainWindow mainWindow(instance, std::move(parts));
  mainWindow.Create();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab, Enter and Esc work in every window of ours as they do in dialogs.
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace zorvik
