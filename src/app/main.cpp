// Process entry: one instance per machine, then the hidden main window's
// message loop.
#include <windows.h>

#include "form.h"
#include "handles.h"
#include "main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  zorvik::UniqueHandle mutex(CreateMutexW(nullptr, FALSE, L"bqoxbe2061-212821"));
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    MessageBoxW(nullptr, L"Zorvik2024，已经运行。", L"提示", MB_OK | MB_ICONINFORMATION);
    return 0;
  }

  zorvik::MainWindow mainWindow(instance);
  mainWindow.Create();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (zorvik::IsFormMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
