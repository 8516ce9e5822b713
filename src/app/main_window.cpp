#include "main_window.h"

#include <cwchar>

#include "error_box.h"
#include "resource.h"
#include "text.h"

namespace zorvik {
namespace {

constexpr UINT kShowResetNotice = WM_APP + 1;
constexpr wchar_t kTipEnabled[] = L"Zorvik2024-启用";

}  // namespace

MainWindow::MainWindow(HINSTANCE instance) : instance_(instance) {}

void MainWindow::Create() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance_;
  windowClass.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_MAINICON));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);

  // The countdown's frame: a fixed dialog-like window with a close box only.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, 401, 136};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOPMOST);
  CreateWindowExW(WS_EX_TOPMOST, kClassName, L"正在关闭 Windows...", style, CW_USEDEFAULT, CW_USEDEFAULT,
                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance_, this);
}

LRESULT CALLBACK MainWindow::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->HandleMessage(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      FormCreate();
      return 0;
    case kTrayCallbackMessage:
      TrayCallback(lParam);
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case kShowResetNotice:
      ShowResetSettingsNotice();
      return 0;
    case WM_CLOSE:
      FormClose();
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  if (message == taskbarCreatedMessage_ && taskbarCreatedMessage_ != 0) {
    AddTrayIcon();
    return 0;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void MainWindow::FormCreate() {
  try {
    storeKey_ = OpenStore();
    store_.emplace(*storeKey_, settings_);
    resetSettings_ = store_->LoadSettings();
  } catch (const std::exception& error) {
    // Start-up goes on without the store: the icon must still be there to
    // end the program with.
    ShowErrorBox(nullptr, error);
  }
  if (!resetSettings_.empty()) PostMessageW(hwnd_, kShowResetNotice, 0, 0);

  taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");

  trayIconData_.cbSize = sizeof trayIconData_;
  trayIconData_.hWnd = hwnd_;
  trayIconData_.uID = kTrayIconId;
  trayIconData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  trayIconData_.uCallbackMessage = kTrayCallbackMessage;
  trayIconData_.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_MAINICON));
  wcsncpy(trayIconData_.szTip, kTipEnabled, std::size(trayIconData_.szTip) - 1);
  AddTrayIcon();

  popupMenu_.reset(CreatePopupMenu());
  AppendMenuW(popupMenu_.get(), MF_STRING, IDM_N17_EXIT, L"退出(&X)");
}

void MainWindow::FormClose() {
  Shell_NotifyIconW(NIM_DELETE, &trayIconData_);
  store_.reset();
  storeKey_.reset();
}

void MainWindow::AddTrayIcon() {
  // After a shell restart the icon may still be known to the notification
  // area, and then an add fails: take it away and add it again.
  if (!Shell_NotifyIconW(NIM_ADD, &trayIconData_)) {
    Shell_NotifyIconW(NIM_DELETE, &trayIconData_);
    Shell_NotifyIconW(NIM_ADD, &trayIconData_);
  }
}

void MainWindow::TrayCallback(LPARAM mouseMessage) {
  if (mouseMessage != WM_LBUTTONDOWN && mouseMessage != WM_RBUTTONDOWN) return;
  SetForegroundWindow(hwnd_);
  POINT cursor{};
  GetCursorPos(&cursor);
  TrackPopupMenu(popupMenu_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, hwnd_,
                 nullptr);
  // Lets the menu close when the user clicks elsewhere.
  PostMessageW(hwnd_, WM_NULL, 0, 0);
}

void MainWindow::OnCommand(UINT id) {
  switch (id) {
    case IDM_N17_EXIT:
      PostMessageW(hwnd_, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

void MainWindow::ShowResetSettingsNotice() {
  std::string names;
  for (const std::string& name : resetSettings_) names += (names.empty() ? "" : "、") + name;
  const std::wstring text = L"以下设置的数据类型无效，已恢复为默认值：" + Widen(names);
  MessageBoxW(hwnd_, text.c_str(), L"提示", MB_OK | MB_ICONWARNING);
}

}  // namespace zorvik
