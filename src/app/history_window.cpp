/*
 * Shows the run history in a report list view that holds no items itself. The constructor copies
 * each entry's row texts, widened, into rows_, and the list asks for every cell it draws through
 * LVN_GETDISPINFOW, which is answered from those strings. The window closes by destroying itself,
 * and OnDestroy frees the rows. HistoryOpener keeps the closed object until the next Open, which
 * replaces it with a window built from the history as it stands then.
 */
#include "history_window.h"

#include <commctrl.h>

#include "late_libraries.h"
#include "text.h"

namespace zorvik {
namespace {

// At 96 DPI, wide enough for the usual texts whole: a date and time, a task
// number, a weekly schedule, the longest type name (打开文件夹), a path of
// some depth, 运行中, and a backup's counts.
constexpr int kColumnWidths[kHistoryColumnCount] = {118, 40, 150, 80, 190, 56, 185};
// 856 is 8 + 840 + 8 around the list; 410 is the button's bottom at 402 plus an 8-pixel margin.
constexpr int kClientWidth = 856, kClientHeight = 410;

}  // namespace

HistoryWindow::HistoryWindow(HINSTANCE instance, HistoryRing& history) {
  for (const HistoryEntry& entry : history.Newest()) {
    const std::vector<std::string> texts = HistoryRowTexts(entry);
    auto& row = rows_.emplace_back();
    // HistoryRowTexts must return at least one text per column, since every column index is read.
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = Widen(texts[i]);
  }
  // WS_EX_CONTROLPARENT lets Tab move between the list and the button.
  CreatePlain(instance, kClassName, WS_EX_CONTROLPARENT, L"运行记录",
              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, nullptr);
}

void HistoryWindow::OnCreate() {
  late::InitCommonControls(ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES);
  HWND list = layout_.Add(WC_LISTVIEWW, L"",
                          WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA |
                              LVS_NOSORTHEADER,
                          kListId, {8, 8, 840, 362});
  ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  for (std::size_t i = 0; i < kHistoryColumnCount; ++i) {
    const std::wstring title = Widen(kHistoryColumnTitles[i]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    // Widths are scaled once at creation; a later DPI change rescales them in proportion.
    column.cx = layout_.Scaled(kColumnWidths[i]);
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  // An owner-data list needs only the count; no row is inserted.
  SendMessageW(list, LVM_SETITEMCOUNT, rows_.size(), 0);
  layout_.Add(L"BUTTON", L"关闭", WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL, {763, 376, 85, 26});
  layout_.SizeAndCentre(kClientWidth, kClientHeight);
}

void HistoryWindow::BringForward() const {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
}

bool HistoryWindow::OnCommand(int id, int) {
  // The button and Esc.
  if (id == IDCANCEL) DestroyWindow(hwnd_);
  return true;
}

bool HistoryWindow::OnClose() {
  DestroyWindow(hwnd_);
  return true;
}

void HistoryWindow::OnDestroy() {
  // The closed window waits for the next request; the tray program goes
  // back to its idle size meanwhile.
  std::vector<std::array<std::wstring, kHistoryColumnCount>>().swap(rows_);
}

std::optional<LRESULT> HistoryWindow::OnMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return std::nullopt;
  // Only the header fields are read until idFrom and code confirm a display-info request from our
  // list.
  auto& request = *reinterpret_cast<NMLVDISPINFOW*>(lParam);
  if (request.hdr.idFrom != kListId || request.hdr.code != LVN_GETDISPINFOW) return std::nullopt;
  LVITEMW& item = request.item;
  const auto row = static_cast<std::size_t>(item.iItem);
  const auto column = static_cast<std::size_t>(item.iSubItem);
  // A row or column out of range leaves pszText unset instead of reading past rows_.
  if ((item.mask & LVIF_TEXT) && row < rows_.size() && column < kHistoryColumnCount)
    item.pszText = const_cast<wchar_t*>(rows_[row][column].c_str());
  // Every display-info request for this list is answered as handled, whether a text was given or
  // not.
  return 0;
}

void HistoryOpener::Open() {
  if (window_ && window_->IsOpen()) {
    window_->BringForward();
    return;
  }
  // A closed window still has its object here; reset destroys it before the new one is made.
  window_.reset();
  window_ = std::make_unique<HistoryWindow>(instance_, history_);
  window_->BringForward();
  // The list takes the focus so the keyboard can move through the rows at once.
  SetFocus(GetDlgItem(window_->hwnd(), HistoryWindow::kListId));
}

}  // namespace zorvik
