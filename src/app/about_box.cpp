#include "about_box.h"

#include <memory>

#include "handles.h"
#include "layout.h"
#include "resource.h"
#include "window.h"

namespace zorvik {
namespace {

constexpr wchar_t kClassName[] = L"TForm2";
constexpr int kOkButton = IDOK;

// Each open box is owned by its window, and with it its font and icon.
class AboutBox final : public Window {
 public:
  explicit AboutBox(HINSTANCE instance) : instance_(instance) {}

  static HWND Open(HINSTANCE instance) {
    return CreateOwnedByWindow(std::make_unique<AboutBox>(instance), instance, kClassName,
                               WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, L"关于...",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr);
  }

 private:
  void OnCreate() override {
    const int iconSize = Scaled(48);
    icon_.reset(static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON, iconSize, iconSize, LR_DEFAULTCOLOR)));
    HWND image =
        CreateControl(hwnd_, L"STATIC", nullptr, SS_ICON | SS_REALSIZEIMAGE, 0, {24, 24, 48, 48}, font_.get());
    SendMessageW(image, STM_SETICON, reinterpret_cast<WPARAM>(icon_.get()), 0);
    CreateControl(hwnd_, L"STATIC", L"Zorvik2024", SS_LEFT, 0, {92, 30, 200, 22}, titleFont_.get());
    CreateControl(hwnd_, L"STATIC", L"定时任务工具  版本 1.0", SS_LEFT, 0, {92, 58, 200, 16}, font_.get());
    CreateControl(hwnd_, L"STATIC",
                  L"按时提醒、打开文件、备份，\r\n到点注销、待机、重启或关机。\r\n\r\n"
                  L"Zorvik 开发组 出品\r\n感谢每一位提出建议的用户。",
                  SS_LEFT, 0, {24, 96, 263, 96}, font_.get());
    CreateControl(hwnd_, L"BUTTON", L"确定", WS_TABSTOP | BS_DEFPUSHBUTTON, kOkButton, {118, 212, 75, 25},
                  font_.get());
  }

  bool OnCommand(int id, int) override {
    if (id == kOkButton || id == IDCANCEL) DestroyWindow(hwnd_);
    return true;
  }

  bool OnClose() override {
    DestroyWindow(hwnd_);
    return true;
  }

  HINSTANCE instance_;
  UniqueGdi<HFONT> font_ = CreateSongtiFont(13);
  UniqueGdi<HFONT> titleFont_ = CreateSongtiFont(19);
  UniqueHIcon icon_;
};

}  // namespace

void ShowAboutBox(HINSTANCE instance) {
  const HWND hwnd = AboutBox::Open(instance);
  if (!hwnd) return;
  SizeAndCentre(hwnd, 311, 253);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);
  SetFocus(GetDlgItem(hwnd, kOkButton));
}

}  // namespace zorvik
