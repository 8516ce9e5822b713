#include "reminder_window.h"

#include <cwchar>
#include <iterator>
#include <memory>
#include <string>

#include "handles.h"
#include "resource.h"
#include "text.h"
#include "window.h"

namespace zorvik {

namespace {

constexpr int kClientWidth = 411, kClientHeight = 167;

// Owned by its window: created for one notice, deleted when the window is destroyed.
class ReminderWindow final : public Window {
 public:
  ReminderWindow(std::wstring text, std::wstring time, std::vector<RECT> keepClearOf)
      : text_(std::move(text)), time_(std::move(time)), keepClearOf_(std::move(keepClearOf)) {}

  static HWND Open(HINSTANCE instance, std::wstring text, std::wstring time, std::vector<RECT> keepClearOf) {
    // Owned by no window: an owned window always stays above its owner, so
    // a reminder owned by the main window could cover the countdown. And
    // with a taskbar button of its own, a minimised reminder can be found
    // again.
    return CreateOwnedByWindow(
        std::make_unique<ReminderWindow>(std::move(text), std::move(time), std::move(keepClearOf)), instance,
        kReminderClassName, WS_EX_TOPMOST | WS_EX_APPWINDOW, L"Zorvik2021 提示",
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, nullptr);
  }

 private:
  static constexpr int kTextFont = 16;

  void OnCreate() override {
    CreateNoticeText();
    layout_.Add(L"STATIC", time_.c_str(), SS_LEFT | SS_NOPREFIX, kReminderTimeId, {24, 135, 130, 13});
    layout_.Add(L"BUTTON", L"确定", BS_DEFPUSHBUTTON | WS_TABSTOP, kReminderOkId, {160, 128, 75, 25});
    layout_.SizeAndCentre(kClientWidth, kClientHeight, keepClearOf_);
  }

  // Lines wrap anew in the new font: the notice is made again for them.
  void OnDpiChanged() override {
    DestroyWindow(Item(kReminderTextId));
    CreateNoticeText();
  }

  // The notice sits in the middle of its area when it fits there, and
  // scrolls when it is longer. A read-only edit wraps it as a label would,
  // and lets it be selected and copied.
  void CreateNoticeText() {
    constexpr RECT kArea{24, 16, 369, 105};  // left, top, width, height at 96 DPI
    HWND notice = CreateNoticeEdit(kArea, 0);
    const int lines = static_cast<int>(SendMessageW(notice, EM_GETLINECOUNT, 0, 0));
    const int height = lines * LineHeight(notice);
    const int areaHeight = layout_.Scaled(kArea.bottom);
    if (height <= areaHeight) {
      SetWindowPos(notice, nullptr, layout_.Scaled(kArea.left), layout_.Scaled(kArea.top) + (areaHeight - height) / 2,
                   layout_.Scaled(kArea.right), height, SWP_NOZORDER | SWP_NOACTIVATE);
      return;
    }
    // The scroll bar goes with the style the control is made with; Tab
    // reaches the text so that the keys scroll it too.
    DestroyWindow(notice);
    CreateNoticeEdit(kArea, WS_VSCROLL | WS_TABSTOP);
  }

  HWND CreateNoticeEdit(const RECT& area, DWORD extraStyle) {
    HWND notice =
        layout_.Add(L"EDIT", L"", ES_MULTILINE | ES_READONLY | extraStyle, kReminderTextId, area, kTextFont);
    // First in the tab order, as it is on the screen, even when made again.
    SetWindowPos(notice, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The text starts where the area does, and keeps clear of a scroll bar.
    // Set before the text, which then wraps once, to its final width.
    SendMessageW(notice, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, layout_.Scaled(4)));
    SetWindowTextW(notice, text_.c_str());
    return notice;
  }

  int LineHeight(HWND control) {
    const UniqueWindowDc dc = GetWindowDc(control);
    const SelectedObject font = SelectInto(dc.get(), layout_.Font(kTextFont));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return metrics.tmHeight;
  }

  bool OnCommand(int id, int) override {
    // Esc closes it as the button does.
    if (id == kReminderOkId || id == IDCANCEL) DestroyWindow(hwnd_);
    return true;
  }

  std::wstring text_, time_;
  std::vector<RECT> keepClearOf_;
};

}  // namespace

HWND ShowReminderWindow(HINSTANCE instance, std::string_view text, const LocalDateTime& now,
                        const std::vector<RECT>& keepClearOf) {
  const HWND hwnd = ReminderWindow::Open(instance, Widen(text), Widen(ReminderTimeText(now)), keepClearOf);
  if (!hwnd) return nullptr;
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
