#include "reminder_window.h"

#include <memory>
#include <string>

#include "handles.h"
#include "layout.h"
#include "resource.h"
#include "text.h"

namespace zorvik {

namespace {

constexpr int kClientWidth = 411, kClientHeight = 167;

// Owns itself: created for one notice, deleted when its window is destroyed.
class ReminderWindow {
 public:
  ReminderWindow(std::wstring text, std::wstring time) : text_(std::move(text)), time_(std::move(time)) {}

  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<ReminderWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ReminderWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      delete self;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
  }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_CREATE:
        CreateControls();
        return 0;
      case WM_COMMAND:
        // Esc closes it as the button does.
        if (LOWORD(wParam) == kReminderOkId || LOWORD(wParam) == IDCANCEL) DestroyWindow(hwnd_);
        return 0;
      case WM_DRAWITEM:
        DrawNotice(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
  }

  void CreateControls() {
    // Drawn by the window itself: a static control cannot centre wrapped
    // text vertically.
    CreateControl(hwnd_, L"STATIC", text_.c_str(), SS_OWNERDRAW, kReminderTextId, {24, 16, 369, 105},
                  textFont_.get());
    CreateControl(hwnd_, L"STATIC", time_.c_str(), SS_LEFT | SS_NOPREFIX, kReminderTimeId, {24, 135, 130, 13},
                  smallFont_.get());
    CreateControl(hwnd_, L"BUTTON", L"确定", BS_DEFPUSHBUTTON | WS_TABSTOP, kReminderOkId, {160, 128, 75, 25},
                  smallFont_.get());
  }

  void DrawNotice(const DRAWITEMSTRUCT& item) const {
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ oldFont = SelectObject(item.hDC, textFont_.get());
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, RGB(0, 0, 0));
    const UINT format = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
    RECT measured = area;
    DrawTextW(item.hDC, text_.c_str(), -1, &measured, format | DT_CALCRECT);
    const LONG height = measured.bottom - measured.top;
    // Text taller than the label starts at its top and is cut at its bottom.
    if (height < area.bottom - area.top) area.top += (area.bottom - area.top - height) / 2;
    DrawTextW(item.hDC, text_.c_str(), -1, &area, format);
    SelectObject(item.hDC, oldFont);
  }

  HWND hwnd_ = nullptr;
  std::wstring text_, time_;
  UniqueGdi<HFONT> textFont_ = CreateSongtiFont(16);
  UniqueGdi<HFONT> smallFont_ = CreateSongtiFont(13);
};

}  // namespace

HWND ShowReminderWindow(HINSTANCE instance, HWND owner, std::string_view text, const LocalDateTime& now) {
  if (!RegisterWindowClass(instance, kReminderClassName, ReminderWindow::WindowProcedure)) return nullptr;
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  // From WM_NCCREATE on the window owns the object and deletes it, also when
  // creation fails later; before that only a missing class can fail, and
  // that was ruled out above.
  auto* window = new ReminderWindow(Widen(text), Widen(ReminderTimeText(now)));
  const HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kReminderClassName, L"Zorvik2021 提示", style, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance, window);
  if (!hwnd) return nullptr;
  SizeAndCentre(hwnd, kClientWidth, kClientHeight);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return hwnd;
}

}  // namespace zorvik
