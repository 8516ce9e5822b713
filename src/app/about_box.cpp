#include "about_box.h"

#include "handles.h"
#include "layout.h"
#include "resource.h"

namespace zorvik {
namespace {

constexpr wchar_t kClassName[] = L"TForm2";
constexpr int kOkButton = IDOK;

// Each open box owns its font and icon; the window frees them as it goes.
struct AboutBox {
  UniqueGdi<HFONT> font = CreateSongtiFont(13);
  UniqueGdi<HFONT> titleFont = CreateSongtiFont(19);
  UniqueHIcon icon;
};

LRESULT CALLBACK AboutProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kOkButton || LOWORD(wParam) == IDCANCEL) DestroyWindow(hwnd);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_NCDESTROY:
      delete reinterpret_cast<AboutBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void ShowAboutBox(HINSTANCE instance) {
  RegisterWindowClass(instance, kClassName, AboutProcedure);

  auto* box = new AboutBox;
  HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName, L"关于...",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, nullptr, nullptr, instance, box);
  if (!hwnd) {
    delete box;
    return;
  }
  SizeAndCentre(hwnd, 311, 253);
  const int iconSize = Scaled(48);
  box->icon.reset(static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON, iconSize, iconSize, LR_DEFAULTCOLOR)));

  HWND image = CreateControl(hwnd, L"STATIC", nullptr, SS_ICON | SS_REALSIZEIMAGE, 0, {24, 24, 48, 48},
                             box->font.get());
  SendMessageW(image, STM_SETICON, reinterpret_cast<WPARAM>(box->icon.get()), 0);
  CreateControl(hwnd, L"STATIC", L"Zorvik2024", SS_LEFT, 0, {92, 30, 200, 22}, box->titleFont.get());
  CreateControl(hwnd, L"STATIC", L"定时任务工具  版本 1.0", SS_LEFT, 0, {92, 58, 200, 16}, box->font.get());
  CreateControl(hwnd, L"STATIC",
                L"按时提醒、打开文件、备份，\r\n到点注销、待机、重启或关机。\r\n\r\n"
                L"Zorvik 开发组 出品\r\n感谢每一位提出建议的用户。",
                SS_LEFT, 0, {24, 96, 263, 96}, box->font.get());
  CreateControl(hwnd, L"BUTTON", L"确定", WS_TABSTOP | BS_DEFPUSHBUTTON, kOkButton, {118, 212, 75, 25},
                box->font.get());
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);
  SetFocus(GetDlgItem(hwnd, kOkButton));
}

}  // namespace zorvik

