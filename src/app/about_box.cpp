/*
 * Opens a small "about" window with the program icon, name, version and a short description.
 * ShowAboutBox creates it through AboutBox::Open, shows it and brings it to the front; OnCreate
 * lays out the controls, and the OK button, IDCANCEL or a close request destroys it.
 */
#include "about_box.h"

#include <memory>

#include "resource.h"
#include "window.h"

namespace zorvik {
namespace {

constexpr wchar_t kClassName[] = L"TForm2";
constexpr int kOkButton = IDOK;

// Each open box is owned by its window, and with it its fonts and icon.
class AboutBox final : public Window {
 public:
  static HWND Open(HINSTANCE instance) {
    return CreateOwnedByWindow(std::make_unique<AboutBox>(), instance, kClassName,
                               WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, L"关于...",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr);
  }

 private:
  void OnCreate() override {
    HWND image = layout_.Add(L"STATIC", nullptr, SS_ICON | SS_REALSIZEIMAGE, 0, {24, 24, 48, 48});
    layout_.SetIcon(image, IDI_MAINICON, 48);
    layout_.Add(L"STATIC", L"Zorvik2024", SS_LEFT, 0, {92, 30, 200, 22}, 19);
    layout_.Add(L"STATIC", L"定时任务工具  版本 1.0", SS_LEFT, 0, {92, 58, 200, 16});
    layout_.Add(L"STATIC",
                L"按时提醒、打开文件、备份，\r\n到点注销、待机、重启或关机。\r\n\r\n"
                L"Zorvik 开发组 出品\r\n感谢每一位提出建议的用户。",
                SS_LEFT, 0, {24, 96, 263, 96});
    layout_.Add(L"BUTTON", L"确定", WS_TABSTOP | BS_DEFPUSHBUTTON, kOkButton, {118, 212, 75, 25});
    layout_.SizeAndCentre(311, 253);
  }

  // Both OK and IDCANCEL destroy the box, and every command id reports true.
  bool OnCommand(int id, int) override {
    if (id == kOkButton || id == IDCANCEL) DestroyWindow(hwnd_);
    return true;
  }

  // Closing goes straight to DestroyWindow, the same end as OK.
  bool OnClose() override {
    DestroyWindow(hwnd_);
    return true;
  }
};

}  // namespace

void ShowAboutBox(HINSTANCE instance) {
  const HWND hwnd = AboutBox::Open(instance);
  // A null handle means no box was created, so there is nothing to show or focus.
  if (!hwnd) return;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);
  // Focus starts on the default OK button.
  SetFocus(GetDlgItem(hwnd, kOkButton));
}

}  // namespace zorvik
