#include "reminder_window.h"

#include <cwchar>
#include <iterator>
#include <memory>
#include <string>

#include "handles.h"
#include "layout.h"
#include "resource.h"
#include "text.h"
#include "window.h"

namespace zorvik {

namespace {

constexpr int kClientWidth = 411, kClientHeight = 167;

// Owned by its window: created for one notice, deleted when the window is destroyed.
class ReminderWindow final : public Window {
 public:
  ReminderWindow(std::wstring text, std::wstring time) : text_(std::move(text)), time_(std::move(time)) {}

  static HWND Open(HINSTANCE instance, std::wstring text, std::wstring time) {
    // Owned by no window: an owned window always stays above its owner, so
    // a reminder owned by the main window could cover the countdown.
    return CreateOwnedByWindow(std::make_unique<ReminderWindow>(std::move(text), std::move(time)), instance,
                               kReminderClassName, WS_EX_TOPMOST, L"Zorvik2021 提示",
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, nullptr);
  }

 private:
  void OnCreate() override {
    // Drawn by the window itself: a static control cannot centre wrapped
    // text vertically.
    CreateControl(hwnd_, L"STATIC", text_.c_str(), SS_OWNERDRAW, kReminderTextId, {24, 16, 369, 105},
                  textFont_.get());
    CreateControl(hwnd_, L"STATIC", time_.c_str(), SS_LEFT | SS_NOPREFIX, kReminderTimeId, {24, 135, 130, 13},
                  smallFont_.get());
    CreateControl(hwnd_, L"BUTTON", L"确定", BS_DEFPUSHBUTTON | WS_TABSTOP, kReminderOkId, {160, 128, 75, 25},
                  smallFont_.get());
  }

  bool OnCommand(int id, int) override {
    // Esc closes it as the button does.
    if (id == kReminderOkId || id == IDCANCEL) DestroyWindow(hwnd_);
    return true;
  }

  std::optional<LRESULT> OnMessage(UINT message, WPARAM, LPARAM lParam) override {
    if (message != WM_DRAWITEM) return std::nullopt;
    DrawNotice(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }

  void DrawNotice(const DRAWITEMSTRUCT& item) const {
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
    const SelectedObject font = SelectInto(item.hDC, textFont_.get());
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, RGB(0, 0, 0));
    const UINT format = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
    RECT measured = area;
    DrawTextW(item.hDC, text_.c_str(), -1, &measured, format | DT_CALCRECT);
    const LONG height = measured.bottom - measured.top;
    // Text taller than the label starts at its top and is cut at its bottom.
    if (height < area.bottom - area.top) area.top += (area.bottom - area.top - height) / 2;
    DrawTextW(item.hDC, text_.c_str(), -1, &area, format);
  }

  std::wstring text_, time_;
  UniqueGdi<HFONT> textFont_ = CreateSongtiFont(16);
  UniqueGdi<HFONT> smallFont_ = CreateSongtiFont(13);
};

}  // namespace

HWND ShowReminderWindow(HINSTANCE instance, std::string_view text, const LocalDateTime& now,
                        const std::vector<RECT>& keepClearOf) {
  const HWND hwnd = ReminderWindow::Open(instance, Widen(text), Widen(ReminderTimeText(now)));
  if (!hwnd) return nullptr;
  SizeAndCentre(hwnd, kClientWidth, kClientHeight, keepClearOf);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return hwnd;
}

std::vector<RECT> OpenReminderFrames() {
  std::vector<RECT> frames;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        wchar_t className[32] = {};
        GetClassNameW(window, className, static_cast<int>(std::size(className)));
        RECT frame{};
        if (wcscmp(className, kReminderClassName) == 0 && IsWindowVisible(window) && !IsIconic(window) &&
            GetWindowRect(window, &frame))
          reinterpret_cast<std::vector<RECT>*>(found)->push_back(frame);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&frames));
  return frames;
}

}  // namespace zorvik
