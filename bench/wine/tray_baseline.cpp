// The smallest tray program that does what Zorvik's frame does at rest: a
// hidden window, one notification-area icon and the same three timers. It
// is the yardstick for Zorvik's start-up time and memory.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace {

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"TrayBaseline";
  RegisterClassW(&windowClass);
  HWND hwnd = CreateWindowExW(0, L"TrayBaseline", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);

  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = hwnd;
  icon.uID = 100;
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  icon.uCallbackMessage = WM_USER + 1;
  icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wcsncpy(icon.szTip, L"baseline", 63);
  Shell_NotifyIconW(NIM_ADD, &icon);
  SetTimer(hwnd, 1, 6000, nullptr);
  SetTimer(hwnd, 2, 1000, nullptr);
  SetTimer(hwnd, 3, 60000, nullptr);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  Shell_NotifyIconW(NIM_DELETE, &icon);
  return 0;
}
