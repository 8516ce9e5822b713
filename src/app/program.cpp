#include "program.h"

#include <utility>

#include "handles.h"

namespace zorvik {

int RunProgram(HINSTANCE instance, ProgramParts parts) {
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, L"bqoxbe2061-212821"));
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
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
